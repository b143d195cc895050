// Messages sent from worker threads: each runs on the UI thread while the worker waits, and a
// UI thread that waits for the worker keeps serving them, so neither blocks the other.
#include "WndTestSupport.h"

#include "framework/wnd/SentMessageQueue.h"
#include "framework/wnd/WinApi.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace wndtest;
namespace win = velmet::test::win;

namespace {

constexpr UINT WM_WORK = WM_USER + 100;

// Counts the messages it handles and answers wParam * 2; checks it runs on the UI thread.
class Receiver : public CWnd {
public:
    int handled = 0; // UI thread only
    bool offThread = false;

protected:
    LRESULT OnWork(WPARAM wParam, LPARAM)
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offThread = true;
        ++handled;
        return LRESULT(wParam * 2);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Receiver, CWnd)
    ON_MESSAGE(WM_WORK, &Receiver::OnWork)
END_MESSAGE_MAP()

struct Window {
    Receiver w;
    Window() { w.CreateEx(0, nullptr, nullptr, WS_POPUP, 0, 0, 10, 10, HWND(), 0); }
};

TEST(SentMessageThread, WorkerSendIsServedWhileTheUiThreadWaitsForTheWorker)
{
    Window win;
    const HWND h = win.w.m_hWnd;
    std::atomic<LRESULT> answer{0};
    std::thread worker([&] { answer = SendMessage(h, WM_WORK, 21, 0); });
    WaitForWorker(worker); // would deadlock with a plain join
    EXPECT_FALSE(worker.joinable());
    EXPECT_EQ(answer.load(), 42);
    EXPECT_EQ(win.w.handled, 1);
    EXPECT_FALSE(win.w.offThread);
}

// Not named for the ThreadSanitizer run: destroying a finished QThread trips ThreadSanitizer inside Qt's own
// wait condition (Qt's mutexes are invisible to it); the races of our queue are covered by
// the std::thread cases.
TEST(SentMessageQueue, QtWorkerThroughTheCWndMember)
{
    Window win;
    std::atomic<LRESULT> answer{0};
    QThread* worker = QThread::create([&] { answer = win.w.SendMessage(WM_WORK, 5, 0); });
    worker->start();
    WaitForWorker(worker);
    EXPECT_TRUE(worker->isFinished());
    EXPECT_EQ(answer.load(), 10);
    delete worker;
}

TEST(SentMessageThread, ManyWorkersAllGetTheirAnswers)
{
    Window win;
    const HWND h = win.w.m_hWnd;
    constexpr int kWorkers = 4;
    constexpr int kEach = 50;
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kWorkers; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const WPARAM v = WPARAM(t * 1000 + i);
                if (SendMessage(h, WM_WORK, v, 0) != LRESULT(v * 2))
                    ++wrong;
                if (i % 10 == 0)
                    PostMessage(h, WM_WORK, v, 0); // posted ones are served by the event loop
            }
        });
    }
    for (std::thread& t : workers)
        WaitForWorker(t);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(win.w.handled, kWorkers * kEach);
    win::settle();
    EXPECT_EQ(win.w.handled, kWorkers * kEach + kWorkers * (kEach / 10));
    EXPECT_FALSE(win.w.offThread);
}

TEST(SentMessageThread, SendToAWindowThatIsGoneAnswersZero)
{
    HWND h;
    {
        Window win;
        h = win.w.m_hWnd;
    }
    std::atomic<LRESULT> answer{-1};
    std::thread worker([&] { answer = SendMessage(h, WM_WORK, 3, 0); });
    WaitForWorker(worker);
    EXPECT_EQ(answer.load(), 0);
}

TEST(SentMessageThread, SleepAndConditionWaitsKeepServing)
{
    Window win;
    const HWND h = win.w.m_hWnd;
    std::atomic<bool> sent{false};
    std::thread worker([&] {
        SendMessage(h, WM_WORK, 1, 0);
        sent = true;
        SentMessageQueue::Instance().Wake();
    });
    EXPECT_TRUE(WaitForWorker([&] { return sent.load(); }, 10000));
    WaitForWorker(worker);
    EXPECT_EQ(win.w.handled, 1);

    std::atomic<bool> done{false};
    std::thread second([&] {
        SendMessage(h, WM_WORK, 2, 0);
        done = true;
    });
    while (!done.load())
        Sleep(5); // a UI-thread sleep serves the worker too
    WaitForWorker(second);
    EXPECT_EQ(win.w.handled, 2);
}

TEST(SentMessageThread, HandlerThatWaitsForASecondWorkerServesItsMessage)
{
    // A worker's message is handled on the UI thread by code that starts a second worker and
    // waits for it; the second worker's message is served inside that wait.
    Window target;
    const HWND h = target.w.m_hWnd;
    LogWnd outer;
    ASSERT_TRUE(outer.CreateTop(CRect(0, 0, 10, 10), nullptr, WS_POPUP));
    outer.hook = [&](UINT m, WPARAM, LPARAM, LRESULT* pResult) {
        if (m != WM_WORK)
            return false;
        std::atomic<LRESULT> inner{0};
        std::thread second([&] { inner = SendMessage(h, WM_WORK, 8, 0); });
        WaitForWorker(second);
        *pResult = inner.load() + 1;
        return true;
    };
    std::atomic<LRESULT> answer{0};
    std::thread first([&] { answer = SendMessage(outer.m_hWnd, WM_WORK, 0, 0); });
    WaitForWorker(first);
    EXPECT_EQ(answer.load(), 17);
    EXPECT_EQ(target.w.handled, 1);
}

} // namespace
