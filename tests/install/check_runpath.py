#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Every program and shared library under the given folders may search only
folders relative to itself for its libraries.

    check_runpath.py PATH...

PATH is a file, a folder (searched whole) or @LIST, a file that names one
path a line. An ELF program or shared object
passes when each entry of its RUNPATH (and of an old-style RPATH) starts with
$ORIGIN. The dynamic loader reads an empty entry, such as the one in
"$ORIGIN:" or ":::", and a relative one as the current directory, so a library
planted in whatever folder the game is started from would be loaded; an
absolute entry ties the game to one place on one machine.

Prints one line per offending entry and exits 1 if there is any, 2 when no
file was checked at all (a wrong path would otherwise pass unseen).
"""

import os
import re
import subprocess
import sys

ELF_MAGIC = b"\x7fELF"
ENTRY = re.compile(r"\((RUNPATH|RPATH)\)\s+Library r(?:un)?path: \[(.*)\]")


def elf_files(paths):
    for path in paths:
        if path.startswith("@"):
            with open(path[1:], encoding="utf-8") as f:
                yield from elf_files([line for line in f.read().splitlines() if line])
        elif os.path.isdir(path):
            for root, dirs, files in os.walk(path):
                dirs.sort()
                for name in sorted(files):
                    yield from elf_files([os.path.join(root, name)])
        elif os.path.isfile(path) and not os.path.islink(path):
            with open(path, "rb") as f:
                head = f.read(18)
            # Programs and shared objects only (e_type 2 or 3), not objects.
            if head[:4] == ELF_MAGIC and len(head) == 18 and head[16] in (2, 3):
                yield path


def search_paths(path):
    out = subprocess.run(["readelf", "-d", "-W", path], capture_output=True, text=True, check=True).stdout
    return [(m.group(1), m.group(2)) for m in map(ENTRY.search, out.splitlines()) if m]


def problems(path):
    for tag, value in search_paths(path):
        entries = value.split(":")
        if "" in entries:
            yield "%s: %s %r has an empty entry (the current directory)" % (path, tag, value)
        for entry in entries:
            if entry == "":
                continue
            if not (entry == "$ORIGIN" or entry.startswith("$ORIGIN/")
                      or entry == "${ORIGIN}" or entry.startswith("${ORIGIN}/")):
                kind = "absolute" if entry.startswith("/") else "relative (to the current directory)"
                yield "%s: %s entry %r is %s" % (path, tag, entry, kind)


def problems_under(paths):
    for path in elf_files(paths):
        yield from problems(path)


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    checked = 0
    bad = []
    for path in elf_files(argv[1:]):
        checked += 1
        bad.extend(problems(path))
    for line in bad:
        print(line)
    if checked == 0:
        print("no program or shared library found under %s" % " ".join(argv[1:]))
        return 2
    print("%d files checked, %d bad run-path entries" % (checked, len(bad)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
