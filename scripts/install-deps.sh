#!/usr/bin/env bash
# Installs the Debian packages Tarn needs to build and test, when missing.
# Run as root on Debian 12.
set -euo pipefail

packages=(cmake ninja-build g++ clang lld pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  # the window: Qt Widgets, the chess figures' font and the panel's blackletter font
  qt6-base-dev fonts-dejavu-core fonts-blankenburg fonts-gamaliel
  # the screenshot script and a person's checks under a virtual display
  xvfb xauth xdotool imagemagick
  # the format check of scripts/test.sh; the install test's look at the icon
  clang-format file
  # an outside engine for the test of a game against one
  stockfish)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The SAN agreement test compares with the npm package chess.js when it can be
# had; without it (or without network) that test is skipped.
if command -v npm >/dev/null 2>&1 && [ ! -d "$(dirname "$0")/../tests/tools/node_modules/chess.js" ]; then
  timeout 120 npm install --prefix "$(dirname "$0")/../tests/tools" --no-package-lock --no-audit --no-fund >/dev/null 2>&1 ||
    echo "chess.js not installed: the SAN agreement test will be skipped"
fi
