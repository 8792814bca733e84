#!/bin/sh
# Fails when a message of the program has no finished Brazilian Portuguese
# translation: lupdate brings the sources' messages into a copy of the .ts
# file, which must then hold no new, unfinished or empty entry.
#   translations_test.sh LUPDATE SOURCE_DIR TS_FILE [LUPDATE_OPTION...]
# (-pluralonly for the English file, which holds only plural forms)
set -eu
lupdate=$1 sources=$2 ts=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/check.ts"
"$lupdate" -no-obsolete -locations none "$@" "$sources" -ts "$work/check.ts" >"$work/lupdate.log" 2>&1 || {
  cat "$work/lupdate.log"; exit 1; }
status=0
# The source of every message whose translation matches the pattern, a
# multi-line source joined with " / ", so that none is left out of the list.
sources_where() {
  awk -v pattern="$1" '
    /<message/ { source = ""; insource = 0 }
    /<source>/ { insource = 1 }
    insource { line = $0; sub(/^ *<source>/, "", line); sub(/<\/source>.*/, "", line)
               source = source == "" ? line : source " / " line }
    /<\/source>/ { insource = 0 }
    /<translation/ && $0 ~ pattern { print "  " source }' "$work/check.ts"
}
if grep -q 'type="unfinished"' "$work/check.ts"; then
  echo "Messages without a finished translation in $(basename "$ts") (run: cmake --build build --target update_translations, then translate):"
  sources_where 'type="unfinished"'
  status=1
fi
if grep -q '<translation></translation>\|<translation/>' "$work/check.ts"; then
  echo "Messages with an empty translation in $(basename "$ts"):"
  sources_where '<translation></translation>|<translation/>'
  status=1
fi
# A count next to the word it counts must pick a plural form ("1 page",
# "2 pages"), in every language: the message is then numerus="yes".
counted=$(awk '
  /<message/ { numerus = ($0 ~ /numerus="yes"/) }
  /<source>/ && !numerus && $0 ~ /%L?[0-9]+ (more )?(pages?|places?|fields?|columns?|bytes?|characters?|files?|lines?|rows?|variants?)([^a-z]|$)/ {
    sub(/^ *<source>/, "  "); sub(/<\/source>.*/, ""); print }' "$work/check.ts")
if [ -n "$counted" ]; then
  echo "Messages that put a count next to a word without a plural form (use %n and translate(..., n)):"
  echo "$counted"
  status=1
fi
[ $status -ne 0 ] || echo "$(basename "$ts") complete: $(grep -c '<message' "$work/check.ts") messages"
exit $status
