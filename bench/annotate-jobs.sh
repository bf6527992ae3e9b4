#!/usr/bin/env bash
# Positions reviewed a second by `tarn-cli annotate --depth 10` with one job
# and with two, alternating the runs so that both see the same machine load,
# and the ratio of the medians. The two outputs must be the same file: the
# jobs share nothing that changes a review.
# usage: bench/annotate-jobs.sh [TARN_CLI] [GAMES.pgn] [RUNS]
# The games default to the first four of a public sample (about 110 positions).
set -euo pipefail
cli=${1:-build/release/tarn-cli}
runs=${3:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
games=${2:-$out/sample.pgn}
[ -n "${2:-}" ] || awk '/^\[Event /{n++} n>=1 && n<=4' data/pgn/lichess-cc0/lichess-2013-01-sample.pgn >"$games"

# The rate tarn-cli reports on its last line: "... (12.3 positions a second, 2 jobs)".
rate() {
  "$cli" annotate "$games" --depth 10 --jobs "$1" --out "$out/jobs-$1.pgn" 2>&1 >/dev/null |
    tail -n 1 | sed -n 's/.*(\([0-9.]*\) positions a second.*/\1/p'
}
one=(); two=()
for ((i = 0; i < runs; ++i)); do
  one+=("$(rate 1)")
  two+=("$(rate 2)")
done
cmp -s "$out/jobs-1.pgn" "$out/jobs-2.pgn" || { echo "the two jobs' output differs from one job's" >&2; exit 1; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
m1=$(median "${one[@]}"); m2=$(median "${two[@]}")
echo "annotate --depth 10: 1 job ${m1} positions/s   2 jobs ${m2} positions/s   ratio $(echo "scale=2; $m2 / $m1" | bc)   ($(nproc) cores)"
