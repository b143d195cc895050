#pragma once
// One use of the SANE library. SANE is started when a session begins and stopped when it ends,
// so the backends it loaded for the session are unloaded again and the threads they started
// (device watchers, network browsers) end with it instead of running for the rest of the
// program. SANE is not made to be called from several threads at once: one session runs at a
// time in the process and a second one waits until the first has ended. A session is begun and
// ended on one thread, and never inside another session on the same thread.
#include <QString>
#include <QStringList>

class SaneSession {
public:
    SaneSession();
    ~SaneSession();
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;

    // Whether SANE started.
    bool IsOpen() const { return m_bOpen; }

    // The devices' names and (labels) the texts a user sees for them: maker, model and name.
    // Local only asks the devices on this computer: the network backends' search takes seconds
    // even when there is nothing to find. Empty when the session is not open.
    QStringList Devices(QStringList* labels = nullptr, bool bLocalOnly = false) const;

    // Whether SANE starts on this computer (tried once per process).
    static bool Available();

private:
    bool m_bOpen = false;
};
