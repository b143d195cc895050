/*
 * Turns paths compiled in as macros into strings; the environment, read anew on each call, can
 * replace two of them.
 */
#include "support/TestPaths.h"

#include <QDir>

namespace velmet::test {

QString sourceDir() { return QStringLiteral(VELMET_SOURCE_DIR); }

QString outputDir(const QString& area)
{
    const QString root = qEnvironmentVariable(kOutputRootVariable, QStringLiteral(VELMET_TEST_OUTPUT_DIR));
    const QString dir = root + QLatin1Char('/') + area;
    // Also succeeds when the folder already exists, so calls may repeat an area.
    QDir().mkpath(dir);
    return dir;
}

// The built path serves only while the variable is unset; an empty value still replaces it.
QString programExecutable() { return qEnvironmentVariable(kProgramVariable, QStringLiteral(VELMET_PROGRAM_EXECUTABLE)); }
QString renderPageExecutable() { return QStringLiteral(VELMET_RENDER_PAGE_EXECUTABLE); }
QString webPrintCompanionExecutable() { return QStringLiteral(VELMET_WEBPRINT_COMPANION_EXECUTABLE); }

} // namespace velmet::test
