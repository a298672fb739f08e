#!/usr/bin/env python3
"""Generates the benchmark document tree: ODF text documents, spreadsheets and
presentations, PDFs and plain-text files in nested folders, from a seeded
random generator, so that every run of the same size makes the same tree.

    generate.py SIZE [--cache DIR] [--seed N]

SIZE is small (about 500 documents), medium (about 5,000) or large (about
20,000, ODF and text only). The tree goes to DIR/corpus-SIZE/tree (DIR is
bench/.cache by default) and is made only once: a stamp beside it records the
generator and the seed, and a later run with the same ones just prints the
tree's path. Beside the tree, expected.txt lists the documents holding the
match phrase (prose.MATCH_PHRASE), one relative path a line."""

import argparse
import hashlib
import math
import os
import random
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, HERE)

import odf  # noqa: E402
import pdf  # noqa: E402
from prose import MATCH_PHRASE, MISSING_PHRASE, Prose, plant, wrap  # noqa: E402

# Documents of each kind.
SIZES = {
    "small": {"odt": 200, "ods": 100, "odp": 50, "pdf": 50, "txt": 100},
    "medium": {"odt": 2000, "ods": 1000, "odp": 500, "pdf": 500, "txt": 1000},
    "large": {"odt": 9000, "ods": 4500, "odp": 2000, "pdf": 0, "txt": 4500},
}

# Size of the text (content.xml for ODF) as a log-normal spread: its median in
# bytes, its spread, and the bounds. Most documents are small, a few are large.
TEXT_SIZE = {
    "odt": (20_000, 1.2, 3_000, 5_000_000),
    "ods": (30_000, 1.3, 4_000, 5_000_000),
    "odp": (15_000, 1.0, 5_000, 1_000_000),
    "pdf": (8_000, 1.0, 1_000, 300_000),
    "txt": (6_000, 1.4, 200, 3_000_000),
}

# Share of the documents of each kind holding the match phrase (two at least).
PLANT_SHARE = 0.004

TOP_FOLDERS = ["Amministrazione", "Archivio storico", "Bilanci", "Commissioni", "Contratti e appalti",
               "Personale", "Progetti", "Protocollo", "Ufficio tecnico", "Verbali", "Scuole", "Sanità"]
MONTHS = ["Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto", "Settembre",
          "Ottobre", "Novembre", "Dicembre"]
SUB_FOLDERS = ["Bozze", "Definitivi", "Vecchie versioni", "Allegati", "Corrispondenza", "Da firmare",
               "Documenti ricevuti", "Documenti inviati", "Gare", "Preventivi", "Relazioni", "Varie"]
NAME_HEADS = ["Verbale", "Relazione", "Delibera", "Determina", "Lettera", "Nota", "Preventivo", "Bilancio",
              "Offerta", "Progetto", "Elenco", "Prospetto", "Presentazione", "Riepilogo", "Rendiconto",
              "Contratto", "Capitolato", "Richiesta", "Risposta", "Circolare"]


def generator_digest():
    h = hashlib.sha256()
    for name in sorted(os.listdir(HERE)):
        if name.endswith(".py"):
            with open(os.path.join(HERE, name), "rb") as f:
                h.update(name.encode() + b"\0" + f.read())
    return h.hexdigest()[:16]


def make_folders(rng, prose, count):
    """Relative folder paths, nested up to five levels, `count` in all."""
    folders = [""]
    frontier = []
    for name in TOP_FOLDERS:
        folders.append(name)
        frontier.append((name, 1))
    while len(folders) < count and frontier:
        parent, depth = frontier.pop(rng.randrange(len(frontier)))
        for _ in range(rng.randint(1, 6)):
            r = rng.random()
            if r < 0.3:
                name = str(rng.randint(2005, 2024))
            elif r < 0.45:
                m = rng.randrange(12)
                name = "%02d %s" % (m + 1, MONTHS[m])
            elif r < 0.7:
                name = rng.choice(SUB_FOLDERS)
            elif r < 0.85:
                name = "Pratica n. %d" % rng.randint(1, 9999)
            else:
                name = "Progetto " + prose.title(1, 2)
            path = parent + "/" + name
            if path in folders:
                continue
            folders.append(path)
            if depth < 5:
                frontier.append((path, depth + 1))
            if len(folders) >= count:
                break
    return folders


def text_size(rng, kind):
    median, spread, low, high = TEXT_SIZE[kind]
    return int(min(high, max(low, math.exp(rng.gauss(math.log(median), spread)))))


def prose_lines(prose, rng, size, planted):
    """Paragraphs wrapped into lines, a blank line between them."""
    lines, length = [], 0
    plant_at = rng.randint(0, max(0, size // 800)) if planted else -1
    n = 0
    while length < size or n <= plant_at:
        if n % 7 == 0:
            paragraph = [prose.title().upper() if rng.random() < 0.3 else prose.title()]
        elif n % 11 == 5:
            paragraph = ["- " + s for s in prose.sentences(rng.randint(2, 6))]
        else:
            sentences = prose.sentences(rng.randint(1, 8))
            tokens = plant(sentences, rng, planted) if n == plant_at else " ".join(sentences).split(" ")
            paragraph = wrap(tokens, rng)
        if n == plant_at and planted and not any(planted in line for line in paragraph):
            paragraph.append("Convocata la " + planted + ".")
        lines += paragraph + [""]
        length += sum(len(line) + 1 for line in paragraph) + 1
        n += 1
    return lines


def write_text(path, prose, rng, size, planted):
    lines = prose_lines(prose, rng, size, planted)
    newline = "\r\n" if rng.random() < 0.2 else "\n"
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(newline.join(lines) + newline)


def write_pdf(path, prose, rng, size, planted):
    lines = prose_lines(prose, rng, size, planted)
    pdf.write_pdf(path, [line for line in lines], prose.title())


def generate(size, out, seed):
    rng = random.Random(seed)
    prose = Prose(seed)
    counts = SIZES[size]
    total = sum(counts.values())
    folders = make_folders(rng, prose, max(len(TOP_FOLDERS) + 1, total // 14))
    # Deeper folders hold fewer documents than the working folders near the top.
    weights = [1.0 / (1 + f.count("/")) for f in folders]

    documents = []  # (kind, planted)
    for kind, n in counts.items():
        planted = set(rng.sample(range(n), min(n, max(2, round(n * PLANT_SHARE))))) if n else set()
        documents += [(kind, i in planted) for i in range(n)]
    rng.shuffle(documents)

    tree = os.path.join(out, "tree")
    expected = []
    used = set()
    written = {"odf_content": 0}
    for index, (kind, planted) in enumerate(documents):
        folder = rng.choices(folders, weights=weights)[0]
        head = rng.choice(NAME_HEADS)
        stem = "%s %s" % (head, prose.title(1, 3).lower()) if rng.random() < 0.6 else "%s_%d" % (head, index)
        if rng.random() < 0.3:
            stem += " %d" % rng.randint(2005, 2024)
        rel = (folder + "/" if folder else "") + stem + "." + kind
        while rel in used:
            rel = rel[:-len(kind) - 1] + "_%d.%s" % (index, kind)
        used.add(rel)
        path = os.path.join(tree, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        phrase = prose.planted() if planted else None
        n = text_size(rng, kind)
        if kind in odf.CONTENT:
            written["odf_content"] += odf.write_package(path, kind, prose, rng, n, phrase)
        elif kind == "pdf":
            write_pdf(path, prose, rng, n, phrase)
        else:
            write_text(path, prose, rng, n, phrase)
        if planted:
            expected.append(rel)
        if (index + 1) % 500 == 0:
            print("  %d/%d documents" % (index + 1, total), file=sys.stderr)
    with open(os.path.join(out, "expected.txt"), "w", encoding="utf-8") as f:
        f.write("".join(e + "\n" for e in sorted(expected)))
    return written


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("size", choices=sorted(SIZES))
    parser.add_argument("--cache", default=os.path.join(os.path.dirname(HERE), ".cache"))
    parser.add_argument("--seed", type=int, default=20240611)
    args = parser.parse_args()

    out = os.path.join(os.path.abspath(args.cache), "corpus-" + args.size)
    stamp_path = os.path.join(out, "stamp")
    stamp = "generator %s seed %d size %s\n" % (generator_digest(), args.seed, args.size)
    try:
        with open(stamp_path, encoding="utf-8") as f:
            if f.read() == stamp:
                print(os.path.join(out, "tree"))
                return
    except OSError:
        pass
    print("generating the %s tree in %s" % (args.size, out), file=sys.stderr)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    written = generate(args.size, out, args.seed)
    with open(os.path.join(out, "phrases.txt"), "w", encoding="utf-8") as f:
        f.write("match: %s\nmissing: %s\n" % (MATCH_PHRASE, MISSING_PHRASE))
    with open(stamp_path, "w", encoding="utf-8") as f:
        f.write(stamp)
    print("  content.xml in all: %.1f MB" % (written["odf_content"] / 1e6), file=sys.stderr)
    print(os.path.join(out, "tree"))


if __name__ == "__main__":
    main()
