/*
 * Prepares libgsf on first use and supplies the mutex that callers lock around their work with it.
 * Ensure does not take that mutex itself, so it can be called with the lock held, as the reader's
 * deleter does.
 */
#include "framework/storage/GsfRuntime.h"

#include "framework/except/COleException.h"
#include "framework/storage/GsfLibrary.h"
#include "framework/storage/StorageErrors.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcGsf, "velmet.storage.gsf", QtWarningMsg)

void forwardLog(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    // The level is a set of bits that may include the fatal and recursion flags, so it is tested
    // bit by bit, most severe first.
    const char* kind = (level & G_LOG_LEVEL_ERROR)        ? "error"
        : (level & G_LOG_LEVEL_CRITICAL)                  ? "critical"
        : (level & G_LOG_LEVEL_WARNING)                   ? "warning"
        : (level & (G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO)) ? "message"
                                                          : "debug";
    qCDebug(lcGsf, "%s %s: %s", domain ? domain : "", kind, message ? message : "");
}

} // namespace

const GsfLibrary& GsfRuntime::Ensure()
{
    static const GsfLibrary* const gsf = [] {
        const GsfLibrary* library = GsfLibrary::Get();
        if (library) {
            // The handlers go in before init(), so messages logged during initialisation are
            // forwarded too.
            const auto levels = GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
            for (const char* domain : {"libgsf", "libgsf:msole"})
                library->logSetHandler(domain, levels, forwardLog, nullptr);
            library->init();
        }
        return library;
    }();
    // A failed load leaves null in the static, so each later call throws again without another
    // attempt.
    if (!gsf)
        throw COleException(STG_E_UNKNOWN);
    return *gsf;
}

std::mutex& GsfRuntime::Mutex()
{
    static std::mutex mutex;
    return mutex;
}
