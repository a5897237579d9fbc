#!/usr/bin/env bash
# Installs the Debian packages Vantel needs that are not yet on this machine.
set -euo pipefail

packages=(build-essential cmake ninja-build qt6-base-dev qt6-positioning-dev libqt6sql6-sqlite
          qt6-svg-dev qt6-qpa-plugins libpugixml-dev libsqlite3-dev libbenchmark-dev sqlite3
          qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
          xvfb xauth x11-utils xdotool fonts-dejavu-core fonts-lohit-deva fonts-lohit-knda
          desktop-file-utils appstream dpkg-dev file)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    run=()
elif command -v sudo >/dev/null 2>&1; then
    run=(sudo)
else
    echo "Need root or sudo to install: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
