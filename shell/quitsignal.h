// SPDX-License-Identifier: MIT
// Termination signals (SIGTERM at logout, SIGHUP when the terminal goes,
// SIGINT from ^C) end the program the ordinary way, through the end of its
// message loop, so that what the program does after the loop (keeping the
// game in play, saving the gallery) still happens.
//
// A signal handler may do next to nothing safely, so it only writes a byte
// to a socket pair; the application's event loop watches the other end.
// From then on nobody is there to answer: every box up is closed unanswered
// (and every loop left, nested ones for modal boxes included), and a box
// shown later closes as it opens. Code that would ask the player something
// on the way out asks TerminationRequested() first and takes the answer a
// player who has gone would give.
//
// Ownership: the socket pair lives for the whole process; the notifier that
// watches it and the filter that closes later boxes are children of the
// application object.
#pragma once

class QCoreApplication;

// Installs the handlers and the watch on App. False (and nothing installed)
// when the socket pair cannot be made.
bool QuitOnTerminationSignals(QCoreApplication& App);

// True once a termination signal has reached the event loop: the program is
// on its way out and no box may wait for an answer.
bool TerminationRequested();

// Back to before the signal, for tests that run the program more than once
// in one process.
void ForgetTerminationRequest();
