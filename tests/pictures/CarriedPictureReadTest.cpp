// A document that carries pictures, read on a machine whose add-in library is populated: the
// Open dialog's preview and opening it leave every library file byte for byte and add none,
// even where the carried names are those of the library's own pack and index files; the
// pictures are shown from their carried bytes all the same.
#include "app/AppGlobals.h"
#include "catalogue/CDtpPreview.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "pictures/CDrawImage.h"
#include "pictures/CarriedPictureCopy.h"
#include "pictures/CImage.h"
#include "framework/storage/CStorage.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void WritePng(const QString& path, int w, int h, QRgb colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG"));
}

// Every file under the folders with its bytes (and every folder, with no bytes).
QMap<QString, QByteArray> Snapshot(const QStringList& folders)
{
    QMap<QString, QByteArray> files;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            files.insert(path, it.fileInfo().isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<dir>"));
        }
    }
    return files;
}

CDrawImage* AddPicture(CDtpDocument& doc, CDtpPage& page, const QString& name, int nKind, const char16_t* category)
{
    auto* image = new CDrawImage(CRect(10, 10, 110, 60), FALSE, 0);
    image->m_pDocument = &doc;
    image->m_strFileName = CString(name);
    image->m_nSourceKind = nKind;
    image->m_strCategory = CString(category);
    page.AddObject(image);
    return image;
}

class CarriedPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_saved[0] = g_strLibsDir;
        m_saved[1] = g_strAddInLibsDir;
        m_saved[2] = g_strUserDir;
        g_strUserDir = CString(path(QStringLiteral("user")));
        QDir().mkpath(path(QStringLiteral("user")));
    }
    void TearDown() override
    {
        g_strLibsDir = m_saved[0];
        g_strAddInLibsDir = m_saved[1];
        g_strUserDir = m_saved[2];
    }
    QString path(const QString& name) const { return m_tmp.path() + u'/' + name; }

    // A document carrying four pictures (two under the names of a library's pack and index
    // files), written on another machine whose pictures are gone afterwards.
    void SaveCarryingDocument(const QString& document)
    {
        // The machine that wrote the document: pictures under the names of the pack and index files.
        g_strLibsDir = CString(path(QStringLiteral("from/libs")));
        g_strAddInLibsDir = CString(path(QStringLiteral("from/addin")));
        WritePng(path(QStringLiteral("from/libs/BMPIDX.DAT")), 30, 20, qRgb(255, 0, 0));
        WritePng(path(QStringLiteral("from/libs/PACKBMP.DAT")), 30, 20, qRgb(0, 255, 0));
        WritePng(path(QStringLiteral("from/libs/CLIP.PNG")), 40, 20, qRgb(0, 0, 255));
        WritePng(path(QStringLiteral("from/photo.png")), 50, 20, qRgb(255, 255, 0));
        QDir().mkpath(QFileInfo(document).absolutePath());
        {
            auto doc = std::make_unique<CDtpDocument>();
            doc->m_bAutoDelete = FALSE;
            ASSERT_TRUE(doc->OnNewDocument());
            doc->m_nDocKind = 1;
            doc->m_bCarryPictures = TRUE;
            auto* page = new CDtpPage(800, 1000, 0, 0, FALSE);
            page->m_pDocument = doc.get();
            doc->m_pages.AddTail(page);
            AddPicture(*doc, *page, QStringLiteral("BMPIDX.DAT"), 4, u"CTGY_001");
            AddPicture(*doc, *page, QStringLiteral("PACKBMP.DAT"), 4, u"CTGY_001");
            AddPicture(*doc, *page, QStringLiteral("CLIP.PNG"), 4, u"CTGY_001");
            AddPicture(*doc, *page, path(QStringLiteral("from/photo.png")), 3, u"IMPORT");
            ASSERT_TRUE(doc->OnSaveDocument(CString(document)));
        }
        ASSERT_TRUE(QDir(path(QStringLiteral("from"))).removeRecursively());
    }

    QTemporaryDir m_tmp;
    CString m_saved[3];
};

} // namespace

TEST_F(CarriedPictures, PreviewAndOpenLeaveAPopulatedLibraryByteForByte)
{
    const QString document = path(QStringLiteral("docs/carried.vmt"));
    ASSERT_NO_FATAL_FAILURE(SaveCarryingDocument(document));
    {
        // Kept for a look, and as the document stream a fuzz seed can start from.
        QFile kept(velmet::test::outputDir(QStringLiteral("documents")) + QStringLiteral("/carried-contents.bin"));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
        kept.write(CStorage::OpenTransacted(document)->ReadStream(QStringLiteral("Contents")));
    }

    // This machine: a populated library in which none of those names is a picture.
    g_strLibsDir = CString(path(QStringLiteral("libs")));
    g_strAddInLibsDir = CString(path(QStringLiteral("addin")));
    WriteFile(path(QStringLiteral("libs/VMMIDX.DAT")), QByteArray(64, '\x11'));
    WriteFile(path(QStringLiteral("libs/PACKVMM.DAT")), QByteArray(300, '\x22'));
    WriteFile(path(QStringLiteral("addin/BMPIDX.DAT")), QByteArray(40, '\x33'));
    WriteFile(path(QStringLiteral("addin/PACKBMP.DAT")), QByteArray(500, '\x44'));
    WriteFile(path(QStringLiteral("addin/CLIP.PNG")), QByteArray("the user's own file, not a picture"));
    WriteFile(path(QStringLiteral("addin/Import/photo.png")), QByteArray("an earlier import"));
    const QStringList library{path(QStringLiteral("libs")), path(QStringLiteral("addin")), path(QStringLiteral("user"))};
    const QMap<QString, QByteArray> before = Snapshot(library);

    // The Open dialog's preview.
    {
        std::unique_ptr<CDtpDocument> preview(CDtpPreview::OpenForPreview(CString(document)));
        ASSERT_NE(preview, nullptr);
    }
    EXPECT_EQ(Snapshot(library), before);

    // Opening it: the pictures show from the carried bytes, the library stays as it was.
    auto doc = std::make_unique<CDtpDocument>();
    doc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc->OnNewDocument());
    ASSERT_TRUE(doc->OnOpenDocument(CString(document)));
    ASSERT_EQ(doc->GetPageCount(), 1);
    auto* page = static_cast<CDtpPage*>(doc->m_pages.GetHead());
    QList<int> widths;
    for (POSITION pos = page->m_objects.GetHeadPosition(); pos;) {
        auto* image = dynamic_cast<CDrawImage*>(page->m_objects.GetNext(pos));
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->m_pSource, nullptr) << QString(image->m_strFileName).toStdString();
        widths << image->m_pSource->GetWidth();
    }
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, QList<int>({30, 30, 40, 50}));
    EXPECT_EQ(Snapshot(library), before);

    // Saved again on this machine, the document still carries every picture.
    const QString again = path(QStringLiteral("docs/again.vmt"));
    ASSERT_TRUE(doc->OnSaveDocument(CString(again)));
    doc.reset();
    auto reread = std::make_unique<CDtpDocument>();
    reread->m_bAutoDelete = FALSE;
    ASSERT_TRUE(reread->OnNewDocument());
    ASSERT_TRUE(reread->OnOpenDocument(CString(again)));
    auto* page2 = static_cast<CDtpPage*>(reread->m_pages.GetHead());
    int shown = 0;
    for (POSITION pos = page2->m_objects.GetHeadPosition(); pos;)
        shown += static_cast<CDrawImage*>(page2->m_objects.GetNext(pos))->m_pSource != nullptr;
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(Snapshot(library), before);
}

TEST_F(CarriedPictures, TheirPrivateCopiesGoWhenThePreviewOrTheDocumentCloses)
{
    const QString document = path(QStringLiteral("docs/carried.vmt"));
    ASSERT_NO_FATAL_FAILURE(SaveCarryingDocument(document));
    g_strLibsDir = CString(path(QStringLiteral("libs")));
    g_strAddInLibsDir = CString(path(QStringLiteral("addin")));
    const QString folder = CarriedPictureCopy::Folder();
    ASSERT_FALSE(folder.isEmpty());
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    {
        std::unique_ptr<CDtpDocument> preview(CDtpPreview::OpenForPreview(CString(document)));
        ASSERT_NE(preview, nullptr);
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);

    auto doc = std::make_unique<CDtpDocument>();
    doc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc->OnNewDocument());
    ASSERT_TRUE(doc->OnOpenDocument(CString(document)));
    // Shown from their copies while the document is open (a copy of a picture shares its file).
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), before.size() + 4);
    auto* page = static_cast<CDtpPage*>(doc->m_pages.GetHead());
    auto* first = static_cast<CDrawImage*>(page->m_objects.GetHead());
    auto copy = std::make_unique<CDrawImage>();
    copy->CopyFrom(first);
    doc.reset();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), before.size() + 1);
    copy.reset();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
}
