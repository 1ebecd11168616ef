#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Quorvel 2 need. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-webengine-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n qt6-qpa-plugins
  libgl-dev libgl1-mesa-dri libfontconfig-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
  fcitx5-frontend-qt6
)
for set in "$@"; do
  case "$set" in
    # running the tests
    --test) packages+=(xvfb xauth xdotool x11-utils dbus-x11 libgtest-dev libbenchmark-dev clang clang-tidy clang-format
                       libclang-rt-14-dev) ;;
    # building the Debian package and checking its desktop files
    --package) packages+=(dpkg-dev file desktop-file-utils appstream) ;;
    # rendering the icon's PNG sizes from its SVG
    --icons) packages+=(librsvg2-bin) ;;
    # regenerating the catalog's tables, where the machine has no Node.js of its own
    --catalog) packages+=(nodejs npm) ;;
    # building the benchmarks that inject keys and watch repaints under Xvfb
    --bench) packages+=(libbenchmark-dev libxtst-dev libxdamage-dev) ;;
    *) echo "deps.sh: unknown set $set" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
