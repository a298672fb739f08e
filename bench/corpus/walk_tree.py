#!/usr/bin/env python3
"""Generates the tree of the walk benchmark: 100,000 small text files in 5,000
folders (40 folders, 4 in each, 30 in each of those; 20 files in every
folder), from a seeded random generator.

    walk_tree.py [--cache DIR]

The tree goes to DIR/walk-tree/tree (DIR is bench/.cache by default) and is
made only once: a stamp beside it records the generator. Prints the tree's
path. No file holds the word "girasole"."""

import argparse
import hashlib
import os
import random
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, HERE)

from prose import Prose, wrap  # noqa: E402

TOP, MIDDLE, LEAVES, FILES = 40, 4, 30, 20


def folders():
    for t in range(TOP):
        top = "Cartella %02d" % t
        yield top
        for m in range(MIDDLE):
            middle = "%s/Anno %d" % (top, 2010 + m)
            yield middle
            for leaf in range(LEAVES):
                yield "%s/Pratica %03d" % (middle, leaf)


def generate(tree, seed):
    rng = random.Random(seed)
    prose = Prose(seed, pool_size=5000)
    count = 0
    for folder in folders():
        path = os.path.join(tree, folder)
        os.makedirs(path)
        for f in range(FILES):
            lines = wrap(" ".join(prose.sentences(rng.randint(1, 12))).split(" "), rng)
            with open(os.path.join(path, "nota %02d.txt" % f), "w", encoding="utf-8") as out:
                out.write("\n".join(lines) + "\n")
            count += 1
    return count


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cache", default=os.path.join(os.path.dirname(HERE), ".cache"))
    args = parser.parse_args()
    out = os.path.join(os.path.abspath(args.cache), "walk-tree")
    tree = os.path.join(out, "tree")
    h = hashlib.sha256()
    for name in ("walk_tree.py", "prose.py"):
        with open(os.path.join(HERE, name), "rb") as f:
            h.update(f.read())
    stamp = "generator %s\n" % h.hexdigest()[:16]
    stamp_path = os.path.join(out, "stamp")
    try:
        with open(stamp_path, encoding="utf-8") as f:
            if f.read() == stamp:
                print(tree)
                return
    except OSError:
        pass
    print("generating the walk tree in %s" % out, file=sys.stderr)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    count = generate(tree, 20240611)
    with open(stamp_path, "w", encoding="utf-8") as f:
        f.write(stamp)
    print("  %d files" % count, file=sys.stderr)
    print(tree)


if __name__ == "__main__":
    main()
