/*
 * Follows logind's lock signals and posts each change to a list of windows. The first Register
 * runs Connect, which finds this process's session and subscribes; OnLock and OnUnlock then go
 * through Notify, which first removes dead windows and then posts to the rest. The members have no
 * lock, so calls belong on the user-interface thread.
 */
#include "adapters/session/SessionLockWatch.h"

#include "framework/core/Seam.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <algorithm>

#include <unistd.h>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSessionInterface = QStringLiteral("org.freedesktop.login1.Session");
// A bus that does not answer must not hold up the window being opened.
constexpr int kCallTimeoutMs = 1000;

} // namespace

SessionLockWatch& SessionLockWatch::Instance()
{
    // Allocated and not deleted, so no destructor runs while the program exits.
    static SessionLockWatch* watch = new SessionLockWatch;
    return *watch;
}

bool SessionLockWatch::Connect()
{
    // Checked before m_bTried, so the seam neither uses up the single attempt nor is blocked by an
    // earlier failed one.
    if (Seam<Followed>::Get())
        return true;
    if (m_bTried)
        return m_bConnected;
    // One attempt per process: a failure leaves m_bConnected false and is not repeated for the
    // next window.
    m_bTried = true;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface manager(kService, kManagerPath, kManagerInterface, bus);
    if (!manager.isValid())
        return false;
    manager.setTimeout(kCallTimeoutMs);
    const QDBusReply<QDBusObjectPath> reply = manager.call(QStringLiteral("GetSessionByPID"), uint(getpid()));
    if (!reply.isValid() || reply.value().path().isEmpty())
        return false;
    m_sessionPath = reply.value().path();
    const bool bLock = bus.connect(kService, m_sessionPath, kSessionInterface, QStringLiteral("Lock"), this,
                                   SLOT(OnLock()));
    const bool bUnlock = bus.connect(kService, m_sessionPath, kSessionInterface, QStringLiteral("Unlock"), this,
                                     SLOT(OnUnlock()));
    // Following one signal alone counts as failure: a window must hear of both the lock and its
    // end.
    m_bConnected = bLock && bUnlock;
    return m_bConnected;
}

bool SessionLockWatch::Register(HWND hWnd)
{
    if (!hWnd || !Connect())
        return false;
    // A window registered twice is kept once, so it gets one message per change and one Unregister
    // is enough.
    if (std::find(m_windows.begin(), m_windows.end(), hWnd) == m_windows.end())
        m_windows.push_back(hWnd);
    return true;
}

bool SessionLockWatch::Unregister(HWND hWnd)
{
    const auto it = std::find(m_windows.begin(), m_windows.end(), hWnd);
    if (it == m_windows.end())
        return false;
    m_windows.erase(it);
    return true;
}

void SessionLockWatch::Notify(bool bLocked)
{
    // Windows that went without unregistering are dropped.
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(), [](HWND h) { return !IsWindow(h); }),
                    m_windows.end());
    for (HWND hWnd : m_windows)
        ::PostMessage(hWnd, WM_WTSSESSION_CHANGE, bLocked ? kSessionLocked : kSessionUnlocked, 0);
}

void SessionLockWatch::OnLock()
{
    Notify(true);
}

void SessionLockWatch::OnUnlock()
{
    Notify(false);
}
