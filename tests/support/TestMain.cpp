// Shared main for every test program: a QApplication on the offscreen platform,
// so widget and font tests run without a display, in surroundings that do not depend on the
// machine (support/TestEnvironment.h), and a model printer as the program's printer, so that no
// test prints on or asks the machine's own printers (a program a test starts is given its printer
// in the settings of its private home, tests/app/DesktopHarness).
#include "framework/print/PrinterModel.h"
#include "support/OrdinaryUser.h"
#include "support/QtPoolThreads.h"
#include "support/TestEnvironment.h"
#include "support/TestWatchdog.h"

#include <QApplication>
#include <gtest/gtest.h>

// Sanitizer settings live in the programs themselves, so a test run by hand or by CTest gets
// the same ones (CTest's per-test environment does not carry several variables reliably).
extern "C" {
const char* __asan_default_options() { return "detect_leaks=1"; }
const char* __ubsan_default_options() { return "print_stacktrace=1"; }
const char* __lsan_default_options()
{
    return "suppressions=" VELMET_SOURCE_DIR "/tests/lsan.supp";
}
const char* __tsan_default_options()
{
    return "halt_on_error=1:suppressions=" VELMET_SOURCE_DIR "/tests/tsan.supp";
}
}

int main(int argc, char** argv)
{
    velmet::test::dropToOrdinaryUserWhenAsked();
    const velmet::test::TestEnvironment environment;
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    PrinterModel::SetCurrent(PrinterModel::ModelA4());
    const velmet::test::QtPoolThreadsUnchecked poolThreads;
    ::testing::InitGoogleTest(&argc, argv);
    velmet::test::TestWatchdog watchdog;
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(&watchdog);
    const int result = RUN_ALL_TESTS();
    listeners.Release(&watchdog);
    return result;
}
