# shellcheck shell=bash
# Sourced by the release test scripts: the source tree as the working folder,
# and `check`, which runs a command, prints "ok" or "FAIL" with a description,
# and counts the failures in `failures`.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"

failures=0
check() {  # check DESCRIPTION COMMAND...
  if "${@:2}"; then
    echo "ok   $1"
  else
    echo "FAIL $1"
    failures=$((failures + 1))
  fi
}

# The release zip's name in dist/, the test kit's left aside.
release_zip_name() {
  local zip
  for zip in "$root"/dist/zarven-tools-*-win64.zip; do
    if [[ -f $zip && $zip != *-testkit-win64.zip ]]; then
      printf '%s\n' "${zip##*/}"
      return 0
    fi
  done
  echo "no release zip in $root/dist" >&2
  return 1
}
