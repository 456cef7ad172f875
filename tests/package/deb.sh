#!/usr/bin/env bash
# Builds the Debian package into a temporary folder and checks it as a user's
# system would see it: the files, the desktop entry and AppStream data, lintian,
# and the programs running from an extracted copy.
# Usage: deb.sh BUILD_DIR VERSION WITH_APP(0|1)
set -euo pipefail
build_dir=$1 version=$2 with_app=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb="$work/daxo-activity_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$work")"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
expected=(
  /usr/bin/daxoctl
  /usr/share/applications/app.daxo.Activity.desktop
  /usr/share/metainfo/app.daxo.Activity.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/app.daxo.Activity.svg
  /usr/share/bash-completion/completions/daxoctl
  /usr/share/man/man1/daxoctl.1.gz
  /usr/share/doc/daxo-activity/copyright
  /usr/share/doc/daxo-activity/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/app.daxo.Activity.png")
done
if [ "$with_app" = 1 ]; then
  expected+=(/usr/bin/daxo-activity /usr/share/man/man1/daxo-activity.1.gz)
fi
for tray in "$(dirname "$0")"/../../data/icons/tray/daxo-*.svg; do
  [ -e "$tray" ] && expected+=("/usr/share/icons/hicolor/scalable/status/$(basename "$tray")")
done
for f in "${expected[@]}"; do
  grep -qxF "$f" "$work/files" || fail "$f is not in the package"
done
! grep -q devservice "$work/files" || fail "the local service is in the package: $(grep devservice "$work/files")"
! grep -Eq 'CMakeFiles|\.cmake$' "$work/files" || fail "build files are in the package: $(grep -E 'CMakeFiles|\.cmake$' "$work/files")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Recommends)" = "gnome-keyring | kwalletmanager, at-spi2-core, qt6-translations-l10n" ] || fail "Recommends: $(field Recommends)"
field Depends | grep -q 'libqt6core6' || fail "Depends lacks the libraries: $(field Depends)"
field Depends | grep -q 'libqt6svg6' || fail "Depends lacks the SVG plugin: $(field Depends)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/app.daxo.Activity.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/app.daxo.Activity.metainfo.xml" >"$work/appstream.log" 2>&1 \
  || { cat "$work/appstream.log"; fail "appstreamcli validate"; }
grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/app.daxo.Activity.metainfo.xml" \
  || fail "the AppStream releases do not name version $version"
zcat "$work/root/usr/share/doc/daxo-activity/changelog.gz" | head -n 1 | grep -qF "($version)" \
  || fail "the changelog does not start with version $version"

# lintian: errors fail the test; warnings are shown.
lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
! grep -q '^E:' "$work/lintian.log" || fail "lintian reports errors"

[ "$("$work/root/usr/bin/daxoctl" --version)" = "daxoctl $version" ] || fail "daxoctl --version"
if [ "$with_app" = 1 ]; then
  QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/daxo-activity" --version | grep -qF "$version" || fail "daxo-activity --version"
fi
echo "package ok: $(wc -l <"$work/files") entries"
