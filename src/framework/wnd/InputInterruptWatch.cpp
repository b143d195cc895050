/*
 * Watches the whole application for key presses, mouse presses and wheel turns, and offers a wait
 * that such input cuts short. The filter sits on the application object, so it sees events before
 * their receivers while Wait processes them.
 */
#include "framework/wnd/InputInterruptWatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>

InputInterruptWatch::InputInterruptWatch()
{
    if (QCoreApplication* pApp = QCoreApplication::instance())
        pApp->installEventFilter(this);
}

InputInterruptWatch::~InputInterruptWatch()
{
    if (QCoreApplication* pApp = QCoreApplication::instance())
        pApp->removeEventFilter(this);
}

bool InputInterruptWatch::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    switch (pEvent->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::Wheel:
        // The press still reaches its window, as a message loop dispatches it.
        m_bInterrupted = true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(pWatched, pEvent);
}

// Alternates event processing with sleeps of at most 10 ms. The body runs once even for zero or
// negative times, so pending input is still noticed.
bool InputInterruptWatch::Wait(int nMilliseconds)
{
    QDeadlineTimer deadline(qMax(0, nMilliseconds));
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (m_bInterrupted)
            return true;
        const qint64 left = deadline.remainingTime();
        if (left > 0)
            QThread::msleep(quint64(qMin<qint64>(left, 10)));
    } while (!deadline.hasExpired());
    return m_bInterrupted;
}
