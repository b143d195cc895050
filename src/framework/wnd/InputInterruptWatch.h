#pragma once
// Watches the application's input while alive: a key press, a mouse button press or double
// click (in a client or a frame area) or a mouse wheel turn anywhere interrupts. Every event,
// these included, goes on being dispatched while the owner waits, as a message loop that peeks
// for those messages would.
#include <QObject>

class InputInterruptWatch : public QObject {
public:
    InputInterruptWatch();
    ~InputInterruptWatch() override;
    InputInterruptWatch(const InputInterruptWatch&) = delete;
    InputInterruptWatch& operator=(const InputInterruptWatch&) = delete;

    // Dispatches events for nMilliseconds (at least once); true as soon as input interrupted.
    bool Wait(int nMilliseconds);
    bool IsInterrupted() const { return m_bInterrupted; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    bool m_bInterrupted = false;
};
