#pragma once
// Tells windows when the user's session is locked and unlocked: logind's Lock and Unlock signals
// of this process's session on the system bus become WM_WTSSESSION_CHANGE (wParam 7 locked,
// 8 unlocked), posted to every registered window. Without a system bus, logind or a session of
// this process, registering fails quietly and nothing is ever sent.
#include "framework/wnd/HWND.h"

#include <QObject>
#include <QString>

#include <vector>

class SessionLockWatch : public QObject {
    Q_OBJECT
public:
    static constexpr unsigned kSessionLocked = 7;
    static constexpr unsigned kSessionUnlocked = 8;

    // The watch of the user-interface thread.
    static SessionLockWatch& Instance();

    // Starts telling hWnd; false when the session's signals cannot be followed (the window is
    // then not kept).
    bool Register(HWND hWnd);
    // Stops telling hWnd; false when it was not registered.
    bool Unregister(HWND hWnd);
    int RegisteredCount() const { return int(m_windows.size()); }

    // What a Lock (true) or Unlock (false) signal does: posts the change to every registered
    // window. Public for tests, which have no logind to send one.
    void Notify(bool bLocked);
    // The seam standing in for logind: while true the session's signals are taken as followed
    // without looking at the bus (only Notify tells the windows).
    struct Followed { using Value = bool; };

private slots:
    void OnLock();
    void OnUnlock();

private:
    SessionLockWatch() = default;
    // Finds this process's session and follows its two signals, once.
    bool Connect();

    std::vector<HWND> m_windows;
    bool m_bTried = false;
    bool m_bConnected = false;
    QString m_sessionPath;
};
