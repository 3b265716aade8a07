#!/usr/bin/env bash
# Usage: tests/release/guide_check.sh ZIP
# Fails, naming each fault, when the README.md that ZIP carries links to a
# file the zip lacks or to a heading the guide does not have, or mentions
# tools/ (the build's commands, which no zip holds).
set -euo pipefail
export LC_ALL=C
zip=$1
entries=$(unzip -Z1 "$zip")
grep -qx README.md <<<"$entries" || { echo "$zip holds no README.md"; exit 1; }
guide=$(unzip -p "$zip" README.md)

faults=0
fault() {
  echo "$(basename "$zip"): $*"
  faults=$((faults + 1))
}
# Headings as links reach them: lower case, punctuation dropped, spaces as -.
anchors=$(grep -E '^#+ ' <<<"$guide" | sed -E 's/^#+ +//' | tr 'A-Z' 'a-z' | sed -E 's/[^a-z0-9 _-]//g; s/ /-/g')

while IFS= read -r target; do
  case $target in
    http://* | https://* | mailto:*) ;;
    '#'*)
      grep -qxF "${target#\#}" <<<"$anchors" || fault "links to #${target#\#}, a heading it does not have" ;;
    *)
      file=${target%%#*}
      file=${file#./}
      file=${file%/}
      grep -qxF "$file" <<<"$entries" || grep -q "^$file/" <<<"$entries" ||
        fault "links to $target, which the zip does not hold" ;;
  esac
done < <(grep -oE '\]\([^) ]+\)' <<<"$guide" | sed -E 's/^\]\((.*)\)$/\1/')

while IFS= read -r line; do
  fault "mentions tools/, which the zip does not hold: $line"
done < <(grep -nE '(^|[^[:alnum:]_-])tools/' <<<"$guide" || true)  # not the package zarven-tools/

[ $faults -eq 0 ]
