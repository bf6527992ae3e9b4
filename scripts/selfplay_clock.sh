#!/usr/bin/env bash
# Plays Tarn against itself on countdown clocks through the game controller
# (tarn-cli play), and counts the games lost on time: there should be none.
#
# usage: scripts/selfplay_clock.sh [TARN_CLI] [GAMES] [CONTROL]
#   TARN_CLI  the tarn-cli to run (default build/release/tarn-cli)
#   GAMES     games to play (default 20)
#   CONTROL   minutes+seconds a move (default 1+0)
# The games go to selfplay-clock.pgn in the current folder; the exit status
# is 1 when a game was lost on time.
set -euo pipefail

cli=${1:-build/release/tarn-cli}
games=${2:-20}
control=${3:-1+0}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$cli" play --white "engine:clock=$control" --black "engine:clock=$control" --games "$games" \
  --pgn selfplay-clock.pgn >"$log" 2>&1

grep -E '^(Result|Clocks|Draw|White wins|Black wins|.* wins on time)' "$log" | grep -Ev '^(Result|Clocks)' | sort | uniq -c || true
echo "results:"
grep '^Result:' "$log" | sort | uniq -c
on_time=$(grep -c 'on time\|time ran out' "$log" || true)
# The least time a side had left at the end of a game, in seconds ("0:42", "1:02:03" or "9.3").
lowest=$(grep '^Clocks:' "$log" | grep -oE '[0-9:.]+[0-9]' | awk -F: '
  { seconds = 0; for (i = 1; i <= NF; ++i) seconds = seconds * 60 + $i
    if (!seen || seconds < least) { least = seconds; seen = 1 } }
  END { if (seen) printf "%.1f s", least }')
echo "games: $games at $control; lost on time: $on_time; least time left at a game's end: ${lowest:-none}"
[ "$on_time" -eq 0 ]
