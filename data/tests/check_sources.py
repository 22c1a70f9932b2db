#!/usr/bin/env python3
"""Holds the file list of data/SOURCES.md ("Every file") to the tree: every file below
data/ and samples/ matches a pattern of a row, every pattern matches a file, and every
generator a row names exists. "*" in a pattern stands for any run of characters, "/"
included.

    check_sources.py ROOT
"""
import fnmatch
import os
import re
import sys

SECTION = "## Every file"
FOLDERS = ("data", "samples")


def rows(sources):
    """The table rows of the section as (patterns, generators, line number)."""
    found = []
    inside = False
    with open(sources, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("## "):
                inside = line.strip() == SECTION
                continue
            if not inside or not line.startswith("| `"):
                continue
            cells = line.strip().strip("|").split("|")
            if len(cells) < 3:
                continue
            found.append((re.findall(r"`([^`]+)`", cells[0]), re.findall(r"`([^`]+)`", cells[1]), number))
    return found


def files(root):
    listed = []
    for folder in FOLDERS:
        for top, dirs, names in os.walk(os.path.join(root, folder)):
            dirs[:] = [d for d in dirs if d != "__pycache__"]
            for name in names:
                listed.append(os.path.relpath(os.path.join(top, name), root).replace(os.sep, "/"))
    return sorted(listed)


def main():
    root = sys.argv[1]
    table = rows(os.path.join(root, "data", "SOURCES.md"))
    failures = []
    if not table:
        failures.append('data/SOURCES.md has no rows under "%s"' % SECTION)
    patterns = [(p, number) for names, _, number in table for p in names]
    tree = files(root)
    used = set()
    for path in tree:
        hits = [p for p, _ in patterns if fnmatch.fnmatchcase(path, p)]
        if not hits:
            failures.append("%s: no row of data/SOURCES.md names it" % path)
        used.update(hits)
    for pattern, number in patterns:
        if pattern not in used:
            failures.append("data/SOURCES.md:%d: %s matches no file" % (number, pattern))
    for _, generators, number in table:
        for generator in generators:
            if not os.path.isfile(os.path.join(root, generator)):
                failures.append("data/SOURCES.md:%d: the generator %s is missing" % (number, generator))
    for failure in failures:
        print("FAIL: " + failure)
    print("%d files, %d patterns, %d failures" % (len(tree), len(patterns), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
