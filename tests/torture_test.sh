#!/bin/sh
# scripts/torture with a fixed seed: random operations on a scratch site with
# faults injected, checked against the test's own model after every step.
# Skipped (exit status 77) where python3 or strace is missing.
#
#   torture_test.sh SCRIPT PROGRAM
for tool in python3 strace; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: no $tool on the PATH (scripts/setup installs it)"
    exit 77
  fi
done
exec python3 "$1" --seed 1 --program "$2"
