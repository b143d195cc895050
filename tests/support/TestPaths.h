#pragma once
// Where tests find their fixtures and leave the files they write.
#include <QDir>
#include <QString>

namespace velmet::test {

// Set for a run as another user, who may not write into the build folder.
inline constexpr const char* kOutputRootVariable = "VELMET_TEST_OUTPUT_ROOT";

inline QString sourceDir() { return QStringLiteral(VELMET_SOURCE_DIR); }
inline QString fixturePath(const QString& rel) { return sourceDir() + QStringLiteral("/tests/fixtures/") + rel; }

// build/test-output/<area>/ (or <VELMET_TEST_OUTPUT_ROOT>/<area>/), created on demand.
inline QString outputDir(const QString& area)
{
    const QString root = qEnvironmentVariable(kOutputRootVariable, QStringLiteral(VELMET_TEST_OUTPUT_DIR));
    const QString dir = root + QLatin1Char('/') + area;
    QDir().mkpath(dir);
    return dir;
}

} // namespace velmet::test
