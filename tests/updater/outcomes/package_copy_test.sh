#!/usr/bin/env bash
# Usage: tests/updater/outcomes/package_copy_test.sh PRINTER CHECKED_IN
# Fails, with the difference, when CHECKED_IN (package/outcomes.json) is not
# byte for byte what PRINTER prints of the updater's outcome table.
set -euo pipefail
printer=$1 checked_in=$2
printed=$(mktemp)
trap 'rm -f -- "$printed"' EXIT
"$printer" >"$printed"
if ! cmp -s -- "$checked_in" "$printed"; then
  diff -u --label "$checked_in" --label "the updater's outcome table" -- "$checked_in" "$printed" || true
  echo "$checked_in is not the updater's outcome table: run tools/outcome-table to write it again" >&2
  exit 1
fi
echo "$checked_in is the updater's outcome table"
