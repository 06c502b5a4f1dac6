#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Every translation file is complete and fits its texts: each text has a
finished translation that keeps its placeholders (%1, %2, ...), its line
breaks and its keyboard accelerator (&), so that no window shows a raw %2,
loses a line or a shortcut in one language.

With --lupdate, the files are first brought up to date from the sources, as
the update_translations target does, on copies in a temporary folder: a
text of the program that no file has yet, or one the files keep although
the program has dropped it, is named too, so no player reads English for a
text nobody added.

    check_translations.py [--lupdate LUPDATE --sources LIST --include DIR] [--ui FORM.ui...] FILE.ts...

With --ui, the forms are read too: a text of a form marked as not to be
translated (notr) is named, as lupdate never sees it, unless it is a style
sheet or a number; a player would read it in English on any desktop.

Without a usable lupdate only the files as they stand are checked, and the
test says it was skipped (exit 77).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SKIPPED = 77


def shape(text):
    return (sorted(re.findall(r"%\d", text)), text.count("\n"), len(re.findall(r"&[^&\s]", text)))


def messages(path):
    """(context, source) -> the translation element, in the file's order."""
    found = {}
    for context in ET.parse(path).getroot().findall("context"):
        name = context.findtext("name")
        for message in context.findall("message"):
            found[(name, message.findtext("source") or "")] = message.find("translation")
    return found


def check(path, shown_as, problems, told=frozenset()):
    """Counts the file's texts; what is wrong with them, but those already
    told of, goes into problems."""
    found = messages(path)
    for (name, source), translation in found.items():
        if (name, source) in told:
            continue
        where = "%s: %s %r" % (shown_as, name, source[:60])
        if translation is None or translation.get("type") in ("unfinished", "vanished", "obsolete") \
                or not (translation.text or "").strip():
            problems.append("%s has no finished translation" % where)
        elif shape(translation.text) != shape(source):
            problems.append("%s: the translation %r keeps other placeholders, lines or accelerators"
                            % (where, translation.text[:60]))
    return len(found)


# Properties of a form that no player reads as words.
UNREAD_PROPERTIES = {"styleSheet", "objectName"}


def untranslated_form_texts(path):
    """The texts of a form kept from lupdate (notr) that a player reads."""
    found = []
    for prop in ET.parse(path).getroot().iter("property"):
        name = prop.get("name")
        for holder in [c for c in prop if c.tag in ("string", "stringlist")]:
            if holder.get("notr") != "true" or name in UNREAD_PROPERTIES:
                continue
            texts = [holder.text or ""] if holder.tag == "string" else [s.text or "" for s in holder]
            words = [t for t in texts if t.strip() and not t.strip().isdigit()]
            if words:
                found.append("%s: the %s %r is marked not to be translated" % (path, name, words[0][:60]))
    return found


def updated_copies(args, folder):
    """Copies of the files as lupdate leaves them, or None when it cannot run."""
    copies = [os.path.join(folder, os.path.basename(p)) for p in args.files]
    for original, copy in zip(args.files, copies):
        shutil.copyfile(original, copy)
    # The same options as the update target's.
    command = [args.lupdate, "-silent", "-no-obsolete", "-locations", "none", "-I", args.include,
               "@" + args.sources, "-ts"] + copies
    try:
        run = subprocess.run(command, capture_output=True, text=True)
    except OSError as e:
        print("lupdate cannot run (%s)" % e)
        return None
    if run.returncode != 0:
        print(run.stdout + run.stderr)
        sys.exit("lupdate failed (%d)" % run.returncode)
    return copies


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lupdate")
    parser.add_argument("--sources", help="a file naming the translated sources, one a line")
    parser.add_argument("--include", help="the folder the sources' includes start from")
    parser.add_argument("--ui", nargs="*", default=[], help="the forms (.ui files)")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()

    problems = []
    for form in args.ui:
        problems += untranslated_form_texts(form)
    counted = 0
    skipped = False
    with tempfile.TemporaryDirectory() as folder:
        copies = None
        if args.lupdate and os.access(args.lupdate, os.X_OK):
            copies = updated_copies(args, folder)
        if copies is None:
            print("SKIPPED the look for missing texts: no lupdate%s; the files are checked as they stand"
                  % (" at " + args.lupdate if args.lupdate else ""))
            skipped = True
            for path in args.files:
                counted += check(path, path, problems)
        else:
            for path, copy in zip(args.files, copies):
                before = messages(path).keys()
                after = messages(copy).keys()
                for name, source in sorted(after - before):
                    problems.append("%s: %s %r is a text of the program the file does not have (run the "
                                    "update_translations target and translate it)" % (path, name, source[:60]))
                for name, source in sorted(before - after):
                    problems.append("%s: %s %r is no longer a text of the program (run the "
                                    "update_translations target)" % (path, name, source[:60]))
                counted += check(copy, path, problems, told=after - before)
    for p in problems:
        print(p)
    print("%d texts checked, %d problems" % (counted, len(problems)))
    if problems or not counted:
        return 1
    return SKIPPED if skipped else 0


if __name__ == "__main__":
    sys.exit(main())
