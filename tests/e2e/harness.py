# SPDX-License-Identifier: MIT
"""What every end-to-end script does around the game it plays.

A script makes a work folder of its own, starts an X server there (and
maybe openbox), starts the program with empty folders of its own, plays,
and at the end, passed or not, stops everything it started, shows the tail
of what the program said and removes the work folder. Failures are
Failure, a machine that cannot run the test raises Skipped, and main_of()
turns those into the exit codes CTest reads: 0 passed, 1 failed, 77 skipped
(never on CI, where a skip is a failure).

Standard library only; play_game.py builds the player's hands and eyes on
top of this.
"""

import argparse
import ctypes
import os
import re
import shutil
import signal
import subprocess
import time

SKIP = 77
T0 = time.monotonic()


class Failure(Exception):
    pass


class Skipped(Exception):
    pass


def log(message):
    print("[%6.1fs] %s" % (time.monotonic() - T0, message), flush=True)


def die_with_parent():
    # Should this script be killed outright, nothing it started outlives it.
    try:
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except OSError:
        pass


class Deadline:
    def __init__(self, seconds):
        self.end = time.monotonic() + seconds

    def left(self):
        return self.end - time.monotonic()

    def check(self, doing):
        if self.left() <= 0:
            raise Failure("gave up after the time allowed, while " + doing)


# ---------------------------------------------------------------- processes

class Processes:
    """Every process we start, so that all of them are ended, whatever happens."""

    def __init__(self):
        self.procs = []

    def start(self, name, argv, **kwargs):
        proc = subprocess.Popen(argv, preexec_fn=die_with_parent, start_new_session=True, **kwargs)
        self.procs.append((name, proc))
        return proc

    def stop_all(self):
        for name, proc in reversed(self.procs):
            if proc.poll() is None:
                log("stopping %s (pid %d)" % (name, proc.pid))
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    try:
                        os.killpg(proc.pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                    proc.wait(5)
        self.procs.clear()


def start_xserver(procs, work, deadline, size=(1024, 768)):
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        raise Skipped("Xvfb is not installed (Debian package xvfb; `make deps` installs it)")
    for tool, package in (("xdotool", "xdotool"), ("xwd", "x11-apps"), ("xprop", "x11-utils"),
                          ("openbox", "openbox")):
        if not shutil.which(tool):
            raise Skipped("%s is not installed (Debian package %s; `make deps` installs it)" % (tool, package))
    read_end, write_end = os.pipe()
    server_log = open(os.path.join(work, "xvfb.log"), "wb")
    # -displayfd: the server takes the first free display number itself and
    # tells us which; no guessing, no race with another run.
    proc = procs.start("Xvfb", [xvfb, "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % size,
                                "-nolisten", "tcp", "-noreset"],
                       pass_fds=(write_end,), stdout=server_log, stderr=subprocess.STDOUT)
    os.close(write_end)
    os.set_blocking(read_end, False)
    text = b""
    limit = Deadline(min(20, deadline.left()))
    while b"\n" not in text:
        try:
            chunk = os.read(read_end, 64)
            if chunk == b"":
                break
            text += chunk
        except BlockingIOError:
            pass
        if proc.poll() is not None or limit.left() <= 0:
            break
        time.sleep(0.05)
    os.close(read_end)
    if not re.fullmatch(rb"\d+\n", text):
        server_log.close()
        with open(os.path.join(work, "xvfb.log"), "rb") as f:
            tail = f.read()[-2000:].decode(errors="replace")
        raise Skipped("the X server (Xvfb) could not be started:\n" + tail)
    return ":" + text.decode().strip()


def desktop_env(display, lang="C.UTF-8", **more):
    """This process's environment as the program on our X server sees it:
    nothing of the desktop the test was started from (its Qt settings,
    locale, Wayland or X authority), X11 through xcb, the language given."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("QT_", "LC_")) and k not in ("WAYLAND_DISPLAY", "XAUTHORITY", "LANGUAGE")}
    env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", LANG=lang, XDG_SESSION_TYPE="x11", **more)
    return env


def own_folders(home):
    """Configuration, data and runtime folders under home (kept when they
    are there already), as the variables that point the program at them."""
    config, data, runtime = (os.path.join(home, d) for d in ("config", "data", "runtime"))
    os.makedirs(config, exist_ok=True)
    os.makedirs(data, exist_ok=True)
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    return {"XDG_CONFIG_HOME": config, "XDG_DATA_HOME": data, "XDG_RUNTIME_DIR": runtime}


def start_program(procs, program, work, display, name, home=None):
    """The program with folders of its own, or those of an earlier part
    (home), its output in work/NAME.log: (process, environment, config)."""
    folders = own_folders(os.path.join(work, home or name))
    env = desktop_env(display, **folders)
    log_file = open(os.path.join(work, name + ".log"), "wb")
    proc = procs.start("zarnok (%s)" % name, [program], cwd=work, env=env, stdout=log_file,
                       stderr=subprocess.STDOUT)
    return proc, env, folders["XDG_CONFIG_HOME"]


def window_manager_up(env, deadline, where="the X server", seconds=30):
    """Waits until a window manager has announced itself on the root window
    of env's display."""
    limit = Deadline(min(seconds, deadline.left()))
    while "window id #" not in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                              capture_output=True, text=True, timeout=15).stdout:
        if limit.left() <= 0:
            raise Failure("the window manager did not come up on %s" % where)
        time.sleep(0.05)


def start_openbox(procs, env, deadline, where="the X server", name="openbox"):
    """openbox on env's display, once it is up there: a window mapped while
    it starts may be left unmanaged and unseen."""
    proc = procs.start(name, ["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    window_manager_up(env, deadline, where)
    return proc


def start_desktop(procs, work, deadline, whose=None):
    """An X server of our own with openbox up on it (one of several when
    whose names the machine it stands for): the environment for the
    programs shown there."""
    display = start_xserver(procs, work, deadline)
    where = "%s's X server" % whose if whose else "the X server"
    log("%s on %s" % (where, display))
    env = desktop_env(display)
    start_openbox(procs, env, deadline, where, "openbox-%s" % whose if whose else "openbox")
    log("openbox is up on %s" % where)
    return env


# ---------------------------------------------------------------- the end

def keep_screen(screen, name, whose="the screen"):
    """A picture of the whole screen in the screen's artifacts folder, and
    where it is said."""
    shot = screen.save_screen(name) if screen is not None else None
    if shot:
        print("%s at that moment: %s" % (whose, shot))


def failed(failure, screen=None, shot="failure.png"):
    """Says what failed, keeps the screen as it was, and gives the exit code."""
    print("FAILED: %s" % failure, flush=True)
    keep_screen(screen, shot)
    return 1


def clean_up(procs, work, outputs=(), tail=2000, keep=None):
    """Stops everything started, shows the tail of each program's output
    (outputs: (log file in work, heading)), copies the files of keep
    ({file in work: destination}) that were made, and removes work."""
    procs.stop_all()
    for name, heading in outputs:
        path = os.path.join(work, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                output = f.read().decode(errors="replace").strip()
            if output:
                print("--- %s ---\n%s" % (heading, output[-tail:]))
    for name, destination in (keep or {}).items():
        if os.path.exists(os.path.join(work, name)):
            os.makedirs(os.path.dirname(os.path.abspath(destination)), exist_ok=True)
            shutil.copy(os.path.join(work, name), destination)
    shutil.rmtree(work, ignore_errors=True)


# ---------------------------------------------------------------- the script

def argument_parser(doc, timeout):
    """The options every end-to-end script takes: the program, the picture
    that gives the board its palette, and how long before giving up."""
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=doc.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the built zarnok program")
    parser.add_argument("--palette", default=os.path.join(here, "..", "..", "shell", "resources", "ovalith.bmp"),
                        help="the picture that gives the board its palette")
    parser.add_argument("--timeout", type=float, default=timeout,
                        help="seconds before giving up (default %g)" % timeout)
    return parser


def main_of(run, parser):
    """Runs a script's run(args): cleans up on a terminating signal, and a
    missing X server skips the test (exit 77) except on CI, where it fails."""
    args = parser.parse_args()

    # A terminating signal (an impatient test runner, ^C) still cleans up.
    def stop(signum, _frame):
        raise SystemExit("stopped by signal %d" % signum)

    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, stop)
    try:
        return run(args)
    except Skipped as skipped:
        if os.environ.get("CI"):
            print("FAILED (on CI the end-to-end test must run): %s" % skipped, flush=True)
            return 1
        print("SKIPPED: %s" % skipped, flush=True)
        return SKIP
