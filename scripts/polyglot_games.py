#!/usr/bin/env python3
"""Plays games against a UCI engine with our engine behind polyglot, the UCI
to xboard adapter, as an xboard GUI would drive it.

This script speaks xboard (protocol 2) to polyglot, which runs the engine
(for example "tarn-cli uci"); the opponent is any UCI engine, and a third
engine referees as in uci_match.py. The control repeats (--moves moves in
--base seconds), so polyglot passes "movestogo" on. Every line polyglot sends
that reports a problem ("Error", "Illegal move", "tellusererror") is counted
and printed, as are illegal moves, losses on time and stalls.

usage: polyglot_games.py --engine CMD --opponent CMD --referee CMD
                         [--polyglot PATH] [--games N] [--base SECONDS]
                         [--moves N] [--log FILE]
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uci_match import MAX_PLIES, OPENINGS, Engine, EngineError, Referee, insufficient  # noqa: E402

PROBLEM_WORDS = ("Error", "Illegal move", "tellusererror")


class XboardEngine(Engine):
    """Polyglot in xboard mode; `problems` collects the lines that report trouble."""

    def __init__(self, command, name):
        super().__init__(command, name)
        self.problems = []

    def read_line(self, timeout):
        line = super().read_line(timeout)
        if any(word in line for word in PROBLEM_WORDS):
            self.problems.append(line)
        return line

    def start_xboard(self):
        self.send("xboard")
        self.send("protover 2")
        self.wait_for("feature done=1", 30)

    def move(self, timeout):
        """The engine's next move: the word after "move"."""
        line, _ = self.wait_for("move ", timeout)
        return line.split()[1]


def play_game(adapter, opponent, referee, opening, engine_white, base_ms, moves_per_control):
    """Returns (result, reason, moves)."""
    moves = opening.split()
    clocks = [base_ms, base_ms]
    # The control counts the opening's moves too, as polyglot does.
    played = [(len(moves) + 1) // 2, len(moves) // 2]
    seen = {}
    adapter.send("new")
    adapter.send("force")
    adapter.send(f"level {moves_per_control} {base_ms // 60000}:{base_ms // 1000 % 60:02d} 0")
    for move in moves:
        adapter.send("usermove " + move)
    opponent.new_game()
    engine_side = 0 if engine_white else 1
    engine_started = False
    while True:
        side = len(moves) % 2
        legal = referee.legal_moves(moves)
        fen, checkers = referee.describe(moves)
        reason = None
        if not legal:
            result, reason = (("0-1" if side == 0 else "1-0"), "checkmate") if checkers else ("1/2-1/2", "stalemate")
        else:
            key = " ".join(fen.split()[:4])
            seen[key] = seen.get(key, 0) + 1
            if seen[key] >= 3:
                result, reason = "1/2-1/2", "threefold repetition"
            elif int(fen.split()[4]) >= 100:
                result, reason = "1/2-1/2", "fifty-move rule"
            elif insufficient(fen):
                result, reason = "1/2-1/2", "insufficient material"
            elif len(moves) >= MAX_PLIES:
                result, reason = "1/2-1/2", "move limit"
        if reason:
            adapter.send(f"result {result} {{{reason}}}")
            return result, reason, moves
        loser = "0-1" if side == 0 else "1-0"
        start = time.monotonic()
        try:
            if side == engine_side:
                # xboard clocks are in centiseconds, the engine's own first.
                adapter.send(f"time {clocks[side] // 10}")
                adapter.send(f"otim {clocks[1 - side] // 10}")
                if not engine_started:
                    adapter.send("go")
                    engine_started = True
                move = adapter.move(clocks[side] / 1000 + 5)
            else:
                to_go = moves_per_control - played[side] % moves_per_control
                opponent.send("position startpos moves " + " ".join(moves))
                opponent.send(f"go wtime {clocks[0]} btime {clocks[1]} movestogo {to_go}")
                line, _ = opponent.wait_for("bestmove", clocks[side] / 1000 + 5)
                move = line.split()[1]
        except EngineError as error:
            return loser, f"{'engine' if side == engine_side else 'opponent'} failed: {error}", moves
        clocks[side] -= int((time.monotonic() - start) * 1000)
        name = "engine" if side == engine_side else "opponent"
        if clocks[side] < 0:
            return loser, f"{name} lost on time", moves
        if move not in legal:
            return loser, f"{name} played an illegal move '{move}'", moves
        played[side] += 1
        if played[side] % moves_per_control == 0:
            clocks[side] += base_ms
        if side != engine_side:
            if engine_started:
                adapter.send(f"time {clocks[engine_side] // 10}")
                adapter.send(f"otim {clocks[side] // 10}")
            adapter.send("usermove " + move)
        moves.append(move)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", required=True, help="the UCI command polyglot runs")
    parser.add_argument("--opponent", required=True)
    parser.add_argument("--referee", required=True)
    parser.add_argument("--polyglot", default="/usr/games/polyglot")
    parser.add_argument("--games", type=int, default=4)
    parser.add_argument("--base", type=int, default=20, help="seconds per control")
    parser.add_argument("--moves", type=int, default=40, help="moves per control")
    parser.add_argument("--log", default="polyglot.log")
    args = parser.parse_args()

    adapter = XboardEngine(f"{args.polyglot} -noini -ec '{args.engine}' -log true -lf {args.log}", "engine")
    opponent = Engine(args.opponent, "opponent")
    referee = Referee(args.referee, "referee")
    adapter.start_xboard()
    opponent.start([])
    referee.start([])

    failures = 0
    for game in range(args.games):
        engine_white = game % 2 == 0
        result, reason, moves = play_game(adapter, opponent, referee, OPENINGS[(game // 2) % len(OPENINGS)],
                                          engine_white, args.base * 1000, args.moves)
        failed = reason.startswith("engine") and ("failed" in reason or "illegal" in reason or "time" in reason)
        failures += 1 if failed else 0
        print(f"game {game + 1}: engine {'white' if engine_white else 'black'}, {result} ({reason}), "
              f"{len(moves)} plies", flush=True)
    adapter.send("quit")
    for process in (opponent, referee):
        process.quit()
    for line in adapter.problems:
        print("polyglot reported: " + line)
    print(f"games: {args.games}, engine failures: {failures}, problems polyglot reported: {len(adapter.problems)}")
    return 1 if failures or adapter.problems else 0


if __name__ == "__main__":
    sys.exit(main())
