#!/usr/bin/env bash
# Builds Tarn (Release) and starts its main job. Extra arguments go to tarn-cli.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target tarn-cli
if (($#)); then exec build/release/tarn-cli "$@"; fi
exec build/release/tarn-cli help
