#!/usr/bin/env bash
# The station run-in over sixteen network cameras at once: three quelvane-sim processes serve
# 7 + 7 + 2 simulated cameras over VISCA over IP on 127.0.0.1, and quelvane-cli run-in drives
# all sixteen (one --port each) for SECONDS; /usr/bin/time gives the run-in's CPU time and
# peak memory, the CSV the commands each camera was sent and acknowledged.
# Needs: a default build (cmake --preset default && cmake --build --preset default) and the
# time package. Usage: bash bench/runin_network_cpu.sh [SECONDS]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bin=build/default
work="$(mktemp -d)"
sims=()
trap 'kill "${sims[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
for cameras in 7 7 2; do
    "$bin/quelvane-sim" --udp 127.0.0.1:0 --cameras "$cameras" >"$work/sim$cameras-${#sims[@]}" &
    sims+=($!)
done
ports=()
for file in "$work"/sim*; do
    for _ in $(seq 50); do [ -s "$file" ] && break; sleep 0.1; done
done
sleep 0.5
for device in $(cat "$work"/sim*); do ports+=(--port "$device"); done
echo "cameras: $((${#ports[@]} / 2))"
/usr/bin/time -f "wall %e s, user %U s, system %S s, peak %M KB" \
    "$bin/quelvane-cli" run-in "${ports[@]}" --duration "${seconds}s" --max-timeouts 1000 \
    --csv "$work/runin.csv" | tail -1
# Commands sent and acknowledged in time, summed over the cameras.
awk -F, 'NR > 1 { sent += $8; acked += $9 } END { print "sent " sent ", acknowledged in time " acked }' "$work/runin.csv"
