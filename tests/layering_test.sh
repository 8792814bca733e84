#!/bin/sh
# Fails when a source file includes a layer it must not see. The build keeps
# each layer of the core from including a layer above it, but an include
# relative to the file ("../generators/places.h") slips past the include
# paths, and the front ends are built against the whole core: both rules are
# checked here, from the table below.
#   layering_test.sh SOURCE_DIR
set -eu
cd "$1"
status=0
# folder: the folders its files may include from (besides a header the build
# makes, named without a folder)
allowed() {
  case $1 in
    core) echo "core" ;;
    record) echo "core record" ;;
    pages) echo "core pages" ;;
    sitemap) echo "core sitemap" ;;
    generators) echo "core pages generators" ;;
    data) echo "core pages generators data" ;;
    publish) echo "core record publish" ;;
    jobs) echo "core record pages sitemap generators data publish jobs" ;;
    options) echo "core options" ;;
    app) echo "core jobs options app" ;;
    cli) echo "core jobs options cli" ;;
    .) echo "core options cli" ;; # main.cpp
    *) echo "" ;;
  esac
}
for file in $(find . -name '*.cpp' -o -name '*.h' | sort); do
  folder=$(dirname "${file#./}")
  folder=${folder%%/*}
  rules=$(allowed "$folder")
  if [ -z "$rules" ]; then
    echo "$file: its folder $folder is not in the layering table of $(basename "$0")"
    status=1
    continue
  fi
  grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | while IFS= read -r line; do
    path=$(printf '%s\n' "$line" | sed 's/^[^"]*"\([^"]*\)".*/\1/')
    case $path in
      ../* | ./* | */../* | */./*)
        echo "$file:${line%%:*}: relative include \"$path\": name it from src/, as \"layer/file.h\""
        exit 1 ;;
      */*) ;;
      *) continue ;;
    esac
    layer=${path%%/*}
    case " $rules " in
      *" $layer "*) ;;
      *) echo "$file:${line%%:*}: \"$path\": $folder may include only from $rules"
         exit 1 ;;
    esac
  done || status=1
done
[ $status -ne 0 ] || echo "every include keeps to its layer"
exit $status
