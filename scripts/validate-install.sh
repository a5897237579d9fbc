#!/usr/bin/env bash
# Installs the build into a scratch prefix and validates what software centres read from it.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
for f in bin/vantel share/vantel/data.xml share/icons/hicolor/scalable/apps/org.vantel.Vantel.svg \
    share/icons/hicolor/48x48/apps/org.vantel.Vantel.png \
    share/icons/hicolor/256x256/apps/org.vantel.Vantel.png; do
    [ -f "$prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
desktop-file-validate "$share/applications/org.vantel.Vantel.desktop"
appstreamcli validate --no-net "$share/metainfo/org.vantel.Vantel.metainfo.xml"
