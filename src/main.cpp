// velmet: desktop publishing for home and school.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Velmet"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
