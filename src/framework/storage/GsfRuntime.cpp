#include "framework/storage/GsfRuntime.h"

#include <QLoggingCategory>

#include <gsf/gsf-utils.h>
#include <glib.h>


namespace {

Q_LOGGING_CATEGORY(lcGsf, "velmet.storage.gsf", QtWarningMsg)

void forwardLog(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    const char* kind = (level & G_LOG_LEVEL_ERROR)        ? "error"
        : (level & G_LOG_LEVEL_CRITICAL)                  ? "critical"
        : (level & G_LOG_LEVEL_WARNING)                   ? "warning"
        : (level & (G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO)) ? "message"
                                                          : "debug";
    qCDebug(lcGsf, "%s %s: %s", domain ? domain : "", kind, message ? message : "");
}

} // namespace

void GsfRuntime::Ensure()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const auto levels = GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
        for (const char* domain : {"libgsf", "libgsf:msole"})
            g_log_set_handler(domain, levels, forwardLog, nullptr);
        gsf_init();
    });
}

std::mutex& GsfRuntime::Mutex()
{
    static std::mutex mutex;
    return mutex;
}
