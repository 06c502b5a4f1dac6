// SPDX-License-Identifier: MIT
// Termination signals (SIGTERM at logout, SIGHUP when the terminal goes,
// SIGINT from ^C) end the program the ordinary way, through the end of its
// message loop, so that what the program does after the loop (saving the
// gallery) still happens.
//
// A signal handler may do next to nothing safely, so it only writes a byte
// to a socket pair; the application's event loop watches the other end and
// leaves every running loop, nested ones for modal boxes included. Nothing
// is asked of the player on the way out.
//
// Ownership: the socket pair lives for the whole process; the notifier that
// watches it is a child of the application object.
#pragma once

class QCoreApplication;

// Installs the handlers and the watch on App. False (and nothing installed)
// when the socket pair cannot be made.
bool QuitOnTerminationSignals(QCoreApplication& App);
