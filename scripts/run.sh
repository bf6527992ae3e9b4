#!/usr/bin/env bash
# Builds Tarn (Release) and opens its window. Arguments go to the window (a
# game file to open: bash scripts/run.sh game.pgn). Without a display the
# game is played in the terminal instead, through tarn-cli play, and the
# arguments go to tarn-cli play.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): playing in the terminal with tarn-cli play instead."
  cmake --build build/release --target tarn-cli tarn_book
  exec build/release/tarn-cli play "$@"
fi
cmake --build build/release --target tarn tarn_book
exec build/release/tarn "$@"
