// What reading a picture may start and write: no program of the picture library's own (a
// WordPerfect picture carrying PostScript is refused without Ghostscript being started), and
// our own Ghostscript run kept to the picture's checked bounding box and to a bounded output,
// whatever page or pages the picture asks for.
#include "adapters/imaging/GhostscriptRun.h"
#include "adapters/imaging/ImageFileReader.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/KitBitmap.h"
#include "adapters/imaging/KitFileInfo.h"
#include "support/CraftedPictures.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Puts a stand-in `gs` first on the program search path while alive; it notes each start in
// a file of its own and fails.
class StandInGhostscript {
public:
    StandInGhostscript()
    {
        m_savedPath = qgetenv("PATH");
        QFile script(m_dir.filePath(QStringLiteral("gs")));
        if (!script.open(QIODevice::WriteOnly))
            return;
        script.write("#!/bin/sh\necho started >> \"" + QFile::encodeName(Marker()) + "\"\nexit 1\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_savedPath);
    }
    ~StandInGhostscript() { qputenv("PATH", m_savedPath); }
    bool Started() const { return QFileInfo::exists(Marker()); }

private:
    QString Marker() const { return m_dir.filePath(QStringLiteral("started")); }
    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};

// The bytes of every file under folder.
qint64 FolderBytes(const QString& folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// Points the temporary folder at a folder of the test's while alive and follows the most its
// files held at once, looked at every few milliseconds from a thread of its own.
class TempFolderWatch {
public:
    TempFolderWatch()
    {
        m_saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
        m_watcher = std::thread([this] {
            while (!m_stop.load()) {
                m_peak.store(std::max(m_peak.load(), FolderBytes(m_dir.path())));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~TempFolderWatch()
    {
        Stop();
        if (m_saved.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_saved);
    }
    qint64 Stop()
    {
        m_stop.store(true);
        if (m_watcher.joinable())
            m_watcher.join();
        return m_peak.load();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_peak{0};
    std::thread m_watcher;
};

} // namespace

TEST(PictureHelperPrograms, AWordPerfectPictureCarryingPostScriptStartsNoProgram)
{
    const struct {
        const char* name;
        QByteArray program;
    } cases[] = {
        {"a PostScript loop", "%!PS-Adobe-3.0\n{ } loop\n"},
        {"an EPS picture", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n0 0 10 10 rectfill\n"},
        {"a PDF document", "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n"},
    };
    const StandInGhostscript gs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray picture = velmet::test::WpgCarryingPostScript(c.program);
        KitFileInfo info;
        const int probed = ImageFileReader::GetMemoryInfo(picture, &info);
        KitBitmap bitmap;
        const int loaded = ImageFileReader::LoadMemory(picture, &bitmap);
        EXPECT_LT(probed, 0);
        EXPECT_GE(probed, ImageKitError::kLowest);
        EXPECT_LT(loaded, 0);
        EXPECT_FALSE(gs.Started());
    }
}

TEST(PictureHelperPrograms, AnEpsPictureIsDrawnOnItsBoundingBoxWhateverPageItAsksFor)
{
    TempFolderWatch temp;
    KitFileInfo info;
    ASSERT_EQ(ImageFileReader::GetMemoryInfo(velmet::test::EpsEnlargingItsPage(), &info), ImageKitError::kSuccess);
    EXPECT_EQ(info.nWidth, 10);
    EXPECT_EQ(info.nHeight, 10);
    KitBitmap bitmap;
    ASSERT_EQ(ImageFileReader::LoadMemory(velmet::test::EpsEnlargingItsPage(), &bitmap), ImageKitError::kSuccess);
    EXPECT_EQ(bitmap.image.size(), QSize(10, 10));
    const QRgb middle = bitmap.image.pixel(5, 5);
    EXPECT_GT(qRed(middle), 200);
    EXPECT_LT(qGreen(middle), 60);
    // The pixmap of a 10 x 10 page and the picture itself.
    EXPECT_LT(temp.Stop(), 4096);
}

TEST(PictureHelperPrograms, EpsBoundingBoxesAreCheckedWhereverTheyAreGiven)
{
    const char* const kDraw = "1 0 0 setrgbcolor 0 0 10 10 rectfill\n";
    const struct {
        const char* name;
        QByteArray eps;
        int code;
        QSize size;
    } cases[] = {
        {"in the header", QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 5 5 17 13\n") + kDraw,
         ImageKitError::kSuccess, QSize(12, 8)},
        {"at the end", QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n") + kDraw +
                           "%%Trailer\n%%BoundingBox: 0 0 10 10\n%%EOF\n",
         ImageKitError::kSuccess, QSize(10, 10)},
        {"at an end that never comes", QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n") + kDraw,
         ImageKitError::kFileFormat, QSize()},
        {"at the end, past the pixel limit",
         QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n") + kDraw +
             "%%Trailer\n%%BoundingBox: 0 0 45000 45000\n",
         ImageKitError::kInvalidSize, QSize()},
        {"nowhere", QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n") + kDraw, ImageKitError::kFileFormat, QSize()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KitFileInfo info;
        EXPECT_EQ(ImageFileReader::GetMemoryInfo(c.eps, &info), c.code);
        KitBitmap bitmap;
        EXPECT_EQ(ImageFileReader::LoadMemory(c.eps, &bitmap), c.code);
        if (c.code == ImageKitError::kSuccess)
            EXPECT_EQ(bitmap.image.size(), c.size);
    }
}

TEST(PictureHelperPrograms, AnEpsPictureThatKeepsAddingPagesIsStoppedAtTheFileLimit)
{
    // Each page is a quarter of the pixel limit's bytes; without a limit on what the process
    // writes, pages would pile up until the decoding time ran out.
    const QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 4096 4096\n{ showpage } loop\n";
    TempFolderWatch temp;
    QByteArray pixmap;
    EXPECT_EQ(GhostscriptRun::Render(eps, QRectF(0, 0, 4096, 4096), &pixmap), ImageKitError::kFileFormat);
    EXPECT_TRUE(pixmap.isEmpty());
    EXPECT_LE(temp.Stop(), GhostscriptRun::MaxFileBytes() + eps.size());
}
