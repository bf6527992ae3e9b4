#!/usr/bin/env python3
"""Writes a large PGN file for the game browser's benchmark.

The movetext of every game is taken from the games shipped in data/pgn
(moves, comments and variations as they stand there); the tags are made up,
so that each game has its own: players from a pool of some tens of thousands
of names (some with accents), events and sites from pools of a few thousand,
dates over many years (some with unknown month or day), rounds, ratings, ECO
codes, and the result the movetext itself ends with. The same seed gives the
same file. The output is written as it is made, a game at a time.

usage: python3 bench/make-game-file.py OUT.pgn [--games N] [--seed S]
"""

import argparse
import pathlib
import random
import sys

DEFAULT_GAMES = 1_000_000
DEFAULT_SEED = 1
SOURCE_FOLDER = pathlib.Path(__file__).resolve().parent.parent / "data" / "pgn"
RESULTS = ("1-0", "0-1", "1/2-1/2", "*")

PLAYER_COUNT = 40_000
EVENT_COUNT = 3_000
SITE_COUNT = 2_000
FIRST_YEAR = 1950
LAST_YEAR = 2025
UNKNOWN_DATE_SHARE = 0.02    # "????.??.??"
UNKNOWN_DAY_SHARE = 0.10     # "YYYY.MM.??"
UNKNOWN_MONTH_SHARE = 0.05   # "YYYY.??.??"
UNRATED_SHARE = 0.06         # no Elo tag for a player
NO_ECO_SHARE = 0.04
UNKNOWN_ROUND_SHARE = 0.05   # Round "?"
LOWEST_ELO = 1000
HIGHEST_ELO = 2850
ROUNDS = 13
BOARDS = 6
WRITE_BUFFER_BYTES = 1 << 20

# Surnames and given names the player pool is drawn from; a share of them
# carry accents and letters outside ASCII, as a real database's names do.
SURNAMES = (
    "Øvre Ålund Ærø Müller Schäfer Köhler Gößling Weiß Dvořák Novák Horváth Kovačević Šimić Đurić Łukasz "
    "Wójcik Kowalczyk Żukowski Nováková Pérez Gómez Núñez Muñoz Peña Ibáñez João Gonçalves Araújo Simões "
    "Françoise Lefèvre Bézier Gauthier Benoît Çelik Yılmaz Şahin Öztürk Kaya Jónsson Guðmundsson Þórsson "
    "Sørensen Kjær Håkansson Lindqvist Ström Virtanen Mäkinen Järvinen Nieminen Brown Smith Taylor Walker "
    "Wright Hughes Evans Turner Parker Collins Stewart Morris Murphy Cook Rogers Morgan Cooper Peterson "
    "Reed Bailey Bell Kelly Howard Ward Cox Richardson Wood Watson Brooks Bennett Gray James Hughes Price "
    "Sanders Myers Long Ross Foster Powell Jenkins Perry Russell Sullivan Fisher Hayes Ivanov Petrov "
    "Smirnov Kuznetsov Popov Sokolov Lebedev Kozlov Novikov Morozov Volkov Alekseev Pavlov Semenov "
    "Nakamura Tanaka Suzuki Watanabe Kobayashi Yamamoto Wang Li Zhang Liu Chen Yang Huang Zhao Wu Zhou "
    "Nguyen Tran Le Pham Kim Park Choi Jung Kang Cho Yoon Jang Lim Han Singh Kumar Sharma Gupta Patel "
    "Rao Reddy Iyer Nair Das Mehta Rossi Russo Ferrari Esposito Bianchi Romano Colombo Ricci Marino Greco "
    "Bruno Gallo Conti Costa Giordano Mancini Rizzo Lombardi Moretti Barbieri Fontana Santoro Mariani "
    "Rinaldi Caruso Ferrara Galli Martini Leone Longo Gentile Martinelli Vitale Lombardo Serra Coppola "
    "DeLuca Hoffmann Wagner Becker Schulz Richter Klein Wolf Neumann Schwarz Zimmermann Braun Krüger "
    "Hartmann Lange Werner Krause Meier Lehmann Schmid Schulze Maier Köhler Herrmann König Walter Mayer "
    "Huber Kaiser Fuchs Peters Lang Scholz Möller Weiß Jung Hahn Schubert Vogel Friedrich Keller Günther"
).split()
GIVEN_NAMES = (
    "Anna Åsa Ægir Jürgen Jörg Zoë Renée Chloé Ólafur Łukasz Małgorzata Paweł Jiří Tomáš Zdeněk Dušan "
    "Miloš Ştefan Iñaki José María Sebastián Inês Conceição Gérard Hélène Ömer Gülşen Björn Søren Håkon "
    "Pekka Päivi Magnus Levon Viswanathan Hikaru Wesley Fabiano Ding Judit Hou Maia Alexandra Vera Nona "
    "Mikhail Boris Anatoly Garry Vladimir Vasily Tigran David Peter John Paul George Richard Thomas James "
    "Robert Michael William Charles Joseph Daniel Matthew Anthony Mark Donald Steven Andrew Kenneth Joshua "
    "Kevin Brian Edward Ronald Timothy Jason Jeffrey Ryan Jacob Gary Nicholas Eric Jonathan Stephen Larry "
    "Justin Scott Brandon Benjamin Samuel Gregory Frank Alexander Patrick Raymond Jack Dennis Jerry Tyler "
    "Aaron Henry Adam Douglas Nathan Zachary Kyle Walter Ethan Jeremy Harold Keith Christian Roger Noah "
    "Gerald Carl Terry Sean Austin Arthur Lawrence Jesse Dylan Bryan Joe Jordan Billy Bruce Albert Willie "
    "Gabriel Logan Alan Juan Wayne Roy Ralph Randy Eugene Vincent Russell Elijah Louis Bobby Philip Johnny "
    "Mary Patricia Jennifer Linda Elizabeth Barbara Susan Jessica Sarah Karen Nancy Lisa Betty Margaret "
    "Sandra Ashley Kimberly Emily Donna Michelle Dorothy Carol Amanda Melissa Deborah Stephanie Rebecca "
    "Sharon Laura Cynthia Kathleen Amy Shirley Angela Helen Brenda Pamela Nicole Emma Samantha Katherine"
).split()
CITY_PARTS = (
    "ber lin ham burg mün chen wien graz linz salz köln bonn pra ha brno bu da pest sze ged kra ków wro "
    "cław gdańsk lód ź por to lis boa ma drid se vil la bil bao pa ris lyon nan tes reyk ja vík ber gen "
    "os lo sto ckholm hel sin ki tam pe re rí ga vil ni us tal linn kyiv lviv min sk mos kva ka zan "
    "tbi li si ye re van ba ku tash kent al ma ty chen nai del hi pu ne shang hai bei jing tok yo sa po "
    "ro se oul bu san syd ney lon don york bath leeds hast ings wijk aan zee dort mund lin ares"
).split()
COUNTRIES = (
    "GER AUT CZE HUN POL POR ESP FRA ISL NOR SWE FIN LAT LTU EST UKR BLR RUS GEO ARM AZE UZB KAZ IND "
    "CHN JPN KOR AUS ENG USA NED ITA SUI BEL DEN TUR GRE ROU BUL SRB CRO SLO SVK ARG BRA CHI PER MEX CAN"
).split()
EVENT_KINDS = (
    "Open", "Championship", "Rapid", "Blitz", "Masters", "Invitational", "Memorial", "Cup", "Festival",
    "Team Championship", "Olympiad", "Club Championship", "Congress", "Weekender", "Simul",
)


def source_games(folder):
    """The (movetext, result) of every game in the PGN files under folder."""
    games = []
    for path in sorted(folder.rglob("*.pgn")):
        text = path.read_text(encoding="utf-8", errors="replace").lstrip("\ufeff")
        lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
        movetext = []
        in_tags = False
        # A line opening with "[" starts or continues a tag section; the lines
        # after it up to the next one are the game's movetext.
        for line in lines + ["["]:
            if not line.startswith("["):
                in_tags = False
                movetext.append(line)
            elif not in_tags:
                body = "\n".join(movetext).strip()
                tokens = body.split()
                if tokens and tokens[-1] in RESULTS:
                    games.append((body, tokens[-1]))
                movetext = []
                in_tags = True
    return games


def city_pool(rng, count):
    names = set()
    while len(names) < count:
        parts = rng.randint(2, 3)
        names.add("".join(rng.choice(CITY_PARTS) for _ in range(parts)).capitalize())
    return sorted(names)


def player_pool(rng, count):
    names = set()
    while len(names) < count:
        name = f"{rng.choice(SURNAMES)}, {rng.choice(GIVEN_NAMES)}"
        # Two given names or an initial set otherwise equal names apart.
        if rng.random() < 0.5:
            name += f" {rng.choice(GIVEN_NAMES)}" if rng.random() < 0.5 else f" {rng.choice('ABCDEFGHJKLMNPRSTVW')}."
        names.add(name)
    return sorted(names)


def event_pool(rng, cities, count):
    events = set()
    while len(events) < count:
        year = rng.randint(FIRST_YEAR, LAST_YEAR)
        events.add(f"{rng.choice(cities)} {rng.choice(EVENT_KINDS)} {year}")
    return sorted(events)


def random_date(rng):
    if rng.random() < UNKNOWN_DATE_SHARE:
        return "????.??.??"
    year = rng.randint(FIRST_YEAR, LAST_YEAR)
    chance = rng.random()
    if chance < UNKNOWN_MONTH_SHARE:
        return f"{year}.??.??"
    month = rng.randint(1, 12)
    if chance < UNKNOWN_MONTH_SHARE + UNKNOWN_DAY_SHARE:
        return f"{year}.{month:02}.??"
    return f"{year}.{month:02}.{rng.randint(1, 28):02}"


def random_round(rng):
    if rng.random() < UNKNOWN_ROUND_SHARE:
        return "?"
    round_number = rng.randint(1, ROUNDS)
    return f"{round_number}.{rng.randint(1, BOARDS)}" if rng.random() < 0.3 else str(round_number)


def quoted(value):
    return value.replace("\\", "\\\\").replace('"', '\\"')


def main():
    parser = argparse.ArgumentParser(description="Writes a large PGN file for the game browser's benchmark.")
    parser.add_argument("out", help="the PGN file to write")
    parser.add_argument("--games", type=int, default=DEFAULT_GAMES, help="games to write (default 1,000,000)")
    parser.add_argument("--seed", type=int, default=DEFAULT_SEED, help="seed of the made-up tags")
    args = parser.parse_args()
    if args.games < 0:
        parser.error("--games must not be negative")

    movetexts = source_games(SOURCE_FOLDER)
    if not movetexts:
        sys.exit(f"no games found in {SOURCE_FOLDER}")
    rng = random.Random(args.seed)
    cities = city_pool(rng, SITE_COUNT)
    players = player_pool(rng, PLAYER_COUNT)
    events = event_pool(rng, cities, EVENT_COUNT)
    sites = [f"{city} {rng.choice(COUNTRIES)}" for city in cities]

    with open(args.out, "w", encoding="utf-8", newline="\n", buffering=WRITE_BUFFER_BYTES) as out:
        for _ in range(args.games):
            movetext, result = movetexts[rng.randrange(len(movetexts))]
            white = rng.choice(players)
            black = rng.choice(players)
            tags = [
                ("Event", rng.choice(events)),
                ("Site", rng.choice(sites)),
                ("Date", random_date(rng)),
                ("Round", random_round(rng)),
                ("White", white),
                ("Black", black),
                ("Result", result),
            ]
            for side in ("WhiteElo", "BlackElo"):
                if rng.random() >= UNRATED_SHARE:
                    tags.append((side, str(rng.randint(LOWEST_ELO, HIGHEST_ELO))))
            if rng.random() >= NO_ECO_SHARE:
                tags.append(("ECO", f"{'ABCDE'[rng.randrange(5)]}{rng.randrange(100):02}"))
            out.write("".join(f'[{name} "{quoted(value)}"]\n' for name, value in tags))
            out.write("\n")
            out.write(movetext)
            out.write("\n\n")


if __name__ == "__main__":
    main()
