#!/usr/bin/env bash
# Usage: tests/release/dist_test.sh
# Builds the release into dist/ and checks what it holds; then builds it again
# from a copy of the sources in another folder, whose path has spaces, an & and
# a non-ASCII letter, into another build folder, a while later, and expects the
# same bytes. Only the shipped programs are built the second time.
source "$(dirname "$0")/checks.sh"

# The release time must come from the commit here, not from the caller.
unset SOURCE_DATE_EPOCH
commit_time=$(git log -1 --format=%ct)
{ read -r commit && read -r version_name; } < <(tools/source-version "$(sed -n 's/^project(.* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)")
cmake --preset windows >/dev/null
cmake --build --preset windows --target dist
dist=$root/dist
zip_name=$(cd "$dist" && ls zarven-tools-*-win64.zip)

echo "== what dist/ holds"
# Every file below the folder, in a fixed order.
listing() { (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort); }
# What the zip holds besides SHA256SUMS, in its order: the programs, the guide
# for launcher authors with its example code, the licences, the build's name.
packed="updater.exe webpass.exe README.md examples/webpass.js examples/updater.js LICENSE.txt NOTICES.txt VERSION.txt"
check "dist/ holds the programs, guide, examples, licences, checksums and zip" \
  test "$(listing "$dist" | tr '\n' ' ')" = "LICENSE.txt NOTICES.txt README.md SHA256SUMS VERSION.txt examples/updater.js examples/webpass.js updater.exe webpass.exe $zip_name "
check "SHA256SUMS lists every other file of the zip, and they match" \
  bash -c "cd '$dist' && test \"\$(cut -c67- SHA256SUMS | tr '\n' ' ')\" = '$packed ' \
           && sha256sum --quiet -c SHA256SUMS"
check "the zip holds those files and SHA256SUMS in a fixed order" \
  test "$(unzip -Z1 "$dist/$zip_name" | tr '\n' ' ')" = "$packed SHA256SUMS "
check "the guide, examples and licence are the sources', the licence MIT" \
  bash -c "cmp -s README.md '$dist/README.md' && cmp -s examples/webpass.js '$dist/examples/webpass.js' \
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
zipped=$(mktemp -d)
trap 'rm -rf "$zipped"' EXIT
unzip -q "$dist/$zip_name" -d "$zipped"
for file in $packed SHA256SUMS; do
  check "the zip's $file is dist/'s" cmp -s "$zipped/$file" "$dist/$file"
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
  cd "$other_sources"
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
