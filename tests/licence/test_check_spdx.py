#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The licence checker on a small tree of its own (not a git checkout): it
names each kind of source without the line where the line must be, leaves
data alone, and --fix puts the line where the check then finds it."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "check_spdx.py")
# The step the update_translations target runs after lupdate.
KEEP_SPDX = os.path.join(HERE, "..", "..", "translations", "keep_spdx.cmake")
TAG = "SPDX-License-Identifier: MIT"

# (file, content, carries the line where it must)
CASES = [
    ("good.cpp", "// " + TAG + "\nint x;\n", True),
    ("late.cpp", "// A comment first.\n// " + TAG + "\n", False),
    ("bare.h", "#pragma once\n", False),
    ("tool", "#!/bin/sh\n# " + TAG + "\necho\n", True),
    ("tool-bare", "#!/bin/sh\necho\n", False),
    ("form.ui", '<?xml version="1.0"?>\n<!-- ' + TAG + ' -->\n<ui/>\n', True),
    ("form2.ui", '<?xml version="1.0"?>\n<ui/>\n', False),
    ("sub/CMakeLists.txt", "project(x)\n", False),
    ("zarnok.6.in", "'\\\" t\n.TH X 6\n", False),
    ("picture.bmp", "BM", True),      # data, not a source
    ("notes.txt", "words\n", True),   # data, not a source
]


def run(*args):
    return subprocess.run([sys.executable, CHECKER, *args], capture_output=True, text=True)


class CheckSpdx(unittest.TestCase):
    def test_names_the_files_without_the_line_and_fix_mends_them(self):
        with tempfile.TemporaryDirectory() as root:
            for name, text, _ in CASES:
                os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
                with open(os.path.join(root, name), "w") as f:
                    f.write(text)
            found = run(root)
            self.assertEqual(found.returncode, 1)
            named = {line.split(": ", 1)[1] for line in found.stdout.splitlines()}
            self.assertEqual(named, {n for n, _, ok in CASES if not ok})

            self.assertEqual(run("--fix", root).returncode, 0)
            self.assertEqual(run(root).returncode, 0, run(root).stdout)
            with open(os.path.join(root, "form2.ui")) as f:
                self.assertTrue(f.read().startswith('<?xml version="1.0"?>\n<!-- ' + TAG))
            with open(os.path.join(root, "zarnok.6.in")) as f:
                self.assertEqual(f.read().splitlines()[1], '.\\" ' + TAG)


    @unittest.skipUnless(os.environ.get("CMAKE_COMMAND"), "CMAKE_COMMAND not given")
    def test_the_translations_update_puts_the_line_back_once(self):
        body = '<!DOCTYPE TS>\n<TS version="2.1" language="de_DE">\n</TS>\n'
        as_lupdate_writes = '<?xml version="1.0" encoding="utf-8"?>\n' + body
        kept = '<?xml version="1.0" encoding="utf-8"?>\n<!-- ' + TAG + ' -->\n' + body
        with tempfile.TemporaryDirectory() as root:
            paths = [os.path.join(root, "a.ts"), os.path.join(root, "b.ts")]
            for path, text in zip(paths, (as_lupdate_writes, kept)):
                with open(path, "w") as f:
                    f.write(text)
            for _ in range(2):
                step = subprocess.run([os.environ["CMAKE_COMMAND"], "-DTS_FILES=" + ";".join(paths),
                                       "-P", KEEP_SPDX], capture_output=True, text=True)
                self.assertEqual(step.returncode, 0, step.stderr)
            for path in paths:
                with open(path) as f:
                    self.assertEqual(f.read(), kept)
            self.assertEqual(run(root).returncode, 0, run(root).stdout)


if __name__ == "__main__":
    unittest.main()
