#!/usr/bin/env bash
# Builds Quelvane and runs every test (offscreen, real pseudo-terminals).
# With "asan" as argument the suite runs under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/build.sh "$preset"
export QT_QPA_PLATFORM=offscreen
ctest --preset "$preset" -j "$(nproc)"
