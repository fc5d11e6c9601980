#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 and runs each for a bounded time (seconds per
# target, default 60).
# Crash inputs found earlier live in tests/fuzz/corpus/<target>/ and are replayed first.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash scripts/build.sh fuzz
shopt -s nullglob
targets=(build/fuzz/tests/fuzz/*_fuzz)
if [ ${#targets[@]} -eq 0 ]; then echo "no fuzz targets"; exit 0; fi
per="$seconds"
for t in "${targets[@]}"; do
  name=$(basename "$t")
  corpus="tests/fuzz/corpus/$name"
  work="build/fuzz/corpus/$name"
  mkdir -p "$work"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "== $name for ${per}s"
  # A crash leaves its input as crash-* in build/fuzz/; copy it into the corpus folder above.
  (cd build/fuzz && "../../$t" -max_total_time="$per" -max_len=4096 -timeout=10 \
     -print_final_stats=1 "../../$work")
done
