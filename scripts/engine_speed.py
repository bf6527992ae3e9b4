#!/usr/bin/env python3
"""Measures the search speed (nodes per second) of UCI engines side by side.

Every engine searches the same positions for the same fixed time, one after
the other, single-threaded; the speed of a search is the node count and time
of its last "info" line. Prints each engine's total nodes per second and its
ratio to the first engine's, which is the baseline of the run.

usage: engine_speed.py [--movetime MS] NAME=COMMAND [NAME=COMMAND ...]
"""

import argparse
import queue
import shlex
import subprocess
import sys
import threading

POSITIONS = [
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1P3NP1/PB1NPPBP/R2Q1RK1 w - - 2 11",
    "6k1/5p1p/4p1p1/3pP3/1r1P4/5PP1/R5KP/8 b - - 0 35",
    "8/5pk1/6p1/7p/7P/6P1/5PK1/8 w - - 0 45",
    "4r1k1/1p3ppp/p7/3q4/8/1P3Q2/P4PPP/4R1K1 w - - 0 25",
]


def measure(command, movetime):
    process = subprocess.Popen(shlex.split(command), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True, bufsize=1)
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(line) for line in process.stdout], daemon=True).start()

    def send(text):
        process.stdin.write(text + "\n")
        process.stdin.flush()

    def wait_for(prefix):
        while True:
            line = lines.get(timeout=60).strip()
            yield line
            if line.startswith(prefix):
                return

    send("uci")
    for _ in wait_for("uciok"):
        pass
    total_nodes = total_ms = 0
    for fen in POSITIONS:
        send("ucinewgame")
        send(f"position fen {fen}")
        send(f"go movetime {movetime}")
        nodes = ms = 0
        for line in wait_for("bestmove"):
            words = line.split()
            if words[:1] == ["info"] and "nodes" in words and "time" in words:
                nodes = int(words[words.index("nodes") + 1])
                ms = int(words[words.index("time") + 1])
        total_nodes += nodes
        total_ms += ms
    send("quit")
    process.wait(timeout=10)
    return total_nodes, total_ms


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--movetime", type=int, default=3000)
    parser.add_argument("engines", nargs="+", metavar="NAME=COMMAND")
    args = parser.parse_args()
    baseline = None
    for entry in args.engines:
        name, command = entry.split("=", 1)
        nodes, ms = measure(command, args.movetime)
        nps = nodes * 1000 // max(ms, 1)
        baseline = baseline or nps
        print(f"{name:12} {nodes:12d} nodes {ms:7d} ms {nps:10d} nodes/s  ratio {nps / baseline:.2f}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
