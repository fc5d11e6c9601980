#!/usr/bin/env bash
# Builds Quelvane and starts it on its built-in simulated chain of three cameras.
# Any arguments are passed on (for example --port 1=/dev/ttyUSB0 for a real chain).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default
if [ $# -eq 0 ]; then set -- --simulate 3; fi
exec ./build/default/quelvane "$@"
