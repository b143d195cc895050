#pragma once
// Where tests find their fixtures and leave the files they write.
#include <QDir>
#include <QString>

namespace velmet::test {

inline QString sourceDir() { return QStringLiteral(VELMET_SOURCE_DIR); }
inline QString fixturePath(const QString& rel) { return sourceDir() + QStringLiteral("/tests/fixtures/") + rel; }

// build/test-output/<area>/, created on demand.
inline QString outputDir(const QString& area)
{
    const QString dir = QStringLiteral(VELMET_TEST_OUTPUT_DIR) + QLatin1Char('/') + area;
    QDir().mkpath(dir);
    return dir;
}

} // namespace velmet::test
