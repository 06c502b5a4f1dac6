#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Every translation file is complete and fits its texts: each text has a
finished translation that keeps its placeholders (%1, %2, ...), its line
breaks and its keyboard accelerator (&), so that no window shows a raw %2,
loses a line or a shortcut in one language.

    check_translations.py FILE.ts...
"""

import re
import sys
import xml.etree.ElementTree as ET


def shape(text):
    return (sorted(re.findall(r"%\d", text)), text.count("\n"), len(re.findall(r"&[^&\s]", text)))


def main(paths):
    problems = []
    counted = 0
    for path in paths:
        for context in ET.parse(path).getroot().findall("context"):
            name = context.findtext("name")
            for message in context.findall("message"):
                source = message.findtext("source") or ""
                translation = message.find("translation")
                counted += 1
                where = "%s: %s %r" % (path, name, source[:60])
                if translation is None or translation.get("type") in ("unfinished", "vanished", "obsolete") \
                        or not (translation.text or "").strip():
                    problems.append("%s has no finished translation" % where)
                elif shape(translation.text) != shape(source):
                    problems.append("%s: the translation %r keeps other placeholders, lines or accelerators"
                                    % (where, translation.text[:60]))
    for p in problems:
        print(p)
    print("%d texts checked, %d problems" % (counted, len(problems)))
    return 1 if problems or not counted else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
