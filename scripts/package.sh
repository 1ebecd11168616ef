#!/usr/bin/env bash
# Builds the Debian package (build-deb/quorvel2_VERSION_ARCH.deb) and checks it: the desktop entry and the
# AppStream metainfo validate, the package holds the installed tree, and the program unpacked from it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --package
build=${QUORVEL_PACKAGE_BUILD:-build-deb}

desktop-file-validate resources/desktop/org.quorvel.Quorvel2.desktop
appstreamcli validate --no-net resources/desktop/org.quorvel.Quorvel2.metainfo.xml

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"
rm -f "$build"/quorvel2_*.deb
(cd "$build" && cpack -G DEB)
deb=$(echo "$build"/quorvel2_*.deb)

dpkg-deb --field "$deb" Package Version Depends
dpkg-deb --contents "$deb"
contents=$(dpkg-deb --contents "$deb")
for path in usr/bin/quorvel2 usr/lib/quorvel2/quorvel_webview.so usr/share/quorvel2/temp.htm \
  usr/share/applications/org.quorvel.Quorvel2.desktop usr/share/metainfo/org.quorvel.Quorvel2.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/org.quorvel.Quorvel2.svg \
  usr/share/icons/hicolor/256x256/apps/org.quorvel.Quorvel2.png; do
  grep -q " \./$path\$" <<<"$contents" || { echo "package.sh: $path is missing from $deb" >&2; exit 1; }
done

# Every dependency resolves in the Debian archive this machine knows.
apt-get install --simulate -qq "./$deb" >/dev/null

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg -x "$deb" "$unpacked"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$unpacked/usr/bin/quorvel2" --version)
echo "$version"
[ "$version" = "quorvel2 $(dpkg-deb --field "$deb" Version)" ]
echo "package.sh: $deb is whole"
