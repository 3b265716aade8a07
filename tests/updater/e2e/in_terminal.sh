#!/bin/sh
# Runs a command inside a pseudo-terminal, so that a Windows program under
# Wine has a console (and with it Ctrl+C). Its output goes to a file first:
# written to the terminal, Wine would draw it as a screen, with cursor codes.
# The command's exit status is kept.
output=$(mktemp) || exit 1
trap 'rm -f "$output"' EXIT
command=""
for argument in "$@"; do
  command="$command '$(printf '%s' "$argument" | sed "s/'/'\\\\''/g")'"
done
script -qec "$command > '$output' 2>&1" /dev/null < /dev/null > /dev/null
status=$?
cat "$output"
exit $status
