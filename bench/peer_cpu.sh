#!/usr/bin/env bash
# The receive cost of Quelvane beside general serial terminals (CuteCom, gtkterm), fed the
# same line-rate stream in the same run: see bench/peer_cpu.py for the method. Starts an
# Xvfb display and a D-Bus session with the accessibility bus, then runs the measurement.
# Needs: apt-get install cutecom gtkterm xvfb xdotool python3-pyatspi at-spi2-core dbus
# Usage: bash bench/peer_cpu.sh [SECONDS [ROUNDS [PROGRAMS]]]   (default 60 s, 3 rounds,
#        quelvane,cutecom,gtkterm)
set -euo pipefail
cd "$(dirname "$0")/.."
display=":$((70 + RANDOM % 20))"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1
export DISPLAY="$display" QT_QPA_PLATFORM=xcb
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON
# The accessibility bus is started (switched off) before any program, so each finds it.
dbus-run-session -- bash -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null
    exec /usr/bin/python3 bench/peer_cpu.py "$@"' peer_cpu "$@" \
    2> >(grep -v -e dbus-daemon -e SpiRegistry -e XDG_RUNTIME_DIR >&2)
