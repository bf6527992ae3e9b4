#!/usr/bin/env python3
"""Plays complete games between two UCI engines under a clock.

A third engine process (any UCI engine that knows "go perft 1" and "d",
such as Stockfish) referees: it lists the legal moves and gives the FEN, so
an illegal move, a crash (the engine's output ends) and a loss on time are
all detected and reported. Games start from short opening lines, each line
played once with each colour.

usage: uci_match.py --engine CMD --opponent CMD --referee CMD
                    [--engine-option NAME=VALUE ...] [--opponent-option NAME=VALUE ...]
                    [--games N] [--base SECONDS] [--increment SECONDS]
                    [--moves-to-go N] [--pgn FILE] [--timings FILE]

With --moves-to-go N the control repeats: each side gets --base seconds
more after every N of its moves, and "go" carries "movestogo". The last line
sums up the engine's games: results, losses on time, illegal moves, stalls
(no answer within the clock and 5 seconds) and crashes, for each side.
"""

import argparse
import queue
import shlex
import subprocess
import sys
import threading
import time

OPENINGS = [
    "e2e4 e7e5 g1f3 b8c6", "e2e4 c7c5 g1f3 d7d6", "d2d4 d7d5 c2c4 e7e6", "d2d4 g8f6 c2c4 g7g6",
    "e2e4 e7e6 d2d4 d7d5", "e2e4 c7c6 d2d4 d7d5", "c2c4 e7e5 b1c3 g8f6", "g1f3 d7d5 g2g3 g8f6",
    "d2d4 g8f6 c2c4 e7e6", "e2e4 d7d5 e4d5 d8d5", "d2d4 d7d5 c2c4 c7c6", "e2e4 e7e5 f1c4 g8f6",
]
MAX_PLIES = 400


class EngineError(Exception):
    pass


class Engine:
    def __init__(self, command, name):
        self.name = name
        self.process = subprocess.Popen(shlex.split(command), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, bufsize=1)
        # A reader thread hands the lines over, so waits can have a time bound.
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line)
        self.lines.put(None)

    def send(self, line):
        try:
            self.process.stdin.write(line + "\n")
            self.process.stdin.flush()
        except (BrokenPipeError, OSError) as error:
            raise EngineError(f"{self.name}: cannot write ({error})")

    def read_line(self, timeout):
        try:
            line = self.lines.get(timeout=max(timeout, 0.001))
        except queue.Empty:
            raise EngineError(f"{self.name}: no answer within {timeout:.1f} s")
        if line is None:
            raise EngineError(f"{self.name}: output ended (crash?)")
        return line.strip()

    def wait_for(self, prefix, timeout):
        deadline = time.monotonic() + timeout
        lines = []
        while True:
            line = self.read_line(deadline - time.monotonic())
            lines.append(line)
            if line.startswith(prefix):
                return line, lines

    def start(self, options):
        self.send("uci")
        self.wait_for("uciok", 10)
        for name, value in options:
            self.send(f"setoption name {name} value {value}")
        self.send("isready")
        self.wait_for("readyok", 30)

    def new_game(self):
        self.send("ucinewgame")
        self.send("isready")
        self.wait_for("readyok", 30)

    def quit(self):
        try:
            self.send("quit")
            self.process.wait(timeout=5)
        except (EngineError, subprocess.TimeoutExpired):
            self.process.kill()


class Referee(Engine):
    def legal_moves(self, moves):
        self.send("position startpos moves " + " ".join(moves))
        self.send("go perft 1")
        _, lines = self.wait_for("Nodes searched", 30)
        return {line.split(":")[0] for line in lines if ":" in line and not line.startswith("Nodes")}

    def describe(self, moves):
        self.send("position startpos moves " + " ".join(moves))
        self.send("d")
        fen, checkers = "", ""
        while True:
            line = self.read_line(30)
            if line.startswith("Fen:"):
                fen = line[4:].strip()
            elif line.startswith("Checkers:"):
                checkers = line[9:].strip()
                if fen:
                    return fen, checkers


def insufficient(fen):
    pieces = [c for c in fen.split()[0] if c.isalpha() and c not in "kK"]
    if any(c in "pPrRqQ" for c in pieces):
        return False
    return len(pieces) <= 1


# The kinds of failure a game can end with, as play_game's reasons name them.
FAILURES = {"time": "lost on time", "illegal": "illegal move", "stall": "no answer within", "crash": "output ended"}


def failure_kind(reason):
    for kind, words in FAILURES.items():
        if words in reason:
            return kind
    return "crash" if "cannot write" in reason else None


def play_game(white, black, referee, opening, base_ms, increment_ms, moves_to_go=0, timings=None):
    """Returns (result, reason, moves, clocks): result 1-0, 0-1 or 1/2-1/2; clocks in ms, White's first.
    With `timings` (a file), writes a line per move: ply, the mover's name, its clock before the move
    and the milliseconds the move took."""
    moves = opening.split()
    clocks = [base_ms, base_ms]  # white, black
    played = [0, 0]  # moves each side has made in this game
    seen = {}
    for engine in (white, black):
        engine.new_game()
    while True:
        side = len(moves) % 2  # 0 white, 1 black
        legal = referee.legal_moves(moves)
        fen, checkers = referee.describe(moves)
        if not legal:
            if checkers:
                return ("0-1" if side == 0 else "1-0"), "checkmate", moves, clocks
            return "1/2-1/2", "stalemate", moves, clocks
        key = " ".join(fen.split()[:4])
        seen[key] = seen.get(key, 0) + 1
        if seen[key] >= 3:
            return "1/2-1/2", "threefold repetition", moves, clocks
        if int(fen.split()[4]) >= 100:
            return "1/2-1/2", "fifty-move rule", moves, clocks
        if insufficient(fen):
            return "1/2-1/2", "insufficient material", moves, clocks
        if len(moves) >= MAX_PLIES:
            return "1/2-1/2", "move limit", moves, clocks
        engine = white if side == 0 else black
        loser = "0-1" if side == 0 else "1-0"
        try:
            engine.send("position startpos moves " + " ".join(moves))
            go = f"go wtime {clocks[0]} btime {clocks[1]} winc {increment_ms} binc {increment_ms}"
            if moves_to_go:
                go += f" movestogo {moves_to_go - played[side] % moves_to_go}"
            engine.send(go)
            start = time.monotonic()
            line, _ = engine.wait_for("bestmove", clocks[side] / 1000 + 5)
            used = int((time.monotonic() - start) * 1000)
        except EngineError as error:
            return loser, f"{engine.name} failed: {error}", moves, clocks
        if timings:
            timings.write(f"{len(moves)} {engine.name} {clocks[side]} {used}\n")
        clocks[side] -= used
        if clocks[side] < 0:
            return loser, f"{engine.name} lost on time", moves, clocks
        clocks[side] += increment_ms
        played[side] += 1
        if moves_to_go and played[side] % moves_to_go == 0:
            clocks[side] += base_ms
        parts = line.split()
        move = parts[1] if len(parts) > 1 else ""
        if move not in legal:
            return loser, f"{engine.name} played an illegal move '{move}'", moves, clocks
        moves.append(move)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", required=True)
    parser.add_argument("--opponent", required=True)
    parser.add_argument("--referee", required=True)
    parser.add_argument("--engine-option", action="append", default=[])
    parser.add_argument("--opponent-option", action="append", default=[])
    parser.add_argument("--games", type=int, default=20)
    parser.add_argument("--base", type=float, default=10)
    parser.add_argument("--increment", type=float, default=0.1)
    parser.add_argument("--moves-to-go", type=int, default=0)
    parser.add_argument("--pgn")
    parser.add_argument("--timings", help="file for a line per move: ply, mover, clock before (ms), time taken (ms)")
    args = parser.parse_args()

    engine = Engine(args.engine, "engine")
    opponent = Engine(args.opponent, "opponent")
    referee = Referee(args.referee, "referee")
    engine_options = [tuple(option.split("=", 1)) for option in args.engine_option]
    options = [tuple(option.split("=", 1)) for option in args.opponent_option]
    engine.start(engine_options)
    opponent.start(options)
    referee.start([])

    score = {"win": 0, "draw": 0, "loss": 0}
    failures = 0
    counts = {side: {kind: 0 for kind in FAILURES} for side in ("engine", "opponent")}
    pgn = open(args.pgn, "w") if args.pgn else None
    timings = open(args.timings, "w") if args.timings else None
    for game in range(args.games):
        opening = OPENINGS[(game // 2) % len(OPENINGS)]
        engine_white = game % 2 == 0
        white, black = (engine, opponent) if engine_white else (opponent, engine)
        result, reason, moves, clocks = play_game(white, black, referee, opening, int(args.base * 1000),
                                                  int(args.increment * 1000), args.moves_to_go, timings)
        kind = failure_kind(reason)
        if kind:
            counts["engine" if reason.startswith("engine") else "opponent"][kind] += 1
        if result == "1/2-1/2":
            score["draw"] += 1
        elif (result == "1-0") == engine_white:
            score["win"] += 1
        else:
            score["loss"] += 1
        if kind and reason.startswith("engine"):
            failures += 1
        print(f"game {game + 1}: engine {'white' if engine_white else 'black'}, {result} ({reason}), "
              f"{len(moves)} plies, engine's clock left {clocks[0 if engine_white else 1] / 1000:.1f} s; "
              f"total +{score['win']} ={score['draw']} -{score['loss']}", flush=True)
        if timings:
            timings.write(f"game {game + 1} {result} {reason}\n")
            timings.flush()
        if pgn:
            pgn.write(f'[Round "{game + 1}"]\n[White "{"Tarn" if engine_white else "Opponent"}"]\n'
                      f'[Black "{"Opponent" if engine_white else "Tarn"}"]\n[Result "{result}"]\n'
                      f'[Termination "{reason}"]\n\n{" ".join(moves)} {result}\n\n')
        if engine.process.poll() is not None:
            print("engine process ended; restarting it", flush=True)
            engine = Engine(args.engine, "engine")
            engine.start(engine_options)
    print(f"result: +{score['win']} ={score['draw']} -{score['loss']}, engine failures (illegal move, crash, "
          f"time): {failures}")
    for side in ("engine", "opponent"):
        print(f"{side}: " + ", ".join(f"{FAILURES[kind].replace(' within', '')}: {counts[side][kind]}"
                                      for kind in FAILURES))
    for process in (engine, opponent, referee):
        process.quit()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
