#!/bin/sh
# Usage: check_program_file.sh OBJDUMP PROGRAM MAX_BYTES ALLOWED_DLL...
# Fails when the program is larger than MAX_BYTES, carries symbols, or imports
# a DLL that is not listed (compared without regard to case).
set -eu
objdump=$1 program=$2 max_bytes=$3
shift 3

size=$(stat -c %s "$program")
echo "$program: $size bytes (limit $max_bytes)"
[ "$size" -le "$max_bytes" ] || { echo "too large"; exit 1; }

if "$objdump" -h "$program" | grep -q '\.debug_\|\.stab'; then
  echo "not stripped"; exit 1
fi
[ "$("$objdump" -t "$program" | grep -c '^\[')" -eq 0 ] || { echo "symbol table present"; exit 1; }

status=0
for dll in $("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p'); do
  allowed=no
  for candidate in "$@"; do
    [ "$(echo "$dll" | tr A-Z a-z)" = "$(echo "$candidate" | tr A-Z a-z)" ] && allowed=yes
  done
  echo "imports $dll: $allowed"
  [ $allowed = yes ] || status=1
done
exit $status
