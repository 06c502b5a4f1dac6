#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Zarnok started on a German desktop (LANG=de_DE.UTF-8) speaks German: the
About box, the first wave's box over the main window and, once it is
answered, the main window's caption for the wave; Qt's own button of the
box says OK in German too where Qt's translations are installed. Started on
an English one, the same windows keep the designed English texts."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play_game as pg  # noqa: E402
from play_game import Deadline, Failure, log  # noqa: E402

LANGUAGES = (
    ("de_DE.UTF-8", "Über Glintwork", "Zarnok - Velmora Edition - Welle "),
    ("C.UTF-8", pg.ABOUT_CAPTION, pg.WAVE_CAPTION),
)


def run(args):
    deadline = Deadline(args.timeout)
    procs = pg.Processes()
    work = tempfile.mkdtemp(prefix="zarnok-e2e-german-")
    try:
        display = pg.start_xserver(procs, work, deadline)
        for lang, about, wave in LANGUAGES:
            home = os.path.join(work, lang)
            for sub in ("config", "data", "runtime"):
                os.makedirs(os.path.join(home, sub), mode=0o700)
            env = {k: v for k, v in os.environ.items()
                   if not k.startswith(("QT_", "LC_")) and k not in ("WAYLAND_DISPLAY", "XAUTHORITY", "LANGUAGE")}
            env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", LANG=lang, XDG_SESSION_TYPE="x11",
                       XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
                       XDG_RUNTIME_DIR=os.path.join(home, "runtime"))
            program = procs.start("zarnok (%s)" % lang, [args.program], cwd=home, env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            screen = pg.Screen(env, program, work)
            pg.answer_about(screen, deadline, caption=about)
            pg.answer_first_wave(screen, deadline, wave_caption=wave)
            log("%s: the About box %r, the first wave's box, the caption %r" % (lang, about, wave + "1"))
            program.terminate()
            program.wait(30)
        log("PASSED")
        return 0
    except Failure as failure:
        print("FAILED: %s" % failure, flush=True)
        return 1
    finally:
        procs.stop_all()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(pg.main_of(run, pg.argument_parser(__doc__, 120)))
