#!/usr/bin/env python3
"""Checks a help page: every element that is opened is closed, in order; no
resource is loaded from outside the page. Prints one line per problem."""
import sys
from html.parser import HTMLParser

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}


class Checker(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []
        self.problems = []
        self.ids = set()
        self.links = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            value = value or ""
            if name in ("src", "href", "action", "data") and "//" in value:
                self.problems.append("outside resource: %s=%s" % (name, value))
            if name == "id":
                self.ids.add(value)
            if name == "href" and value.startswith("#"):
                self.links.append(value[1:])
        if tag not in VOID:
            self.open.append((tag, self.getpos()))

    def handle_endtag(self, tag):
        if not self.open or self.open[-1][0] != tag:
            self.problems.append("unexpected </%s> at line %d" % (tag, self.getpos()[0]))
            return
        self.open.pop()


def main():
    checker = Checker()
    with open(sys.argv[1], encoding="utf-8") as f:
        checker.feed(f.read())
    checker.close()
    for tag, (line, _) in checker.open:
        checker.problems.append("<%s> of line %d is never closed" % (tag, line))
    for link in checker.links:
        if link not in checker.ids:
            checker.problems.append("link to a missing #%s" % link)
    for problem in checker.problems:
        print(problem)
    return 1 if checker.problems else 0


if __name__ == "__main__":
    sys.exit(main())
