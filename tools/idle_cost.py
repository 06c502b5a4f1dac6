#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What Zarnok costs the machine while it plays, while it is paused and
while it is minimised: wake-ups a second of each of its threads and the
share of a core it uses, on a private X server (Xvfb at 1280 x 1024, openbox
looking after the windows), for one or more builds side by side in one run.

    tools/idle_cost.py --program build/default/bin/zarnok [--program other/zarnok]

Each build plays the first wave in its window (no keys, and then both
players firing), is paused with P, minimised, and then shown full screen
(F11) in each view (Stretch, Keep the shape, Whole pixels) with no keys.
A wake-up is a voluntary context switch (the thread slept and was woken);
the time is what the scheduler counted for the process's threads. Each
build's figures are then held to its targets: paused and minimised at most
0.05 % of a core and 5 wake-ups a second, in play in the window at most 150
wake-ups a second, full screen Stretch at most 1.5 times the window's CPU.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import play_game as pg  # noqa: E402
from harness import SKIP, desktop_env, own_folders, start_openbox, start_xserver  # noqa: E402
from play_game import Deadline, Failure, Skipped, log  # noqa: E402

SCREEN = (1280, 1024)
VIEWS = ("Stretch", "KeepShape", "WholePixels")


def start_measured(procs, program, work, name, display, ini, prefix=(), stderr=subprocess.DEVNULL):
    """The program with folders of its own and ini as its settings, no
    desktop's Qt or SDL variables, its first boxes answered:
    (process, screen, main window, environment)."""
    home = os.path.join(work, name)
    folders = own_folders(home)
    os.makedirs(os.path.join(folders["XDG_CONFIG_HOME"], "Zarnok"))
    with open(os.path.join(folders["XDG_CONFIG_HOME"], "Zarnok", "zarnok.ini"), "w") as f:
        f.write(ini)
    env = {k: v for k, v in desktop_env(display, **folders).items() if not k.startswith("SDL_")}
    proc = procs.start("zarnok (%s)" % name, list(prefix) + [program], cwd=work, env=env,
                       stdout=subprocess.DEVNULL, stderr=stderr)
    screen = pg.Screen(env, proc, work)
    deadline = Deadline(60)
    pg.answer_about(screen, deadline)
    main = pg.answer_first_wave(screen, deadline)
    return proc, screen, main, env


def measured_run(prefix, measure):
    """Runs measure(procs, work, display) on an X server of its own in a
    work folder of its own, and then stops everything it started and removes
    the folder, whatever happened: the exit code (77 for a machine that
    cannot run it)."""
    procs = pg.Processes()
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        measure(procs, work, start_xserver(procs, work, Deadline(30), SCREEN))
        return 0
    except Skipped as skipped:
        print("SKIPPED: %s" % skipped)
        return SKIP
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        procs.stop_all()
        shutil.rmtree(work, ignore_errors=True)


def threads_of(pid):
    """{tid: (name, voluntary switches, nanoseconds on a processor)}."""
    found = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        base = "/proc/%d/task/%s/" % (pid, tid)
        try:
            with open(base + "comm") as f:
                name = f.read().strip()
            with open(base + "status") as f:
                switches = int(re.search(r"^voluntary_ctxt_switches:\s+(\d+)", f.read(), re.M).group(1))
            with open(base + "schedstat") as f:
                ran = int(f.read().split()[0])
        except (OSError, AttributeError):
            continue
        found[int(tid)] = (name, switches, ran)
    return found


def measure(proc, seconds, during=None):
    """Wake-ups a second per thread name and the share of a core, over `seconds`."""
    before, start = threads_of(proc.pid), time.monotonic()
    end = start + seconds
    while time.monotonic() < end:
        if during:
            during()
        else:
            time.sleep(min(0.5, max(0.0, end - time.monotonic())))
    after, took = threads_of(proc.pid), time.monotonic() - start
    per_name, cpu_ns = {}, 0
    for tid, (name, switches, ran) in after.items():
        old = before.get(tid, (name, 0, 0))
        # Threads are told apart by name; SDL numbers its audio threads.
        key = re.sub(r"\d+$", "", name)
        per_name[key] = per_name.get(key, 0) + (switches - old[1]) / took
        cpu_ns += ran - old[2]
    return per_name, 100.0 * cpu_ns / (took * 1e9)


def start_program(procs, program, work, name, display, view):
    return start_measured(procs, program, work, name, display, "[View]\nMode=%s\n" % view)


def run_build(procs, program, work, label, display, seconds):
    rows = []
    proc, screen, main, env = start_program(procs, program, work, label + "-window", display, "Stretch")
    wm = start_openbox(procs, env, Deadline(30))
    time.sleep(1.0)
    deadline = Deadline(60)
    screen.focus(main, deadline)
    time.sleep(1.0)
    size = pg.window_size(screen, main)
    log("%s: the window is %dx%d" % (label, size[0], size[1]))
    rows.append(("in play, window", measure(proc, seconds)))

    def fire():
        screen.tap("x", "Control_L", seconds=0.06)
        time.sleep(0.25)
    rows.append(("in play, both firing", measure(proc, seconds, fire)))
    screen.tap("p")
    time.sleep(1.5)
    rows.append(("paused", measure(proc, seconds)))
    screen.xdotool("windowminimize", str(main))
    time.sleep(1.5)
    rows.append(("minimised", measure(proc, seconds)))
    proc.terminate()
    proc.wait(10)
    wm.terminate()
    wm.wait(5)

    for view in VIEWS:
        proc, screen, main, env = start_program(procs, program, work, label + "-" + view, display, view)
        wm = start_openbox(procs, env, deadline)
        time.sleep(1.0)
        screen.focus(main, deadline)
        screen.key("F11")
        limit = Deadline(10)
        while pg.window_size(screen, main) != SCREEN:
            if limit.left() <= 0:
                raise Failure("F11 did not fill the screen")
            time.sleep(0.05)
        time.sleep(1.5)
        screen.focus(main, deadline)
        # Losing the keyboard to the window manager for a moment pauses the
        # game; P plays on.
        first = screen.grab(main)
        time.sleep(0.3)
        if screen.grab(main).rgb == first.rgb:
            screen.tap("p")
            time.sleep(1.0)
        rows.append(("in play, full screen, " + view, measure(proc, seconds)))
        proc.terminate()
        proc.wait(10)
        wm.terminate()
        wm.wait(5)
    return rows


def report(results):
    names = sorted({n for rows in results.values() for _, (per, _) in rows for n in per})
    for label, rows in results.items():
        print("\n%s" % label)
        print("%-36s %8s %10s  %s" % ("", "CPU", "wake-ups/s", "  ".join("%s" % n for n in names)))
        for what, (per, cpu) in rows:
            print("%-36s %7.3f%% %10.1f  %s" % (what, cpu, sum(per.values()),
                                                "  ".join("%*.1f" % (len(n), per.get(n, 0)) for n in names)))
    labels = list(results)
    if len(labels) == 2:
        print("\n%-36s %18s %18s" % ("", labels[0], labels[1]))
        for (what, (a, ca)), (_, (b, cb)) in zip(results[labels[0]], results[labels[1]]):
            print("%-36s %7.3f%% %8.1f/s  %7.3f%% %8.1f/s" % (what, ca, sum(a.values()), cb, sum(b.values())))
    for label, rows in results.items():
        window = dict(rows)["in play, window"][1]
        for what, (_, cpu) in rows:
            if "full screen" in what and window > 0:
                print("%s: %s costs %.2fx the window's CPU" % (label, what[len("in play, full screen, "):],
                                                              cpu / window))
    missed = 0
    for label, rows in results.items():
        print("\n%s: targets" % label)
        for what, value, limit, unit in targets(dict(rows)):
            met = value <= limit
            missed += not met
            print("  %-44s %9.3f%s  <= %g%s  %s" % (what, value, unit, limit, unit, "met" if met else "not met"))
    return missed


def targets(rows):
    """(what, measured, limit, unit) for each target a build is held to."""
    found = []
    for state in ("paused", "minimised"):
        per, cpu = rows[state]
        found.append((state + ", CPU", cpu, 0.05, " %"))
        found.append((state + ", wake-ups a second", sum(per.values()), 5, "/s"))
    per, _ = rows["in play, window"]
    found.append(("in play (window, no keys), wake-ups a second", sum(per.values()), 150, "/s"))
    window = rows["in play, window"][1]
    stretch = rows.get("in play, full screen, Stretch")
    if stretch and window > 0:
        found.append(("full screen Stretch / the window, CPU", stretch[1] / window, 1.5, "x"))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", action="append", required=True, help="a built zarnok (give two to compare)")
    parser.add_argument("--label", action="append", help="a name for each program, in the same order")
    parser.add_argument("--seconds", type=float, default=8.0, help="how long each state is measured")
    args = parser.parse_args()
    labels = args.label or [os.path.relpath(p) for p in args.program]

    def measure(procs, work, display):
        results = {}
        for label, program in zip(labels, args.program):
            log("measuring %s" % label)
            results[label] = run_build(procs, os.path.abspath(program), work, label.replace("/", "_"), display,
                                       args.seconds)
        missed = report(results)
        print("\n%s" % ("Some targets are not met." if missed else "All targets met."))
    return measured_run("zarnok-idle-", measure)


if __name__ == "__main__":
    sys.exit(main())
