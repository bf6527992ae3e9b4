#!/usr/bin/env python3
"""Builds the ECO row table of Tarn from its inputs.

The table lists, in program order, an ECO code, an opening name and the moves
that reach the position the row stands for. Inputs:

  tests/data/eco-expected.tsv          code and name of every row, in order
  data/openings/derived/openings-epd.tsv  CC0 opening lines (code, name, SAN, UCI, EPD)
  data/eco/hand-picked.tsv             lines chosen by hand (code, name, occurrence, SAN)

A row without a hand-picked line takes the shortest line of the opening data
that has the same code and whose name agrees with the row's name (every word
of the row's name occurs in the data's name, after folding spelling variants);
a row without a name takes the shortest line of its code. Rows that share
code and name take different lines, shortest first. Every line is replayed
with a small move checker, so an illegal, ambiguous or non-standard SAN move,
or two rows on one position, stops the build; check marks are added where a
move gives check.

Output: src/game/EcoRows.inc, one initialiser per row:
  {"CODE", "name", "SAN moves", "engine moves"},  // hand

Commands:
  eco_rows.py expected LISTFILE   rewrite tests/data/eco-expected.tsv from a
                                  text listing rows as "- CODE: name; name"
                                  ("(no name)" for an empty name)
  eco_rows.py build               rewrite src/game/EcoRows.inc
  eco_rows.py check               exit 1 if src/game/EcoRows.inc is stale
"""

import csv
import re
import sys
import unicodedata
from collections import defaultdict
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
EXPECTED = ROOT / 'tests/data/eco-expected.tsv'
OPENINGS = ROOT / 'data/openings/derived/openings-epd.tsv'
HAND = ROOT / 'data/eco/hand-picked.tsv'
OUTPUT = ROOT / 'src/game/EcoRows.inc'

# ---------------------------------------------------------------------------
# A small legal-move checker, enough to replay SAN lines from the start.
# Squares 0..63 are a1..h8; pieces are 'PNBRQK' for White, lower case for Black.

FILES = 'abcdefgh'
KNIGHT_STEPS = [(1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2)]
KING_STEPS = [(1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)]
ROOK_DIRS = [(1, 0), (-1, 0), (0, 1), (0, -1)]
BISHOP_DIRS = [(1, 1), (1, -1), (-1, 1), (-1, -1)]


def square(name):
    return FILES.index(name[0]) + 8 * (int(name[1]) - 1)


def square_name(sq):
    return FILES[sq % 8] + str(sq // 8 + 1)


def offset(sq, df, dr):
    f, r = sq % 8 + df, sq // 8 + dr
    return f + 8 * r if 0 <= f < 8 and 0 <= r < 8 else None


class Board:
    def __init__(self):
        back = 'RNBQKBNR'
        self.cells = [None] * 64
        for f in range(8):
            self.cells[f] = back[f]
            self.cells[8 + f] = 'P'
            self.cells[48 + f] = 'p'
            self.cells[56 + f] = back[f].lower()
        self.white = True
        self.castling = set('KQkq')
        self.ep = None

    def copy(self):
        other = Board.__new__(Board)
        other.cells = list(self.cells)
        other.white = self.white
        other.castling = set(self.castling)
        other.ep = self.ep
        return other

    def own(self, piece, white):
        return piece is not None and piece.isupper() == white

    def attacked(self, sq, by_white):
        """True when a piece of the given colour attacks the square."""
        def piece_at(s, letter):
            p = self.cells[s]
            return p is not None and p == (letter if by_white else letter.lower())
        pawn_rank = -1 if by_white else 1
        for df in (-1, 1):
            s = offset(sq, df, pawn_rank)
            if s is not None and piece_at(s, 'P'):
                return True
        for df, dr in KNIGHT_STEPS:
            s = offset(sq, df, dr)
            if s is not None and piece_at(s, 'N'):
                return True
        for df, dr in KING_STEPS:
            s = offset(sq, df, dr)
            if s is not None and piece_at(s, 'K'):
                return True
        for dirs, sliders in ((ROOK_DIRS, 'RQ'), (BISHOP_DIRS, 'BQ')):
            for df, dr in dirs:
                s = offset(sq, df, dr)
                while s is not None:
                    p = self.cells[s]
                    if p is not None:
                        if self.own(p, by_white) and p.upper() in sliders:
                            return True
                        break
                    s = offset(s, df, dr)
        return False

    def pseudo_moves(self):
        """(from, to, promotion) of every pseudo-legal move of the side to move."""
        white = self.white
        moves = []
        for sq, p in enumerate(self.cells):
            if not self.own(p, white):
                continue
            kind = p.upper()
            if kind == 'P':
                forward = 1 if white else -1
                last = 7 if white else 0
                start = 1 if white else 6
                one = offset(sq, 0, forward)
                targets = []
                if one is not None and self.cells[one] is None:
                    targets.append(one)
                    two = offset(sq, 0, 2 * forward)
                    if sq // 8 == start and self.cells[two] is None:
                        targets.append(two)
                for df in (-1, 1):
                    s = offset(sq, df, forward)
                    if s is not None and (s == self.ep or
                                          (self.cells[s] is not None and not self.own(self.cells[s], white))):
                        targets.append(s)
                for s in targets:
                    if s // 8 == last:
                        moves.extend((sq, s, promo) for promo in 'QRBN')
                    else:
                        moves.append((sq, s, None))
                continue
            if kind in 'NK':
                for df, dr in (KNIGHT_STEPS if kind == 'N' else KING_STEPS):
                    s = offset(sq, df, dr)
                    if s is not None and not self.own(self.cells[s], white):
                        moves.append((sq, s, None))
            else:
                dirs = {'B': BISHOP_DIRS, 'R': ROOK_DIRS, 'Q': BISHOP_DIRS + ROOK_DIRS}[kind]
                for df, dr in dirs:
                    s = offset(sq, df, dr)
                    while s is not None:
                        if self.own(self.cells[s], white):
                            break
                        moves.append((sq, s, None))
                        if self.cells[s] is not None:
                            break
                        s = offset(s, df, dr)
        # Castling: rights kept, squares between empty, king not passing through check.
        home = 0 if white else 56
        rights = ('K', 'Q') if white else ('k', 'q')
        if self.cells[home + 4] == ('K' if white else 'k'):
            enemy = not white
            if rights[0] in self.castling and self.cells[home + 5] is None and self.cells[home + 6] is None \
                    and not any(self.attacked(home + i, enemy) for i in (4, 5, 6)):
                moves.append((home + 4, home + 6, None))
            if rights[1] in self.castling and all(self.cells[home + i] is None for i in (1, 2, 3)) \
                    and not any(self.attacked(home + i, enemy) for i in (2, 3, 4)):
                moves.append((home + 4, home + 2, None))
        return moves

    def play(self, move):
        frm, to, promo = move
        piece = self.cells[frm]
        kind = piece.upper()
        if kind == 'P' and to == self.ep:
            self.cells[to + (-8 if self.white else 8)] = None
        self.cells[to] = piece if promo is None else (promo if self.white else promo.lower())
        self.cells[frm] = None
        if kind == 'K' and abs(to - frm) == 2:
            rook_from, rook_to = (frm + 3, frm + 1) if to > frm else (frm - 4, frm - 1)
            self.cells[rook_to] = self.cells[rook_from]
            self.cells[rook_from] = None
        for sq, right in ((0, 'Q'), (7, 'K'), (56, 'q'), (63, 'k'), (4, 'KQ'), (60, 'kq')):
            if sq in (frm, to):
                self.castling -= set(right)
        self.ep = (frm + to) // 2 if kind == 'P' and abs(to - frm) == 16 else None
        self.white = not self.white

    def legal_moves(self):
        result = []
        for move in self.pseudo_moves():
            after = self.copy()
            after.play(move)
            king = after.cells.index('K' if self.white else 'k')
            if not after.attacked(king, not self.white):
                result.append(move)
        return result

    def placement(self):
        """FEN placement and side to move: what the program's position key covers."""
        ranks = []
        for r in range(7, -1, -1):
            text, empty = '', 0
            for f in range(8):
                p = self.cells[f + 8 * r]
                if p is None:
                    empty += 1
                else:
                    text += (str(empty) if empty else '') + p
                    empty = 0
            ranks.append(text + (str(empty) if empty else ''))
        return '/'.join(ranks) + (' w' if self.white else ' b')


SAN = re.compile(r'^(?:(O-O-O|O-O)|([NBRQK])?([a-h])?([1-8])?(x)?([a-h][1-8])(?:=?([NBRQ]))?)[+#]?$')


def parse_san(board, text):
    """The legal move the SAN names; raises ValueError for none or several."""
    m = SAN.match(text)
    if not m:
        raise ValueError(f'malformed move {text!r}')
    castle, kind, from_file, from_rank, _, dest, promo = m.groups()
    found = []
    for move in board.legal_moves():
        frm, to, move_promo = move
        piece = board.cells[frm].upper()
        if castle:
            if piece == 'K' and abs(to - frm) == 2 and (to < frm) == (castle == 'O-O-O'):
                found.append(move)
            continue
        if piece != (kind or 'P') or to != square(dest) or move_promo != promo:
            continue
        if from_file and FILES[frm % 8] != from_file:
            continue
        if from_rank and str(frm // 8 + 1) != from_rank:
            continue
        found.append(move)
    if len(found) != 1:
        raise ValueError(f'{"ambiguous" if found else "illegal"} move {text!r}')
    return found[0]


def san_text(board, move):
    """Standard SAN of a legal move, with "+" or "#" when it checks or mates."""
    frm, to, promo = move
    piece = board.cells[frm].upper()
    if piece == 'K' and abs(to - frm) == 2:
        text = 'O-O' if to > frm else 'O-O-O'
    else:
        capture = board.cells[to] is not None or (piece == 'P' and to == board.ep)
        if piece == 'P':
            text = (FILES[frm % 8] + 'x' if capture else '') + square_name(to) + ('=' + promo if promo else '')
        else:
            rivals = [m[0] for m in board.legal_moves()
                      if m[1] == to and m[0] != frm and board.cells[m[0]].upper() == piece]
            origin = ''
            if rivals:
                if all(r % 8 != frm % 8 for r in rivals):
                    origin = FILES[frm % 8]
                elif all(r // 8 != frm // 8 for r in rivals):
                    origin = str(frm // 8 + 1)
                else:
                    origin = square_name(frm)
            text = piece + origin + ('x' if capture else '') + square_name(to)
    after = board.copy()
    after.play(move)
    king = after.cells.index('K' if after.white else 'k')
    if after.attacked(king, not after.white):
        text += '#' if not after.legal_moves() else '+'
    return text


def engine_text(move):
    frm, to, promo = move
    return square_name(frm) + square_name(to) + (promo.lower() if promo else '')


def replay(san_moves):
    """(standard SAN, engine moves, placement) after the SAN moves from the start
    position. The moves must be written in standard SAN (check marks may be
    left out; they are added)."""
    board = Board()
    standard, engine = [], []
    for text in san_moves:
        move = parse_san(board, text)
        written = san_text(board, move)
        if written.rstrip('+#') != text.rstrip('+#'):
            raise ValueError(f'{text!r} is written {written!r} in standard SAN')
        standard.append(written)
        engine.append(engine_text(move))
        board.play(move)
    return standard, engine, board.placement()


def numbered(san_moves):
    """'1.e4 c5 2.Nf3': SAN with move numbers, as a reader expects it."""
    parts = []
    for i, move in enumerate(san_moves):
        parts.append(f'{i // 2 + 1}.{move}' if i % 2 == 0 else move)
    return ' '.join(parts)


def moves_of(pgn):
    """SAN moves of a data line ('1. e4 c5 2. Nf3' or '1.e4 c5')."""
    return [t for t in re.sub(r'\d+\.+', ' ', pgn).split()]

# ---------------------------------------------------------------------------
# Matching row names with the names of the opening data.

# Spelling variants and abbreviations of the row names, and the data's spelling.
ALIASES = {
    'qgd': 'queen gambit declined', 'qga': 'queen gambit accepted', 'kga': 'king gambit accepted',
    'sicilan': 'sicilian', 'poisioned': 'poisoned', 'varation': 'variation', 'sveshinikov': 'sveshnikov',
    'schlecter': 'schlechter', 'kieseritsky': 'kieseritzky', 'lisitsin': 'lisitsyn', 'petroff': 'petrov',
    'maccutcheon': 'mccutcheon', 'archangelsk': 'arkhangelsk', 'tartakover': 'tartakower',
    'averbach': 'averbakh',
}
# Words that say nothing about the line.
STOP_WORDS = {'defense', 'defence', 'opening', 'variation', 'game', 'the', 'with', 'of', 'system', 'attack'}


def name_words(name):
    text = unicodedata.normalize('NFKD', name)
    text = ''.join(c for c in text if not unicodedata.combining(c)).lower()
    text = text.replace('counter gambit', 'countergambit')
    words = set()
    for word in re.split(r"[^a-z0-9']+", text):
        word = re.sub(r"'s$|'$", '', word)
        for part in ALIASES.get(word, word).split():
            # "Saemisch" and "Sämisch", "Gruenfeld" and "Grünfeld" fold alike.
            for a, b in (('ae', 'a'), ('ue', 'u'), ('oe', 'o')):
                part = part.replace(a, b)
            if part and part not in STOP_WORDS:
                words.add(part)
    return words


def names_agree(row_name, data_name):
    return name_words(row_name) <= name_words(data_name)

# ---------------------------------------------------------------------------


def read_tsv(path):
    with open(path, encoding='utf-8', newline='') as f:
        return [line.rstrip('\n').split('\t') for line in f if line.strip() and not line.startswith('#')]


def load_openings():
    with open(OPENINGS, encoding='utf-8', newline='') as f:
        reader = csv.reader(f, delimiter='\t', quoting=csv.QUOTE_NONE)
        next(reader)
        lines = []
        for index, (code, name, pgn, uci, epd) in enumerate(reader):
            san = moves_of(pgn)
            placement = ' '.join(epd.split()[:2])
            lines.append(dict(index=index, code=code, name=name, san=san, uci=uci.split(), placement=placement))
        return lines


def build_rows():
    expected = [(fields[0], fields[1] if len(fields) > 1 else '') for fields in read_tsv(EXPECTED)]
    hand = {}
    for fields in read_tsv(HAND):
        code, name, occurrence, san = fields[:4]
        hand[(code, name, int(occurrence))] = san.split()
    openings = load_openings()
    by_code = defaultdict(list)
    for line in openings:
        by_code[line['code']].append(line)

    rows, used, seen, errors = [], {}, defaultdict(int), []
    hand_used = set()
    for number, (code, name) in enumerate(expected, 1):
        seen[(code, name)] += 1
        key = (code, name, seen[(code, name)])
        source_line = None
        if key in hand:
            san = hand[key]
            hand_used.add(key)
        else:
            candidates = [d for d in by_code[code] if not name or names_agree(name, d['name'])]
            candidates.sort(key=lambda d: (len(d['san']), d['index']))
            free = [d for d in candidates if d['placement'] not in used]
            if not free:
                errors.append(f'row {number} {code} {name!r}: no line in the opening data, pick one by hand')
                continue
            source_line = free[0]
            san = source_line['san']
        try:
            san, engine, placement = replay(san)
        except ValueError as error:
            errors.append(f'row {number} {code} {name!r}: {error}')
            continue
        # A line of the data must replay to the moves and position the data gives.
        if source_line and (engine != source_line['uci'] or placement != source_line['placement']):
            errors.append(f'row {number} {code} {name!r}: replay disagrees with the opening data')
        if placement in used:
            errors.append(f'row {number} {code} {name!r}: same position as row {used[placement]}')
        used[placement] = number
        # A row is "data" when the opening data has this position under the
        # same code with an agreeing name; otherwise it was chosen by hand.
        from_data = any(d['placement'] == placement and (not name or names_agree(name, d['name']))
                        for d in by_code[code])
        rows.append(dict(code=code, name=name, san=san, engine=engine, source='data' if from_data else 'hand'))
    for key in sorted(set(hand) - hand_used):
        errors.append(f'hand-picked line {key} matches no row')
    return rows, errors


def render(rows):
    out = [
        '// Generated by tools/eco_rows.py from tests/data/eco-expected.tsv, the opening lines in',
        '// data/openings and the lines chosen by hand in data/eco/hand-picked.tsv. Do not edit: change',
        '// the inputs and run "python3 tools/eco_rows.py build".',
        '//',
        '// One row per entry, in table order: code, name (empty: keep the name met before), the moves',
        '// from the start position in SAN, and the same moves in engine form. "hand" marks a row whose',
        '// line is not in the opening data under that code and name.',
        '// clang-format off',
    ]
    for row in rows:
        name = row['name'].replace('\\', '\\\\').replace('"', '\\"')
        line = f'{{"{row["code"]}", "{name}", "{numbered(row["san"])}", "{" ".join(row["engine"])}"}},'
        if row['source'] == 'hand':
            line += '  // hand'
        out.append(line)
    out.append('// clang-format on')
    return '\n'.join(out) + '\n'


def command_expected(list_path):
    rows = []
    with open(list_path, encoding='utf-8') as f:
        for line in f:
            m = re.match(r'^- ([A-E]\d\d): (.*)$', line.rstrip('\n'))
            if not m:
                continue
            for name in m.group(2).split('; '):
                rows.append((m.group(1), '' if name == '(no name)' else name))
    with open(EXPECTED, 'w', encoding='utf-8', newline='\n') as f:
        f.write('# ECO rows of the program, in table order: code, name (empty when the row has none).\n')
        for code, name in rows:
            f.write(f'{code}\t{name}\n')
    print(f'{len(rows)} rows written to {EXPECTED.relative_to(ROOT)}')
    return 0


def command_build(write):
    rows, errors = build_rows()
    for error in errors:
        print(error, file=sys.stderr)
    if errors:
        return 1
    text = render(rows)
    hand = sum(row['source'] == 'hand' for row in rows)
    if not write:
        current = OUTPUT.read_text(encoding='utf-8') if OUTPUT.exists() else ''
        if current != text:
            print(f'{OUTPUT.relative_to(ROOT)} is stale: run "python3 tools/eco_rows.py build"', file=sys.stderr)
            return 1
        print(f'{OUTPUT.relative_to(ROOT)} is up to date')
        return 0
    OUTPUT.write_text(text, encoding='utf-8')
    print(f'{len(rows)} rows written to {OUTPUT.relative_to(ROOT)}: {len(rows) - hand} from the opening data, '
          f'{hand} chosen by hand')
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == 'expected':
        return command_expected(argv[2])
    if len(argv) == 2 and argv[1] in ('build', 'check'):
        return command_build(argv[1] == 'build')
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
