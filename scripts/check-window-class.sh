#!/usr/bin/env bash
# Starts the app in a real X window (run it under xvfb-run) and checks what a dock reads from the
# window: a WM_CLASS naming the desktop entry's StartupWMClass, and an icon.
set -euo pipefail
app=$1
desktop=$2
data=$(mktemp -d)
pid=
# The app lets go of its lock as it quits, before its data directory goes.
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$data"' EXIT
wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wanted" ] || { echo "no StartupWMClass in $desktop" >&2; exit 1; }

QT_QPA_PLATFORM=xcb "$app" --data-dir "$data" --position-source none &
pid=$!
window=
for _ in $(seq 100); do
    window=$(xdotool search --pid "$pid" --name '^Vantel$' 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no Vantel window came up" >&2; exit 1; }

class=$(xprop -id "$window" WM_CLASS)
echo "$class"
case "$class" in
*"\"$wanted\""*) ;;
*) echo "WM_CLASS does not name $wanted" >&2; exit 1 ;;
esac
# Read whole: grep -q would leave xprop writing into a closed pipe, which pipefail counts.
has_icon() {
    case "$(xprop -id "$window" _NET_WM_ICON)" in
    *"Icon (48 x 48)"*) return 0 ;;
    *) return 1 ;;
    esac
}
for _ in $(seq 100); do
    has_icon && break
    sleep 0.1
done
has_icon || { echo "the window has no icon" >&2; exit 1; }
echo "window class and icon match the desktop entry"
