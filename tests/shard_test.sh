#!/bin/sh
# Runs one share of a QtTest suite's rows, so that a long suite runs as
# several tests at once: of the rows the executable lists (-datatags: each
# data row, or a function with none), those whose place in the list is
# SHARD modulo COUNT (SHARD from 1). The shares are made from the list at run
# time, so together they run every row exactly once, a row added later too.
#
#   shard_test.sh EXECUTABLE SHARD COUNT
set -eu
executable=$1 shard=$2 count=$3
rows=$("$executable" -datatags)
set --
index=0
# Each line is "Class function" or "Class function tag"; QtTest takes
# "function:tag" (only the first colon separates).
while IFS= read -r line; do
  [ -n "$line" ] || continue
  rest=${line#* }
  function=${rest%% *}
  tag=${rest#"$function"}
  tag=${tag# }
  if [ $((index % count + 1)) -eq "$shard" ]; then
    if [ -n "$tag" ]; then
      set -- "$@" "$function:$tag"
    else
      set -- "$@" "$function"
    fi
  fi
  index=$((index + 1))
done <<EOF
$rows
EOF
if [ $# -eq 0 ]; then
  echo "$executable -datatags listed no row for share $shard of $count" >&2
  exit 1
fi
exec "$executable" "$@"
