#!/bin/sh
# Runs every fuzz target of a fuzz build folder for a number of seconds each,
# its corpus kept in the build folder and seeded from the test fixtures the
# target's name points at (fuzz_scout_lexer: tests/fixtures/scout/lexer and
# lexer-regressions). Crashing inputs are left in the build folder's
# artifacts/ for a regression case.
set -eu
BUILD=${1:-build-fuzz}
SECONDS_EACH=${2:-60}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$BUILD/artifacts"
for target in "$BUILD"/fuzz/bin/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  rest=${name#fuzz_}
  folder=${rest%%_*}
  topic=${rest#*_}
  corpus="$BUILD/corpus/$name"
  mkdir -p "$corpus"
  seeds=""
  for seed in "$ROOT/tests/fixtures/$folder/$topic" "$ROOT/tests/fixtures/$folder/${topic%s}-regressions"; do
    [ -d "$seed" ] && seeds="$seeds $seed"
  done
  echo "== $name for ${SECONDS_EACH}s"
  # shellcheck disable=SC2086
  QT_QPA_PLATFORM=offscreen "$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$BUILD/artifacts/$name-" "$corpus" $seeds
done
