#!/usr/bin/env bash
# Usage: tests/release/guide_check.sh ZIP [GUIDE]
# Fails, naming each fault, when the guide that ZIP carries (its entry GUIDE,
# README.md by default) links to a file the zip lacks or to a heading the
# guide does not have, or mentions tools/ (the build's commands, which no zip
# holds). Links are read from the guide's own folder, as a reader's viewer
# follows them.
set -euo pipefail
export LC_ALL=C
zip=$1 guide_entry=${2:-README.md}
entries=$(unzip -Z1 "$zip")
grep -qxF "$guide_entry" <<<"$entries" || { echo "$zip holds no $guide_entry"; exit 1; }
guide=$(unzip -p "$zip" "$guide_entry")
guide_folder=$(dirname "$guide_entry")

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
      file=$(realpath -m --relative-to=/ "/$guide_folder/${target%%#*}")
      grep -qxF "$file" <<<"$entries" || grep -q "^$file/" <<<"$entries" ||
        fault "links to $target, which the zip does not hold" ;;
  esac
done < <(grep -oE '\]\([^) ]+\)' <<<"$guide" | sed -E 's/^\]\((.*)\)$/\1/')

while IFS= read -r line; do
  fault "mentions tools/, which the zip does not hold: $line"
done < <(grep -nE '(^|[^[:alnum:]_-])tools/' <<<"$guide" || true)  # not the package zarven-tools/

[ $faults -eq 0 ]
