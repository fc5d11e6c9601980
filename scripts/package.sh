#!/usr/bin/env bash
# Builds the Debian package build/package/quelvane_<version>_<arch>.deb with CPack from the
# default build: quelvane and quelvane-sim (and quelvane-cli where it exists) under /usr/bin,
# dependencies found by dpkg-shlibdeps, man pages made by help2man from each program's
# --help, the desktop entry, the icon and the AppStream data, all validated first.
# With --install it then installs the package with apt and tries the installed programs:
# --version, quelvane-sim --help and a short offscreen start on the simulated chain as the
# desktop menu starts it. The package is removed again afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

install_check=0
[ "${1:-}" = "--install" ] && install_check=1

bash scripts/setup.sh help2man librsvg2-bin gzip file dpkg-dev desktop-file-utils appstream
bash scripts/build.sh default
cmake --build --preset default -j 2 --target package_files

desktop-file-validate packaging/quelvane.desktop
appstreamcli validate --no-net build/default/packaging/org.quelvane.Quelvane.metainfo.xml

rm -f build/package/quelvane_*.deb
cpack --config build/default/CPackConfig.cmake -B "$PWD/build/package"
deb=$(ls build/package/quelvane_*.deb)

# The package must hold every part; a missing one fails here rather than on a user's desk.
contents=$(dpkg-deb --contents "$deb")
for part in ./usr/bin/quelvane ./usr/bin/quelvane-sim ./usr/share/man/man1/quelvane.1.gz \
            ./usr/share/man/man1/quelvane-sim.1.gz ./usr/share/applications/quelvane.desktop \
            ./usr/share/icons/hicolor/scalable/apps/quelvane.svg \
            ./usr/share/icons/hicolor/48x48/apps/quelvane.png \
            ./usr/share/metainfo/org.quelvane.Quelvane.metainfo.xml; do
  grep -q " $part\$" <<<"$contents" || { echo "package: $part is missing from $deb" >&2; exit 1; }
done
dpkg-deb --field "$deb" Package Version Depends
echo "package: $deb"
[ $install_check -eq 1 ] || exit 0

export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get install -y -q "./$deb"
trap '$SUDO apt-get remove -y -q quelvane >/dev/null' EXIT

version=$(dpkg-deb --field "$deb" Version)
[ "$(quelvane --version)" = "quelvane $version" ] || { echo "quelvane --version is wrong" >&2; exit 1; }
[ "$(quelvane-sim --version)" = "quelvane-sim $version" ]
quelvane-sim --help | grep -q "^Usage: quelvane-sim"
[ "$(quelvane-cli --version)" = "quelvane-cli $version" ]
# The station program runs with no display at all, against its built-in chain.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM quelvane-cli inquire --simulate 1 --camera 1 power |
  grep -q "^power.*on$"
man -w quelvane >/dev/null 2>&1 || test -f /usr/share/man/man1/quelvane.1.gz

# The desktop menu's start, offscreen, from a home folder with no setup.ini: the program
# must still be running after a few seconds and have made its per-user folders.
home=$(mktemp -d)
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/quelvane.desktop)
status=0
(cd "$home" && env -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
   timeout 8 $exec_line --simulate 3) || status=$?
if [ $status -ne 124 ]; then echo "installed quelvane ended early ($status)" >&2; exit 1; fi
test -d "$home/.config/quelvane" && test -d "$home/.local/state/quelvane"
test ! -e "$home/setup.ini"
rm -rf "$home"
echo "package: installed and started"
