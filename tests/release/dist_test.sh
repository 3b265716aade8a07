#!/usr/bin/env bash
# Usage: tests/release/dist_test.sh
# Builds the release into dist/ and checks what it holds; then builds it again
# from a copy of the sources in another folder, whose path has spaces, an & and
# a non-ASCII letter, into another build folder, a while later, and expects the
# same bytes. Only the shipped programs are built the second time.
# shellcheck source=tests/release/checks.sh
source "$(dirname "$0")/checks.sh"

# The release time must come from the commit here, not from the caller.
unset SOURCE_DATE_EPOCH
commit_time=$(git log -1 --format=%ct)
{ read -r commit && read -r version_name; } < <(tools/source-version "$(sed -n 's/^project(.* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)")
cmake --preset windows >/dev/null
cmake --build --preset windows --target dist
dist=$root/dist
zip_name=$(release_zip_name)
testkit_zip=${zip_name%-win64.zip}-testkit-win64.zip
tarball=${zip_name%-win64.zip}.tgz

echo "== what dist/ holds"
zipped=$(mktemp -d)
trap 'rm -rf "$zipped"' EXIT
# Every file below the folder, in a fixed order.
listing() { (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort); }
# What the zip holds besides SHA256SUMS, in its order: the programs, the guide
# for launcher authors with its example code, the licences, the build's name.
guide=docs/launcher-guide.md
packed="updater.exe webpass.exe $guide examples/webpass.js examples/updater.js LICENSE.txt NOTICES.txt VERSION.txt"
check "dist/ holds the programs, guide, examples, licences, checksums, zip, test kit and npm package, each with its checksum" \
  test "$(listing "$dist" | tr '\n' ' ')" = "$(printf '%s\n' LICENSE.txt NOTICES.txt "$guide" SHA256SUMS VERSION.txt \
    examples/updater.js examples/webpass.js updater.exe webpass.exe "$zip_name" "$zip_name.sha256" \
    "$testkit_zip" "$testkit_zip.sha256" "$tarball" "$tarball.sha256" | LC_ALL=C sort | tr '\n' ' ')"
for zip in "$zip_name" "$testkit_zip" "$tarball"; do
  check "$zip.sha256 names $zip and its SHA-256, as sha256sum -c reads it" \
    bash -c "cd '$dist' && test \"\$(cat '$zip.sha256')\" = \"\$(sha256sum '$zip')\" && sha256sum --quiet -c '$zip.sha256'"
done
check "SHA256SUMS lists every other file of the zip, and they match" \
  bash -c "cd '$dist' && test \"\$(cut -c67- SHA256SUMS | tr '\n' ' ')\" = '$packed ' \
           && sha256sum --quiet -c SHA256SUMS"
check "the zip holds those files and SHA256SUMS in a fixed order" \
  test "$(unzip -Z1 "$dist/$zip_name" | tr '\n' ' ')" = "$packed SHA256SUMS "
check "the guide, examples and licence are the sources' as they are, the licence MIT" \
  bash -c "cmp -s '$guide' '$dist/$guide' && cmp -s examples/webpass.js '$dist/examples/webpass.js' \
           && cmp -s examples/updater.js '$dist/examples/updater.js' && cmp -s LICENSE '$dist/LICENSE.txt' \
           && head -n 1 '$dist/LICENSE.txt' | grep -qx 'MIT License'"
check "VERSION.txt names the build ($version_name) and its commit" \
  test "$(tr -d '\r' <"$dist/VERSION.txt")" = "$(printf 'Zarven Launcher Tools %s\ncommit %s' "$version_name" "$commit")"
# Only the commit tagged with the version, unmodified, is the release.
if [ "$(git tag --points-at HEAD)" = "v${version_name%%-*}" ] && [ -z "$(git status --porcelain --untracked-files=no)" ]; then
  expected_zip="zarven-tools-$version_name-win64.zip"
else
  expected_zip="zarven-tools-${version_name%%-*}-unreleased.${commit:0:12}*-win64.zip"
fi
# shellcheck disable=SC2053  # a pattern on the right
check "the zip's name, $zip_name, says whether it is a release" bash -c "[[ '$zip_name' == $expected_zip ]]"
unzip -q "$dist/$zip_name" -d "$zipped/release"
for file in $packed SHA256SUMS; do
  check "the zip's $file is dist/'s" cmp -s "$zipped/release/$file" "$dist/$file"
done
# Zip times have a resolution of 2 s (zip rounds an odd second up) and no
# time zone; the packing writes UTC.
expected_time=$(date -u -d "@$(((commit_time + 1) / 2 * 2))" +%Y%m%d.%H%M%S)
check "every zip entry is dated at the commit ($expected_time), read-write for its owner, no extra fields" \
  bash -c "unzip -Z -T '$dist/$zip_name' | awk '/^-/ { if (\$1 != \"-rw-r--r--\" || \$7 != \"$expected_time\") bad = 1; n++ }
                                              END { exit bad || n != 9 }' \
           && ! unzip -Z -v '$dist/$zip_name' | grep -q 'length of extra field: *[1-9]'"
for program in updater.exe webpass.exe; do
  check "$program carries no link time stamp" \
    bash -c "x86_64-w64-mingw32-objdump -p '$dist/$program' | grep -q '^Time/Date.*1970'"
done

# The notices: the copyright files of the packages holding the runtime
# libraries, whole, among them the exception that lets the programs link
# libstdc++ and libgcc, and winpthreads' licence.
contains_file() { perl -0777 -e 'open my $a, "<", $ARGV[0]; open my $b, "<", $ARGV[1];
                                 exit(index(scalar <$a>, scalar <$b>) < 0)' "$1" "$2"; }
for package_file in gcc-mingw-w64-base/copyright mingw-w64-x86-64-dev/copyright; do
  check "NOTICES.txt holds /usr/share/doc/$package_file whole" \
    contains_file "$dist/NOTICES.txt" "/usr/share/doc/$package_file"
done
check "NOTICES.txt holds the GCC Runtime Library Exception and winpthreads' licence" \
  bash -c "grep -q 'GCC RUNTIME LIBRARY EXCEPTION' '$dist/NOTICES.txt' \
           && grep -q '^Files: mingw-w64-libraries/winpthreads/\*' '$dist/NOTICES.txt'"

echo "== the guides fit their zips"
check "$zip_name: its guide links only to what the zip holds, and sends nobody to tools/" \
  tests/release/guide_check.sh "$dist/$zip_name" "$guide"
check "$testkit_zip: its README links only to what the zip holds, and sends nobody to tools/" \
  tests/release/guide_check.sh "$dist/$testkit_zip"
# Guides with one fault each, packed as the release's is: the check must name it.
mkdir -p "$zipped/faulty/docs"
cp "$dist/$zip_name" "$zipped/faulty.zip"
# case | text that replaces the guide or is added to it | what the check names
guide_faults=(
  "the repository's landing page|@README.md|links to docs/development.md"
  "a link to a document only the repository has|see [the map](updater-map.md)|links to updater-map.md, which the zip does not hold"
  "a link to a file the zip lacks|see [the licence](LICENSE) for terms|links to LICENSE, which the zip does not hold"
  "a link to a heading the guide lacks|see [Quick start](#quick-start)|links to #quick-start, a heading it does not have"
  "a command from tools/|run tools/demo first|mentions tools/"
)
for guide_fault in "${guide_faults[@]}"; do
  IFS='|' read -r name text expected <<<"$guide_fault"
  if [ "${text:0:1}" = @ ]; then
    cp "${text:1}" "$zipped/faulty/$guide"
  else
    { cat "$dist/$guide"; printf '\n%s\n' "$text"; } >"$zipped/faulty/$guide"
  fi
  (cd "$zipped/faulty" && zip -q "$zipped/faulty.zip" "$guide")
  status=0
  tests/release/guide_check.sh "$zipped/faulty.zip" "$guide" >"$zipped/faulty.out" 2>&1 || status=$?
  check "the guide check fails on $name, saying it $expected" \
    bash -c "[ $status -ne 0 ] && grep -qF '$expected' '$zipped/faulty.out'"
done

echo "== the test kit"
kit_files="steam_api64.dll ZARVEN_LAUNCHER.exe launcher_helper.exe hold_file.exe under-wine.sh in-windows-node.sh README.md LICENSE.txt NOTICES.txt VERSION.txt"
check "the kit holds the stand-ins, the Wine wrappers, its guide, licences, name and checksums, in a fixed order" \
  test "$(unzip -Z1 "$dist/$testkit_zip" | tr '\n' ' ')" = "$kit_files SHA256SUMS "
unzip -q "$dist/$testkit_zip" -d "$zipped/testkit"
check "the kit's SHA256SUMS lists its other files, and they match" \
  bash -c "cd '$zipped/testkit' && test \"\$(cut -c67- SHA256SUMS | tr '\n' ' ')\" = '$kit_files ' \
           && sha256sum --quiet -c SHA256SUMS"
bin=$root/build/windows/bin
check "the kit's stand-ins are the build's, its guide and wrapper the sources', its name the release's" \
  bash -c "cmp -s '$bin/steam_api64.dll' '$zipped/testkit/steam_api64.dll' \
           && cmp -s '$bin/ZARVEN_LAUNCHER.exe' '$zipped/testkit/ZARVEN_LAUNCHER.exe' \
           && cmp -s '$bin/launcher_helper.exe' '$zipped/testkit/launcher_helper.exe' \
           && cmp -s '$bin/hold_file.exe' '$zipped/testkit/hold_file.exe' \
           && cmp -s tests/stand-ins/kit/README.md '$zipped/testkit/README.md' \
           && cmp -s tests/stand-ins/kit/under-wine.sh '$zipped/testkit/under-wine.sh' \
           && cmp -s tests/stand-ins/kit/in-windows-node.sh '$zipped/testkit/in-windows-node.sh' \
           && cmp -s '$dist/VERSION.txt' '$zipped/testkit/VERSION.txt' && cmp -s LICENSE '$zipped/testkit/LICENSE.txt'"
check "the kit says it is for tests only, never to ship" grep -q 'For tests only. Never ship these files' "$zipped/testkit/README.md"
check "every kit entry is dated at the commit ($expected_time), the wrappers executable, the rest read-write for its owner" \
  bash -c "unzip -Z -T '$dist/$testkit_zip' | awk '/^-/ { want = \$8 ~ /\\.sh\$/ ? \"-rwxr-xr-x\" : \"-rw-r--r--\"
                                                     if (\$1 != want || \$7 != \"$expected_time\") bad = 1; n++ }
                                                END { exit bad || n != 11 }'"

echo "== the npm package"
package_files="updater.exe webpass.exe index.js updater.js outcomes.json webpass.js package.json index.d.ts LICENSE.txt NOTICES.txt VERSION.txt"
check "the tarball holds the programs, the module, its declarations, the licences and the build's name" \
  test "$(tar -tzf "$dist/$tarball" | sed 's|^package/||' | LC_ALL=C sort | tr '\n' ' ')" = \
       "$(printf '%s\n' $package_files | LC_ALL=C sort | tr '\n' ' ')"
mkdir "$zipped/package"
tar -xzf "$dist/$tarball" -C "$zipped/package"
check "its programs, licences and VERSION.txt are the release's, its module the sources'" \
  bash -c "for file in updater.exe webpass.exe LICENSE.txt NOTICES.txt VERSION.txt; do
             cmp -s '$dist/'\$file '$zipped/package/package/'\$file || exit 1; done
           for file in index.js updater.js outcomes.json webpass.js index.d.ts; do
             cmp -s package/\$file '$zipped/package/package/'\$file || exit 1; done"
check "its package.json is the source's, versioned $version_name, with no runtime dependencies" \
  node -e '
    const [packed, source, version] = [require(process.argv[1]), require(process.argv[2]), process.argv[3]];
    const { scripts, ...expected } = source;
    if (packed.version !== version || packed.dependencies) process.exit(1);
    if (JSON.stringify({ ...packed, version: source.version }) !== JSON.stringify(expected)) process.exit(1);
  ' "$zipped/package/package/package.json" "$root/package/package.json" "$version_name"
check "every tarball entry has the same fixed time, mode 644 and no owner" \
  bash -c "tar -tvzf '$dist/$tarball' | awk '{ if (\$1 != \"-rw-r--r--\" || \$2 != \"0/0\" || \$4 \" \" \$5 != \"1985-10-26 08:15\") bad = 1; n++ }
                                          END { exit bad || n != 11 }'"
check "the gzip header holds no time" test "$(od -A n -t x1 -j 4 -N 4 "$dist/$tarball" | tr -d ' ')" = 00000000
check "the tarball installs with npm, offline, and loads" \
  bash -c "cd '$zipped/package' && printf '{\"private\":true}\n' >package.json \
           && npm install --offline --ignore-scripts --no-audit --no-fund --loglevel=error --cache '$zipped/npm-cache' \
                '$dist/$tarball' >/dev/null \
           && node -e 'const t = require(\"zarven-tools\"); if (!t.Outcome.INTEGRITY_MISMATCH) process.exit(1)'"

echo "== the same release from another folder"
elsewhere=$(mktemp -d /tmp/zarven-rebuild.XXXXXX)
trap 'rm -rf "$zipped" "$elsewhere"' EXIT
# The sources as they are now, committed or not (without build/ and dist/),
# so the comparison holds while working. Without .git there, the release time,
# commit and name come from the environment; the checks above show what git
# gives.
other_sources="$elsewhere/my projects & co/zarvén tools"
mkdir -p "$other_sources"
git ls-files -z -co --exclude-standard \
  | tar --null --ignore-failed-read -T - -cf - | tar -xf - -C "$other_sources"
(
  cd "$other_sources" || exit
  export SOURCE_DATE_EPOCH=$commit_time SOURCE_COMMIT=$commit SOURCE_VERSION_NAME=$version_name
  started=$SECONDS
  cmake --preset windows -B "$elsewhere/another-build" >/dev/null
  configured=$SECONDS
  cmake --build "$elsewhere/another-build" --target dist
  echo "second build: configured in $((configured - started)) s, built in $((SECONDS - configured)) s"
)
rebuilt=$other_sources/dist
check "the rebuilt dist/ holds the same files" test "$(listing "$rebuilt")" = "$(listing "$dist")"
for file in $(listing "$dist"); do
  if cmp -s "$dist/$file" "$rebuilt/$file"; then
    echo "ok   $file is byte-identical"
  else
    echo "FAIL $file differs (offset, value here, value rebuilt; octal):"
    { cmp -l "$dist/$file" "$rebuilt/$file" || true; } | head -n 8 | sed 's/^/       /' || true
    failures=$((failures + 1))
  fi
done
check "and has the same modes and times" \
  test "$(cd "$dist" && stat -c '%n %a %Y' * examples/*)" = "$(cd "$rebuilt" && stat -c '%n %a %Y' * examples/*)"

if [ $failures -ne 0 ]; then
  echo "$failures release check(s) failed"
  exit 1
fi
echo "the release is what it should be, and rebuilds to the same bytes"
