// A document that carries pictures, read on a machine whose add-in library lacks them: the Open
// dialog's preview leaves every library file byte for byte and adds none; opening it files the
// pictures into the library under free names, never over a file of the library, never through a
// link and never as the library's own pack and index files, lists clip art in the main CFG, and
// the pictures are shown from their carried bytes all the same (a metafile clip-art item too).
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "catalogue/CDtpPreview.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "pictures/CDrawImage.h"
#include "pictures/CarriedPictureCopy.h"
#include "pictures/CImage.h"
#include "framework/dc/CDC.h"
#include "framework/storage/CStorage.h"
#include "pictures/ClipPackFixtures.h"
#include "pictures/MetaFileFixtures.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "support/CraftedPictures.h"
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

#include <unistd.h>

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

    // Opening it: the pictures show from the carried bytes. The library's files stay byte for
    // byte; the picture under a name the library uses for another file is filed under a free
    // name, the pack and index names are not filed, the imported one lands in Import.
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
    const QMap<QString, QByteArray> opened = Snapshot(library);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(opened.value(it.key()), it.value()) << it.key().toStdString();
    QStringList added;
    for (auto it = opened.cbegin(); it != opened.cend(); ++it)
        if (!before.contains(it.key()))
            added << it.key().mid(m_tmp.path().size() + 1);
    EXPECT_EQ(added, QStringList({QStringLiteral("addin/CLIP1.PNG"), QStringLiteral("addin/Import/photo1.png")}));

    // Saved again on this machine, the document still carries every picture, and reading it
    // again files nothing more.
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
    EXPECT_EQ(Snapshot(library), opened);
}

namespace {

// The main CFG of this machine: "CTGY" lists CTGY_010 only.
void WriteMainCfg(const QString& path)
{
    const QString text = QStringLiteral("[CTGY]\r\nCTGY_010=animals\r\n\r\n[CTGY_010]\r\n\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    WriteFile(path, bytes);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A metafile of one red square filling its 100 x 100 window.
QByteArray RedSquareMetafile()
{
    using namespace metatest;
    return Metafile({{kWindowOrg, {0, 0}},
                     {kWindowExt, {100, 100}},
                     Colour(kBrush, {0}, RGB(255, 0, 0), {0}),
                     {kSelect, {0}},
                     {kRectangle, {100, 100, 0, 0}}});
}

// Documents written on a machine whose library has the pictures, read on one whose library is
// empty or holds other files; the application (and its main CFG) is there.
class CarriedFiling : public CarriedPictures {
protected:
    void SetUp() override
    {
        CarriedPictures::SetUp();
        g_strLibsDir = CString(path(QStringLiteral("from/libs/")));
        g_strAddInLibsDir = CString(path(QStringLiteral("from/addin/")));
        QDir().mkpath(path(QStringLiteral("from/addin")));
        QDir().mkpath(path(QStringLiteral("docs")));
    }
    void TearDown() override
    {
        if (m_pApp)
            m_pApp->DeleteProfiles();
        m_pApp.reset();
        CarriedPictures::TearDown();
    }

    // Saves a document of the pictures, carrying them, and removes the writing machine's files.
    QString Save(const std::vector<std::tuple<QString, int, const char16_t*>>& pictures)
    {
        const QString document = path(QStringLiteral("docs/carried.vmt"));
        auto doc = std::make_unique<CDtpDocument>();
        doc->m_bAutoDelete = FALSE;
        EXPECT_TRUE(doc->OnNewDocument());
        doc->m_nDocKind = 1;
        doc->m_bCarryPictures = TRUE;
        auto* page = new CDtpPage(800, 1000, 0, 0, FALSE);
        page->m_pDocument = doc.get();
        doc->m_pages.AddTail(page);
        for (const auto& [name, nKind, category] : pictures)
            AddPicture(*doc, *page, name, nKind, category);
        EXPECT_TRUE(doc->OnSaveDocument(CString(document)));
        doc.reset();
        EXPECT_TRUE(QDir(path(QStringLiteral("from"))).removeRecursively());
        return document;
    }

    // This machine: empty libraries and the application with its main CFG.
    void Arrive()
    {
        g_strLibsDir = CString(path(QStringLiteral("libs/")));
        g_strAddInLibsDir = CString(path(QStringLiteral("addin/")));
        QDir().mkpath(path(QStringLiteral("libs")));
        QDir().mkpath(path(QStringLiteral("addin")));
        m_pApp = std::make_unique<CDtpApp>();
        m_pApp->m_strCfgPath = CString(path(QStringLiteral("user/VELMETU.CFG")));
        WriteMainCfg(m_pApp->m_strCfgPath);
        m_pApp->CreateProfiles();
    }

    std::unique_ptr<CDtpDocument> Open(const QString& document)
    {
        auto doc = std::make_unique<CDtpDocument>();
        doc->m_bAutoDelete = FALSE;
        EXPECT_TRUE(doc->OnNewDocument());
        EXPECT_TRUE(doc->OnOpenDocument(CString(document)));
        return doc;
    }

    static std::vector<CDrawImage*> Pictures(CDtpDocument& doc)
    {
        std::vector<CDrawImage*> pictures;
        auto* page = static_cast<CDtpPage*>(doc.m_pages.GetHead());
        for (POSITION pos = page->m_objects.GetHeadPosition(); pos;)
            pictures.push_back(dynamic_cast<CDrawImage*>(page->m_objects.GetNext(pos)));
        return pictures;
    }

    QStringList Library() const { return {path(QStringLiteral("libs")), path(QStringLiteral("addin")), path(QStringLiteral("user"))}; }

    std::unique_ptr<CDtpApp> m_pApp;
};

} // namespace

TEST_F(CarriedFiling, AMetafileItemOpenedWithAnEmptyLibraryDraws)
{
    ASSERT_TRUE(skintest::writePack(path(QStringLiteral("from/libs/VMMIDX.DAT")), path(QStringLiteral("from/libs/PACKVMM.DAT")),
                                    {{QStringLiteral("STAR.WMF"), packtest::tagged(ClipPackIndex::kTagWmf, RedSquareMetafile())}}));
    const QString document = Save({{QStringLiteral("STAR.WMF"), 4, u"CTGY_010"}});
    Arrive();

    // The preview shows it too, and files nothing.
    {
        std::unique_ptr<CDtpDocument> preview(CDtpPreview::OpenForPreview(CString(document)));
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(Pictures(*preview).front()->m_pSource, nullptr);
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("addin/PACKVMM.DAT"))));
    }

    auto doc = Open(document);
    CDrawImage* picture = Pictures(*doc).front();
    ASSERT_NE(picture->m_pSource, nullptr);
    QImage page(200, 120, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        CDC dc(&page);
        picture->m_ptCenter = CPoint(60, 35);
        picture->Draw(&dc, nullptr, 0);
    }
    QDir().mkpath(velmet::test::outputDir(QStringLiteral("pictures")));
    EXPECT_TRUE(page.save(velmet::test::outputDir(QStringLiteral("pictures")) + QStringLiteral("/carried-metafile-item.png")));
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            red += QColor(page.pixel(x, y)).red() > 200 && QColor(page.pixel(x, y)).green() < 60;
    EXPECT_GT(red, 100 * 50 / 2);

    // Opening filed the item into the user's metafile pack and listed it under its category.
    EXPECT_EQ(ReadAll(path(QStringLiteral("addin/PACKVMM.DAT"))), packtest::tagged(ClipPackIndex::kTagWmf, RedSquareMetafile()));
    EXPECT_EQ(QString(m_pApp->GetCfgString(CString(u"CTGY_010"), CString(u"STAR.WMF"))), QStringLiteral("STAR.WMF"));
    EXPECT_EQ(QString(picture->m_strFileName), QStringLiteral("STAR.WMF"));
}

TEST_F(CarriedFiling, OpeningFilesEachPictureWhereTheLibraryFindsIt)
{
    const QByteArray photo = [&] {
        WritePng(path(QStringLiteral("from/photo.png")), 24, 16, qRgb(0, 128, 0));
        QImage(path(QStringLiteral("from/photo.png"))).save(path(QStringLiteral("from/photo.jpg")), "JPG");
        return ReadAll(path(QStringLiteral("from/photo.jpg")));
    }();
    WritePng(path(QStringLiteral("from/addin/LEAF.PNG")), 30, 10, qRgb(0, 0, 255));
    WritePng(path(QStringLiteral("from/addin/TREE.PNG")), 31, 10, qRgb(0, 0, 200));
    WritePng(path(QStringLiteral("from/addin/CLIP.PNG")), 32, 10, qRgb(0, 0, 150));
    WritePng(path(QStringLiteral("from/addin/A=B.PNG")), 33, 10, qRgb(0, 0, 100));
    const QByteArray leaf = ReadAll(path(QStringLiteral("from/addin/LEAF.PNG")));
    const QByteArray tree = ReadAll(path(QStringLiteral("from/addin/TREE.PNG")));
    const QByteArray clip = ReadAll(path(QStringLiteral("from/addin/CLIP.PNG")));
    const QString document = Save({{path(QStringLiteral("from/photo.jpg")), 3, u"IMPORT"},
                                   {QStringLiteral("LEAF.PNG"), 4, u"CTGY_999"},
                                   {QStringLiteral("TREE.PNG"), 4, u"CTGY_010"},
                                   {QStringLiteral("CLIP.PNG"), 4, u"CTGY_010"},
                                   {QStringLiteral("A=B.PNG"), 4, u"CTGY_010"}});
    Arrive();
    // Import holds photo.jpg and photo1.jpg already; the library has a CLIP.PNG of its own.
    WriteFile(path(QStringLiteral("addin/Import/photo.jpg")), QByteArray("an earlier import"));
    WriteFile(path(QStringLiteral("addin/Import/photo1.jpg")), QByteArray("another earlier import"));
    WriteFile(path(QStringLiteral("addin/CLIP.PNG")), QByteArray("the user's own file"));
    const QMap<QString, QByteArray> before = Snapshot(Library());

    // A preview files nothing.
    {
        std::unique_ptr<CDtpDocument> preview(CDtpPreview::OpenForPreview(CString(document)));
        ASSERT_NE(preview, nullptr);
    }
    EXPECT_EQ(Snapshot(Library()), before);

    auto doc = Open(document);
    const std::vector<CDrawImage*> pictures = Pictures(*doc);
    ASSERT_EQ(pictures.size(), 5u);
    struct Case {
        const char* what;
        QString file;        // the file written, empty when none
        QByteArray bytes;
        QString name;        // the picture's file name after the open
        const char* category;
        QString cfgValue;    // the main CFG's value under category and name, empty when none
    };
    const Case cases[] = {
        {"an import lands under the first free number", path(QStringLiteral("addin/Import/photo2.jpg")), photo,
         path(QStringLiteral("addin/Import/photo2.jpg")), "IMPORT", QString()},
        {"an unlisted category becomes CTGY_007, named by its path", path(QStringLiteral("addin/LEAF.PNG")), leaf,
         path(QStringLiteral("addin/LEAF.PNG")), "CTGY_007", QStringLiteral("LEAF.PNG")},
        {"a listed category keeps the picture's name", path(QStringLiteral("addin/TREE.PNG")), tree,
         QStringLiteral("TREE.PNG"), "CTGY_010", QStringLiteral("TREE.PNG")},
        {"a name the library uses already gets a free number", path(QStringLiteral("addin/CLIP1.PNG")), clip,
         QStringLiteral("CLIP1.PNG"), "CTGY_010", QStringLiteral("CLIP1.PNG")},
        {"a name the main CFG cannot hold is not filed", QString(), QByteArray(), QStringLiteral("A=B.PNG"), "CTGY_010",
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Found by the name it has after the open.
        const auto found = std::find_if(pictures.begin(), pictures.end(),
                                        [&](CDrawImage* picture) { return QString(picture->m_strFileName) == c.name; });
        ASSERT_NE(found, pictures.end()) << [&] {
            std::string seen;
            for (CDrawImage* picture : pictures)
                seen += QString(picture->m_strFileName).toStdString() + "; ";
            return seen;
        }();
        CDrawImage* picture = *found;
        if (!c.file.isEmpty())
            EXPECT_EQ(ReadAll(c.file), c.bytes);
        EXPECT_NE(picture->m_pSource, nullptr);
        EXPECT_EQ(QString(picture->m_strCategory), QLatin1String(c.category));
        if (!c.cfgValue.isEmpty())
            EXPECT_EQ(QString(m_pApp->GetCfgString(CString(QLatin1String(c.category)), CString(c.name))), c.cfgValue);
    }
    // The main CFG on disk lists them (the profiles were reloaded from it).
    const QByteArray cfg = ReadAll(m_pApp->m_strCfgPath);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(cfg.constData() + 2), (cfg.size() - 2) / 2);
    EXPECT_TRUE(text.contains(QStringLiteral("[CTGY_007]"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("a=b"), Qt::CaseInsensitive));
    // The library's own files stay byte for byte.
    const QMap<QString, QByteArray> after = Snapshot(Library());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!it.key().endsWith(QLatin1String("VELMETU.CFG")))
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();

    // Saved again, the document still carries the picture filed under its path: read where
    // the library lacks it, it shows.
    const QString again = path(QStringLiteral("docs/again.vmt"));
    ASSERT_TRUE(doc->OnSaveDocument(CString(again)));
    doc.reset();
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("addin/LEAF.PNG"))));
    std::unique_ptr<CDtpDocument> preview(CDtpPreview::OpenForPreview(CString(again)));
    ASSERT_NE(preview, nullptr);
    const std::vector<CDrawImage*> reread = Pictures(*preview);
    EXPECT_TRUE(std::any_of(reread.begin(), reread.end(), [](CDrawImage* picture) {
        return picture->m_pSource && picture->m_pSource->GetWidth() == 30;
    }));
}

// Carried pictures that do not decode (random bytes named .jpg, a WordPerfect picture whose
// only record is PostScript, never run) do not stop the document: it opens without a message,
// they stay empty frames beside a picture that shows, and their bytes travel on unchanged,
// filed as any carried import and carried again by the next save.
TEST_F(CarriedFiling, PicturesThatDoNotDecodeOpenAsEmptyFramesWithTheirBytesKept)
{
    const QByteArray random(500, '\x5A');
    const QByteArray wpg = velmet::test::WpgCarryingPostScript();
    WriteFile(path(QStringLiteral("from/random.jpg")), random);
    WriteFile(path(QStringLiteral("from/loop.wpg")), wpg);
    WritePng(path(QStringLiteral("from/photo.png")), 24, 16, qRgb(0, 128, 0));
    const QString document = Save({{path(QStringLiteral("from/random.jpg")), 3, u"IMPORT"},
                                   {path(QStringLiteral("from/loop.wpg")), 3, u"IMPORT"},
                                   {path(QStringLiteral("from/photo.png")), 3, u"IMPORT"}});
    Arrive();

    AfxMessageBoxHook box(IDOK);
    auto doc = Open(document);
    EXPECT_TRUE(box.Calls().empty()) << QString(box.Calls().front().text).toStdString();
    const std::vector<CDrawImage*> pictures = Pictures(*doc);
    ASSERT_EQ(pictures.size(), 3u);
    const struct {
        const char* name;
        QByteArray bytes;
        bool shown;
    } cases[] = {{"random.jpg", random, false}, {"loop.wpg", wpg, false}, {"photo.png", QByteArray(), true}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString filed = path(QStringLiteral("addin/Import/")) + QLatin1String(cases[i].name);
        EXPECT_EQ(QString(pictures[i]->m_strFileName), filed);
        EXPECT_EQ(pictures[i]->m_pSource != nullptr, cases[i].shown);
        if (!cases[i].shown)
            EXPECT_EQ(ReadAll(filed), cases[i].bytes);
    }

    // Saved again and read where the library lacks them, they are carried byte for byte.
    const QString again = path(QStringLiteral("docs/again.vmt"));
    ASSERT_TRUE(doc->OnSaveDocument(CString(again)));
    doc.reset();
    ASSERT_TRUE(QDir(path(QStringLiteral("addin/Import"))).removeRecursively());
    std::unique_ptr<CDtpDocument> preview(CDtpPreview::OpenForPreview(CString(again)));
    ASSERT_NE(preview, nullptr);
    const std::vector<CDrawImage*> reread = Pictures(*preview);
    ASSERT_EQ(reread.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(reread[i]->m_carriedData, cases[i].bytes);
        EXPECT_EQ(reread[i]->m_pSource, nullptr);
    }
    EXPECT_TRUE(box.Calls().empty());
}

TEST_F(CarriedFiling, LinksInTheLibraryAreNotWrittenThrough)
{
    ASSERT_TRUE(skintest::writePack(path(QStringLiteral("from/libs/VMMIDX.DAT")), path(QStringLiteral("from/libs/PACKVMM.DAT")),
                                    {{QStringLiteral("STAR.WMF"), packtest::tagged(ClipPackIndex::kTagWmf, RedSquareMetafile())}}));
    WritePng(path(QStringLiteral("from/addin/LINKED.PNG")), 30, 10, qRgb(0, 0, 255));
    WritePng(path(QStringLiteral("from/photo.png")), 20, 10, qRgb(0, 255, 0));
    const QString document = Save({{QStringLiteral("STAR.WMF"), 4, u"CTGY_010"},
                                   {QStringLiteral("LINKED.PNG"), 4, u"CTGY_010"},
                                   {path(QStringLiteral("from/photo.png")), 3, u"IMPORT"}});
    Arrive();
    // The metafile pack files and a picture's name are links to files outside the library, the
    // Import folder a link to a folder outside it.
    QDir().mkpath(path(QStringLiteral("outside/folder")));
    WriteFile(path(QStringLiteral("outside/pack")), QByteArray("outside pack"));
    WriteFile(path(QStringLiteral("outside/index")), QByteArray());
    ASSERT_EQ(symlink(path(QStringLiteral("outside/pack")).toUtf8().constData(), path(QStringLiteral("addin/PACKVMM.DAT")).toUtf8().constData()), 0);
    ASSERT_EQ(symlink(path(QStringLiteral("outside/index")).toUtf8().constData(), path(QStringLiteral("addin/VMMIDX.DAT")).toUtf8().constData()), 0);
    ASSERT_EQ(symlink(path(QStringLiteral("outside/picture.png")).toUtf8().constData(), path(QStringLiteral("addin/LINKED.PNG")).toUtf8().constData()), 0);
    ASSERT_EQ(symlink(path(QStringLiteral("outside/folder")).toUtf8().constData(), path(QStringLiteral("addin/Import")).toUtf8().constData()), 0);
    const QMap<QString, QByteArray> outside = Snapshot({path(QStringLiteral("outside"))});

    auto doc = Open(document);
    EXPECT_EQ(Snapshot({path(QStringLiteral("outside"))}), outside);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("addin/PACKVMM.DAT"))).isSymLink());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("addin/VMMIDX.DAT"))).isSymLink());
    // The picture whose name is a link gets a free name beside it; every picture still shows.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("addin/LINKED1.PNG"))).isFile());
    for (CDrawImage* picture : Pictures(*doc))
        EXPECT_NE(picture->m_pSource, nullptr) << QString(picture->m_strFileName).toStdString();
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
