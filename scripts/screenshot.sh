#!/usr/bin/env bash
# Takes the README's picture of the window: Tarn under a virtual display
# (Xvfb), a person's first move dragged with the mouse, the engine's reply,
# then a screenshot of the window. Needs a built tarn (bash scripts/run.sh or
# scripts/test.sh builds one) and the packages of scripts/install-deps.sh.
#
#   bash scripts/screenshot.sh [OUTPUT.png] [WIDTHxHEIGHT]
set -euo pipefail
cd "$(dirname "$0")/.."
output=$(realpath -m "${1:-docs/tarn-window.png}")
size=${2:-1180x700}
width=${size%x*}
height=${size#*x}
build=${TARN_BUILD:-build/release}
[ -x "$build/tarn" ] || { echo "screenshot: no $build/tarn; build it first (bash scripts/run.sh)"; exit 2; }

# A folder of its own for the settings, the log and the profile, with the book.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp "$build/book.bin" "$build/styles.bin" "$home/" 2>/dev/null || true
export TARN_HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

xvfb-run -a -s "-screen 0 $((width + 100))x$((height + 100))x24" bash -s "$build/tarn" "$output" "$width" "$height" <<'SCRIPT'
set -euo pipefail
tarn=$1 output=$2 width=$3 height=$4
"$tarn" >"$TARN_HOME/tarn.out" 2>&1 &
app=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --name "^Tarn 3.0$" 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "screenshot: the window did not appear"; cat "$TARN_HOME/tarn.out"; exit 1; }
xdotool windowmove "$window" 0 0 windowsize "$window" "$width" "$height"
sleep 1
# The board fills the view's height below the menu bar: find a square's size
# from the window's height, less the menu bar, the file letters' line, the
# Move box and the status bar (about 110 pixels in all).
menu=24
square=$(( (height - 110) / 8 ))
x=$(( square * 9 / 2 ))
xdotool mousemove "$x" $(( menu + square * 13 / 2 )) mousedown 1 sleep 0.2 \
  mousemove "$x" $(( menu + square * 11 / 2 )) sleep 0.2 mousemove "$x" $(( menu + square * 9 / 2 )) sleep 0.2 mouseup 1
sleep 4 # the engine's reply
import -window "$window" "$output"
kill "$app"
wait "$app" 2>/dev/null || true
SCRIPT
echo "screenshot: $output"
