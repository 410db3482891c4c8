#!/bin/sh
# Runs every test suite of a build folder. Suites run on Qt's offscreen
# platform and need no display.
set -eu
BUILD=${1:-build}
export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
exec ctest --output-on-failure -j "$(nproc)"
