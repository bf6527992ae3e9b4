#!/usr/bin/env bash
# Times `tarn-cli perft 6` from the start position against a reference
# engine's `go perft 6` (Debian package stockfish), alternating the runs so
# that both see the same machine load. Prints each engine's median and the ratio.
# usage: bench/perft-vs-reference.sh [TARN_CLI] [RUNS]
set -euo pipefail
cli=${1:-build/release/tarn-cli}
runs=${2:-7}
reference=$(command -v stockfish || echo /usr/games/stockfish)
[ -x "$reference" ] || { echo "install the Debian package stockfish first" >&2; exit 2; }

seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null; end=$(date +%s.%N); echo "$end - $start" | bc; }
referenceRun() { printf 'position startpos\ngo perft 6\nquit\n' | "$reference" | grep -q 'Nodes searched: 119060324'; }
tarnRun() { "$cli" perft 6 | grep -q 'Nodes searched: 119060324'; }

ours=(); theirs=()
for ((i = 0; i < runs; ++i)); do
  ours+=("$(seconds tarnRun)")
  theirs+=("$(seconds referenceRun)")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
m1=$(median "${ours[@]}"); m2=$(median "${theirs[@]}")
echo "tarn-cli perft 6: median ${m1}s   reference go perft 6: median ${m2}s   ratio $(echo "scale=3; $m1 / $m2" | bc)"
