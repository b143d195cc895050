#include "support/TestPaths.h"

#include <QDir>

namespace velmet::test {

QString sourceDir() { return QStringLiteral(VELMET_SOURCE_DIR); }

QString outputDir(const QString& area)
{
    const QString root = qEnvironmentVariable(kOutputRootVariable, QStringLiteral(VELMET_TEST_OUTPUT_DIR));
    const QString dir = root + QLatin1Char('/') + area;
    QDir().mkpath(dir);
    return dir;
}

} // namespace velmet::test
