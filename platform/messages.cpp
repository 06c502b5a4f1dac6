#include "platform/messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <mutex>
#include <unordered_map>

namespace {

QEvent::Type MessageEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

class TMessageEvent final : public QEvent {
public:
    explicit TMessageEvent(const TMessage& message) : QEvent(MessageEventType()), Message(message) {}
    TMessage Message;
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
    TUtilityWindow(HWND handle, TWndMethod method) : Handle(handle), Method(std::move(method)) {}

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
            if (posted)
                message = static_cast<TMessageEvent*>(e)->Message;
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
    QCoreApplication::postEvent(it->second, new TMessageEvent(TMessage{Msg, WParam, LParam, 0}));
    return true;
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}
