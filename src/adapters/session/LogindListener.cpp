/*
 * Connects the Lock and Unlock signals of this process's logind session to SessionWatch::Notify.
 * Listen asks the manager for the session's object path by process id, then subscribes to both
 * signals on that path; afterwards the slots forward a code for each signal.
 */
#include "adapters/session/LogindListener.h"

#include "adapters/session/SessionWatch.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <unistd.h>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kSessionInterface = QStringLiteral("org.freedesktop.login1.Session");

} // namespace

LogindListener& LogindListener::Instance()
{
    static LogindListener listener;
    return listener;
}

bool LogindListener::Listen()
{
    if (m_bTried)
        return m_bListening;
    // Set before the first attempt, so a failure is remembered too and later calls return false
    // without asking the bus again.
    m_bTried = true;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface manager(kService, QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), bus);
    manager.setTimeout(2000);
    // The quint32 cast matters: D-Bus matches argument types, and this method takes an unsigned
    // 32-bit id.
    const QDBusReply<QDBusObjectPath> session = manager.call(QStringLiteral("GetSessionByPID"), quint32(getpid()));
    if (!session.isValid())
        return false;
    const QString path = session.value().path();
    m_bListening = bus.connect(kService, path, kSessionInterface, QStringLiteral("Lock"), this, SLOT(OnLock())) &&
                   bus.connect(kService, path, kSessionInterface, QStringLiteral("Unlock"), this, SLOT(OnUnlock()));
    return m_bListening;
}

void LogindListener::OnLock() { SessionWatch::Notify(SessionWatch::kSessionLock); }

void LogindListener::OnUnlock() { SessionWatch::Notify(SessionWatch::kSessionUnlock); }
