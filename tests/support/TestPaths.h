#pragma once
// Where tests find their fixtures and leave the files they write.
#include <QDir>
#include <QString>

namespace velmet::test {

// Set for a run as another user, who may not write into the build folder.
inline constexpr const char* kOutputRootVariable = "VELMET_TEST_OUTPUT_ROOT";
// Set to run the end-to-end tests against another build of velmet (the optimised one).
inline constexpr const char* kProgramVariable = "VELMET_TEST_PROGRAM";

// The checkout the tests were built from. The folders and the programs' paths are compiled into
// TestPaths.cpp alone, so every other test object is the same whichever tree builds it (and the
// compiler cache shares it).
QString sourceDir();
inline QString fixturePath(const QString& rel) { return sourceDir() + QStringLiteral("/tests/fixtures/") + rel; }

// build/test-output/<area>/ (or <VELMET_TEST_OUTPUT_ROOT>/<area>/), created on demand.
QString outputDir(const QString& area);

// The programs the end-to-end tests start, as the tree built them (test_app depends on them):
// velmet itself (or <VELMET_TEST_PROGRAM>), tests/bench/render_page and tests/app/companion/webprint_companion.
QString programExecutable();
QString renderPageExecutable();
QString webPrintCompanionExecutable();

} // namespace velmet::test
