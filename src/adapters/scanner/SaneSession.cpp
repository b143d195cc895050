/*
 * Brackets the use of SANE between init and exit under one process-wide mutex. The constructor
 * locks before it touches the library and the destructor unlocks last, even when SANE did not
 * start; exit runs only after a successful init.
 */
#include "adapters/scanner/SaneSession.h"

#include "adapters/scanner/SaneLibrary.h"

#include <mutex>

namespace {

// Held for the whole of a session.
std::mutex g_sessionMutex;

} // namespace

SaneSession::SaneSession()
{
    g_sessionMutex.lock();
    SANE_Int version = 0;
    const SaneLibrary* sane = SaneLibrary::Get();
    m_bOpen = sane && sane->init(&version, nullptr) == SANE_STATUS_GOOD;
}

SaneSession::~SaneSession()
{
    if (m_bOpen)
        SaneLibrary::Get()->exit();
    g_sessionMutex.unlock();
}

QStringList SaneSession::Devices(QStringList* labels, bool bLocalOnly) const
{
    QStringList names;
    if (!m_bOpen)
        return names;
    const SANE_Device** devices = nullptr;
    const SANE_Bool local = bLocalOnly ? SANE_TRUE : SANE_FALSE;
    if (SaneLibrary::Get()->getDevices(&devices, local) != SANE_STATUS_GOOD || !devices)
        return names;
    for (int i = 0; devices[i]; ++i) {
        const SANE_Device* d = devices[i];
        // Skipped before either list grows, so names and labels stay in step.
        if (!d->name)
            continue;
        names << QString::fromUtf8(d->name);
        if (labels) {
            // Vendor "V", model "M1" and name "x:1" give "V M1 (x:1)"; with neither vendor nor
            // model the name stands alone.
            const QString model = (QString::fromUtf8(d->vendor ? d->vendor : "") + QLatin1Char(' ')
                                   + QString::fromUtf8(d->model ? d->model : ""))
                                      .trimmed();
            *labels << (model.isEmpty() ? names.back() : model + QStringLiteral(" (") + names.back() + QLatin1Char(')'));
        }
    }
    return names;
}

bool SaneSession::Available()
{
    // The trial session takes the mutex on the first call only.
    static const bool bAvailable = [] {
        const SaneSession session;
        return session.IsOpen();
    }();
    return bAvailable;
}
