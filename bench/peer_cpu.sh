#!/usr/bin/env bash
# The receive cost of Quelvane beside general serial terminals, in one run and one way:
# each program reads a pseudo-terminal fed camera replies at 115200 baud (11,520 bytes a
# second, one reply per write) for SECONDS, and its CPU time (user + system, all threads,
# from /proc/PID/stat) is taken over that time. Quelvane is measured by
# build/default/bench/line_rate_bench (the same feed from a child process, its own CPU by
# getrusage); the terminals run under Xvfb on a socat pty pair.
# Needs: apt-get install cutecom gtkterm xvfb socat xdotool
# Usage: bash bench/peer_cpu.sh [SECONDS]
set -euo pipefail
set -m  # each program in a process group of its own
cd "$(dirname "$0")/.."
secs="${1:-60}"
work="$(mktemp -d)"
tick="$(getconf CLK_TCK)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

feed() {  # writes replies to $1 at line rate for $2 seconds
    python3 - "$1" "$2" <<'EOF'
import os, sys, time
replies = [bytes.fromhex(h) for h in
           ["9041FF", "9051FF", "A041FF", "A051FF", "905001020304FF", "B06002FF"]]
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_NOCTTY)
start, sent, i, end = time.monotonic(), 0, 0, 11520 * int(sys.argv[2])
while sent < end:
    r = replies[i % len(replies)]
    due = start + sent / 11520.0
    now = time.monotonic()
    if due > now:
        time.sleep(due - now)
    sent += os.write(fd, r)
    i += 1
EOF
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

report() {  # name, ticks used
    awk -v n="$1" -v t="$2" -v hz="$tick" -v s="$secs" 'BEGIN {
        cpu = t / hz; kib = 11520 * s / 1024;
        printf "%-10s %6.2f %% of a core  %6.3f ms CPU per KiB\n", n, 100 * cpu / s, 1000 * cpu / kib }'
}

measure_peer() {  # name, command...
    local name="$1"
    shift
    socat "pty,raw,echo=0,link=$work/peer" "pty,raw,echo=0,link=$work/feed" &
    local link=$!
    pids+=("$link")
    for _ in $(seq 50); do [ -e "$work/feed" ] && [ -e "$work/peer" ] && break; sleep 0.1; done
    exec 9<>"$work/peer"  # held open (never read), so socat stays while the peer opens the line
    "$@" &
    local pid=$!
    pids+=("$pid")
    sleep 3
    if [ "$name" = cutecom ]; then open_cutecom; fi
    local before
    before="$(cpu_ticks "$pid")"
    feed "$work/feed" "$secs"
    [ -e "/proc/$pid/stat" ] || { echo "$name ended early" >&2; return 1; }
    report "$name" "$(($(cpu_ticks "$pid") - before))"
    kill "$pid" "$link" 2>/dev/null || true
    wait "$pid" "$link" 2>/dev/null || true
    exec 9<&-
    rm -f "$work/peer" "$work/feed"
}

# CuteCom opens the device of its session with the "Open" button (Alt+O); hexadecimal
# output (Alt+X) is switched on, as Quelvane shows bytes. The session is written first.
open_cutecom() {
    local w
    w="$(xdotool search --sync --onlyvisible --name CuteCom | head -1)"
    xdotool windowfocus --sync "$w"
    xdotool key alt+o
    sleep 0.5
    xdotool key alt+x
    sleep 1
}

cutecom_session() {
    mkdir -p "$work/home/.config/CuteCom"
    cat >"$work/home/.config/CuteCom/CuteCom5.conf" <<EOF
[sessions]
1\\BaudRate=115200
1\\DataBits=8
1\\Device=$work/peer
1\\FlowControl=0
1\\OpenMode=3
1\\Parity=0
1\\StopBits=1
1\\autoReconnect=true
1\\name=Default
1\\showCtrlCharacters=false
1\\showTimestamp=false
size=1
EOF
}

Xvfb :73 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=("$!")
export DISPLAY=:73
sleep 1

echo "line rate 11520 B/s for $secs s, one reply per write"
QUELVANE_BENCH_SECONDS="$secs" build/default/bench/line_rate_bench 2>/dev/null | grep BM_
cutecom_session
measure_peer cutecom env HOME="$work/home" cutecom
measure_peer gtkterm gtkterm -p "$work/peer" -s 115200
