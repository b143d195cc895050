#pragma once
// Listens once, for the process's lifetime, to logind's Lock and Unlock signals of this
// process's session and hands them to SessionWatch.
#include <QObject>

class LogindListener : public QObject {
    Q_OBJECT
public:
    static LogindListener& Instance();
    // Connects to the session's signals the first time; false when there is no system bus or
    // no logind session.
    bool Listen();

private slots:
    void OnLock();
    void OnUnlock();

private:
    bool m_bTried = false;
    bool m_bListening = false;
};
