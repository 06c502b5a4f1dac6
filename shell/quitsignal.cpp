// SPDX-License-Identifier: MIT
#include "shell/quitsignal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gSignalFds[2] = {-1, -1};
bool gTerminating = false;
QPointer<QObject> gLateBoxCloser;

void OnSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    // Non-blocking: should the byte not fit, one is already waiting.
    [[maybe_unused]] const ssize_t n = ::write(gSignalFds[1], &byte, 1);
    errno = saved;
}

// A box shown after the signal closes within its own loop: closed while it
// is being shown, before its loop runs, it would leave that loop running.
class TLateBoxCloser : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QDialog*>(watched); box && box->isWindow())
                QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
};

void Terminate()
{
    char bytes[16];
    while (::read(gSignalFds[0], bytes, sizeof bytes) > 0) {
    }
    if (gTerminating)
        return;
    gTerminating = true;
    QCoreApplication* app = QCoreApplication::instance();
    gLateBoxCloser = new TLateBoxCloser(app);
    app->installEventFilter(gLateBoxCloser);
    // Unanswered, as the window system's close would leave them.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QDialog*>(window); box && box->isVisible())
            box->reject();
    // Every loop that runs now, the main loop among them; one that has not
    // begun yet is not begun at all (the program asks TerminationRequested).
    QCoreApplication::exit(0);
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
    QObject::connect(watch, &QSocketNotifier::activated, watch, &Terminate);
    struct sigaction action = {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
    return true;
}

bool TerminationRequested() { return gTerminating; }

void ForgetTerminationRequest()
{
    gTerminating = false;
    delete gLateBoxCloser;
}
