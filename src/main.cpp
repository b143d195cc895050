// velmet: desktop publishing for home and school.
#include "framework/strings/CString.h"
#include "framework/wnd/AfxIds.h"
#include "resources/StringResources.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    StringResources::Install();
    CString title;
    title.LoadString(AFX_IDS_APP_TITLE);
    QMainWindow window;
    window.setWindowTitle(title);
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
