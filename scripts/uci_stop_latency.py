#!/usr/bin/env python3
"""Measures how fast a UCI engine answers "stop" with its "bestmove".

For each run the engine gets a position from a fixed list, "go infinite",
searches for a while (a different time each run), then gets "stop"; the time
from writing "stop" to reading "bestmove" is recorded. Prints each delay and
the minimum, median, 90th percentile and maximum in milliseconds.

usage: uci_stop_latency.py --engine CMD [--runs N] [--min-search SECONDS] [--max-search SECONDS]
"""

import argparse
import random
import shlex
import statistics
import subprocess
import sys
import time

POSITIONS = [
    "startpos",
    "startpos moves e2e4 e7e5 g1f3 b8c6 f1b5",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", required=True)
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--min-search", type=float, default=0.2)
    parser.add_argument("--max-search", type=float, default=1.5)
    args = parser.parse_args()

    engine = subprocess.Popen(shlex.split(args.engine), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def send(line):
        engine.stdin.write(line + "\n")
        engine.stdin.flush()

    def wait_for(prefix):
        for line in engine.stdout:
            if line.startswith(prefix):
                return line.strip()
        sys.exit(f"the engine's output ended before '{prefix}'")

    send("uci")
    wait_for("uciok")
    send("isready")
    wait_for("readyok")
    choose = random.Random(1)
    delays = []
    for run in range(args.runs):
        send("position " + POSITIONS[run % len(POSITIONS)])
        send("go infinite")
        time.sleep(choose.uniform(args.min_search, args.max_search))
        start = time.monotonic()
        send("stop")
        wait_for("bestmove")
        delays.append((time.monotonic() - start) * 1000)
        print(f"run {run + 1}: {delays[-1]:.2f} ms", flush=True)
    send("quit")
    engine.wait(timeout=10)

    ordered = sorted(delays)
    print(f"stop to bestmove over {len(delays)} runs: min {ordered[0]:.2f} ms, median "
          f"{statistics.median(ordered):.2f} ms, 90th percentile {ordered[int(0.9 * (len(ordered) - 1))]:.2f} ms, "
          f"max {ordered[-1]:.2f} ms")


if __name__ == "__main__":
    main()
