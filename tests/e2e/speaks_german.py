#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Zarnok started on a German desktop (LANG=de_DE.UTF-8) speaks German: the
About box, the first wave's box over the main window and, once it is
answered, the main window's caption for the wave; Qt's own button of the
box says OK in German too where Qt's translations are installed; the line
on the terminal that says the game plays silent is German too. Started on an
English one, the same windows and line keep the designed English texts."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play_game as pg  # noqa: E402
from play_game import Deadline, Failure, log  # noqa: E402

LANGUAGES = (
    ("de_DE.UTF-8", "Über Glintwork", "Zarnok - Velmora Edition - Welle ", "zarnok: kein Ton ("),
    ("C.UTF-8", pg.ABOUT_CAPTION, pg.WAVE_CAPTION, "zarnok: no sound ("),
)


def run(args):
    deadline = Deadline(args.timeout)
    procs = pg.Processes()
    work = tempfile.mkdtemp(prefix="zarnok-e2e-german-")
    try:
        display = pg.start_xserver(procs, work, deadline)
        for lang, about, wave, silent in LANGUAGES:
            home = os.path.join(work, lang)
            # A driver no machine has: the game says it plays silent.
            env = pg.desktop_env(display, lang, SDL_AUDIODRIVER="zarnok-none", **pg.own_folders(home))
            errors = os.path.join(home, "stderr")
            with open(errors, "wb") as stderr:
                program = procs.start("zarnok (%s)" % lang, [args.program], cwd=home, env=env,
                                      stdout=subprocess.DEVNULL, stderr=stderr)
            screen = pg.Screen(env, program, work)
            pg.answer_about(screen, deadline, caption=about)
            pg.answer_first_wave(screen, deadline, wave_caption=wave)
            program.terminate()
            program.wait(30)
            with open(errors, encoding="utf-8", errors="replace") as f:
                said = [line for line in f.read().splitlines() if "zarnok: " in line]
            if not any(line.startswith(silent) for line in said):
                raise Failure("%s: no line starting %r on the terminal, only %r" % (lang, silent, said))
            log("%s: the About box %r, the first wave's box, the caption %r, %r" % (lang, about, wave + "1", silent))
        log("PASSED")
        return 0
    except Failure as failure:
        return pg.failed(failure)
    finally:
        pg.clean_up(procs, work)


if __name__ == "__main__":
    sys.exit(pg.main_of(run, pg.argument_parser(__doc__, 120)))
