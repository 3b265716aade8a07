#!/bin/sh
# Copy this file beside a Windows program under the program's name with .sh
# in place of .exe (webpass.sh beside webpass.exe): running the copy runs the
# program under Wine, with the same arguments, working folder and
# environment, and ends with its exit status. Give the copy's path where a
# launcher's code takes the program's, as it would start the .exe on Windows.
#
# WINE: the Wine loader to run it with (default: /usr/lib/wine/wine64, where
# Debian puts it, else wine64 or wine from PATH).
# WINEPREFIX: the Wine prefix (default: Wine's own, ~/.wine); give each test
# that stops processes by name a prefix of its own.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=$here/$(basename "$0" .sh).exe
[ -f "$program" ] || { echo "under-wine.sh: no $program beside $0" >&2; exit 127; }
wine=${WINE:-}
if [ -z "$wine" ]; then
  if [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64
  elif command -v wine64 >/dev/null 2>&1; then
    wine=wine64
  elif command -v wine >/dev/null 2>&1; then
    wine=wine
  else
    echo "under-wine.sh: no Wine found (/usr/lib/wine/wine64, or wine64 or wine on PATH); set WINE" >&2
    exit 127
  fi
fi
# Wine's own diagnostics would mix with the program's standard error.
export WINEDEBUG="${WINEDEBUG:--all}"
exec "$wine" "$program" "$@"
