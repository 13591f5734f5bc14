#!/usr/bin/env python3
"""Writes the benchmark inputs into a scratch folder, the same bytes on every
machine for the same arguments (a fixed seed, Python's Mersenne Twister).

  make_inputs.py FOLDER SIZE_MB [--log-only]

FOLDER/log.txt     SIZE_MB of log-like lines of 40 to 120 characters:
                   NEEDLE in about 1 line of 1000, WORD in about 1 of 3,
                   foo in about 1 of 5, a [level] field in every line
FOLDER/long.txt    a few very long lines (SIZE_MB / 4 in all)
FOLDER/small/      10000 small files of a few log lines each
FOLDER/vocab.txt   SIZE_MB / 8 of prose-like lines over a vocabulary of 50000
                   made-up words (Zipf-distributed, as words in text are;
                   each line starts with a capital, a word in 50 is in capitals)
FOLDER/words-N.txt N of those words, one a line (N = 2, 4, 7, 8, 10, 16, 32,
                   64, 100, 1000), from the middle of the ranking: each
                   occurs, none in most lines
FOLDER/log-common-N.txt, log-rare-N.txt  N strings of log.txt's own words
                   (N = 2, 4, 7, 8, 16, 32, 64): common, single words of its
                   vocabulary (each in about 1 line of 5; it has 55, so 64 adds
                   9 runs of two words); rare, runs of three of them (each in
                   about 1 line of 50000)
FOLDER/tree/       10000 small files of log lines in 500 folders (20 files
                   each) under 20 more

The lines of log.txt come from one sequence: a smaller log.txt is the start
of a larger one. --log-only writes log.txt alone.
"""
import os
import random
import sys

# No vocabulary word holds NEEDLE, WORD or foo in any case, so the counts of
# the selecting jobs come only from the inserted words.
VOCAB = ("alpha bravo charlie delta echo golf hotel india juliet kilo lima mike "
         "november oscar papa quebec romeo sierra tango uniform victor whiskey "
         "xray yankee zulu request handler session cache miss hit user client "
         "server timeout retry queue job started finished value count bytes "
         "took ms id path index table query commit rollback lock wait ok").split()
# The sizes of the small sets of strings.
SMALL_SETS = (2, 4, 7, 8, 16, 32, 64)
LEVELS = ("INFO", "INFO", "INFO", "DEBUG", "WARN", "ERROR")


def log_lines(rng, count):
    """Yields `count` lines, newline included."""
    words = rng.choices(VOCAB, k=count * 16)
    w = 0
    for i in range(count):
        sec = i % 86400
        head = "2024-03-%02d %02d:%02d:%02d.%03d [%s] " % (
            1 + (i // 86400) % 28, sec // 3600, sec // 60 % 60, sec % 60,
            rng.randrange(1000), LEVELS[rng.randrange(len(LEVELS))])
        special = []
        if rng.random() < 0.001:
            special.append("NEEDLE")
        if rng.random() < 1 / 3:
            special.append("WORD")
        if rng.random() < 0.2:
            special.append("foo" if rng.random() < 0.7 else "xfoox foo")
        target = rng.randint(40, 120)
        body = []
        length = len(head) + sum(len(s) + 1 for s in special)
        while True:
            word = words[w % len(words)]
            w += 1
            if length + len(word) + 1 > target:
                break
            body.append(word)
            length += len(word) + 1
        for s in special:
            body.insert(rng.randint(0, len(body)), s)
        line = head + " ".join(body)
        if len(line) < 40:
            line += " " + "z" * (39 - len(line))
        yield line[:120] + "\n"


def write_log(path, size, rng):
    with open(path, "w", encoding="ascii", newline="\n") as out:
        written = 0
        while written < size:
            chunk = "".join(log_lines(rng, 20000))
            out.write(chunk)
            written += len(chunk)


def write_long(path, size, rng):
    lines = 8
    per_line = size // lines
    with open(path, "w", encoding="ascii", newline="\n") as out:
        for _ in range(lines):
            parts, length = [], 0
            for line in log_lines(rng, 1000000):
                parts.append(line[:-1])
                length += len(line)
                if length >= per_line:
                    break
            out.write(" ".join(parts) + "\n")


def write_small(folder, rng):
    os.makedirs(folder, exist_ok=True)
    for k in range(10000):
        lines = list(log_lines(rng, rng.randint(5, 30)))
        with open(os.path.join(folder, "f%05d.log" % k), "w", encoding="ascii",
                  newline="\n") as out:
            out.write("".join(lines))


def make_vocabulary(rng, count):
    syllables = [c + v for c in "bcdfghjklmnprstvwz" for v in "aeiou"] + ["qu", "th", "sh", "ch"]
    words, seen = [], set()
    while len(words) < count:
        w = "".join(rng.choice(syllables) for _ in range(rng.randint(2, 4)))
        if w not in seen and "needle" not in w and "word" not in w and "foo" not in w:
            seen.add(w)
            words.append(w)
    return words


def write_vocab(folder, size, rng):
    words = make_vocabulary(rng, 50000)
    # Zipf: the word of rank r is drawn with weight 1/r.
    weights = [1.0 / (r + 1) for r in range(len(words))]
    with open(os.path.join(folder, "vocab.txt"), "w", encoding="ascii", newline="\n") as out:
        written = 0
        while written < size:
            drawn = rng.choices(words, weights=weights, k=200000)
            lines, at = [], 0
            while at < len(drawn):
                n = rng.randint(6, 16)
                # Sentence case, and now and then a word in capitals: the
                # searches with case ignored find more than the others.
                line = [w.upper() if rng.random() < 0.02 else w for w in drawn[at:at + n]]
                line[0] = line[0].capitalize()
                lines.append(" ".join(line) + "\n")
                at += n
            chunk = "".join(lines)
            out.write(chunk)
            written += len(chunk)
    for n in (10, 100, 1000):
        write_list(os.path.join(folder, "words-%d.txt" % n), rng.sample(words[2000:20000], n))
    # The small sets, drawn after the lists above so that those stay as they were.
    for n in SMALL_SETS:
        write_list(os.path.join(folder, "words-%d.txt" % n), rng.sample(words[2000:20000], n))


def write_list(path, strings):
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write("".join(s + "\n" for s in strings))


def write_log_lists(folder, rng):
    """The small sets of log.txt's own words: single words of its vocabulary
    (common), and runs of three of them (rare: the body of a line is drawn
    word by word, so each run occurs, in about 1 line of 50000)."""
    for n in SMALL_SETS:
        common = rng.sample(VOCAB, min(n, len(VOCAB)))
        while len(common) < n:  # 64: all 55 words, and runs of two of them
            run = " ".join(rng.choice(VOCAB) for _ in range(2))
            if run not in common:
                common.append(run)
        write_list(os.path.join(folder, "log-common-%d.txt" % n), common)
        runs = set()
        while len(runs) < n:
            runs.add(" ".join(rng.choice(VOCAB) for _ in range(3)))
        write_list(os.path.join(folder, "log-rare-%d.txt" % n), sorted(runs))


def write_tree(folder, rng):
    for d in range(500):
        sub = os.path.join(folder, "d%02d" % (d // 25), "e%03d" % d)
        os.makedirs(sub, exist_ok=True)
        for k in range(20):
            lines = list(log_lines(rng, rng.randint(5, 30)))
            with open(os.path.join(sub, "f%02d.log" % k), "w", encoding="ascii",
                      newline="\n") as out:
                out.write("".join(lines))


def main():
    folder, size_mb = sys.argv[1], int(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    size = size_mb * 1000 * 1000
    write_log(os.path.join(folder, "log.txt"), size, random.Random(9001))
    if "--log-only" in sys.argv[3:]:
        return
    write_long(os.path.join(folder, "long.txt"), size // 4, random.Random(9002))
    write_small(os.path.join(folder, "small"), random.Random(9003))
    write_vocab(folder, size // 8, random.Random(9004))
    write_tree(os.path.join(folder, "tree"), random.Random(9005))
    write_log_lists(folder, random.Random(9006))


if __name__ == "__main__":
    main()
