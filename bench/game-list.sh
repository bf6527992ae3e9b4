#!/usr/bin/env bash
# The game browser's list on a large PGN file, beside the plainest reading of
# the same bytes: wc -l, tarn-cli's list (the Select Game list), and
# game-list-bench (first games, whole index, memory, a filter on PLAYER, two
# sorts), all in one run, and the ratio of the whole index's time to wc's.
# The file is read once first, so that every step finds it in memory. When
# the window was built, game-browser-bench then opens the browser on the file
# (offscreen): first rows drawn, whole list, memory above the window, a
# filter, and a second opening from the kept index.
# usage: bench/game-list.sh FILE [PLAYER]
#   The programs are taken from build/release, or from $TARN_BUILD.
#   A file of a million games: python3 bench/make-game-file.py /tmp/games.pgn
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: bench/game-list.sh FILE [PLAYER]" >&2
  exit 2
fi
file=$1
player=${2:-Øvre}
build=${TARN_BUILD:-build/release}
cli=$build/tarn-cli
bench=$build/game-list-bench
for program in "$cli" "$bench"; do
  [ -x "$program" ] || { echo "no $program: build it, or set TARN_BUILD to its folder" >&2; exit 2; }
done

# The wall-clock seconds a command takes, its output thrown away.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
# A "name: 123.4 ms ..." line of the bench's output as seconds.
bench_seconds() { sed -n "s/^$1: *\([0-9.]*\) ms.*/\1/p" <<<"$report" | awk '{printf "%.3f", $1 / 1000}'; }

cat "$file" >/dev/null
wc_time=$(seconds wc -l "$file")
lines=$(wc -l <"$file")
list_time=$(seconds "$cli" pgn "$file" --list)
report=$("$bench" "$file" "$player")
index_time=$(bench_seconds "whole index")

echo "$report"
echo
printf '%-40s %10s\n' "step" "seconds"
printf '%-40s %10.3f\n' "wc -l ($lines lines)" "$wc_time"
printf '%-40s %10.3f\n' "tarn-cli pgn FILE --list > /dev/null" "$list_time"
printf '%-40s %10.3f\n' "first batch of games" "$(bench_seconds "first batch")"
printf '%-40s %10.3f\n' "whole index" "$index_time"
printf '%-40s %10.3f\n' "filter \"$player\"" "$(bench_seconds filter)"
printf '%-40s %10.3f\n' "sort by White" "$(bench_seconds "sort by White")"
printf '%-40s %10.3f\n' "sort by Date" "$(bench_seconds "sort by Date")"
printf '%-40s %10.2f\n' "whole index / wc -l" "$(echo "scale=4; $index_time / $wc_time" | bc)"

browser=$build/game-browser-bench
if [ -x "$browser" ]; then
  echo
  QT_QPA_PLATFORM=offscreen "$browser" "$file" "$player" 2>/dev/null
fi
