#include "DesktopEditor.h"

#include "support/TestPaths.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// ms for a window to come or go: the program runs under the sanitizers on a shared machine
constexpr int kWait = 60000;

} // namespace

int DesktopEditor::DarkPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            n += Dark(image.pixel(x, y));
    }
    return n;
}

QRect DesktopEditor::Changed(const QImage& a, const QImage& b, const QRect& area)
{
    QRect box;
    if (a.size() != b.size())
        return box;
    const QRect r = area.intersected(a.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QString DesktopEditor::StartDesktop(const QString& shotsFolder)
{
    if (!m_root.isValid() || !MakeProgramFolder())
        return QStringLiteral("no program folder");
    m_waitMs = kWait;
    m_toolMs = 15000;
    if (!StartDisplay(QStringLiteral("1280x1024x24")))
        return QStringLiteral("the X server gave no display number");
    m_childEnv = QProcessEnvironment::systemEnvironment();
    m_childEnv.insert(QStringLiteral("DISPLAY"), m_display);
    m_childEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_childEnv.insert(QStringLiteral("VELMET_PRINTER"), QStringLiteral("model:a4"));
    m_childEnv.remove(QStringLiteral("XAUTHORITY"));
    m_toolEnv = m_childEnv;
    if (!StartWindowManager(m_childEnv))
        return QStringLiteral("the window manager did not come up");
    m_shots = velmet::test::outputDir(shotsFolder);
    return QString();
}

void DesktopEditor::Xdo(const QStringList& args) const
{
    EXPECT_TRUE(RunTool(QStringLiteral("xdotool"), args)) << args.join(u' ').toStdString();
}

void DesktopEditor::MoveTo(QPoint p) const
{
    Xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
}

void DesktopEditor::ClickIn(const QString& window, QPoint p) const
{
    Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()), QString::number(p.y()),
         QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(300);
}

void DesktopEditor::Press() const
{
    Xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
}

void DesktopEditor::Release() const
{
    Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
}

void DesktopEditor::Drag(QPoint from, QPoint to, bool hold) const
{
    MoveTo(from);
    QThread::msleep(200);
    Press();
    for (int i = 1; i <= 5; ++i) {
        MoveTo(from + (to - from) * i / 5);
        QThread::msleep(100);
    }
    if (!hold)
        Release();
    QThread::msleep(400);
}

void DesktopEditor::Key(const QString& window, const char* keys) const
{
    ActivateWindow(window);
    SendKeys(QString::fromLatin1(keys));
}

void DesktopEditor::Type(const QString& text) const
{
    Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

void DesktopEditor::RestPointer() const
{
    MoveTo(QPoint(640, 1010));
    QThread::msleep(300);
}

std::optional<QString> DesktopEditor::WaitWindow(const QString& pattern) const
{
    QStringList found;
    if (!WaitFor([&] { return !(found = SearchWindows({QStringLiteral("--name"), pattern})).isEmpty(); }))
        return std::nullopt;
    return found.front();
}

bool DesktopEditor::WaitWindowGone(const QString& pattern) const
{
    return WaitFor([&] { return SearchWindows({QStringLiteral("--name"), pattern}).isEmpty(); });
}

bool DesktopEditor::WaitProgramWindow() const
{
    return WaitFor([&] { return !SearchWindows({QStringLiteral("--pid"), QString::number(m_program.processId())}).isEmpty(); });
}

QImage DesktopEditor::Shot(const QString& name) const
{
    const QString file = m_shots + u'/' + name + QStringLiteral(".png");
    QFile::remove(file);
    if (!RunTool(QStringLiteral("import"),
                 {QStringLiteral("-display"), m_display, QStringLiteral("-window"), QStringLiteral("root"), file}))
        return QImage();
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

QImage DesktopEditor::SettledShot(const QString& name) const
{
    QImage last = Shot(name);
    WaitFor([&] {
        QThread::msleep(200);
        const QImage now = Shot(name);
        const bool same = !now.isNull() && now == last;
        last = now;
        return same;
    });
    return last;
}

std::optional<QString> DesktopEditor::NewBlankDocument()
{
    EXPECT_TRUE(StartProgram(m_program, {}, m_childEnv));
    if (!WaitProgramWindow())
        return std::nullopt;
    // Return picks the first kind once the start screen has the keyboard; on a busy machine
    // that may take a while, so the key is given again until the template browser shows.
    QStringList browsers;
    for (int i = 0; i < 6 && browsers.isEmpty(); ++i) {
        QThread::msleep(1000);
        SendKeys(QStringLiteral("Return"));
        WaitFor([&] { return !(browsers = SearchWindows({QStringLiteral("--name"), QStringLiteral("^範本$")})).isEmpty(); },
                8000);
    }
    if (browsers.isEmpty()) {
        // A late first key may have reached the browser already.
        const QStringList main = SearchWindows({QStringLiteral("--name"), QStringLiteral("彩箋坊 Vellumetry")});
        return main.isEmpty() ? std::nullopt : std::optional<QString>(main.front());
    }
    const QString browser = browsers.front();
    QThread::msleep(500);
    Key(browser, "Return");
    return WaitWindow(QStringLiteral("彩箋坊 Vellumetry"));
}
