#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game as a user gets it: installed, moved to another prefix, and started
from a folder of its own with no build tree to lean on.

    check_install.py --cmake CMAKE --build BUILD --source SOURCE --app-id ID
                     --version VERSION [--bindir games] --libdir LIBDIR [--play]

BINDIR and LIBDIR are where the build puts the program and the game's private
libraries, under the prefix (the private folder is under the multiarch
library folder, lib/x86_64-linux-gnu/zarnok, where the system has one).

Installs BUILD into a temporary DESTDIR (as `cmake --install --strip`, the way
the Debian package is made), then checks the tree: the files a desktop needs
are where it looks for them, the desktop file and the software-centre
metadata pass their validators, every icon has the size its folder names, the
manual page renders without a warning, no run path leaves the installed tree
and no installed file names the build or source folders. The installed tree
is then moved to another prefix whole, and from an empty folder, with a bare
environment, `zarnok --version` must answer and a mistyped option must be
refused; the game itself must start with no display at all (Qt's offscreen
platform) and keep running, its libraries coming from the moved tree only.

--play also plays the moved game on a private X server (Xvfb, as the
end-to-end test does): the About box and the first wave's box are answered
with Return, and the board must show both ships and change from frame to
frame, drawn through the frame-buffer plug-in of the moved tree.

Exit codes: 0 passed, 1 failed, 77 skipped (--play where no X server can be
started, never on CI).
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_runpath  # noqa: E402

SKIP = 77
ICON_SIZES = (16, 32, 48, 64, 128, 256)


class Failure(Exception):
    pass


def run(argv, **kwargs):
    kwargs.setdefault("capture_output", True)
    kwargs.setdefault("text", True)
    kwargs.setdefault("timeout", 120)
    return subprocess.run(argv, **kwargs)


def need_tool(name, package):
    if not shutil.which(name):
        raise Failure("%s is not installed (Debian package %s; `make deps` installs it)" % (name, package))


def install(args, root):
    env = dict(os.environ, DESTDIR=root)
    done = run([args.cmake, "--install", args.build, "--prefix", "/usr", "--strip"], env=env)
    if done.returncode != 0:
        raise Failure("cmake --install failed:\n%s%s" % (done.stdout, done.stderr))
    return os.path.join(root, "usr")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise Failure("%s is not a PNG file" % path)
    return struct.unpack(">II", head[16:24])


def check_tree(args, prefix, problems):
    app = args.app_id
    lib = args.libdir
    expected = [
        "%s/zarnok" % args.bindir,
        "%s/libwing.so" % lib,
        "%s/libzk_gdi.so.1" % lib,
        "%s/libzk_system.so.1" % lib,
        "%s/libchronome.so.1" % lib,
        "%s/libchronome.so.%s.0" % (lib, args.version),
        "share/applications/%s.desktop" % app,
        "share/metainfo/%s.metainfo.xml" % app,
        "share/icons/hicolor/scalable/apps/%s.svg" % app,
        "share/man/man6/zarnok.6.gz",
        "share/doc/zarnok/copyright",
        "share/doc/zarnok/changelog.gz",
    ] + ["share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, app) for s in ICON_SIZES]
    for rel in expected:
        if not os.path.lexists(os.path.join(prefix, rel)):
            problems.append("not installed: %s" % rel)

    # What only the build and the tests need stays out.
    for root, _, files in os.walk(prefix):
        for name in files:
            rel = os.path.relpath(os.path.join(root, name), prefix)
            if (name.endswith((".a", ".o")) or name in ("libchronome.so", "libzk_gdi.so", "libzk_system.so")
                    or "wing_" in name
                    or name.startswith(("test_", "fuzz_", "bench_", "libguardwing", "libfailwing"))):
                problems.append("installed but only for building or testing: %s" % rel)
            mode = os.lstat(os.path.join(root, name)).st_mode & 0o7777
            if not os.path.islink(os.path.join(root, name)):
                want = 0o755 if rel.startswith(args.bindir + "/") else 0o644
                if mode != want:
                    problems.append("%s has mode %o, not %o" % (rel, mode, want))

    desktop = os.path.join(prefix, "share/applications/%s.desktop" % app)
    if os.path.exists(desktop):
        done = run(["desktop-file-validate", desktop])
        if done.returncode != 0 or done.stdout.strip():
            problems.append("desktop-file-validate: %s%s" % (done.stdout, done.stderr))
        with open(desktop, encoding="utf-8") as f:
            keys = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
        if keys.get("Icon") != app:
            problems.append("the desktop file's Icon is %r, not the desktop id %r" % (keys.get("Icon"), app))
        # The menu starts what Exec names through PATH: it must be the program installed.
        if keys.get("Exec", "").split()[:1] != ["zarnok"]:
            problems.append("the desktop file starts %r, not the installed zarnok" % keys.get("Exec"))
        for lang in ("de", "fr"):
            if not keys.get("Comment[%s]" % lang) or not keys.get("Name[%s]" % lang):
                problems.append("the desktop file has no name or comment in %s" % lang)
        # A zarnok: or zarnok:// invitation clicked in a chat opens the game
        # with it as the argument.
        if "x-scheme-handler/zarnok" not in keys.get("MimeType", "").split(";") or \
                keys.get("Exec", "").split()[1:] != ["%u"]:
            problems.append("the desktop file does not open zarnok: links (MimeType %r, Exec %r)"
                            % (keys.get("MimeType"), keys.get("Exec")))
        if "ArcadeGame" not in keys.get("Categories", "").split(";"):
            problems.append("the desktop file is not in the ArcadeGame category: %r" % keys.get("Categories"))

    metainfo = os.path.join(prefix, "share/metainfo/%s.metainfo.xml" % app)
    if os.path.exists(metainfo):
        done = run(["appstreamcli", "validate", "--no-net", "--no-color", metainfo])
        if done.returncode != 0:
            problems.append("appstreamcli validate: %s%s" % (done.stdout, done.stderr))
        component = ET.parse(metainfo).getroot()
        for what in ("description", "screenshots/screenshot/image", "content_rating", "releases/release"):
            if component.find(what) is None:
                problems.append("the metainfo has no %s" % what)
        lang_attr = "{http://www.w3.org/XML/1998/namespace}lang"
        for what in ("name", "summary"):
            said = {e.get(lang_attr) for e in component.findall(what)}
            if not {"de", "fr"} <= said:
                problems.append("the metainfo's %s is not in German and French: %r" % (what, said))
        release = component.find("releases/release")
        if release is not None and release.get("version") != args.version:
            problems.append("the metainfo's newest release is %r, not %r" % (release.get("version"), args.version))

    for size in ICON_SIZES:
        path = os.path.join(prefix, "share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, app))
        if os.path.exists(path) and png_size(path) != (size, size):
            problems.append("icon %s is %dx%d" % (os.path.relpath(path, prefix), *png_size(path)))
    svg = os.path.join(prefix, "share/icons/hicolor/scalable/apps/%s.svg" % app)
    if os.path.exists(svg) and not ET.parse(svg).getroot().tag.endswith("svg"):
        problems.append("the scalable icon is not an SVG picture")

    page = os.path.join(prefix, "share/man/man6/zarnok.6.gz")
    if os.path.exists(page):
        env = dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat", LC_ALL="C.UTF-8")
        done = run(["man", "--warnings", "-E", "UTF-8", "-l", page], env=env)
        if done.returncode != 0 or done.stderr.strip():
            problems.append("man -l %s: exit %d\n%s" % (page, done.returncode, done.stderr))
        elif "zarnok - two-player arcade game" not in done.stdout or "--version" not in done.stdout:
            problems.append("the manual page renders without its name line or options:\n" + done.stdout[:2000])

    for line in check_runpath.problems_under([prefix]):
        problems.append("installed " + line)

    # Nothing installed may point back at where it was built.
    marks = [os.path.realpath(p).encode() for p in (args.build, args.source)]
    for root, _, files in os.walk(prefix):
        for name in files:
            path = os.path.join(root, name)
            if os.path.islink(path):
                continue
            with open(path, "rb") as f:
                data = f.read()
            for mark in marks:
                if mark in data:
                    problems.append("%s names %s" % (os.path.relpath(path, prefix), mark.decode()))


def bare_env(home):
    env = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
           "XDG_RUNTIME_DIR": os.path.join(home, "run"), "LANG": "C.UTF-8"}
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
    for keep in ("LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"):
        if keep in os.environ:
            env[keep] = os.environ[keep]
    return env


def mapped_files(pid):
    """The files a running process has mapped (its program and libraries)."""
    with open("/proc/%d/maps" % pid) as f:
        return {line.split(None, 5)[5].strip() for line in f if len(line.split(None, 5)) == 6
                and line.split(None, 5)[5].startswith("/")}


def check_libraries_from(moved, pid, args, problems, plugin):
    files = mapped_files(pid)
    ours = {os.path.basename(f): f for f in files if "/%s/" % args.libdir in f}
    for name in ("libchronome.so.1", "libzk_gdi.so.1", "libzk_system.so.1") + (("libwing.so",) if plugin else ()):
        found = [f for f in files if os.path.basename(f).startswith(name.split(".so")[0] + ".so")]
        if not found:
            problems.append("the running game has not loaded %s" % name)
        for f in found:
            if not f.startswith("%s/%s/" % (moved, args.libdir)):
                problems.append("the running game loaded %s from %s, not from the moved tree" % (name, f))
    for f in files:
        for mark in (os.path.realpath(args.build), os.path.realpath(args.source)):
            if f.startswith(mark + "/"):
                problems.append("the running game has %s of the build or source tree mapped" % f)
    return ours


def check_moved(args, moved, work, problems):
    program = os.path.join(moved, args.bindir, "zarnok")
    cwd = os.path.join(work, "elsewhere")
    os.makedirs(cwd)
    env = bare_env(os.path.join(work, "home"))

    done = run([program, "--version"], cwd=cwd, env=env)
    if done.returncode != 0 or done.stdout != "zarnok %s\n" % args.version:
        problems.append("installed zarnok --version: exit %d, %r %r" % (done.returncode, done.stdout, done.stderr))
    done = run([program, "--no-such-option"], cwd=cwd, env=env)
    if done.returncode != 2 or "Usage:" not in done.stderr:
        problems.append("installed zarnok --no-such-option: exit %d, %r" % (done.returncode, done.stderr))
    # No display at all, and none asked for: told so, not Qt's abort.
    done = run([program], cwd=cwd, env=env)
    if done.returncode != 1 or not done.stderr.startswith("zarnok: no display"):
        problems.append("installed zarnok without a display: exit %d, %r" % (done.returncode, done.stderr))

    # Started with no display at all: it must come up (the About box waits
    # for an answer) and stay up, its own libraries from the moved tree.
    proc = subprocess.Popen([program], cwd=cwd, env=dict(env, QT_QPA_PLATFORM="offscreen"),
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        # Up once Qt has loaded its offscreen platform (the About box is
        # made right after), however long a busy machine takes to get there.
        limit = time.monotonic() + 60
        while proc.poll() is None and time.monotonic() < limit:
            try:
                if any("libqoffscreen" in f for f in mapped_files(proc.pid)):
                    break
            except OSError:
                pass
            time.sleep(0.05)
        if proc.poll() is not None:
            problems.append("the installed game ended at once with no display (exit %d):\n%s"
                            % (proc.returncode, proc.stdout.read().decode(errors="replace")))
        elif time.monotonic() >= limit:
            problems.append("the installed game did not get as far as Qt's offscreen platform in 60 s")
        else:
            check_libraries_from(moved, proc.pid, args, problems, plugin=False)
    finally:
        if proc.poll() is None:
            proc.kill()
        proc.wait(10)


def play(args, moved, work, problems):
    sys.path.insert(0, os.path.join(args.source, "tests", "e2e"))
    import play_game as pg

    procs = pg.Processes()
    deadline = pg.Deadline(90)
    try:
        try:
            display = pg.start_xserver(procs, work, deadline)
        except pg.Skipped as e:
            if os.environ.get("CI"):
                raise Failure("no X server on CI: %s" % e)
            print("skipped: %s" % e)
            return SKIP
        env = dict(bare_env(os.path.join(work, "home")), DISPLAY=display, QT_QPA_PLATFORM="xcb")
        cwd = os.path.join(work, "elsewhere")
        os.makedirs(cwd, exist_ok=True)
        game_log = open(os.path.join(work, "game.log"), "wb")
        program = procs.start("zarnok", [os.path.join(moved, args.bindir, "zarnok")], cwd=cwd, env=env,
                              stdout=game_log, stderr=subprocess.STDOUT)
        screen = pg.Screen(env, program, work)
        try:
            pg.answer_about(screen, deadline)
            main = pg.answer_first_wave(screen, deadline)
            palette = pg.Palette(os.path.join(args.source, "shell", "resources", "ovalith.bmp"))
            frames = []

            def seen_enough(frame):
                frames.append(frame)
                return (all(any(f.shows_ship(p) for f in frames) for p in (1, 2))
                        and any(f.board.rgb != frames[0].board.rgb for f in frames))
            pg.look_until(screen, main, palette, seen_enough,
                          "looking for both ships on the installed game's board, and the board moving", deadline)
        except pg.Failure as e:
            raise Failure(str(e))
        check_libraries_from(moved, program.pid, args, problems, plugin=True)
        if not problems:
            print("played: %s" % frames[-1].summary())
    finally:
        procs.stop_all()
        with open(os.path.join(work, "game.log"), "rb") as f:
            tail = f.read()[-2000:].decode(errors="replace")
        if problems and tail:
            print("the game's output:\n" + tail)
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--bindir", default="games")
    parser.add_argument("--libdir", required=True)
    parser.add_argument("--play", action="store_true")
    args = parser.parse_args()

    problems = []
    work = tempfile.mkdtemp(prefix="zarnok-install-")
    try:
        if not args.play:
            for tool, package in (("desktop-file-validate", "desktop-file-utils"), ("appstreamcli", "appstream"),
                                  ("man", "man-db"), ("readelf", "binutils")):
                need_tool(tool, package)
        prefix = install(args, os.path.join(work, "stage"))
        if not args.play:
            check_tree(args, prefix, problems)
        # Another prefix altogether: nothing may depend on /usr.
        moved = os.path.join(work, "moved", "opt", "zarnok")
        os.makedirs(os.path.dirname(moved))
        shutil.move(prefix, moved)
        if args.play:
            rc = play(args, moved, work, problems)
            if rc == SKIP:
                return SKIP
        else:
            check_moved(args, moved, work, problems)
    except Failure as e:
        problems.append(str(e))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for p in problems:
        print("FAILED: " + p)
    if not problems:
        print("passed: the installed game" + (" plays" if args.play else "'s tree, its validators and its start"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
