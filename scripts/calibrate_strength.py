#!/usr/bin/env python3
"""Measures what Tarn's strength levels are worth on Stockfish's Elo scale.

For each stated level L, Tarn plays with UCI_LimitStrength and UCI_Elo L
against Stockfish limited to UCI_Elo L (or the nearest level Stockfish
allows), colours alternating, under a clock. Stockfish also referees, as in
uci_match.py, whose game loop this script uses. For each level it prints the
games, wins/draws/losses, Tarn's score, the Elo difference with a 95% error
bar and the measured Elo (Stockfish's level plus the difference), then the
same rows as a Markdown table.

usage: calibrate_strength.py --engine CMD [--stockfish PATH] [--levels L ...]
                             [--games N] [--base SECONDS] [--increment SECONDS]
                             [--parallel N] [--stop-after SECONDS] [--move-overhead MS]
                             [--pgn FILE]

--games is per level. Games of all levels are interleaved, so a run that is
stopped early (--stop-after: no game starts after that many seconds) still
has about as many games at every level. --parallel N plays N games at once,
each with its own engine processes; by default one at a time. Both engines
get the same "Move Overhead" (--move-overhead, 100 ms by default): on a busy
machine the answer can take that long to reach the referee, and a loss on time
then measures the machine, not the level.
"""

import argparse
import math
import os
import queue
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import uci_match  # noqa: E402  (the game loop and the referee)

# Two-sided 95% bound of a normal distribution.
Z_95 = 1.96
ELO_PER_DECADE = 400  # the logistic Elo curve: a 10:1 score ratio is 400 Elo


def elo_difference(score):
    """The Elo difference a score in (0, 1) stands for; +-inf at the ends."""
    if score <= 0:
        return -math.inf
    if score >= 1:
        return math.inf
    return -ELO_PER_DECADE * math.log10(1 / score - 1) + 0.0  # + 0.0: no "-0"


def elo_estimate(wins, draws, losses):
    """(score, difference, low, high): the difference and its 95% bounds, from the
    score's standard error over the games with each game's result taken as one of
    three outcomes (1, 1/2, 0)."""
    games = wins + draws + losses
    score = (wins + draws / 2) / games
    variance = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2 + losses * score ** 2) / games
    error = math.sqrt(variance / games)
    return (score, elo_difference(score), elo_difference(score - Z_95 * error),
            elo_difference(score + Z_95 * error))


def stockfish_elo_range(path):
    engine = uci_match.Engine(path, "stockfish")
    engine.send("uci")
    _, lines = engine.wait_for("uciok", 10)
    engine.quit()
    for line in lines:
        words = line.split()
        if "UCI_Elo" in words and "min" in words and "max" in words:
            return int(words[words.index("min") + 1]), int(words[words.index("max") + 1])
    raise SystemExit("stockfish has no UCI_Elo option")


class LevelResult:
    def __init__(self, stated, opponent_level):
        self.stated = stated
        self.opponent_level = opponent_level
        self.wins = self.draws = self.losses = 0
        self.tarn_time_losses = self.opponent_time_losses = 0
        self.tarn_illegal = self.opponent_illegal = 0
        self.tarn_failures = self.opponent_failures = 0  # no answer, crash

    def games(self):
        return self.wins + self.draws + self.losses

    def add(self, tarn_won, draw, reason):
        if draw:
            self.draws += 1
        elif tarn_won:
            self.wins += 1
        else:
            self.losses += 1
        side = "tarn" if reason.startswith("tarn") else "opponent" if reason.startswith("stockfish") else None
        if side is None:
            return
        if "lost on time" in reason:
            kind = "time_losses"
        elif "illegal move" in reason:
            kind = "illegal"
        else:
            kind = "failures"
        setattr(self, f"{side}_{kind}", getattr(self, f"{side}_{kind}") + 1)


def format_elo(value):
    return f"{value:+.0f}" if math.isfinite(value) else ("+inf" if value > 0 else "-inf")


def summary_rows(results):
    rows = []
    for result in results:
        if not result.games():
            continue
        score, diff, low, high = elo_estimate(result.wins, result.draws, result.losses)
        half_width = (high - low) / 2
        bar = f"±{half_width:.0f}" if math.isfinite(half_width) else "unbounded"
        measured = result.opponent_level + diff
        rows.append({
            "stated": result.stated, "opponent": result.opponent_level, "games": result.games(),
            "wdl": f"{result.wins}/{result.draws}/{result.losses}", "score": f"{score:.3f}",
            "diff": f"{format_elo(diff)} {bar} ({format_elo(low)} to {format_elo(high)})",
            "measured": (f"{measured:.0f} {bar} ({result.opponent_level + low:.0f} to "
                         f"{result.opponent_level + high:.0f})" if math.isfinite(measured) else format_elo(diff)),
            "time": f"{result.tarn_time_losses}/{result.opponent_time_losses}",
            "illegal": f"{result.tarn_illegal}/{result.opponent_illegal}",
            "failures": f"{result.tarn_failures}/{result.opponent_failures}",
        })
    return rows


def print_summary(results):
    rows = summary_rows(results)
    for row in rows:
        print(f"level {row['stated']} (stockfish {row['opponent']}): {row['games']} games, W/D/L {row['wdl']}, "
              f"score {row['score']}, difference {row['diff']}, measured Elo {row['measured']}; "
              f"losses on time tarn/stockfish {row['time']}, illegal moves {row['illegal']}, "
              f"stalls or crashes {row['failures']}")
    print()
    print("| Stated Elo | Stockfish UCI_Elo | Games | W/D/L | Score | Measured Elo (95%) "
          "| Losses on time (Tarn/Stockfish) | Illegal moves (Tarn/Stockfish) |")
    print("|---|---|---|---|---|---|---|---|")
    for row in rows:
        print(f"| {row['stated']} | {row['opponent']} | {row['games']} | {row['wdl']} | {row['score']} "
              f"| {row['measured']} | {row['time']} | {row['illegal']} |")


class Player:
    """One game at a time: a referee and, per level, a Tarn and a Stockfish set to that level."""

    def __init__(self, args):
        self.args = args
        self.referee = uci_match.Referee(args.stockfish, "referee")
        self.referee.start([])
        self.pairs = {}

    def pair(self, result, restart=False):
        if restart or result.stated not in self.pairs:
            if result.stated in self.pairs:
                for engine in self.pairs[result.stated]:
                    engine.quit()
            tarn = uci_match.Engine(self.args.engine, "tarn")
            overhead = ("Move Overhead", str(self.args.move_overhead))
            tarn.start([overhead, ("UCI_LimitStrength", "true"), ("UCI_Elo", str(result.stated))])
            stockfish = uci_match.Engine(self.args.stockfish, "stockfish")
            stockfish.start([overhead, ("Threads", "1"), ("UCI_LimitStrength", "true"),
                             ("UCI_Elo", str(result.opponent_level))])
            self.pairs[result.stated] = (tarn, stockfish)
        return self.pairs[result.stated]

    def play(self, result, game):
        tarn, stockfish = self.pair(result)
        tarn_white = game % 2 == 0
        opening = uci_match.OPENINGS[(game // 2) % len(uci_match.OPENINGS)]
        white, black = (tarn, stockfish) if tarn_white else (stockfish, tarn)
        outcome, reason, moves, _ = uci_match.play_game(white, black, self.referee, opening,
                                                        int(self.args.base * 1000), int(self.args.increment * 1000))
        # A process that ended (or a stalled one) is replaced before its next game.
        if any(engine.process.poll() is not None for engine in (tarn, stockfish)) or "failed" in reason:
            self.pair(result, restart=True)
        return tarn_white, outcome, reason, moves

    def quit(self):
        for pair in self.pairs.values():
            for engine in pair:
                engine.quit()
        self.referee.quit()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", required=True, help="Tarn's UCI command, e.g. 'build/release/tarn-cli uci'")
    parser.add_argument("--stockfish", default="/usr/games/stockfish")
    parser.add_argument("--levels", type=int, nargs="+", default=[1400, 1600, 1800])
    parser.add_argument("--games", type=int, default=40, help="games per level")
    parser.add_argument("--base", type=float, default=10)
    parser.add_argument("--increment", type=float, default=0.1)
    parser.add_argument("--parallel", type=int, default=1)
    parser.add_argument("--stop-after", type=float, default=0, help="seconds after which no game starts")
    parser.add_argument("--move-overhead", type=int, default=100, help="ms, for both engines")
    parser.add_argument("--pgn")
    args = parser.parse_args()

    low, high = stockfish_elo_range(args.stockfish)
    results = [LevelResult(level, min(max(level, low), high)) for level in args.levels]
    print(f"stockfish UCI_Elo range {low} to {high}; {args.games} games per level at "
          f"{args.base:g} s + {args.increment:g} s, {args.parallel} at a time, "
          f"move overhead {args.move_overhead} ms", flush=True)

    games = queue.Queue()
    for game in range(args.games):
        for result in results:
            games.put((result, game))
    started = time.monotonic()
    lock = threading.Lock()
    pgn = open(args.pgn, "w") if args.pgn else None

    def work():
        player = Player(args)
        try:
            while not (args.stop_after and time.monotonic() - started > args.stop_after):
                try:
                    result, game = games.get_nowait()
                except queue.Empty:
                    break
                tarn_white, outcome, reason, moves = player.play(result, game)
                draw = outcome == "1/2-1/2"
                with lock:
                    result.add((outcome == "1-0") == tarn_white, draw, reason)
                    print(f"level {result.stated} game {game + 1}: tarn {'white' if tarn_white else 'black'}, "
                          f"{outcome} ({reason}), {len(moves)} plies; level total +{result.wins} "
                          f"={result.draws} -{result.losses}; {time.monotonic() - started:.0f} s", flush=True)
                    if pgn:
                        names = ("Tarn", "Stockfish") if tarn_white else ("Stockfish", "Tarn")
                        pgn.write(f'[Event "Tarn {result.stated} vs Stockfish {result.opponent_level}"]\n'
                                  f'[Round "{game + 1}"]\n[White "{names[0]}"]\n[Black "{names[1]}"]\n'
                                  f'[Result "{outcome}"]\n[Termination "{reason}"]\n\n{" ".join(moves)} {outcome}\n\n')
                        pgn.flush()
        finally:
            player.quit()

    workers = [threading.Thread(target=work) for _ in range(max(args.parallel, 1))]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    print(flush=True)
    print_summary(results)
    return 0


if __name__ == "__main__":
    sys.exit(main())
