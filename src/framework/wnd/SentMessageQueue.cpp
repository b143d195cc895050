/*
 * Carries window messages to the UI thread by two routes. Send puts a pointer to a request on a
 * mutex-guarded queue and blocks until Pump has run it; a poster object living on the UI thread
 * starts Pump from the event loop, and WaitFor starts it while the UI thread is waiting. Post
 * wraps the message in a Qt event for that same poster, which translates and dispatches it without
 * anyone waiting for a result. One mutex guards the queue, the wake flags and the answers in the
 * requests, and handlers run with it released so that they can send or pump again.
 */
#include "framework/wnd/SentMessageQueue.h"

#include "framework/wnd/CWnd.h"
#include "framework/wnd/DispatchFrame.h"
#include "framework/wnd/MessageTranslator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

const QEvent::Type kWakeEvent = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kPostedEvent = QEvent::Type(QEvent::registerEventType());

// Holds its own copy of the four message arguments, since the caller of Post has usually moved on
// when the event is delivered. Qt owns the event once posted and deletes it after delivery.
class PostedMessageEvent : public QEvent {
public:
    PostedMessageEvent(HWND h, UINT m, WPARAM w, LPARAM l) : QEvent(kPostedEvent), hWnd(h), message(m), wParam(w), lParam(l) {}
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Held while an event for the poster is made and posted, and taken by the poster before it
// reads one: Qt's own queue locking is invisible to ThreadSanitizer, and this makes a worker's
// writes into the event visibly happen before the UI thread reads them.
std::mutex& PostMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

struct SentMessageQueue::Impl {
    // Lives on the stack of the blocked sender, and the queue holds a bare pointer to it. That
    // works because Send does not leave its frame before done is set, and done is set under the
    // mutex.
    struct Request {
        HWND hWnd;
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        LRESULT result = 0;
        bool done = false;
    };

    // Lives on the UI thread and receives the wake-ups and the posted messages.
    class Poster : public QObject {
    protected:
        bool event(QEvent* e) override
        {
            { std::lock_guard lock(PostMutex()); }
            if (e->type() == kWakeEvent) {
                SentMessageQueue::Instance().Pump();
                return true;
            }
            if (e->type() == kPostedEvent) {
                auto* pe = static_cast<PostedMessageEvent*>(e);
                MSG msg;
                msg.hwnd = pe->hWnd;
                msg.message = pe->message;
                msg.wParam = pe->wParam;
                msg.lParam = pe->lParam;
                if (msg.hwnd && !CWnd::FromHandle(msg.hwnd))
                    return true; // the window is gone
                // True means the message was used up during translation, so the window procedure
                // does not see it.
                if (MessageTranslator::PreTranslate(msg))
                    return true;
                // The handle is looked up again because translation runs other code, which may
                // have destroyed the window since the check above.
                if (CWnd* p = CWnd::FromHandle(msg.hwnd))
                    DispatchFrame::Run(p, msg);
                return true;
            }
            return QObject::event(e);
        }
    };

    std::mutex mutex;
    std::condition_variable wakeCv; // the UI thread waits here
    std::condition_variable doneCv; // senders wait here
    std::deque<Request*> queue;
    // Grows with each queued send and each Wake, so WaitFor can tell from a changed number that
    // something happened since it last looked.
    std::uint64_t wakeSeq = 0;
    // True from the send that posts a wake-up event until the next Pump, so a burst of sends
    // shares one event.
    bool wakePosted = false;
    bool shutdown = false;
    Poster* poster = nullptr;
    std::mutex posterMutex;
    // Our posts go in one at a time: Qt's queue has a lock of its own, but one that thread
    // checkers cannot see.

    // make() builds the event under the post lock.
    template <class Make> void post(Make make, int priority = Qt::NormalEventPriority)
    {
        std::lock_guard lock(PostMutex());
        QCoreApplication::postEvent(poster, make(), priority);
    }

    // Creates the poster on first use, from whichever thread comes first; posterMutex keeps two
    // threads from making two. Without an application there is no event loop to deliver to, so the
    // result is null and a later call tries again.
    Poster* getPoster()
    {
        std::lock_guard lock(posterMutex);
        if (!poster && QCoreApplication::instance()) {
            poster = new Poster;
            // Qt delivers events in the thread an object belongs to, and a new object belongs to
            // its creator. A poster made by a worker must therefore be handed to the UI thread,
            // and only the thread that owns it may do so.
            if (poster->thread() != QCoreApplication::instance()->thread())
                poster->moveToThread(QCoreApplication::instance()->thread());
        }
        return poster;
    }
};

SentMessageQueue::SentMessageQueue() : m_p(new Impl) {}

SentMessageQueue& SentMessageQueue::Instance()
{
    static SentMessageQueue* queue = new SentMessageQueue; // lives as long as the program
    return *queue;
}

bool SentMessageQueue::IsUiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

LRESULT SentMessageQueue::Send(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsUiThread()) {
        CWnd* p = CWnd::FromHandle(hWnd);
        return p ? p->SendMessage(message, wParam, lParam) : 0;
    }
    Impl::Poster* poster = m_p->getPoster();
    if (!poster)
        return 0;
    Impl::Request r;
    r.hWnd = hWnd;
    r.message = message;
    r.wParam = wParam;
    r.lParam = lParam;
    bool post = false;
    {
        // The shutdown test and the push share one lock, so a request is either refused here or is
        // in the queue for Pump or Shutdown to answer. None can slip in between and wait forever.
        std::lock_guard lock(m_p->mutex);
        if (m_p->shutdown)
            return 0;
        m_p->queue.push_back(&r);
        ++m_p->wakeSeq;
        post = !m_p->wakePosted;
        m_p->wakePosted = true;
    }
    // Two wake-ups are needed: the condition variable reaches a UI thread blocked in WaitFor, the
    // posted event one that sits in its event loop.
    m_p->wakeCv.notify_all();
    if (post)
        m_p->post([] { return new QEvent(kWakeEvent); }, Qt::HighEventPriority);
    std::unique_lock lock(m_p->mutex);
    m_p->doneCv.wait(lock, [&] { return r.done; });
    return r.result;
}

BOOL SentMessageQueue::Post(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Impl::Poster* poster = m_p->getPoster();
    if (!poster)
        return FALSE;
    m_p->post([&] { return new PostedMessageEvent(hWnd, message, wParam, lParam); });
    return TRUE;
}

int SentMessageQueue::Pump()
{
    Q_ASSERT(IsUiThread());
    int n = 0;
    {
        // The flag is cleared before the queue is drained. A send that arrives after the last
        // empty check then posts a fresh event; clearing it afterwards could leave that request
        // queued with no wake-up.
        std::lock_guard lock(m_p->mutex);
        m_p->wakePosted = false;
    }
    for (;;) {
        Impl::Request* r = nullptr;
        {
            std::lock_guard lock(m_p->mutex);
            if (m_p->queue.empty())
                break;
            r = m_p->queue.front();
            // Taken off before it runs, so a nested Pump started by the handler goes on with the
            // next request and does not repeat this one.
            m_p->queue.pop_front();
        }
        LRESULT result = 0;
        if (CWnd* p = CWnd::FromHandle(r->hWnd))
            result = p->SendMessage(r->message, r->wParam, r->lParam);
        {
            // Once done is set and the lock released, the sender may return and its request
            // vanish, so r must not be touched after this block.
            std::lock_guard lock(m_p->mutex);
            r->result = result;
            r->done = true;
        }
        m_p->doneCv.notify_all();
        ++n;
    }
    return n;
}

bool SentMessageQueue::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    Q_ASSERT(IsUiThread());
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        // Read before pumping and testing done(). A Wake that comes after the test but before the
        // wait changes wakeSeq, so the wait ends at once and the signal is not lost.
        std::uint64_t seq;
        {
            std::lock_guard lock(m_p->mutex);
            seq = m_p->wakeSeq;
        }
        Pump();
        if (done())
            return true;
        auto slice = std::chrono::milliseconds(20); // a condition nobody wakes us for is still seen
        if (timeoutMs >= 0) {
            const auto now = Clock::now();
            if (now >= deadline)
                return done();
            // The cast drops fractions, so one millisecond is added: with 0.4 ms left the slice is
            // 1 ms and not 0, which would spin. With 7.6 ms left it is 8 ms, and with 50 ms left
            // the 20 ms cap holds.
            slice = std::min(slice, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                                        std::chrono::milliseconds(1));
        }
        std::unique_lock lock(m_p->mutex);
        m_p->wakeCv.wait_for(lock, slice,
                             [&] { return m_p->wakeSeq != seq || !m_p->queue.empty() || m_p->shutdown; });
    }
}

void SentMessageQueue::Wake()
{
    {
        std::lock_guard lock(m_p->mutex);
        ++m_p->wakeSeq;
    }
    m_p->wakeCv.notify_all();
}

void SentMessageQueue::Shutdown()
{
    {
        std::lock_guard lock(m_p->mutex);
        m_p->shutdown = true;
        // Covers requests still in the queue. One that Pump has already taken off gets the real
        // result of its handler.
        for (Impl::Request* r : m_p->queue) {
            r->result = 0;
            r->done = true;
        }
        m_p->queue.clear();
    }
    m_p->doneCv.notify_all();
    m_p->wakeCv.notify_all();
}

int SentMessageQueue::PendingCount()
{
    std::lock_guard lock(m_p->mutex);
    return int(m_p->queue.size());
}

int PumpSentMessages() { return SentMessageQueue::Instance().Pump(); }

void WaitForWorker(QThread* pThread)
{
    if (!pThread || (!pThread->isRunning() && !pThread->isFinished()))
        return;
    std::atomic<bool> finished{false};
    // The direct connection runs the lambda in the finishing thread, since the UI thread is
    // blocked and would not process a queued call. The isFinished() test below covers a thread
    // that ended before the connection was made.
    const auto connection = QObject::connect(
        pThread, &QThread::finished, pThread,
        [&finished] {
            finished = true;
            SentMessageQueue::Instance().Wake();
        },
        Qt::DirectConnection);
    SentMessageQueue::Instance().WaitFor([&] { return finished.load() || pThread->isFinished(); });
    QObject::disconnect(connection);
    pThread->wait(); // returns at once: the thread has finished its work
}

void WaitForWorker(std::thread& thread)
{
    if (!thread.joinable())
        return;
    std::atomic<bool> joined{false};
    // A helper thread does the blocking join, which leaves the UI thread free to serve messages
    // the worker sends before it ends. On return the caller's thread object is no longer joinable.
    std::thread joiner([&] {
        thread.join();
        joined = true;
        SentMessageQueue::Instance().Wake();
    });
    SentMessageQueue::Instance().WaitFor([&] { return joined.load(); });
    joiner.join(); // it has finished: joined is set just before it returns
}

bool WaitForWorker(const std::function<bool()>& done, int timeoutMs)
{
    return SentMessageQueue::Instance().WaitFor(done, timeoutMs);
}
