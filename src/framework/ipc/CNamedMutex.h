#pragma once
// A mutex with a name, shared by every process of this user: the lock file
// "<runtime folder>velmet-<name>.lock" held with flock. The kernel drops the lock when the
// holder closes the file or dies in any way (a crash, kill -9), so a lock left behind never
// blocks the next start. The file itself stays; only the lock on it counts.
//
// Unlike a Windows mutex, a second CNamedMutex of the same name in the same process does not
// share ownership: each object holds the lock on its own open file.
#include <QString>

class CNamedMutex {
public:
    // Opens (creating when needed, mode 0600) the lock file; does not lock it.
    explicit CNamedMutex(const QString& name);
    ~CNamedMutex();

    CNamedMutex(const CNamedMutex&) = delete;
    CNamedMutex& operator=(const CNamedMutex&) = delete;

    // Takes the lock, waiting up to timeoutMs (0: try once). True when this object holds it,
    // also when it held it already. False when another holder keeps it for the whole wait
    // (HeldElsewhere) or the lock file cannot be used (ErrorString).
    bool Lock(int timeoutMs = 0);
    void Unlock();

    bool IsLocked() const { return m_locked; }
    // The lock file is open, so Lock can work.
    bool IsValid() const { return m_fd >= 0; }
    // The last Lock failed because another holder has it: another instance runs.
    bool HeldElsewhere() const { return m_heldElsewhere; }

    QString Name() const { return m_name; }
    QString LockFilePath() const { return m_path; }
    QString ErrorString() const { return m_error; }

private:
    QString m_name;
    QString m_path;
    QString m_error;
    int m_fd = -1;
    bool m_locked = false;
    bool m_heldElsewhere = false;
};
