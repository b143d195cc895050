// velmet: desktop publishing for home and school.
#include "app/CDtpApp.h"
#include "resources/StringResources.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Qt's own dialogs (print, page setup, print preview's printer choices) speak the program's
    // language.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);
    StringResources::Install();

    CDtpApp theApp;
    theApp.m_arguments = QCoreApplication::arguments().mid(1);
    theApp.m_bStartMainWindow = TRUE;
    if (!theApp.InitInstance())
        return theApp.ExitInstance();
    return theApp.RunLoop();
}
