#pragma once
// How much longer than usual a test may take: 2 under ThreadSanitizer (every memory access is
// checked), times VELMET_TEST_TIMEOUT_FACTOR (a number, 1 when unset) for a slower or busier
// machine.
#include <QString>
#include <QtGlobal>

namespace velmet::test {

inline double TimeoutFactor()
{
    double factor = 1.0;
#if defined(__SANITIZE_THREAD__)
    factor = 2.0;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    factor = 2.0;
#endif
#endif
    bool ok = false;
    const double asked = qEnvironmentVariable("VELMET_TEST_TIMEOUT_FACTOR").toDouble(&ok);
    if (ok && asked > 0)
        factor *= asked;
    return factor;
}

} // namespace velmet::test
