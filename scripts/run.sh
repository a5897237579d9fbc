#!/usr/bin/env bash
# Starts Vantel on the user's display; without any display, runs the offscreen tour instead.
set -euo pipefail
app=$1
shift
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$app" "$@"
fi
build=$(dirname "$app")
echo "No display found: writing the screen tour to $build/tour instead."
rm -rf "$build/tour-data"
QT_QPA_PLATFORM=offscreen "$app" --tour "$build/tour" --data-dir "$build/tour-data" \
    --position-source none "$@"
