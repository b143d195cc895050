#include "framework/menu/IdleUpdate.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <vector>

// The dispatcher says "about to block" before each wait it may do, even when work is still
// queued (the glib dispatcher says it before every iteration). So at that moment a probe
// event of the lowest priority is posted; it arrives after everything already queued, and
// when no other event came in between, the queue was really empty: the handlers run then.
// An application-wide filter sees the events in between. Paint and update requests do not
// count as activity, so handlers that repaint something do not keep the loop running.

namespace {

const QEvent::Type kProbeEvent = QEvent::Type(QEvent::registerEventType());

struct Handler {
    QPointer<QObject> owner;
    std::function<void()> fn;
    bool removed = false;
};

class IdleHook : public QObject {
public:
    std::vector<Handler> handlers;
    bool dirty = true;       // something happened since the last run
    bool running = false;    // the handlers are running (no nested run)
    bool probePosted = false;
    unsigned eventsSinceProbe = 0;
    unsigned runs = 0;

    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (running)
            return false;
        switch (pEvent->type()) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
            break;
        default:
            if (pEvent->type() != kProbeEvent) {
                dirty = true;
                ++eventsSinceProbe;
            }
        }
        return false;
    }

    bool event(QEvent* pEvent) override
    {
        if (pEvent->type() != kProbeEvent)
            return QObject::event(pEvent);
        probePosted = false;
        if (dirty && eventsSinceProbe == 0 && !running)
            Run();
        return true;
    }

    void AboutToBlock()
    {
        if (!dirty || running || probePosted)
            return;
        probePosted = true;
        eventsSinceProbe = 0;
        QCoreApplication::postEvent(this, new QEvent(kProbeEvent), Qt::LowEventPriority);
    }

    void Run()
    {
        if (running)
            return;
        running = true;
        dirty = false;
        struct Reset {
            IdleHook* h;
            ~Reset()
            {
                h->running = false;
                h->Compact();
            }
        } reset{this};
        // Handlers added meanwhile wait for the next run.
        const size_t n = handlers.size();
        for (size_t i = 0; i < n; ++i) {
            if (handlers[i].removed || !handlers[i].owner)
                continue;
            // Copy: the handler may add handlers, which can move the vector.
            const std::function<void()> fn = handlers[i].fn;
            fn();
        }
        ++runs;
    }

    void Compact()
    {
        std::erase_if(handlers, [](const Handler& h) { return h.removed || !h.owner; });
    }
};

QPointer<IdleHook> g_hook;

} // namespace

void IdleUpdate::Install()
{
    if (g_hook)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread());
    if (!dispatcher)
        return;
    auto* hook = new IdleHook;
    hook->setParent(app);
    app->installEventFilter(hook);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, hook, [hook] { hook->AboutToBlock(); });
    g_hook = hook;
}

void IdleUpdate::AddHandler(QObject* owner, std::function<void()> fn)
{
    if (!owner || !fn)
        return;
    Install();
    if (!g_hook)
        return;
    g_hook->handlers.push_back(Handler{owner, std::move(fn)});
}

void IdleUpdate::RemoveHandlers(QObject* owner)
{
    if (!g_hook || !owner)
        return;
    for (Handler& h : g_hook->handlers) {
        if (h.owner == owner)
            h.removed = true;
    }
    if (!g_hook->running)
        g_hook->Compact();
}

void IdleUpdate::RunHandlers()
{
    if (g_hook)
        g_hook->Run();
}

unsigned IdleUpdate::RunCount() { return g_hook ? g_hook->runs : 0; }
