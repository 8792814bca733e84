#!/bin/sh
# Runs one fuzz target for a while on a scratch copy of its seed corpus, with
# the limits every run keeps, and prints one line of what it did; on a find,
# the report and where the input that did it was saved. The committed corpus
# is never written: a new input worth keeping is copied there by hand.
#
#   fuzz/run.sh NAME EXECUTABLE SECONDS WORKDIR
#
# WORKDIR (created) keeps the log and whatever was found; NAME's seeds are
# fuzz/corpus/NAME/, its dictionary fuzz/NAME.dict when there is one.
# Non-zero when the target crashed, a sanitizer or the leak check reported,
# an input took over a second or an allocation of more than 256 MiB.
set -eu
name=$1 executable=$2 seconds=$3 workdir=$4
here=$(cd "$(dirname "$0")" && pwd)

mkdir -p "$workdir"
workdir=$(cd "$workdir" && pwd)
rm -rf "$workdir/corpus" "$workdir/found"
mkdir "$workdir/corpus" "$workdir/found"
cp -R "$here/corpus/$name/." "$workdir/corpus/"
# The targets write each input where the program would read it from: into
# memory (/dev/shm) where there is one, so a run does not wear a disk.
scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d -p "$workdir")
trap 'rm -rf "$scratch"' EXIT
# One input may allocate at most 256 MiB (-malloc_limit_mb). The process as a
# whole is held to 2 GiB: under AddressSanitizer its resident memory grows
# with the sanitizer's own records over a long run (some 200 MiB in 200,000
# inputs, the live heap staying near 25 MiB), which says nothing of an input.
set -- -max_total_time="$seconds" -malloc_limit_mb=256 -rss_limit_mb=2048 -timeout=1 -detect_leaks=1 \
  -print_final_stats=1 \
  -artifact_prefix="$workdir/found/"
[ -f "$here/$name.dict" ] && set -- "$@" -dict="$here/$name.dict"
log=$workdir/log
status=0
# AddressSanitizer keeps little of what was freed for its use-after-free
# checks (256 MiB by default) and hands freed memory back to the system, so
# the process's memory stays near what the inputs take. Given options win.
ASAN_OPTIONS=quarantine_size_mb=16:allocator_release_to_os_interval_ms=500${ASAN_OPTIONS:+:$ASAN_OPTIONS}
export ASAN_OPTIONS
TMPDIR=$scratch "$executable" "$@" "$workdir/corpus" >"$log" 2>&1 || status=$?

# libFuzzer's last status line ("#N DONE cov: C ft: F corp: U/Sb ...") and
# its final statistics.
last=$(grep -E '^#[0-9]+.* cov: ' "$log" | tail -n 1 || true)
field() { printf '%s\n' "$last" | sed -n "s/.* $1: \([^ ]*\).*/\1/p"; }
final() { sed -n "s/^stat::$1: *//p" "$log" | tail -n 1; }
runs=$(final number_of_executed_units)
speed=$(final average_exec_per_sec)
added=$(final new_units_added)
corpus=$(field corp)
printf '%s: %s runs, %s exec/s, corpus %s inputs (%s new), cov %s, ft %s\n' "$name" "${runs:-?}" "${speed:-?}" \
  "${corpus%%/*}" "${added:-?}" "$(field cov)" "$(field ft)"
if [ "$status" -ne 0 ]; then
  # The report, from the sanitizer's or libFuzzer's first word on it.
  sed -n '/^==[0-9]*==\|runtime error:\|^ALARM\|ERROR: libFuzzer\|^INFO: a leak/,$p' "$log" | grep -v '^stat::' |
    head -n 60 >&2
  found=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
  echo "$name: FOUND SOMETHING (exit status $status); the input is ${found:-not saved, see $log}," \
    "the whole log $log" >&2
  exit 1
fi
