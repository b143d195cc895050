// The picture object's web printing: the "[CLP]" section byte for byte, its rectangles for
// fixed, flipped and greeting-card pictures, the colouring-book colour mode, the copy of an
// imported picture into the package (only a picture that decoded or its carried bytes, under a
// name the code page can carry; a failed copy noted), and the pre-check's problems as a table.
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/WebPrintCopyFailures.h"
#include "framework/file/CMemFile.h"
#include "framework/profile/ProfileFile.h"
#include "framework/strings/CodePage.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "pictures/CLeadTool.h"
#include "pictures/CMetaFile.h"
#include "resources/StringResources.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

QByteArray Section(CDrawImage& picture, int dx, int dy)
{
    CMemFile file;
    picture.WriteWebPrint(&file, dx, dy);
    return file.Detach();
}

// The value of the first line "KEY=value" of a section.
QByteArray Value(const QByteArray& section, const char* key)
{
    for (const QByteArray& line : section.split('\n')) {
        if (line.startsWith(QByteArray(key) + '='))
            return line.mid(int(qstrlen(key)) + 1).chopped(line.endsWith('\r') ? 1 : 0);
    }
    return QByteArray("<missing>");
}

class PictureWebPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        ASSERT_TRUE(m_tmp.isValid());
        m_savedProg = g_strProgDir;
        m_savedWork = g_strWebPrintDir;
        m_savedType = g_nDocType;
        g_strProgDir = CString(m_tmp.path() + QStringLiteral("/prog/"));
        QDir().mkpath(g_strProgDir);
        g_nDocType = 0;
        m_doc.m_bAutoDelete = FALSE;
    }
    void TearDown() override
    {
        g_strProgDir = m_savedProg;
        g_strWebPrintDir = m_savedWork;
        g_nDocType = m_savedType;
    }
    // A picture file of w x h pixels.
    QString PictureFile(const QString& name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(qRgb(200, 30, 30));
        const QString path = m_tmp.path() + u'/' + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    std::unique_ptr<CDrawImage> Make(const CRect& r, BOOL bFixed = FALSE)
    {
        auto picture = std::make_unique<CDrawImage>(r, bFixed, 0);
        picture->m_pDocument = &m_doc;
        return picture;
    }
    QTemporaryDir m_tmp;
    CString m_savedProg, m_savedWork;
    int m_savedType = 0;
    CDtpDocument m_doc;
};

} // namespace

TEST_F(PictureWebPrint, SectionOfAPictureByteForByte)
{
    auto picture = Make(CRect(10, 20, 110, 70));
    picture->m_strFileName = CString(u"/pictures/花園.png");
    picture->m_nSourceKind = 0;
    picture->m_bSubstitute = 1;
    picture->m_nAngle = 30;
    picture->m_bFlipped = 1;
    picture->m_nColourMode = 2;
    picture->m_nFade = 10;
    picture->m_nBrightness = 20;
    picture->m_nContrast = 30;
    picture->m_nSaturation = 40;
    picture->m_nHue = 50;
    picture->m_crTint = RGB(1, 2, 3);
    picture->m_bShadow = 1;
    picture->m_bBacking = 0;
    picture->m_nSoftening = 5;
    picture->m_strMaskName = CString(u"FRAME/heart.msk");
    picture->m_fCropLeft = 0.25f;
    picture->m_fCropWidth = 0.5f;
    const QByteArray written = Section(*picture, 100, 200);

    // "花園" in the ANSI code page (CP950).
    const QByteArray name = QByteArray("\xaa\xe1\xb6\xe9", 4) + ".png";
    const QByteArray expected = QByteArray("[CLP]\r\n"
                                           "KND=0\r\n"
                                           "REP=1\r\n"
                                           "FNM=") + name + "\r\n"
                                "OLT=0\r\n"
                                "OLP=110,220,210,270\r\n"
                                "POS=110,220,210,270\r\n"
                                "ROT=30\r\n"
                                "FLP=0,1\r\n"
                                "EFT=2,10,20,30,40,50,1,2,3,1,0,5\r\n"
                                "MKP=heart.msk\r\n"
                                "RAT=0.250000,0.000000,0.500000,1.000000\r\n"
                                "SPE=COMMON\r\n";
    ASSERT_TRUE(written.startsWith(expected)) << written.toStdString();
    // The common keys of every graphic object follow.
    CMemFile common;
    picture->WriteWebPrintCommon(&common);
    EXPECT_EQ(written.mid(expected.size()), common.Detach());
}

TEST_F(PictureWebPrint, RectanglesOfFlippedFixedAndCardPictures)
{
    // Mirrored left to right at a half turn: no turn at all, the horizontal flip written.
    auto mirrored = Make(CRect(0, 0, 50, 50));
    mirrored->m_nAngle = 180;
    mirrored->m_bMirrored = 1;
    QByteArray s = Section(*mirrored, 0, 0);
    EXPECT_EQ(Value(s, "ROT"), "0");
    EXPECT_EQ(Value(s, "FLP"), "1,0");

    // A fixed 400 x 300 picture in a 100 x 100 frame, centred: POS is the fitted picture, OLP
    // the frame, both moved by the offset.
    auto fixed = Make(CRect(0, 0, 100, 100), TRUE);
    fixed->m_nFrameShape = 2;
    fixed->m_strFileName = CString(PictureFile(QStringLiteral("wide.png"), 400, 300));
    ASSERT_TRUE(fixed->ReloadSource());
    s = Section(*fixed, 5, 7);
    EXPECT_EQ(Value(s, "OLT"), "2");
    EXPECT_EQ(Value(s, "OLP"), "5,7,105,107");
    EXPECT_EQ(Value(s, "POS"), "5,19,105,94");
    // Without a picture the fitted rectangle is empty, at the offset.
    auto empty = Make(CRect(0, 0, 100, 100), TRUE);
    s = Section(*empty, 5, 7);
    EXPECT_EQ(Value(s, "POS"), "5,7,5,7");

    // A greeting card scales the frame by the card's factors (truncated when unturned).
    g_nDocType = 2;
    m_doc.m_dWebPrintScaleX = 0.5;
    m_doc.m_dWebPrintScaleY = 2.0;
    auto card = Make(CRect(11, 13, 51, 33));
    s = Section(*card, 1, 1);
    EXPECT_EQ(Value(s, "OLP"), "6,27,26,67");
    EXPECT_EQ(Value(s, "POS"), "6,27,26,67");
    // A fixed card picture fits the whole picture into the unscaled frame.
    s = Section(*fixed, 0, 0);
    EXPECT_EQ(Value(s, "OLP"), "0,0,50,200");
    EXPECT_EQ(Value(s, "POS"), "0,12,100,87");
}

TEST_F(PictureWebPrint, ColouringBookModeWritesTheOutlineColourMode)
{
    auto metafile = Make(CRect(0, 0, 50, 50));
    metafile->SetSource(new CMetaFile());
    metafile->m_nColourMode = 4;
    auto raster = Make(CRect(0, 0, 50, 50));
    raster->m_strFileName = CString(PictureFile(QStringLiteral("small.png"), 20, 20));
    ASSERT_TRUE(raster->ReloadSource());
    raster->m_nColourMode = 4;
    EXPECT_TRUE(Value(Section(*metafile, 0, 0), "EFT").startsWith("4,"));
    m_doc.m_bColoringMode = TRUE;
    // The user's outline mode (2 unless set) for a metafile, 1 for any other picture.
    EXPECT_TRUE(Value(Section(*metafile, 0, 0), "EFT").startsWith("2,"));
    EXPECT_TRUE(Value(Section(*raster, 0, 0), "EFT").startsWith("1,"));
    EXPECT_EQ(metafile->m_nColourMode, 4);
    // The outline mode is the user INI's, in the section named after the program.
    const CString savedIni = g_strUserIni, savedExe = g_strExeName;
    g_strUserIni = CString(m_tmp.path() + QStringLiteral("/user.ini"));
    g_strExeName = CString(u"velmet");
    ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("velmet"), QStringLiteral("OutlineMode"), QStringLiteral("3"),
                                           g_strUserIni));
    const QByteArray eft = Value(Section(*metafile, 0, 0), "EFT");
    g_strUserIni = savedIni;
    g_strExeName = savedExe;
    EXPECT_TRUE(eft.startsWith("3,")) << eft.toStdString();
}

TEST_F(PictureWebPrint, ImportedPicturesAreCopiedUnderAFreeName)
{
    const QString source = PictureFile(QStringLiteral("cat.jpg"), 10, 10);
    const QString package = m_tmp.path() + QStringLiteral("/package");
    const QString import = package + QStringLiteral("/import");
    g_strWebPrintDir = CString(package + QStringLiteral("/order.pi"));

    // No package folder yet: the section names the file; nothing is copied.
    auto picture = Make(CRect(0, 0, 10, 10));
    picture->m_strFileName = CString(source);
    picture->m_nSourceKind = 3;
    ASSERT_TRUE(picture->ReloadSource());
    QByteArray s = Section(*picture, 0, 0);
    EXPECT_EQ(Value(s, "KND"), "1");
    EXPECT_EQ(Value(s, "FNM"), "cat.jpg");
    EXPECT_FALSE(QFileInfo::exists(import));

    // The import folder is made; cat.jpg and cat1.jpg are taken, so the copy is cat2.jpg.
    ASSERT_TRUE(QDir().mkpath(package));
    s = Section(*picture, 0, 0);
    EXPECT_EQ(Value(s, "FNM"), "cat.jpg");
    QFile taken(import + QStringLiteral("/cat1.jpg"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("old");
    taken.close();
    s = Section(*picture, 0, 0);
    EXPECT_EQ(Value(s, "FNM"), "cat2.jpg");
    QFile source2(source), copy(import + QStringLiteral("/cat2.jpg"));
    ASSERT_TRUE(source2.open(QIODevice::ReadOnly));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), source2.readAll());

    // Once the package has been saved, the picture replaces the file of its own name.
    QFile stale(import + QStringLiteral("/cat.jpg"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    m_doc.m_bWebPrintPackageSaved = TRUE;
    s = Section(*picture, 0, 0);
    EXPECT_EQ(Value(s, "FNM"), "cat.jpg");
    EXPECT_EQ(QFileInfo(import + QStringLiteral("/cat.jpg")).size(), QFileInfo(source).size());
    EXPECT_EQ(QDir(import).entryList(QDir::Files).size(), 3);

    // The category "import" (any case) counts as imported too; other pictures are not copied.
    auto byCategory = Make(CRect(0, 0, 10, 10));
    byCategory->m_strFileName = CString(source);
    byCategory->m_strCategory = CString(u"Import");
    ASSERT_TRUE(byCategory->ReloadSource());
    EXPECT_EQ(Value(Section(*byCategory, 0, 0), "KND"), "1");
    auto clipArt = Make(CRect(0, 0, 10, 10));
    clipArt->m_strFileName = CString(u"ANIMAL06.WMF");
    EXPECT_EQ(Value(Section(*clipArt, 0, 0), "KND"), "0");
    EXPECT_EQ(Value(Section(*clipArt, 0, 0), "FNM"), "ANIMAL06.WMF");
}

TEST_F(PictureWebPrint, OnlyPicturesThatDecodedOrTheirCarriedBytesAreCopied)
{
    const QString package = m_tmp.path() + QStringLiteral("/package");
    const QString import = package + QStringLiteral("/import");
    ASSERT_TRUE(QDir().mkpath(package));
    g_strWebPrintDir = CString(package + QStringLiteral("/preview"));
    WebPrintCopyFailures::List().clear();
    const QString photo = PictureFile(QStringLiteral("photo.png"), 8, 8);
    const QString notes = m_tmp.path() + QStringLiteral("/notes.png");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no picture, only words");
    }
    PictureFile(QStringLiteral("beside.png"), 8, 8);
    QFile photoFile(photo);
    ASSERT_TRUE(photoFile.open(QIODevice::ReadOnly));
    const QByteArray photoBytes = photoFile.readAll();
    const QByteArray carried = photoBytes + QByteArray("carried");
    // A relative name would be looked up in the working folder: it is the picture's folder here.
    const QString savedCwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_tmp.path()));
    struct Case {
        const char* name;
        QString fileName;
        QByteArray carried;
        QByteArray copied;   // the copy's bytes; empty when nothing is copied
    };
    const Case cases[] = {
        {"a picture that decoded, by its full path", photo, {}, photoBytes},
        {"a file that is no picture", notes, {}, {}},
        {"a relative name", QStringLiteral("beside.png"), {}, {}},
        {"bytes the document carries", QStringLiteral("/nowhere/carried.png"), carried, carried},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(import).removeRecursively();
        auto picture = Make(CRect(0, 0, 10, 10));
        picture->m_strFileName = CString(c.fileName);
        picture->m_nSourceKind = 3;
        picture->ReloadSource();
        if (!c.carried.isEmpty()) {
            picture->m_carriedData = c.carried;
            picture->m_strCarriedName = picture->m_strFileName;
        }
        const QString bare = QFileInfo(c.fileName).fileName();
        EXPECT_EQ(Value(Section(*picture, 0, 0), "FNM"), bare.toUtf8());
        const QStringList copies = QDir(import).entryList(QDir::Files);
        if (c.copied.isEmpty()) {
            EXPECT_TRUE(copies.isEmpty()) << copies.join(u' ').toStdString();
        } else {
            ASSERT_EQ(copies, QStringList{bare});
            QFile copy(import + u'/' + bare);
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), c.copied);
        }
        EXPECT_TRUE(WebPrintCopyFailures::List().empty());
    }
    QDir::setCurrent(savedCwd);
}

TEST_F(PictureWebPrint, ACopyThatFailsIsNotedAndANameOutsideTheCodePageIsMadeSafe)
{
    const QString package = m_tmp.path() + QStringLiteral("/package");
    const QString import = package + QStringLiteral("/import");
    ASSERT_TRUE(QDir().mkpath(package));
    g_strWebPrintDir = CString(package + QStringLiteral("/preview"));
    WebPrintCopyFailures::List().clear();
    const QString source = PictureFile(QString::fromUtf16(u"貓\U0001F600.png"), 8, 8);
    auto picture = Make(CRect(0, 0, 10, 10));
    picture->m_strFileName = CString(source);
    picture->m_nSourceKind = 3;
    ASSERT_TRUE(picture->ReloadSource());

    // The emoji has no form in the code page: the copy and the FNM line both take "_".
    const QString safe = QString::fromUtf16(u"貓_.png");
    EXPECT_EQ(Value(Section(*picture, 0, 0), "FNM"), CodePage::ToAnsi(safe));
    EXPECT_EQ(QDir(import).entryList(QDir::Files), QStringList{safe});
    EXPECT_TRUE(WebPrintCopyFailures::List().empty());

    // The import folder cannot be made (a file has its name), or the copy cannot take its
    // place (a folder has it): the picture is noted as missing from the package.
    ASSERT_TRUE(QDir(import).removeRecursively());
    {
        QFile blocker(import);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    Section(*picture, 0, 0);
    ASSERT_TRUE(QFile::remove(import));
    ASSERT_TRUE(QDir().mkpath(import + u'/' + safe + QStringLiteral("/inside")));
    m_doc.m_bWebPrintPackageSaved = TRUE;
    EXPECT_EQ(Value(Section(*picture, 0, 0), "FNM"), CodePage::ToAnsi(safe));
    const CString failed(QString::fromUtf16(u"貓\U0001F600.png"));
    EXPECT_EQ(WebPrintCopyFailures::List(), (std::vector<CString>{failed, failed}));
    WebPrintCopyFailures::List().clear();
    EXPECT_EQ(QDir(import).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(PictureWebPrint, PreCheckProblemsAsATable)
{
    const QString kFormat = QStringLiteral("線上印刷不支援的圖檔格式(.ICA/*.MAC/*.MSP/*.PCT/*.RAS/*.WPG/*.CAL/*.CMP)。");
    const QString kMargins = QStringLiteral("圖形四周的空白在印刷輸出時會有不同，建議更換其他圖檔。");
    const QString kResolution =
        QStringLiteral("影像圖檔解析度不足，印刷成品可能出現「馬賽克」或「模糊不清」的情形。建議圖檔大小至少為 1000x1000 Pixels 以上。");
    const QString different = QString(g_strProgDir) + QStringLiteral("Different.ini");
    ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("Different"), QStringLiteral("LISTED.PCT"), QStringLiteral("1"), different));
    ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("Different"), QStringLiteral("listed.jpg"), QStringLiteral("1"), different));
    const QString low = PictureFile(QStringLiteral("low.png"), 1200, 900);
    const QString fine = PictureFile(QStringLiteral("fine.png"), 1000, 1000);

    enum SourceKind { kNone, kRaster, kMetafile };
    struct Case {
        const char* name;
        QString file;
        SourceKind source;
        int result;
        std::vector<QString> messages;
        BOOL compatible;
    } cases[] = {
        {"unsupported and listed", QStringLiteral("LISTED.PCT"), kNone, 2, {kFormat, kMargins}, FALSE},
        {"unsupported, any case", QStringLiteral("photo.wpg"), kNone, 2, {kFormat}, FALSE},
        {"EPS", QStringLiteral("drawing.eps"), kNone, 2, {kFormat}, FALSE},
        {"Photo CD", QStringLiteral("IMG0001.PCD"), kNone, 2, {kFormat}, FALSE},
        {"listed only", QStringLiteral("listed.jpg"), kNone, 2, {kMargins}, TRUE},
        {"extension from the last dot", QStringLiteral("a.pct.jpg"), kNone, 0, {}, TRUE},
        {"no extension", QStringLiteral("PCT"), kNone, 0, {}, TRUE},
        {"no file", QString(), kNone, 0, {}, TRUE},
        {"1200 x 900 raster", low, kRaster, 2, {kResolution}, TRUE},
        {"1000 x 1000 raster", fine, kRaster, 0, {}, TRUE},
        {"metafile", QStringLiteral("clip.wmf"), kMetafile, 0, {}, TRUE},
    };
    for (const Case& c : cases) {
        m_doc.m_webPrintIssues.clear();
        m_doc.m_bWebPrintFontsOk = TRUE;
        auto picture = Make(CRect(0, 0, 100, 100));
        picture->m_strFileName = CString(c.file);
        if (c.source == kRaster)
            ASSERT_TRUE(picture->ReloadSource()) << c.name;
        else if (c.source == kMetafile)
            picture->SetSource(new CMetaFile());
        EXPECT_EQ(picture->PreflightCheck(4), c.result) << c.name;
        std::vector<QString> messages;
        for (const auto& issue : m_doc.m_webPrintIssues) {
            messages.push_back(QString(issue.strMessage));
            EXPECT_EQ(issue.nArgument, 4) << c.name;
            EXPECT_EQ(issue.pObject, picture.get()) << c.name;
        }
        EXPECT_EQ(messages, c.messages) << c.name;
        EXPECT_EQ(m_doc.m_bWebPrintFontsOk, c.compatible) << c.name;
    }
}

TEST_F(PictureWebPrint, PreCheckCountsTheBytesOfImportedPictures)
{
    const QString path = PictureFile(QStringLiteral("fine.png"), 1000, 1000);
    auto imported = Make(CRect(0, 0, 100, 100));
    imported->m_strFileName = CString(path);
    imported->m_nSourceKind = 3;
    ASSERT_TRUE(imported->ReloadSource());
    m_doc.m_nImportedBytes = 5;
    EXPECT_EQ(imported->PreflightCheck(0), 0);
    EXPECT_EQ(m_doc.m_nImportedBytes, 5 + QFileInfo(path).size());
    // A picture that is not imported adds nothing; nor does an imported one without a source.
    auto clip = Make(CRect(0, 0, 100, 100));
    clip->m_strFileName = CString(path);
    ASSERT_TRUE(clip->ReloadSource());
    clip->PreflightCheck(0);
    auto empty = Make(CRect(0, 0, 100, 100));
    empty->m_strFileName = CString(path);
    empty->m_nSourceKind = 3;
    empty->PreflightCheck(0);
    EXPECT_EQ(m_doc.m_nImportedBytes, 5 + QFileInfo(path).size());
}
