#pragma once
// Messages that reach a window from outside the handler running now: posted messages (any
// thread) and messages sent from worker threads.
//
// A worker's SendMessage queues the call for the UI thread and blocks until it has run
// there. The UI thread runs the queue from its event loop (a posted wake-up event, so nested
// loops of modal dialogs and menus run it too) and from every wait of ours: Pump(),
// WaitFor(), the WaitForWorker helpers and Sleep. So a worker that sends a message while the
// UI thread waits for that worker is served, and neither blocks the other. The UI thread must
// not wait for a worker any other way (QThread::wait, std::thread::join).
//
// Posted messages go through the Qt event queue in order, pass PreTranslateMessage like input,
// and are dropped when their window is gone by the time they run.
#include "framework/wnd/WndStructs.h"

#include <functional>
#include <thread>

class QThread;

class SentMessageQueue {
public:
    static SentMessageQueue& Instance();
    static bool IsUiThread();

    // From a worker: runs the message on the UI thread and returns its result (0 when the
    // window is gone or the queue was shut down). On the UI thread it is an ordinary send.
    LRESULT Send(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Any thread. FALSE when there is no application to run it.
    BOOL Post(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    // UI thread: runs every queued sent message; returns how many ran.
    int Pump();
    // UI thread: runs sent messages until done() holds or timeoutMs passed (-1: no limit).
    // done is checked after each batch and whenever Wake() is called. Returns done().
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = -1);
    // Any thread: makes a WaitFor look at its condition again.
    void Wake();
    // Answers every waiting sender with 0; later sends answer 0 at once (program end).
    void Shutdown();
    // Sends queued and not yet run (tests).
    int PendingCount();

private:
    SentMessageQueue();
    struct Impl;
    Impl* m_p;
};

// UI-thread waits that keep the sent-message queue running.
int PumpSentMessages();
// Waits for the thread to finish (it must be started or finished already).
void WaitForWorker(QThread* pThread);
void WaitForWorker(std::thread& thread);
// Waits until done() holds; returns false on timeout.
bool WaitForWorker(const std::function<bool()>& done, int timeoutMs = -1);
