#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The manual page and `zarnok --help` say the same: every option with the
same words, every exit status with the same meaning, in the same order; man
renders the page without a warning, neither is wider than 80 columns, and
neither breaks a path at a line's end.

    check_manual.py PROGRAM PAGE
"""

import os
import re
import subprocess
import sys


def entries(lines, heading_indent, text_indent):
    """(heading, text) pairs of an indented list: a heading at heading_indent
    and its text below at text_indent, or on the heading's line when the
    heading is short (as man sets a tagged paragraph)."""
    found = []
    for line in lines:
        if not line.strip():
            continue
        indent = len(line) - len(line.lstrip())
        if indent == heading_indent:
            heading, _, text = line.strip().partition("  ")
            found.append([heading, text])
        elif indent >= text_indent and found:
            found[-1][1] += " " + line.strip()
        else:
            break
    return [(h, " ".join(t.split())) for h, t in found]


def section(lines, title):
    """The lines of a rendered man page's section."""
    try:
        start = lines.index(title) + 1
    except ValueError:
        return []
    end = next((i for i in range(start, len(lines)) if lines[i] and not lines[i][0].isspace()), len(lines))
    return lines[start:end]


def help_block(lines, title):
    start = lines.index(title) + 1
    end = next(i for i in range(start, len(lines)) if not lines[i].strip())
    return lines[start:end]


def main():
    program, page = sys.argv[1:3]
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", LANGUAGE="", MANWIDTH="80")
    problems = []

    shown = subprocess.run([program, "--help"], env=env, capture_output=True, text=True, timeout=60)
    if shown.returncode != 0:
        sys.exit("%s --help: exit %d\n%s" % (program, shown.returncode, shown.stderr))
    help_lines = shown.stdout.splitlines()
    rendered = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", page], env=env,
                              capture_output=True, text=True, timeout=60)
    if rendered.returncode != 0 or rendered.stderr.strip():
        problems.append("man -l %s: exit %d\n%s" % (page, rendered.returncode, rendered.stderr))
    man_lines = rendered.stdout.splitlines()

    for what, lines in (("--help", help_lines), ("the manual page", man_lines)):
        for line in lines:
            if len(line) > 80:
                problems.append("%s has a line of %d columns: %r" % (what, len(line), line))
            # A path broken at one of its hyphens reads as two words, and
            # copied it names nothing.
            last = line.split()[-1] if line.split() else ""
            if "/" in last and last.endswith("-"):
                problems.append("%s breaks a path at the end of the line %r" % (what, line))

    # The help's options block: "  --name VALUE  text", text going on at the column
    # where the first line's text starts.
    options_help = help_block(help_lines, "Options:")
    column = re.match(r"  \S.*?\s{2,}(?=\S)", options_help[0]).end()
    help_options = entries(options_help, 2, column)
    man_options = entries(section(man_lines, "OPTIONS"), 7, 14)
    # The page goes on with Qt's options after the table's.
    man_options = man_options[:len(help_options)]
    help_status = entries(help_block(help_lines, "Exit status:"), 2, 6)
    man_status = entries(section(man_lines, "EXIT STATUS"), 7, 14)

    if len(help_options) < 7:
        problems.append("--help lists only %d options" % len(help_options))
    for what, shown_help, shown_man in (("option", help_options, man_options),
                                        ("exit status", help_status, man_status)):
        if shown_help != shown_man:
            problems.append("the %ss differ:\n  --help: %s\n  manual: %s" % (what, shown_help, shown_man))

    for p in problems:
        print(p)
    print("%d options and %d exit statuses compared, %d problems" % (len(help_options), len(help_status), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
