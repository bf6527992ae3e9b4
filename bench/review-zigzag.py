#!/usr/bin/env python3
"""Counts the zigzag of a review's scores: the share of main-line moves whose
score jumps at least 0.3 pawns one way and back the other way at the next move
(s[i] - s[i-1] >= 0.3 and s[i+1] - s[i] <= -0.3, or the mirror), for a review
stopped by time (`tarn-cli annotate --time 1 --jobs 1`) and one at a fixed
depth (`--depth 10 --jobs 1`). A move is counted only when it and both its
neighbours have a score that is not a mate. A search stopped by its clock that
reports a half-searched score or a window's bound makes the timed share far
higher than the fixed-depth one.

The games of bench/data/amateur-games.pgn were played by scripts/uci_match.py
(20 s + 0.2 s a move): Tarn at UCI_LimitStrength/UCI_Elo 1400, and Stockfish
at UCI_LimitStrength/UCI_Elo 1350, each against Stockfish at Skill Level 3,
with /usr/games/stockfish refereeing; the moves were turned into SAN with
`tarn-cli moves`.

usage: python3 bench/review-zigzag.py [--cli TARN_CLI] [--time SECONDS] [--depth N] [GAMES.pgn]
"""

import argparse
import os
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFAULT_GAMES = ROOT / "bench" / "data" / "amateur-games.pgn"
DEFAULT_CLI = ROOT / "build" / "release" / "tarn-cli"
JUMP_PAWNS = 0.3

EVAL = re.compile(r"\[%eval\s+([^\]\s]+)\s*\]")
# Movetext tokens: comments, variation brackets, move numbers, results, glyphs and moves.
TOKEN = re.compile(r"\{[^}]*\}|;[^\n]*|\(|\)|\$\d+|\d+\.+|1-0|0-1|1/2-1/2|\*|[^\s(){};]+")
MOVE_NUMBER = re.compile(r"\d+\.+$")
RESULTS = {"1-0", "0-1", "1/2-1/2", "*"}


def movetexts(text):
    """The movetext of each game: the lines after its tags."""
    games, current, in_moves = [], [], False
    for line in text.splitlines():
        if line.startswith("["):
            if in_moves:
                games.append("\n".join(current))
                current, in_moves = [], False
            continue
        if line.strip():
            in_moves = True
        current.append(line)
    if in_moves:
        games.append("\n".join(current))
    return games


def main_line_scores(movetext):
    """White's score in pawns after each main-line move; None for a mate or a move without one."""
    scores, depth = [], 0
    for token in TOKEN.findall(movetext):
        if token == "(":
            depth += 1
        elif token == ")":
            depth -= 1
        elif depth > 0 or token.startswith(";") or token.startswith("$") or MOVE_NUMBER.match(token):
            continue
        elif token.startswith("{"):
            found = EVAL.search(token)
            if found and scores and scores[-1] is ...:
                value = found.group(1)
                scores[-1] = None if value.startswith("#") else float(value)
        elif token not in RESULTS:
            scores.append(...)  # a move whose score is still to come
    return [None if score is ... else score for score in scores]


def zigzag(games_scores):
    """(sawtooth moves, moves counted) over the games."""
    teeth = counted = 0
    for scores in games_scores:
        for i in range(1, len(scores) - 1):
            before, score, after = scores[i - 1], scores[i], scores[i + 1]
            if before is None or score is None or after is None:
                continue
            counted += 1
            rise, fall = score - before, after - score
            if (rise >= JUMP_PAWNS and fall <= -JUMP_PAWNS) or (rise <= -JUMP_PAWNS and fall >= JUMP_PAWNS):
                teeth += 1
    return teeth, counted


def review(cli, games, limit):
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "reviewed.pgn")
        command = [str(cli), "annotate", str(games), *limit, "--jobs", "1", "--out", out]
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out, encoding="utf-8") as reviewed:
            return [main_line_scores(text) for text in movetexts(reviewed.read())]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("games", nargs="?", default=str(DEFAULT_GAMES))
    parser.add_argument("--cli", default=str(DEFAULT_CLI))
    parser.add_argument("--time", default="1")
    parser.add_argument("--depth", default="10")
    options = parser.parse_args()
    for name, limit in (("time " + options.time, ["--time", options.time]),
                        ("depth " + options.depth, ["--depth", options.depth])):
        teeth, counted = zigzag(review(options.cli, options.games, limit))
        share = 100.0 * teeth / counted if counted else 0.0
        print(f"{name}: {teeth} of {counted} moves zigzag ({share:.1f}%)")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
