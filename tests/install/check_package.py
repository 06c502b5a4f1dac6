#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Debian package as `make package` makes it: its control fields, made
twice the same, and no error or warning from lintian.

    check_package.py --cpack CPACK --build BUILD --version VERSION --source SOURCE

Runs CPack for BUILD into temporary folders, so the build tree keeps no
package of the test's own. The package must be in section games, carry the
project's maintainer, depend on what dpkg-shlibdeps found plus Qt's X11
platform plug-in (which no program links, so dpkg-shlibdeps cannot see it)
and on nothing the game does not call (OpenGL), recommend the Wayland one,
run no maintainer script (the game's libraries are private: ldconfig has
nothing to do for them, and a package without scripts or configuration files
leaves nothing behind once removed), and pass lintian, pedantic and
experimental tags included, without an error or a warning (the rest is
printed). Every file carries the changelog's date, and a second package made
from the same build is the same to the byte.
"""

import argparse
import email.utils
import glob
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile


def changelog_epoch(source):
    with open(os.path.join(source, "debian", "changelog"), encoding="utf-8") as f:
        stamp = re.search(r"^ -- .*?  (.*)$", f.read(), re.M).group(1)
    return int(email.utils.parsedate_to_datetime(stamp).timestamp())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    for tool, package in (("dpkg-deb", "dpkg"), ("dpkg-shlibdeps", "dpkg-dev"), ("lintian", "lintian"),
                          ("file", "file")):
        if not shutil.which(tool):
            print("FAILED: %s is not installed (Debian package %s; `make deps` installs it)" % (tool, package))
            return 1

    problems = []
    work = tempfile.mkdtemp(prefix="zarnok-package-")
    try:
        made = []
        for run in ("first", "second"):
            folder = os.path.join(work, run)
            done = subprocess.run([args.cpack, "-G", "DEB", "-B", folder, "--config",
                                   os.path.join(args.build, "CPackConfig.cmake")],
                                  capture_output=True, text=True, timeout=300)
            debs = glob.glob(os.path.join(folder, "zarnok_*.deb"))
            if done.returncode != 0 or len(debs) != 1:
                print("FAILED: cpack made %r:\n%s%s" % (debs, done.stdout, done.stderr))
                return 1
            made.append(debs[0])
        deb = made[0]
        if os.path.basename(deb) != "zarnok_%s_amd64.deb" % args.version and not os.path.basename(deb).startswith(
                "zarnok_%s_" % args.version):
            problems.append("the package is named %s" % os.path.basename(deb))
        with open(made[0], "rb") as a, open(made[1], "rb") as b:
            if a.read() != b.read():
                problems.append("two packages made from one build differ")

        epoch = changelog_epoch(args.source)
        listing = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], capture_output=True, check=True).stdout
        with tarfile.open(fileobj=io.BytesIO(listing)) as tar:
            late = [m.name for m in tar.getmembers() if m.mtime > epoch]
        if late:
            problems.append("%d files are dated after the changelog's entry, %s first" % (len(late), late[0]))

        scripts = subprocess.run(["dpkg-deb", "--ctrl-tarfile", deb], capture_output=True, check=True).stdout
        with tarfile.open(fileobj=io.BytesIO(scripts)) as tar:
            extra = sorted(os.path.basename(m.name) for m in tar.getmembers() if m.isfile()
                           and os.path.basename(m.name) not in ("control", "md5sums"))
        if extra:
            problems.append("the package brings %s (nothing for ldconfig to do, nothing to leave behind)"
                            % ", ".join(extra))

        text = subprocess.run(["dpkg-deb", "-f", deb], capture_output=True, text=True, check=True).stdout
        fields = {}
        for line in text.splitlines():
            if line and not line[0].isspace() and ":" in line:
                key, value = line.split(":", 1)
                fields[key] = value.strip()
        depends = [d.strip().split()[0] for d in fields.get("Depends", "").split(",") if d.strip()]
        expect = {
            "Package": lambda v: v == "zarnok",
            "Version": lambda v: v == args.version,
            "Section": lambda v: v == "games",
            "Maintainer": lambda v: "<" in v and "@" in v,
            "Recommends": lambda v: "qt6-wayland" in v,
        }
        for key, good in expect.items():
            if not good(fields.get(key, "")):
                problems.append("control field %s is %r" % (key, fields.get(key)))
        for dep in ("qt6-qpa-plugins", "libc6", "libqt6widgets6", "libqt6gui6", "libqt6core6"):
            if dep not in depends:
                problems.append("Depends lacks %s: %r" % (dep, fields.get("Depends")))
        for dep in ("libglx0", "libopengl0", "libgl1"):
            if dep in depends:
                problems.append("Depends names %s, which nothing of the game calls" % dep)

        lint = subprocess.run(["lintian", "--pedantic", "--display-experimental", "--display-info",
                               "--tag-display-limit", "0", deb], capture_output=True, text=True, timeout=600)
        tags = [line for line in lint.stdout.splitlines() if line[1:3] == ": "]
        for line in tags:
            print("lintian " + line)
        bad = [line for line in tags if line[0] in "EW"]
        if bad or lint.returncode != 0:
            problems.append("lintian reports %d errors or warnings (exit %d)%s" % (
                len(bad), lint.returncode, "" if tags else ":\n" + lint.stderr))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for p in problems:
        print("FAILED: " + p)
    if not problems:
        print("passed: the package's fields and lintian")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
