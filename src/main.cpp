// velmet: desktop publishing for home and school.
#include "app/CDtpApp.h"
#include "framework/strings/QtTranslations.h"
#include "resources/ProgramBitmaps.h"
#include "resources/ProgramCursors.h"
#include "resources/StringResources.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Qt's own dialogs in the interface's language; without the file they stay in English.
    QtTranslations::Install();
    StringResources::Install();
    ProgramBitmaps::Install();
    ProgramCursors::Install();

    CDtpApp theApp;
    theApp.m_arguments = QCoreApplication::arguments().mid(1);
    theApp.m_bStartMainWindow = TRUE;
    if (!theApp.InitInstance())
        return theApp.ExitInstance();
    return theApp.RunLoop();
}
