// velmet: desktop publishing for home and school.
#include "app/CDtpApp.h"
#include "framework/strings/CString.h"
#include "framework/wnd/AfxIds.h"
#include "resources/StringResources.h"

#include <QApplication>
#include <QMainWindow>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    StringResources::Install();

    CDtpApp theApp;
    theApp.m_arguments = QCoreApplication::arguments().mid(1);
    if (!theApp.InitInstance())
        return theApp.ExitInstance();

    // Until the program has its own main window, a plain one titled from the string table.
    std::unique_ptr<QMainWindow> window;
    if (!theApp.m_pMainWnd) {
        CString title;
        title.LoadString(AFX_IDS_APP_TITLE);
        window = std::make_unique<QMainWindow>();
        window->setWindowTitle(title);
        window->resize(1024, 768);
        window->show();
    }
    const int code = theApp.RunLoop();
    window.reset();
    return code;
}
