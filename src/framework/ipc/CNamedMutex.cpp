/*
 * Holds an exclusive flock on the lock file of one name. The constructor opens and checks the file
 * without locking it; if that fails, m_fd stays -1 and later Lock calls return false with the
 * constructor's error text still in place. Lock repeats a non-blocking attempt until its deadline,
 * and Unlock or the destructor gives the lock up.
 */
#include "framework/ipc/CNamedMutex.h"

#include "framework/ipc/RuntimeDir.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

void sleepMs(qint64 ms)
{
    struct timespec ts {};
    // 1500 ms becomes 1 s and 500000000 ns, because nanosleep refuses a tv_nsec of a full second
    // or more.
    ts.tv_sec = time_t(ms / 1000);
    ts.tv_nsec = long(ms % 1000) * 1000000L;
    // When a signal interrupts the sleep, nanosleep writes the unslept rest into ts, so the next
    // round sleeps no longer than what was left.
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

} // namespace

CNamedMutex::CNamedMutex(const QString& name) : m_name(name)
{
    m_path = RuntimeDir::PathFor(name, QStringLiteral(".lock"), &m_error);
    if (m_path.isEmpty())
        return;

    // O_NOFOLLOW: a link planted at the lock path is never followed to some other file.
    const QByteArray native = QFile::encodeName(m_path);
    int fd;
    do {
        fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_error = QStringLiteral("cannot open the lock file %1: %2").arg(m_path, systemError(errno));
        return;
    }
    struct stat st {};
    // Checks the open descriptor, not the path, so the file examined is the very one that will be
    // locked, whatever happens to the name meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        m_error = QStringLiteral("refusing the lock file %1: not a regular file of ours").arg(m_path);
        ::close(fd);
        return;
    }
    m_fd = fd;
}

CNamedMutex::~CNamedMutex()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the file also drops the lock
}

bool CNamedMutex::Lock(int timeoutMs)
{
    m_heldElsewhere = false;
    if (m_locked)
        return true;
    if (m_fd < 0)
        return false;

    // Negative timeouts count as 0, since QDeadlineTimer takes -1 as a deadline that never comes.
    const QDeadlineTimer deadline(qMax(timeoutMs, 0));
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_locked = true;
            return true;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            m_error = QStringLiteral("cannot lock %1: %2").arg(m_path, systemError(errno));
            return false;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            m_heldElsewhere = true;
            return false;
        }
        // flock has no timeout of its own, hence the polling. The last step is cut to the time
        // left: a 25 ms wait sleeps about 10, 10 and 5 ms.
        sleepMs(qMin<qint64>(left, 10));
    }
}

void CNamedMutex::Unlock()
{
    if (!m_locked)
        return;
    ::flock(m_fd, LOCK_UN);
    m_locked = false;
}
