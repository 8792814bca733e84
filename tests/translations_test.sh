#!/bin/sh
# Fails when a message of the program has no finished Brazilian Portuguese
# translation: lupdate brings the sources' messages into a copy of the .ts
# file, which must then hold no new, unfinished or empty entry.
#   translations_test.sh LUPDATE SOURCE_DIR TS_FILE
set -eu
lupdate=$1 sources=$2 ts=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/check.ts"
"$lupdate" -no-obsolete -locations none "$sources" -ts "$work/check.ts" >"$work/lupdate.log" 2>&1 || {
  cat "$work/lupdate.log"; exit 1; }
status=0
if grep -q 'type="unfinished"' "$work/check.ts"; then
  echo "Messages without a finished pt_BR translation (run: cmake --build build --target update_translations, then translate):"
  grep -B3 'type="unfinished"' "$work/check.ts" | grep '<source>' | sed 's/^ */  /'
  status=1
fi
if grep -q '<translation></translation>\|<translation/>' "$work/check.ts"; then
  echo "Messages with an empty pt_BR translation:"
  grep -B3 '<translation></translation>\|<translation/>' "$work/check.ts" | grep '<source>' | sed 's/^ */  /'
  status=1
fi
[ $status -ne 0 ] || echo "pt_BR translation complete: $(grep -c '<message' "$work/check.ts") messages"
exit $status
