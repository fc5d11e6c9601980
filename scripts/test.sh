#!/usr/bin/env bash
# Builds Quelvane and runs every test (offscreen, real pseudo-terminals).
# With "asan" as argument the suite runs under AddressSanitizer + UndefinedBehaviorSanitizer.
# One line per test; a failing test's output in full; a summary with the failures at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/build.sh "$preset"
export QT_QPA_PLATFORM=offscreen
# ctest announces each test it starts on a line of its own before the result line; with
# several tests at once those lines only interleave, so they are left out.
ctest --preset "$preset" -j "$(nproc)" --output-on-failure |
  grep --line-buffered -v -E '^ +Start +[0-9]+: '
