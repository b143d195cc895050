// The real program running on a poster, and a later start on a document carrying one tiny
// picture made to cost its reader far more than its size (a WordPerfect picture whose
// PostScript loops for ever, an EPS picture asking for a page 45000 points square, a metafile
// drawing an 800-point line with a dashed pen 5,000 units wide), as a double click on the
// document does: the later start reads the document and hands it over, the running program
// opens it within the harness's deadline, the picture refused with its message or drawn (the
// EPS picture's red where the picture is). The WordPerfect picture is refused: the document
// opens without a word, as with any carried picture that does not decode, and the same picture
// inserted through Insert > 影像檔 gets the damaged-picture message and leaves the page as it
// was. Meanwhile no program is left running, the processes grow by at most 300 MB and at most
// 200 MB are written into the temporary folder.
// Screenshots in build/test-output/costly-picture/.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "pictures/CDrawImage.h"
#include "support/BlankPage.h"
#include "support/CraftedPictures.h"
#include "support/TestPaths.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// Saves at path a poster carrying the picture bytes under name: written beside it, saved into
// the document and removed, so that only the document holds them.
bool SaveCarryingPoster(const QString& path, const QString& name, const QByteArray& bytes)
{
    const QString picture = QFileInfo(path).absoluteDir().filePath(name);
    {
        QFile file(picture);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    bool saved = false;
    {
        CDtpDocument doc;
        doc.m_bAutoDelete = FALSE;
        doc.m_nDocKind = CDtpDocument::kindPoster;
        doc.m_bCarryPictures = TRUE;
        auto* page = velmet::test::AddBlankPage(doc, 827, 1169);
        auto* image = new CDrawImage(CRect(100, 100, 700, 500), FALSE, 0);
        image->m_pDocument = &doc;
        image->m_strFileName = CString(picture);
        image->m_nSourceKind = 3;
        image->m_strCategory = CString(u"IMPORT");
        page->AddObject(image);
        saved = doc.OnSaveDocument(CString(path));
    }
    return QFile::remove(picture) && saved;
}

// The processes whose environment names folder as their temporary folder: the program, its
// later start and whatever either starts.
QList<qint64> ProcessesUsing(const QString& folder)
{
    const QByteArray mark = "TMPDIR=" + QFile::encodeName(folder);
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == qint64(::getpid()))
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly))
            continue;
        if (environ.readAll().split('\0').contains(mark))
            found << pid;
    }
    return found;
}

// A process's resident bytes; 0 once it has gone.
qint64 ResidentBytes(qint64 pid)
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

qint64 FolderBytes(const QString& folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

QByteArray ReadWhole(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the poster's picture (100, 100 to 700, 500 on a page of 827 x 1169) is on a picture of
// the screen: within the white page shown whole in the view.
QRect PictureOnScreen(const QImage& shot)
{
    const QRect view(100, 100, shot.width() - 140, shot.height() - 160);
    const QRect page = DesktopEditor::ColourBox(shot, 0xFFFFFF, view);
    if (page.isEmpty())
        return {};
    const auto x = [&](int units) { return page.left() + page.width() * units / 827; };
    const auto y = [&](int units) { return page.top() + page.height() * units / 1169; };
    return QRect(QPoint(x(100), y(100)), QPoint(x(700), y(500)));
}

class CostlyPictureDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override
    {
        SetUpDesktop(QStringLiteral("costly-picture"));
        if (IsSkipped() || HasFatalFailure())
            return;
        m_temp = m_root.filePath(QStringLiteral("temp"));
        ASSERT_TRUE(QDir().mkpath(m_temp));
        m_childEnv.insert(QStringLiteral("TMPDIR"), m_temp);
    }
    void TearDown() override
    {
        if (m_later.state() != QProcess::NotRunning)
            Stop(m_later);
    }

    QString m_temp;
    QProcess m_later;
};

} // namespace

TEST_F(CostlyPictureDesktop, ALaterStartOnADocumentCarryingACostlyPictureOpensItWithinBounds)
{
    const QString poster = m_root.filePath(QStringLiteral("docs/poster.kvsx"));
    ASSERT_TRUE(SaveOnePagePoster(poster));
    const struct {
        const char* name;
        QString picture;
        QByteArray bytes;
        bool red;       // drawn: red where the picture is
        bool refused;   // refused: an empty frame in the document, no message; inserted, refused
    } cases[] = {
        {"wpg", QStringLiteral("loop.wpg"), velmet::test::WpgCarryingPostScript(), false, true},
        {"eps", QStringLiteral("page.eps"), velmet::test::EpsEnlargingItsPage(), true, false},
        {"emf", QStringLiteral("wide.emf"),
         ReadWhole(velmet::test::sourceDir() + QStringLiteral("/tests/fuzz/corpus/emf/dashed-wide-pen.emf")), false,
         false},
    };
    const std::optional<QString> main = StartOn(poster);
    ASSERT_TRUE(main) << "the program did not open the poster";
    const qint64 program = m_program.processId();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        const QString document = m_root.filePath(QStringLiteral("docs/%1.kvsx").arg(QString::fromLatin1(c.name)));
        ASSERT_TRUE(SaveCarryingPoster(document, c.picture, c.bytes));
        const qint64 base = ResidentBytes(program);
        const qint64 tempBase = FolderBytes(m_temp);
        qint64 grown = 0, written = 0;
        // What every process of the test's temporary folder but the later start itself holds
        // beyond what the program held before, and what the folder holds beyond before.
        const auto measure = [&] {
            qint64 resident = 0;
            for (const qint64 pid : ProcessesUsing(m_temp)) {
                if (pid != m_later.processId())
                    resident += ResidentBytes(pid);
            }
            grown = std::max(grown, resident - base);
            written = std::max(written, FolderBytes(m_temp) - tempBase);
        };

        // The later start hands the document over and ends.
        ASSERT_TRUE(StartProgram(m_later, {document}, m_childEnv));
        bool messaged = false;
        const bool handed = WaitFor([&] {
            measure();
            // (Its end is noticed by waiting on it: no event loop runs here.)
            return m_later.state() == QProcess::NotRunning || m_later.waitForFinished(50);
        });
        EXPECT_TRUE(handed) << "the later start did not end";
        if (!handed) {
            const QStringList windows = SearchWindows({QStringLiteral("--pid"), QString::number(m_later.processId())});
            for (const QString& w : windows)
                std::printf("later start's window: %s\n", qPrintable(WindowName(w)));
            KeepShot(ScreenPicture(), QStringLiteral("%1-later").arg(QString::fromLatin1(c.name)));
            Stop(m_later);
        }
        EXPECT_EQ(m_later.exitCode(), 0);

        // The running program shows the document, after the picture's message when there is one.
        const bool opened = WaitFor([&] {
            measure();
            const QStringList boxes = SearchWindows({QStringLiteral("--name"), QStringLiteral("^彩箋坊 Vellumetry$")});
            if (!boxes.isEmpty()) {
                messaged = true;
                KeepShot(ScreenPicture(), QStringLiteral("%1-message").arg(QString::fromLatin1(c.name)));
                Key(boxes.first(), "Return");
            }
            return !SearchWindows({QStringLiteral("--name"), TitleOf(document)}).isEmpty();
        });
        EXPECT_TRUE(opened) << "the program did not open the document";
        RestPointer();
        const QImage shot = SettledShot(QString::fromLatin1(c.name));
        measure();
        if (c.red) {
            // The picture drawn, not the placeholder of a picture that could not be read.
            const QRect picture = PictureOnScreen(shot).adjusted(4, 4, -4, -4);
            ASSERT_FALSE(picture.isEmpty()) << "no page shown";
            EXPECT_GE(MatchingPixels(shot, picture, Red), picture.width() * picture.height() * 95 / 100)
                << "the picture is not drawn at " << picture.x() << "," << picture.y() << " "
                << picture.width() << "x" << picture.height();
        }

        if (c.refused) {
            // As any carried picture that does not decode: the document opens without a word.
            EXPECT_FALSE(messaged) << "a message came with the document";
            // Inserted through Insert > 影像檔 it is refused with the damaged-picture message,
            // and the page stays as it was.
            const QString file = m_root.filePath(QStringLiteral("insert/") + c.picture);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
            {
                QFile out(file);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                ASSERT_EQ(out.write(c.bytes), c.bytes.size());
            }
            const QStringList windows = SearchWindows({QStringLiteral("--name"), TitleOf(document)});
            ASSERT_FALSE(windows.isEmpty());
            ASSERT_TRUE(InsertPictureFile(windows.first(), file)) << "Insert > 影像檔 took no picture file";
            const QString kBox = QStringLiteral("^彩箋坊 Vellumetry$");
            const std::optional<QString> box = WaitWindow(kBox);
            measure();
            ASSERT_TRUE(box) << "the picture inserted gave no message";
            ActivateWindow(*box);
            SettledShot(QString::fromLatin1(c.name) + QStringLiteral("-inserted-message"));
            Key(*box, "Return");
            ASSERT_TRUE(WaitFor([&] { return !SearchWindows({QStringLiteral("--name"), kBox}).contains(*box); }))
                << "OK did not close the message";
            RestPointer();
            const QImage after = SettledShot(QString::fromLatin1(c.name) + QStringLiteral("-inserted"));
            EXPECT_TRUE(SearchWindows({QStringLiteral("--name"), kBox}).isEmpty()) << "the message came twice";
            const QRect view(100, 100, shot.width() - 140, shot.height() - 160);
            EXPECT_TRUE(Changed(shot, after, view).isEmpty()) << "the refused picture left something on the page";
        }

        // Nothing the program or its later start began is still running.
        QList<qint64> left = ProcessesUsing(m_temp);
        left.removeAll(program);
        EXPECT_TRUE(left.isEmpty()) << left.size() << " processes left";
        EXPECT_LE(grown, qint64(300) << 20);
        EXPECT_LE(written, qint64(200) << 20);
        std::printf("%s: grown %lld MB, written %lld kB\n", c.name, grown >> 20, written >> 10);
    }
    EXPECT_EQ(m_program.state(), QProcess::Running);
}
