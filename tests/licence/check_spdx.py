#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Every source file of the tree says under which licence it stands, in the
first line that may carry a comment: C and C++ sources, CMake files, Makefiles
and debian/rules, Python and shell scripts (after their #! line), Qt Designer
forms and translations, XML (after its declaration), the menu entry and the
manual page.

    check_spdx.py SOURCE_DIR          lists every file without the line
    check_spdx.py --fix SOURCE_DIR    adds it where it is missing

The files are git's (tracked and not ignored) when SOURCE_DIR is a checkout,
so a file added and not yet committed is caught too; otherwise every file
below SOURCE_DIR but build trees.
"""

import os
import subprocess
import sys

TAG = "SPDX-License-Identifier: MIT"

HASH = "# " + TAG
SLASH = "// " + TAG
XML = "<!-- " + TAG + " -->"
ROFF = '.\\" ' + TAG
C_BLOCK = "/* " + TAG + " */"

BY_SUFFIX = {
    ".cpp": SLASH, ".cc": SLASH, ".h": SLASH, ".hpp": SLASH, ".c": SLASH,
    ".py": HASH, ".sh": HASH, ".cmake": HASH, ".supp": HASH,
    ".ui": XML, ".ts": XML, ".xml": XML, ".xml.in": XML,
    ".desktop.in": HASH, ".6.in": ROFF, ".map": C_BLOCK,
}
BY_NAME = {"CMakeLists.txt": HASH, "Makefile": HASH, "packages.txt": HASH,
           "packages-test.txt": HASH}
BY_PATH = {"debian/control": HASH}


def comment_for(path, name_in_tree=""):
    """The licence line a file must carry, or None if it is not a source."""
    if name_in_tree.replace(os.sep, "/") in BY_PATH:
        return BY_PATH[name_in_tree.replace(os.sep, "/")]
    name = os.path.basename(path)
    if name in BY_NAME:
        return BY_NAME[name]
    for suffix, line in BY_SUFFIX.items():
        if name.endswith(suffix):
            return line
    if "." not in name:
        try:
            with open(path, "rb") as f:
                if f.read(2) == b"#!":
                    return HASH
        except OSError:
            pass
    return None


def header_lines(lines):
    """How many leading lines must stay ahead of the licence line."""
    if lines and (lines[0].startswith("#!") or lines[0].startswith("<?xml")
                  or lines[0].startswith("'\\\"")):
        return 1
    return 0


def carries(lines):
    skip = header_lines(lines)
    return len(lines) > skip and TAG in lines[skip]


def sources(root):
    try:
        out = subprocess.run(
            ["git", "-C", root, "ls-files", "-z", "--cached", "--others",
             "--exclude-standard"],
            check=True, capture_output=True).stdout
        names = sorted({n for n in out.decode().split("\0") if n})
        return [n for n in names if os.path.isfile(os.path.join(root, n))]
    except (OSError, subprocess.CalledProcessError):
        pass
    found = []
    for top, dirs, files in os.walk(root):
        # Build trees (CMake's, debhelper's) and hidden folders are not sources.
        dirs[:] = [d for d in dirs if not d.startswith(".")
                   and not os.path.exists(os.path.join(top, d, "CMakeCache.txt"))
                   and not (os.path.basename(top) == "debian" and d in ("tmp", "zarnok"))
                   and not d.startswith("obj-")]
        found += [os.path.relpath(os.path.join(top, f), root) for f in files]
    return sorted(found)


def main(argv):
    fix = "--fix" in argv
    args = [a for a in argv if a != "--fix"]
    if len(args) != 1:
        sys.exit(__doc__)
    root = args[0]
    missing = []
    for name in sources(root):
        path = os.path.join(root, name)
        line = comment_for(path, name)
        if line is None:
            continue
        with open(path, encoding="utf-8", newline="") as f:
            text = f.read()
        lines = text.splitlines(keepends=True)
        if carries(lines):
            continue
        missing.append(name)
        if fix:
            skip = header_lines(lines)
            lines.insert(skip, line + "\n")
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write("".join(lines))
    for name in missing:
        print(("added the licence line to " if fix else "no licence line: ") + name)
    return 0 if fix or not missing else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
