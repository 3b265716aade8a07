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
