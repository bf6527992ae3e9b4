#!/usr/bin/env bash
# Plays Tarn against each UCI engine of Debian's archive that is installed,
# one game each on the clock, through the window (offscreen): each engine is
# added as Settings > Engines... adds it, then plays through the window's game
# controller. Prints one line per engine (result, how it ended, the clocks,
# any message the window showed); the games go to engine-survey/ in the
# current folder.
#
# usage: scripts/engine_survey.sh [BUILD_DIR] [MINUTES] [INCREMENT] [PARALLEL]
#   defaults: build/release, 3 minutes + 2 seconds a move, 1 game at a time
set -euo pipefail

build=${1:-build/release}
minutes=${2:-3}
increment=${3:-2}
parallel=${4:-1}
match="$build/tests/tarn_engine_match"
mkdir -p engine-survey

# The engines, each with an option that keeps it to one thread where it has one.
engines=(/usr/games/stockfish /usr/games/ethereal-chess /usr/games/toga2 /usr/games/glaurung
  /usr/games/fairy-stockfish)
present=()
for engine in "${engines[@]}"; do
  if [ -x "$engine" ]; then present+=("$engine"); else echo "$(basename "$engine"): not installed"; fi
done

play() {
  local engine=$1 name
  name=$(basename "$engine")
  "$match" "$engine" --minutes "$minutes" --increment "$increment" --option Threads=1 \
    >"engine-survey/$name.txt" 2>&1 || true
  echo "$name: $(grep -E '^(engine|plies|panel|clocks|lost on time|message):' "engine-survey/$name.txt" |
    tr '\n' ';')"
}
export -f play
export match minutes increment
printf '%s\n' "${present[@]}" | xargs -P "$parallel" -I{} bash -c 'play "$@"' _ {}
