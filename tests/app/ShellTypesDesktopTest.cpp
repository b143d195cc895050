// The desktop's document types in the real program on an X server of its own: after start-up
// the user's XDG data folder holds the program's desktop entry, its MIME package and icons; the
// desktop's own tools then name our type for a poster, a card and an older-format file and our
// entry as their program, and open the poster in the running program; a second start rewrites
// nothing. The main window carries the program icon where the window manager draws it
// (screenshots in build/test-output/shell-types/).
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

class ShellTypesDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override
    {
        SetUpDesktop(QStringLiteral("shell-types"), {"xdg-mime", "mimetype", "update-mime-database",
                                                     "update-desktop-database", "desktop-file-validate", "gm"});
        if (IsSkipped() || HasFatalFailure())
            return;
        m_data = qEnvironmentVariable("XDG_DATA_HOME");
        ASSERT_FALSE(m_data.isEmpty());
        m_toolEnv->insert(QStringLiteral("XDG_DATA_HOME"), m_data);
        m_toolEnv->remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    }

    // Every file of the registration's folders with the time it was last written.
    std::map<QString, QDateTime> Files() const
    {
        std::map<QString, QDateTime> files;
        for (const char* folder : {"/applications", "/mime", "/icons"}) {
            for (QDirIterator it(m_data + QLatin1String(folder), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
                const QString path = it.next();
                files[path] = QFileInfo(path).lastModified();
            }
        }
        return files;
    }
    QString Entry() const { return m_data + QStringLiteral("/applications/velmet.desktop"); }

    QString m_data;
};

} // namespace

TEST_F(ShellTypesDesktop, StartUpMakesTheDocumentTypesKnownOnce)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(m_data + QStringLiteral("/mime/mime.cache")); }))
        << "the MIME database was not brought up to date";
    ASSERT_TRUE(QFileInfo::exists(Entry()));

    // The entry is valid and opens the program folder's executable with the file.
    const ToolRun validate = Tool(QStringLiteral("desktop-file-validate"), {Entry()});
    EXPECT_TRUE(validate.ok()) << validate.out.toStdString();
    QFile entry(Entry());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=彩箋坊 Vellumetry\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=") + QFileInfo(m_exe).canonicalFilePath() + QStringLiteral(" %f")))
        << text.toStdString();

    // The desktop names our types and our entry for a poster, a card and an older-format file.
    const QString poster = m_root.filePath(QStringLiteral("docs/春聯.KVSX"));
    ASSERT_TRUE(SaveOnePagePoster(poster));
    const QString card = m_root.filePath(QStringLiteral("docs/card.kvgx"));
    const QString older = m_root.filePath(QStringLiteral("docs/old.KVC"));
    ASSERT_TRUE(QFile::copy(poster, card));
    ASSERT_TRUE(QFile::copy(poster, older));
    const struct {
        QString file;
        const char* type;
    } files[] = {{poster, "application/x-velmet-kvsx"},
                 {card, "application/x-velmet-kvgx"},
                 {older, "application/x-velmet-kvcx"}};
    for (const auto& f : files) {
        const std::optional<QString> type = RunTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), f.file});
        ASSERT_TRUE(type) << f.file.toStdString();
        EXPECT_EQ(type->trimmed(), QString::fromLatin1(f.type)) << f.file.toStdString();
        const std::optional<QString> app = RunTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(f.type)});
        ASSERT_TRUE(app);
        EXPECT_EQ(app->trimmed(), QStringLiteral("velmet.desktop")) << f.type;
    }

    // The icons are pictures of their sizes.
    for (const int size : kIconSizes) {
        for (const QString& path : {m_data + QStringLiteral("/icons/hicolor/%1x%1/apps/velmet.png").arg(size),
                                    m_data + QStringLiteral("/icons/hicolor/%1x%1/mimetypes/application-x-velmet-document.png").arg(size)}) {
            const std::optional<QString> info = RunTool(QStringLiteral("gm"), {QStringLiteral("identify"), path});
            ASSERT_TRUE(info) << path.toStdString();
            EXPECT_TRUE(info->contains(QStringLiteral("PNG %1x%1").arg(size))) << info->toStdString();
        }
    }

    // The main window carries the program icon, and the window manager draws it at the left of
    // the title bar (the frame's top extent above the client area).
    const std::optional<QString> iconProperty = RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), *main, QStringLiteral("_NET_WM_ICON")});
    ASSERT_TRUE(iconProperty);
    EXPECT_TRUE(iconProperty->contains(QStringLiteral("Icon (16 x 16)")) || iconProperty->contains(QStringLiteral("16, 16,")))
        << iconProperty->left(200).toStdString();
    const std::optional<QString> extents = RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), *main, QStringLiteral("_NET_FRAME_EXTENTS")});
    ASSERT_TRUE(extents);
    const QStringList sides = extents->section(u'=', 1).split(u',');
    ASSERT_EQ(sides.size(), 4) << extents->toStdString();
    const int left = sides[0].trimmed().toInt(), top = sides[2].trimmed().toInt();
    const std::optional<QString> info = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), *main});
    ASSERT_TRUE(info);
    const auto absolute = [&](const char* key) {
        const qsizetype at = info->indexOf(QLatin1String(key));
        return at < 0 ? -1 : info->mid(at + qsizetype(qstrlen(key))).section(u'\n', 0, 0).trimmed().toInt();
    };
    const int x = absolute("Absolute upper-left X:"), y = absolute("Absolute upper-left Y:");
    ASSERT_GE(y, top) << info->toStdString();
    const QImage screen = SettledShot(QStringLiteral("main-window"));
    const QRect title(std::max(0, x - left), y - top, 28, top);
    screen.copy(title).scaled(title.size() * 6).save(m_shots + QStringLiteral("/title-icon.png"));
    int coloured = 0;
    for (int y = title.top(); y <= title.bottom(); ++y)
        for (int x = title.left(); x <= title.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            coloured += std::abs(c.red() - c.blue()) > 80 || std::abs(c.green() - c.red()) > 80;
        }
    EXPECT_GT(coloured, 12) << "no coloured icon at the left of the title bar " << title.y() << "+" << title.height();

    // Opening the poster from the desktop starts our entry, whose second instance hands the file
    // to the running one.
    const ToolRun open = Tool(QStringLiteral("xdg-open"), {poster});
    EXPECT_TRUE(open.ok()) << open.out.toStdString();
    EXPECT_TRUE(WaitWindow(QStringLiteral("春聯")).has_value()) << "the running program did not take the poster";
    SettledShot(QStringLiteral("opened-from-desktop"));

    // A second start finds everything current and writes nothing.
    const std::map<QString, QDateTime> before = Files();
    Stop(m_program);
    QThread::msleep(1100);   // a rewrite would show in the files' times
    ASSERT_TRUE(StartProgram(m_program, {}, m_childEnv));
    ASSERT_TRUE(WaitProgramWindow());
    Settle();
    EXPECT_EQ(Files(), before) << "a second start rewrote files of the registration";
}
