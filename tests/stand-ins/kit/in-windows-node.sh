#!/bin/sh
# Runs Node.js arguments (a launcher's tests, say) inside the official
# Windows Node.js under Wine, the runtime of a launcher's main process:
#   in-windows-node.sh NODE_EXE ARGUMENTS...
#   in-windows-node.sh ./node.exe --test launcher.test.js
# and ends with node's exit status. Windows Node.js fails on a Linux pipe
# (EBADF), so its standard output and error go to files and come out once it
# has ended; its standard input is NUL. Node.js 22 starts only in a prefix
# that reports Windows 10: set here once, with winecfg, where it does not.
#
# under-wine.sh beside this file runs it: WINE and WINEPREFIX as there.
set -eu
[ $# -ge 1 ] || { echo "usage: in-windows-node.sh NODE_EXE ARGUMENTS..." >&2; exit 2; }
node=$1
shift
[ -f "$node" ] || { echo "in-windows-node.sh: no $node" >&2; exit 127; }
under_wine=$(cd "$(dirname "$0")" && pwd)/under-wine.sh
# Set by a Linux node --test that runs this script: node.exe would take
# itself for one of its child runners and run no test files.
unset NODE_TEST_CONTEXT
output=$(mktemp -d)
trap 'rm -rf "$output"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Files, not a pipe: a Wine server started here would hold a pipe open.
"$under_wine" winecfg /v >"$output/version" 2>&1 </dev/null
case $(tr -d '\r' <"$output/version") in
  win10 | win11) ;;
  *) "$under_wine" winecfg /v win10 >"$output/version" 2>&1 </dev/null ;;
esac
status=0
"$under_wine" "$node" "$@" >"$output/stdout" 2>"$output/stderr" </dev/null || status=$?
cat "$output/stdout"
cat "$output/stderr" >&2
exit "$status"
