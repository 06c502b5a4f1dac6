// SPDX-License-Identifier: MIT
#include "shell/quitsignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gSignalFds[2] = {-1, -1};

void OnSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    // Non-blocking: should the byte not fit, one is already waiting.
    [[maybe_unused]] const ssize_t n = ::write(gSignalFds[1], &byte, 1);
    errno = saved;
}

} // namespace

bool QuitOnTerminationSignals(QCoreApplication& App)
{
    if (gSignalFds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, gSignalFds) != 0)
        return false;
    const QString name = QStringLiteral("zarnok-termination-signals");
    if (App.findChild<QSocketNotifier*>(name, Qt::FindDirectChildrenOnly))
        return true;
    auto* watch = new QSocketNotifier(gSignalFds[0], QSocketNotifier::Read, &App);
    watch->setObjectName(name);
    QObject::connect(watch, &QSocketNotifier::activated, watch, [] {
        char bytes[16];
        while (::read(gSignalFds[0], bytes, sizeof bytes) > 0) {
        }
        // exit() rather than quit(): quit() may first ask the windows to
        // close, and a window mid-game would put a question to a player who
        // has already gone. exit() ends only the loops running now; the
        // second, posted one ends the main loop should it not have begun
        // (a signal while the About box is up).
        QCoreApplication::exit(0);
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    });
    struct sigaction action = {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
    return true;
}
