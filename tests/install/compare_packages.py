#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Two builds of the Debian package hold the same package: the same files
with the same modes, owners and link targets, and the same control fields
(but the installed size, which the compilers' flags move a little).

    compare_packages.py A.deb B.deb

`make deb` compares the package dpkg-buildpackage made with the one
`make package` makes.
"""

import subprocess
import sys


def files(deb):
    out = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True, check=True).stdout
    listed = set()
    for line in out.splitlines():
        mode, owner, _size, _date, _time, name = line.split(None, 5)
        if name == "./":
            continue
        listed.add((name, mode, owner))
    return listed


def fields(deb):
    out = subprocess.run(["dpkg-deb", "-f", deb], capture_output=True, text=True, check=True).stdout
    found, key = {}, None
    for line in out.splitlines():
        if line[:1].isspace() and key:
            found[key] += "\n" + line
        elif ":" in line:
            key, value = line.split(":", 1)
            found[key] = value.strip()
    found.pop("Installed-Size", None)
    return found


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    a, b = argv
    problems = []
    fa, fb = files(a), files(b)
    for name, mode, owner in sorted(fa - fb):
        problems.append("only in %s: %s %s %s" % (a, mode, owner, name))
    for name, mode, owner in sorted(fb - fa):
        problems.append("only in %s: %s %s %s" % (b, mode, owner, name))
    ca, cb = fields(a), fields(b)
    for key in sorted(set(ca) | set(cb)):
        if ca.get(key) != cb.get(key):
            problems.append("%s differs: %r, %r" % (key, ca.get(key), cb.get(key)))
    for p in problems:
        print(p)
    print("%d files and %d fields compared, %d differences" % (len(fa), len(ca), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
