#!/bin/sh
# Runs every benchmark of a build folder.
set -eu
BUILD=${1:-build}
export QT_QPA_PLATFORM=offscreen
for b in "$BUILD"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
