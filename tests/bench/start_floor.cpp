// The floor for start_to_screen.py: a Qt program that does nothing but show one 800 x 600
// window in the middle of the screen and write the start-screen mark (the file named by
// VELMET_START_SCREEN_MARK, holding the process id) once its first paint has reached the
// screen, as the program does for its start screen. What it takes is Qt's and the X
// connection's own cost, which no work of the program's can go under.
#include <QApplication>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

void WriteMark()
{
    const QString path = qEnvironmentVariable("VELMET_START_SCREEN_MARK");
    QFile mark(path);
    if (!path.isEmpty() && mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
        mark.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
}

class FloorWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 236, 214));
        if (m_bDrawn)
            return;
        m_bDrawn = true;
        // As the program does: the mark is written once the paint in progress is on the screen.
        QTimer::singleShot(0, [] { WriteMark(); });
    }

private:
    bool m_bDrawn = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FloorWindow window;
    window.resize(800, 600);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->geometry().center() - window.rect().center());
    window.show();
    return QApplication::exec();
}
