#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Debian package as `make package` makes it: its control fields, and no
error from lintian.

    check_package.py --cpack CPACK --build BUILD --version VERSION

Runs CPack for BUILD into a temporary folder, so the build tree keeps no
package of the test's own. The package must be in section games, carry the
project's maintainer, depend on what dpkg-shlibdeps found plus Qt's X11
platform plug-in (which no program links, so dpkg-shlibdeps cannot see it),
recommend the Wayland one, and pass lintian without an error (its warnings
are printed).
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    for tool, package in (("dpkg-deb", "dpkg"), ("dpkg-shlibdeps", "dpkg-dev"), ("lintian", "lintian"),
                          ("file", "file")):
        if not shutil.which(tool):
            print("FAILED: %s is not installed (Debian package %s; `make deps` installs it)" % (tool, package))
            return 1

    problems = []
    work = tempfile.mkdtemp(prefix="zarnok-package-")
    try:
        done = subprocess.run([args.cpack, "-G", "DEB", "-B", work, "--config",
                               os.path.join(args.build, "CPackConfig.cmake")],
                              capture_output=True, text=True, timeout=300)
        debs = glob.glob(os.path.join(work, "zarnok_*.deb"))
        if done.returncode != 0 or len(debs) != 1:
            print("FAILED: cpack made %r:\n%s%s" % (debs, done.stdout, done.stderr))
            return 1
        deb = debs[0]
        if os.path.basename(deb) != "zarnok_%s_amd64.deb" % args.version and not os.path.basename(deb).startswith(
                "zarnok_%s_" % args.version):
            problems.append("the package is named %s" % os.path.basename(deb))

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

        lint = subprocess.run(["lintian", "--no-tag-display-limit", deb], capture_output=True, text=True, timeout=600)
        tags = [line for line in lint.stdout.splitlines() if line[:2] in ("E:", "W:")]
        for line in tags:
            print("lintian " + line)
        errors = [line for line in tags if line.startswith("E:")]
        if errors or lint.returncode != 0:
            problems.append("lintian reports %d errors (exit %d)%s" % (len(errors), lint.returncode,
                                                                      "" if tags else ":\n" + lint.stderr))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for p in problems:
        print("FAILED: " + p)
    if not problems:
        print("passed: the package's fields and lintian")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
