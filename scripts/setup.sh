#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the fuzzers need, if any are missing;
# packages named as arguments are added (scripts/package.sh names its tools).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-serialport-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  # The results store's drivers, and the PostgreSQL server its tests start on a local socket.
  libqt6sql6-sqlite libqt6sql6-psql postgresql
  # The HTML report printed to PDF and looked at as pictures.
  poppler-utils
  # The JUnit reports checked against a strict reader's schema.
  libxml2-utils
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
