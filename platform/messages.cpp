// SPDX-License-Identifier: MIT
#include "platform/messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

QEvent::Type MessageEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Messages posted to windows of the application's thread and not yet taken
// by their window, so that a pump can tell cheaply whether it has work.
std::atomic<int> Undelivered{0};

class TMessageEvent final : public QEvent {
public:
    TMessageEvent(const TMessage& message, bool counted)
        : QEvent(MessageEventType()), Message(message), Counted(counted)
    {
        if (Counted)
            Undelivered.fetch_add(1, std::memory_order_relaxed);
    }
    // Dropped without delivery (the window went, or the application ended).
    ~TMessageEvent() override { Taken(); }

    // Called as the window takes the message: from then on it is no longer
    // waiting, even while the window's method runs a frame that pumps.
    void Taken()
    {
        if (Counted) {
            Counted = false;
            Undelivered.fetch_sub(1, std::memory_order_relaxed);
        }
    }

    TMessage Message;

private:
    bool Counted;
};

class TUtilityWindow;

// Every live window by handle. The lock is held while a message is posted, so
// a window cannot be torn down between the look-up and the post: once
// DeallocateHWnd has taken the handle out, no new event can name the object.
struct TRegistry {
    std::mutex Lock;
    std::unordered_map<HWND, TUtilityWindow*> Windows;
    HWND Last = 0;
};

// Never destroyed: a timer thread may still post while the process exits.
TRegistry& Registry()
{
    static TRegistry* registry = new TRegistry;
    return *registry;
}

class TUtilityWindow final : public QObject {
public:
    TUtilityWindow(HWND handle, TWndMethod method)
        : Handle(handle), Method(std::move(method)), OnMainThread(IsApplicationThread())
    {
    }

    bool event(QEvent* e) override
    {
        TMessage message;
        bool posted;
        {
            // A message event was made by the posting thread under this lock;
            // taking it before the first look is what orders those writes
            // before our reads.
            std::lock_guard guard(Registry().Lock);
            posted = e->type() == MessageEventType();
            if (posted) {
                auto* m = static_cast<TMessageEvent*>(e);
                message = m->Message;
                m->Taken();
            }
        }
        if (!posted)
            return QObject::event(e);
        if (Dead)
            return true;
        ++Dispatching;
        Method(message);
        --Dispatching;
        return true;
    }

    const HWND Handle;
    TWndMethod Method;
    int Dispatching = 0;
    bool Dead = false;
    // Only these count as waiting work for the application's pump; a window
    // of another thread is that thread's business.
    const bool OnMainThread;

private:
    static bool IsApplicationThread()
    {
        const QCoreApplication* app = QCoreApplication::instance();
        return app && app->thread() == QThread::currentThread();
    }
};

} // namespace

HWND AllocateHWnd(TWndMethod Method)
{
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    HWND handle = r.Last;
    do
        ++handle;
    while (handle == 0 || r.Windows.count(handle) != 0);
    r.Last = handle;
    r.Windows.emplace(handle, new TUtilityWindow(handle, std::move(Method)));
    return handle;
}

void DeallocateHWnd(HWND Wnd)
{
    TRegistry& r = Registry();
    TUtilityWindow* window = nullptr;
    {
        std::lock_guard guard(r.Lock);
        const auto it = r.Windows.find(Wnd);
        if (it == r.Windows.end())
            return;
        window = it->second;
        r.Windows.erase(it);
    }
    // No thread can post to it any more; drop what is already queued.
    QCoreApplication::removePostedEvents(window, MessageEventType());
    window->Dead = true;
    if (window->Dispatching > 0)
        window->deleteLater(); // its method is still on the stack
    else
        delete window;
}

bool IsWindow(HWND Wnd)
{
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    return r.Windows.count(Wnd) != 0;
}

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    const auto it = r.Windows.find(Wnd);
    if (it == r.Windows.end())
        return false;
    QCoreApplication::postEvent(it->second,
                                new TMessageEvent(TMessage{Msg, WParam, LParam, 0}, it->second->OnMainThread));
    return true;
}

int PendingMessages()
{
    return Undelivered.load(std::memory_order_relaxed);
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}
