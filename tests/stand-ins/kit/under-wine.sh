#!/bin/sh
# Copy this file beside a Windows program under the program's name with .sh
# in place of .exe (webpass.sh beside webpass.exe): running the copy runs the
# program under Wine, with the same arguments, working folder and
# environment, and ends with its exit status. Give the copy's path where a
# launcher's code takes the program's, as it would start the .exe on Windows.
# Run as under-wine.sh itself, its first argument names the program:
#   under-wine.sh PROGRAM ARGUMENTS...
#
# WINE: the Wine loader to run it with (default: /usr/lib/wine/wine64, where
# Debian puts it, else wine64 or wine from PATH).
# WINEPREFIX: the Wine prefix (default: Wine's own, ~/.wine); give each test
# that stops processes by name a prefix of its own.
set -eu
if [ "$(basename "$0")" = under-wine.sh ]; then
  [ $# -ge 1 ] || { echo "usage: under-wine.sh PROGRAM ARGUMENTS..." >&2; exit 2; }
  program=$1
  shift
else
  here=$(cd "$(dirname "$0")" && pwd)
  program=$here/$(basename "$0" .sh).exe
  [ -f "$program" ] || { echo "under-wine.sh: no $program beside $0" >&2; exit 127; }
fi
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
# Wine reads the environment in the locale's character set, and Node writes
# it in UTF-8: under a C or Latin-1 locale, "zärven-äuth" would reach the
# program as "zC$rven-C$uth". Only the character set changes.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  if [ -n "${LC_ALL:-}" ]; then
    for category in LC_COLLATE LC_MESSAGES LC_MONETARY LC_NUMERIC LC_TIME; do
      export "$category=$LC_ALL"
    done
    unset LC_ALL
  fi
  utf8=
  for candidate in C.UTF-8 C.utf8 en_US.UTF-8; do
    if [ "$(LC_CTYPE=$candidate locale charmap 2>/dev/null)" = UTF-8 ]; then
      utf8=$candidate
      break
    fi
  done
  if [ -n "$utf8" ]; then
    export LC_CTYPE="$utf8"
  else
    echo "under-wine.sh: no UTF-8 locale here: non-ASCII environment values will not reach the program intact" >&2
  fi
fi
exec "$wine" "$program" "$@"
