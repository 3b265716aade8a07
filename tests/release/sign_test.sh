#!/usr/bin/env bash
# Usage: tests/release/sign_test.sh
# Signs copies of dist/ with a throwaway certificate made here: the signed
# programs verify against it, the checksums and zip follow them, the programs
# still run under Wine; every failure leaves the release as it was.
# shellcheck source=tests/release/checks.sh
source "$(dirname "$0")/checks.sh"

cmake --preset windows >/dev/null
cmake --build --preset windows --target dist program_resources_tests
dist=$root/dist
zip_name=$(release_zip_name)
testkit_zip=${zip_name%-win64.zip}-testkit-win64.zip
bin=$root/build/windows/bin
# A prefix of its own: these runs never meet a test run's processes. No
# display, so a message box fails at once instead of waiting.
wine_run=$root/build/windows/wine-run
export ZARVEN_WINEPREFIX=$root/build/windows/sign-test-wineprefix
unset DISPLAY

work=$(mktemp -d /tmp/zarven-sign-test.XXXXXX)
finish() {
  tools/wine-end-prefix "$ZARVEN_WINEPREFIX" >/dev/null
  rm -rf "$ZARVEN_WINEPREFIX" "$work"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
rm -rf "$ZARVEN_WINEPREFIX"
tools/wine-copy-prefix "$root/build/windows/wineprefix-template" "$ZARVEN_WINEPREFIX"
cp -a "$dist" "$work/unsigned"

echo "== a throwaway code-signing certificate"
keys=$work/keys
mkdir "$keys"
password="throwaway-$RANDOM-$RANDOM"
printf '%s\n' "$password" >"$keys/password"
echo "not the password" >"$keys/wrong-password"
make_certificate() {  # make_certificate NAME
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Zarven release test $1" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -keyout "$keys/$1.key" -out "$keys/$1.pem" 2>/dev/null
  openssl pkcs12 -export -inkey "$keys/$1.key" -in "$keys/$1.pem" -out "$keys/$1.p12" \
    -passout "file:$keys/password"
}
make_certificate signer
make_certificate stranger
# Certificates that must not sign: outside their validity period, or not for
# code signing. The dates need openssl ca; req only counts days from now.
cat >"$keys/ca.cnf" <<EOF
[ca]
default_ca = throwaway
[throwaway]
database = $keys/index.txt
new_certs_dir = $keys
rand_serial = yes
default_md = sha256
policy = anything
unique_subject = no
[anything]
commonName = supplied
[code_signing]
keyUsage = critical,digitalSignature
extendedKeyUsage = codeSigning
EOF
touch "$keys/index.txt"
make_dated_certificate() {  # make_dated_certificate NAME START END (YYYYMMDDhhmmssZ)
  openssl req -new -newkey rsa:2048 -nodes -subj "/CN=Zarven release test $1" \
    -keyout "$keys/$1.key" -out "$keys/$1.csr" 2>/dev/null
  openssl ca -batch -config "$keys/ca.cnf" -selfsign -keyfile "$keys/$1.key" -in "$keys/$1.csr" \
    -startdate "$2" -enddate "$3" -extensions code_signing -out "$keys/$1.pem" 2>/dev/null
  openssl pkcs12 -export -inkey "$keys/$1.key" -in "$keys/$1.pem" -out "$keys/$1.p12" \
    -passout "file:$keys/password"
}
make_dated_certificate expired 20200101000000Z 20200102000000Z
make_dated_certificate not-yet-valid "$(date -u -d '+1 year' +%Y%m%d%H%M%SZ)" "$(date -u -d '+2 years' +%Y%m%d%H%M%SZ)"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Zarven release test not for code" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=serverAuth" \
  -keyout "$keys/not-for-code.key" -out "$keys/not-for-code.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$keys/not-for-code.key" -in "$keys/not-for-code.pem" -out "$keys/not-for-code.p12" \
  -passout "file:$keys/password"
# A certificate that cannot sign: no private key with it.
openssl pkcs12 -export -nokeys -in "$keys/signer.pem" -out "$keys/no-key.p12" -passout "file:$keys/password"
head -c 2000 /dev/urandom >"$keys/not-pkcs12.p12"

# Stand-ins, first on PATH: an osslsigncode that records its arguments and
# signs without the time stamp (no network here), one that fails on
# webpass.exe after updater.exe was signed, and an mv that fails to put
# SHA256SUMS in place after both programs were.
fakes=$work/fakes
mkdir -p "$fakes/recording" "$fakes/failing-second" "$fakes/failing-rename"
real_osslsigncode=$(command -v osslsigncode)
cat >"$fakes/recording/osslsigncode" <<EOF
#!/usr/bin/env bash
printf '%s\n' "\$@" >>"$work/osslsigncode-arguments"
arguments=()
while [ \$# -gt 0 ]; do
  if [ "\$1" = -ts ]; then shift 2; else arguments+=("\$1"); shift; fi
done
exec "$real_osslsigncode" "\${arguments[@]}"
EOF
cat >"$fakes/failing-second/osslsigncode" <<EOF
#!/usr/bin/env bash
case "\$*" in
  *webpass.exe*) echo "Failed to write the signature"; echo Failed; exit 255 ;;
esac
exec "$real_osslsigncode" "\$@"
EOF
cat >"$fakes/failing-rename/mv" <<EOF
#!/usr/bin/env bash
case "\$*" in
  *signed/SHA256SUMS*) exit 1 ;;
esac
exec "$(command -v mv)" "\$@"
EOF
chmod +x "$fakes/recording/osslsigncode" "$fakes/failing-second/osslsigncode" "$fakes/failing-rename/mv"

# Names, sizes, modes, times and bytes of everything in a release folder.
entries() { (cd "$1" && find . -mindepth 1 -printf '%P\t%s\t%m\t%T@\n' | sort); }
same_release() { [ "$(entries "$1")" = "$(entries "$2")" ] && diff -r -q "$1" "$2" >/dev/null; }
all_output=$work/all-output
touch "$all_output"

echo "== failures leave the release as it was"
missing=$keys/nothing-here
# case | certificate | password file | more options | path on PATH first | expected error
failure_cases=(
  "wrong password|$keys/signer.p12|$keys/wrong-password|||wrong password for"
  "certificate missing|$missing.p12|$keys/password|||does not exist"
  "password file missing|$keys/signer.p12|$missing|||does not exist"
  "certificate is a folder|$keys|$keys/password|||cannot be read"
  "password file is a folder|$keys/signer.p12|$keys|||cannot be read"
  "certificate without a private key|$keys/no-key.p12|$keys/password|||holds no private key"
  "not a PKCS#12 file|$keys/not-pkcs12.p12|$keys/password|||is not a PKCS#12 file"
  "second program fails after the first was signed|$keys/signer.p12|$keys/password||$fakes/failing-second|cannot sign webpass.exe"
  "time-stamp option without a URL|$keys/signer.p12|$keys/password|--timestamp||needs a URL"
  "putting the third file in place fails|$keys/signer.p12|$keys/password||$fakes/failing-rename|cannot put the signed SHA256SUMS in place"
  "certificate expired|$keys/expired.p12|$keys/password|||expired on Jan  2 00:00:00 2020 GMT"
  "certificate not yet valid|$keys/not-yet-valid.p12|$keys/password|||is not valid before"
  "certificate not for code signing|$keys/not-for-code.p12|$keys/password|||not for code signing"
  "time-stamp server unreachable|$keys/signer.p12|$keys/password|--timestamp http://127.0.0.1:1/||Failed to get data from http://127.0.0.1:1/ (Connection refused)"
)
# Root reads files whatever their mode; another user can see this case.
if [ "$(id -u)" -ne 0 ]; then
  cp "$keys/signer.p12" "$keys/unreadable.p12"
  chmod 000 "$keys/unreadable.p12"
  failure_cases+=("certificate unreadable|$keys/unreadable.p12|$keys/password|||cannot be read")
fi
for failure_case in "${failure_cases[@]}"; do
  IFS='|' read -r name certificate password_file options path_first expected <<<"$failure_case"
  release=$work/release-$RANDOM
  cp -a "$work/unsigned" "$release"
  status=0
  # shellcheck disable=SC2086  # options is one word or none
  PATH=${path_first:+$path_first:}$PATH tools/sign "$certificate" "$password_file" $options --dist "$release" \
    >"$work/stdout" 2>"$work/stderr" || status=$?
  cat "$work/stdout" "$work/stderr" >>"$all_output"
  if [ $status -ne 0 ] && [ ! -s "$work/stdout" ] && [ "$(wc -l <"$work/stderr")" -eq 1 ] \
     && grep -qF "$expected" "$work/stderr" && same_release "$release" "$work/unsigned" \
     && [ -z "$(find "$release" -name '.signing.*')" ]; then
    echo "ok   $name: $(cat "$work/stderr")"
  else
    echo "FAIL $name: status $status, release unchanged: $(same_release "$release" "$work/unsigned" && echo yes || echo no)"
    sed 's/^/       /' "$work/stdout" "$work/stderr"
    failures=$((failures + 1))
  fi
  rm -rf "$release"
done

echo "== the time-stamp server reaches osslsigncode"
stamped=$work/stamped
cp -a "$work/unsigned" "$stamped"
timestamp_url=http://timestamp.test/rfc3161
PATH=$fakes/recording:$PATH tools/sign "$keys/signer.p12" "$keys/password" --timestamp "$timestamp_url" \
  --dist "$stamped" >>"$all_output" 2>&1 || echo "signing with a time stamp failed"
check "osslsigncode was asked for an RFC 3161 time stamp from $timestamp_url, once a program" \
  test "$(grep -A1 -x -- -ts "$work/osslsigncode-arguments" | grep -cxF "$timestamp_url")" -eq 2
check "osslsigncode read the password from the file, and was never given it" \
  bash -c "grep -qx -- -readpass '$work/osslsigncode-arguments' \
           && ! grep -qF '$password' '$work/osslsigncode-arguments'"

echo "== a signed release"
signed=$work/signed
cp -a "$work/unsigned" "$signed"
check "tools/sign succeeds" bash -c "tools/sign '$keys/signer.p12' '$keys/password' --dist '$signed' >>'$all_output' 2>&1"
for program in updater.exe webpass.exe; do
  verified=0
  osslsigncode verify -CAfile "$keys/signer.pem" -in "$signed/$program" >"$work/verify" 2>&1 || verified=$?
  check "$program verifies against the certificate, with SHA-256" \
    bash -c "[ $verified -eq 0 ] && grep -q '^Signature verification: ok' '$work/verify' \
             && grep -q '^Message digest algorithm *: SHA256' '$work/verify'"
  check "$program does not verify against another certificate" \
    bash -c "! osslsigncode verify -CAfile '$keys/stranger.pem' -in '$signed/$program' >/dev/null 2>&1"
  # What a distributor does to compare a signed program with a rebuild.
  osslsigncode remove-signature -in "$signed/$program" -out "$work/unsigned-again-$program" >/dev/null
  check "$program without its signature is the unsigned build, byte for byte" \
    cmp -s "$work/unsigned-again-$program" "$work/unsigned/$program"
done
check "SHA256SUMS matches the signed programs" bash -c "cd '$signed' && sha256sum --quiet -c SHA256SUMS"
check "the checksum beside the zip names it and verifies the signed zip, not the unsigned one" \
  bash -c "cd '$signed' && test \"\$(cut -c67- '$zip_name.sha256')\" = '$zip_name' && sha256sum --quiet -c '$zip_name.sha256' \
           && test \"\$(cut -c1-64 '$zip_name.sha256')\" != \"\$(sha256sum <'$work/unsigned/$zip_name' | cut -c1-64)\""
tarball=${zip_name%-win64.zip}.tgz
mkdir "$work/signed-package"
tar -xzf "$signed/$tarball" -C "$work/signed-package"
check "the npm package holds the signed programs, and its checksum verifies it" \
  bash -c "cmp -s '$work/signed-package/package/updater.exe' '$signed/updater.exe' \
           && cmp -s '$work/signed-package/package/webpass.exe' '$signed/webpass.exe' \
           && cd '$signed' && sha256sum --quiet -c '$tarball.sha256'"
check "the test kit and its checksum are untouched" \
  bash -c "cmp -s '$signed/$testkit_zip' '$work/unsigned/$testkit_zip' \
           && cmp -s '$signed/$testkit_zip.sha256' '$work/unsigned/$testkit_zip.sha256'"
check "SHA256SUMS changed only in the programs' lines" \
  bash -c "diff <(grep -v '\.exe$' '$signed/SHA256SUMS') <(grep -v '\.exe$' '$work/unsigned/SHA256SUMS') >/dev/null \
           && ! diff -q '$signed/SHA256SUMS' '$work/unsigned/SHA256SUMS' >/dev/null"
# Packed beside the programs; signing leaves them as they were.
others="docs/launcher-guide.md examples/webpass.js examples/updater.js LICENSE.txt NOTICES.txt VERSION.txt"
for file in $others; do
  check "$file is untouched" cmp -s "$signed/$file" "$work/unsigned/$file"
done
check "the zip is a sound zip of the same files, order, modes and times" \
  bash -c "unzip -tq '$signed/$zip_name' >/dev/null \
           && diff <(unzip -Z -T '$signed/$zip_name' | awk '/^-/ { print \$1, \$7, \$9 }') \
                   <(unzip -Z -T '$work/unsigned/$zip_name' | awk '/^-/ { print \$1, \$7, \$9 }')"
mkdir "$work/unzipped"
unzip -q "$signed/$zip_name" -d "$work/unzipped"
for file in updater.exe webpass.exe $others SHA256SUMS; do
  check "the zip holds the signed release's $file" cmp -s "$work/unzipped/$file" "$signed/$file"
done
echo "== a rebuild over a signed release says that it replaces signed programs"
for kind in signed unsigned; do
  cp -a "$work/$kind" "$work/rebuild-over-$kind"
  tools/make-dist "$work/rebuild-over-$kind" x86_64-w64-mingw32-g++-posix 1.0.0-test 0000000000000000000000000000000000000000 \
    "$work/unsigned/updater.exe" "$work/unsigned/webpass.exe" \
    "$bin/steam_api64.dll" "$bin/ZARVEN_LAUNCHER.exe" "$bin/launcher_helper.exe" "$bin/hold_file.exe" >/dev/null 2>"$work/rebuild-over-$kind.stderr" \
    || echo "rebuilding over the $kind release failed"
done
check "over signed programs, it says so" grep -q 'holds signed programs; replacing them with unsigned ones' "$work/rebuild-over-signed.stderr"
check "over unsigned programs, it says nothing" test ! -s "$work/rebuild-over-unsigned.stderr"

check "the password appears in no output" bash -c "! grep -qF '$password' '$all_output'"

echo "== the signed programs under Wine"
run=$work/run
mkdir "$run"
cp "$signed/updater.exe" "$signed/webpass.exe" "$bin/program_resources_tests.exe" "$bin/source-version.txt" \
  "$bin/steam_api64.dll" "$run/"
# The resource test reads the programs beside itself: here, the signed ones.
resources_status=0
"$wine_run" "$run/program_resources_tests.exe" >"$work/resources-output" 2>&1 || resources_status=$?
for program in updater webpass; do
  for test_name in VersionInformationReadsBack ManifestAsksForTheRightTreatment; do
    check "signed $program: $test_name" \
      bash -c "[ $resources_status -eq 0 ] \
               && grep -q '^\[       OK \] ShippedPrograms/ProgramResources.$test_name/$program ' '$work/resources-output'"
  done
done
[ $resources_status -eq 0 ] || sed 's/^/       /' "$work/resources-output"
(cd "$run" && STEAM_STANDIN_SCRIPT="logon_ms=0" "$wine_run" webpass.exe >"$work/webpass-output" 2>&1) || true
check "signed webpass.exe runs and gets a ticket from the stand-in Steam library" \
  bash -c "tail -n 1 '$work/webpass-output' | grep -q '^{\"ok\":true,\"steam_id\":\"[0-9]*\",\"ticket\":\"[0-9a-f]*\"}\$'"
mkdir "$run/install"
updater_status=0
(cd "$run/install" && "$wine_run" ../updater.exe >/dev/null 2>&1) || updater_status=$?
check "signed updater.exe runs, and without an update logs so and exits with 1" \
  bash -c "[ $updater_status -eq 1 ] && grep -q 'Error: neither app.asar nor app.asar.update is here, no process stopped!' '$run/install/updater.log'"

if [ $failures -ne 0 ]; then
  echo "$failures signing check(s) failed"
  exit 1
fi
echo "signing holds"
