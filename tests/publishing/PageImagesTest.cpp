// Page pictures: a poster in every picture format at the INI's resolution, the mail picture,
// the thumbnail, every page as numbered JPG pictures, and failures that leave nothing half
// written. Outside tools read what was written: gm (GraphicsMagick) for the pictures.
#include "document/CDtpDocumentTestSupport.h"

#include "adapters/imaging/ImageFileWriter.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "document/CDrawRect.h"
#include "pictures/CDrawImage.h"
#include "framework/core/Seam.h"
#include "framework/wnd/CCmdUI.h"

#include "support/CakePhoto.h"
#include "support/ColourDifference.h"
#include "support/GmTool.h"
#include "support/MixedPage.h"
#include "publishing/PublishingCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>

#include <array>
#include <cmath>

namespace {

using doctest::DocumentTest;

class PageImages : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("gm")).isEmpty())
            << "gm is missing (scripts/install-deps installs graphicsmagick)";
        m_savedIni = g_strProgIni;
        m_savedDocType = g_nDocType;
        UseIni(QByteArray());
    }
    void TearDown() override
    {
        g_strProgIni = m_savedIni;
        g_nDocType = m_savedDocType;
        Seam<CDtpDocument::ExportPathPrompt>::Set({});
        DocumentTest::TearDown();
    }

    // A program INI holding the lines given ("SaveBitmap" section).
    void UseIni(const QByteArray& lines)
    {
        g_strProgIni = CString(path(QStringLiteral("program.ini")));
        QFile ini(g_strProgIni);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[SaveBitmap]\r\n" + lines);
    }

    // An A4 poster crowded with shapes, lines and curves.
    std::unique_ptr<CDtpDocument> Poster(int nPages = 1)
    {
        auto doc = NewDoc(CDtpDocument::kindPoster, nPages);
        velmet::test::FillMixedPage(*doc, doc->GetPage(0), 60);
        return doc;
    }

    // What gm reads: format, size, palette or true colour, bits per sample.
    static QString Identify(const QString& file)
    {
        return QString::fromLatin1(velmet::test::runGm({QStringLiteral("identify"), QStringLiteral("-format"),
                                                        QStringLiteral("%m %wx%h %r %q;"), file}))
            .trimmed();
    }

    // A photo (a brown cake on a cream cloth, soft shading and grain) of the given size, as a
    // PNG in the scratch folder.
    QString CakePhoto(QSize size)
    {
        const QString file = path(QStringLiteral("cake-%1x%2.png").arg(size.width()).arg(size.height()));
        EXPECT_TRUE(velmet::test::CakePhoto(size).save(file));
        return file;
    }

    // The picture file laid on the page in rect.
    static void AddPhoto(CDtpDocument& doc, CDtpPage* page, const CRect& rect, const QString& file)
    {
        auto* picture = new CDrawImage(rect, FALSE, 0);
        picture->m_pDocument = &doc;
        picture->m_ptCenter = rect.CenterPoint();
        picture->m_strFileName = CString(file);
        ASSERT_TRUE(picture->ReloadSource());
        page->AddObject(picture);
    }

    CString m_savedIni;
    int m_savedDocType = 0;
};

TEST_F(PageImages, SaveAsPictureInEveryFormatAtTheIniResolution)
{
    auto doc = Poster();
    struct Case {
        const char* file;
        const char* at100;   // what gm reads at 100 dots an inch (one pixel a page unit)
    };
    // Pictures are 8 bits a pixel (a palette of indices), JPEG always true colour; a GIF is the page's
    // animation, a still page giving a frame and the closing frame.
    const Case cases[] = {
        {"poster.bmp", "BMP 827x1169 Palette 8;"},
        {"poster.png", "PNG 827x1169 Palette 8;"},
        {"poster.gif", "GIF 827x1169 Palette 8;GIF 827x1169 Palette 8;"},
        {"poster.jpg", "JPEG 827x1169 TrueColor 8;"},
        {"poster.pcx", "PCX 827x1169 Palette 8;"},
        {"poster.tga", "TGA 827x1169 Palette 8;"},
        {"poster.tif", "TIFF 827x1169 Palette 8;"},
    };
    for (const char* dpi : {"100", "200"}) {
        UseIni(QByteArray("DotsPerInch=") + dpi + "\r\n");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + " at " + dpi);
            const QString file = path(QString::fromLatin1(dpi) + QStringLiteral("-") + QString::fromLatin1(c.file));
            m_boxes->Clear();
            ASSERT_TRUE(doc->SavePageImage(CString(file), CDtpDocument::PictureFormatForPath(CString(file))));
            EXPECT_TRUE(Boxes().isEmpty());
            QString expected = QString::fromLatin1(c.at100);
            // The page is drawn at the INI's resolution; the animated page stays at one pixel a
            // page unit.
            if (QByteArray(dpi) == "200" && !QString::fromLatin1(c.file).endsWith(u".gif"))
                expected.replace(QStringLiteral("827x1169"), QStringLiteral("1654x2338"));
            EXPECT_EQ(Identify(file), expected);
        }
    }
    // The picture is the page: the shapes are there, the paper around them white.
    const QImage png(path(QStringLiteral("100-poster.png")));
    ASSERT_EQ(png.size(), QSize(827, 1169));
    png.save(velmet::test::outputDir(QStringLiteral("publishing")) + QStringLiteral("/poster-100dpi.png"));
    EXPECT_EQ(png.pixelColor(2, 2), QColor(Qt::white));
    int coloured = 0;
    for (int y = 0; y < png.height(); y += 7)
        for (int x = 0; x < png.width(); x += 7)
            coloured += png.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(coloured, 500);
}

TEST_F(PageImages, TrueColourDepthFromTheIni)
{
    auto doc = Poster();
    UseIni("BitsPerPixel=24\r\n");
    const QString file = path(QStringLiteral("deep.bmp"));
    ASSERT_TRUE(doc->SavePageImage(CString(file), ImageFileWriter::kFormatBmp));
    EXPECT_EQ(Identify(file), QStringLiteral("BMP 827x1169 TrueColor 8;"));
}

// A photograph on the page (a brown cake on a cream cloth, soft shading and grain) written at 8
// bits keeps its colours: the palette is fitted to the page and the rounding spread over the
// neighbours, so each area's mean colour stays where the true-colour picture has it and no pixel
// strays far. A fixed colour cube turns the brown olive and the cream white.
TEST_F(PageImages, EightBitPictureKeepsThePhotographsColours)
{
    auto doc = NewDoc(CDtpDocument::kindPoster, 1);
    CDtpPage* page = doc->GetPage(0);
    page->m_nWidth = 600;
    page->m_nHeight = 800;
    AddPhoto(*doc, page, CRect(0, 0, 600, 800), CakePhoto(QSize(600, 800)));

    QImage written[2];
    for (int i = 0; i < 2; ++i) {
        UseIni(i == 0 ? "BitsPerPixel=8\r\n" : "BitsPerPixel=24\r\n");
        const QString file = path(i == 0 ? QStringLiteral("cake-8.png") : QStringLiteral("cake-24.png"));
        ASSERT_TRUE(doc->SavePageImage(CString(file), ImageFileWriter::kFormatPng));
        EXPECT_EQ(Identify(file).section(u' ', 2, 2), i == 0 ? QStringLiteral("Palette") : QStringLiteral("TrueColor"));
        written[i] = QImage(file).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(written[i].size(), QSize(600, 800));
        written[i].save(velmet::test::outputDir(QStringLiteral("publishing")) + u'/' + QFileInfo(file).fileName());
    }

    const struct {
        const char* name;
        QRect area;
    } areas[] = {{"cake", QRect(120, 320, 360, 310)}, {"cloth", QRect(20, 20, 560, 250)}, {"page", QRect(0, 0, 600, 800)}};
    for (const auto& a : areas) {
        SCOPED_TRACE(a.name);
        const auto deep = velmet::test::MeanColour(written[1], a.area);
        const auto palette = velmet::test::MeanColour(written[0], a.area);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(palette[c], deep[c], 1.5) << "channel " << c;
    }
    EXPECT_LT(velmet::test::MeanColourDifference(written[0], written[1]), 4.0);
}

// A shipped poster (a drawn backdrop, a headline panel, clip art) with a photo laid on it,
// exported at 8 bits in each palette format a user picks: every one keeps the page's colours
// (the photo's brown and cream, the backdrop's shades) close to the same page at 24 bits.
TEST_F(PageImages, EightBitTemplatePageWithAPhotoKeepsItsColoursInEveryPaletteFormat)
{
    const CString savedProg = g_strProgDir, savedLibs = g_strLibsDir, savedReady = g_strReadyDir;
    const QString data = velmet::test::sourceDir() + QStringLiteral("/data/");
    g_strProgDir = data;
    g_strLibsDir = data + QStringLiteral("Libs/");
    g_strReadyDir = data + QStringLiteral("Ready/");
    auto doc = EmptyDoc();
    const bool bOpened = doc->OnOpenDocument(CString(data + QStringLiteral("Ready/S201.KVSX")));
    g_strProgDir = savedProg;
    g_strLibsDir = savedLibs;
    g_strReadyDir = savedReady;
    ASSERT_TRUE(bOpened);
    CDtpPage* page = doc->GetPage(0);
    ASSERT_NE(page, nullptr);
    const int W = page->m_nWidth, H = page->m_nHeight;
    const CRect photoRect(W * 55 / 100, H * 35 / 100, W * 95 / 100, H * 95 / 100);
    AddPhoto(*doc, page, photoRect, CakePhoto(QSize(photoRect.Width(), photoRect.Height())));
    g_nDocType = CDtpDocument::kindPoster;

    UseIni("DotsPerInch=100\r\nBitsPerPixel=24\r\n");
    const QString deepFile = path(QStringLiteral("poster-24.png"));
    ASSERT_TRUE(doc->SavePageImage(CString(deepFile), ImageFileWriter::kFormatPng));
    const QImage deep = QImage(deepFile).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(deep.size(), QSize(W, H));
    deep.save(velmet::test::outputDir(QStringLiteral("publishing")) + QStringLiteral("/poster-photo-24.png"));

    UseIni("DotsPerInch=100\r\nBitsPerPixel=8\r\n");
    const QRect photoArea(photoRect.left + 20, photoRect.top + 20, photoRect.Width() - 40, photoRect.Height() - 40);
    for (const char* name : {"poster-8.png", "poster-8.gif", "poster-8.bmp"}) {
        SCOPED_TRACE(name);
        const QString file = path(QString::fromLatin1(name));
        ASSERT_TRUE(doc->SavePageImage(CString(file), CDtpDocument::PictureFormatForPath(CString(file))));
        EXPECT_TRUE(Identify(file).contains(QStringLiteral("Palette"))) << Identify(file).toStdString();
        const QImage palette = QImage(file).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(palette.size(), deep.size());
        palette.save(velmet::test::outputDir(QStringLiteral("publishing")) + QStringLiteral("/poster-photo-") +
                     QFileInfo(file).suffix() + QStringLiteral(".png"));
        for (const QRect& area : {photoArea, QRect(0, 0, W, H)}) {
            const auto a = velmet::test::MeanColour(palette, area), b = velmet::test::MeanColour(deep, area);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(a[c], b[c], 2.0) << "channel " << c << " of the area at " << area.x() << ',' << area.y();
        }
        // Pixel by pixel the spread rounding shows as grain, a little more in the GIF writer's own
        // palette than in ours.
        EXPECT_LT(velmet::test::MeanColourDifference(palette, deep), 5.0);
    }
}

TEST_F(PageImages, MailPictureOfACardIsAlways360By270)
{
    auto doc = NewDoc(CDtpDocument::kindGreetingCard);
    velmet::test::FillMixedPage(*doc, doc->GetPage(0), 30);
    struct Case {
        int w, h;
        const char* file;
        const char* read;
    };
    const Case cases[] = {
        {1100, 850, "wide.jpg", "JPEG 360x270 TrueColor 8;"},
        {850, 1100, "tall.jpg", "JPEG 270x360 TrueColor 8;"},
        {600, 600, "square.png", "PNG 360x270 TrueColor 8;"},
    };
    g_nDocType = CDtpDocument::kindGreetingCard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        doc->GetPage(0)->m_nWidth = c.w;
        doc->GetPage(0)->m_nHeight = c.h;
        const QString file = path(QString::fromLatin1(c.file));
        ASSERT_TRUE(doc->RenderPageImage(CString(file), CDtpDocument::PictureFormatForPath(CString(file))));
        EXPECT_EQ(Identify(file), QString::fromLatin1(c.read));
    }
    // Other kinds: one pixel a page unit.
    g_nDocType = CDtpDocument::kindPoster;
    const QString poster = path(QStringLiteral("poster.jpg"));
    ASSERT_TRUE(doc->RenderPageImage(CString(poster), ImageFileWriter::kFormatJpg));
    EXPECT_EQ(Identify(poster), QStringLiteral("JPEG 600x600 TrueColor 8;"));
}

TEST_F(PageImages, ThumbnailIs100PixelsOnTheLongerSide)
{
    struct Case {
        int nKind, w, h;
        const char* read;
    };
    const Case cases[] = {
        {CDtpDocument::kindPoster, 827, 1169, "BMP 71x100 Palette 8;"},
        {CDtpDocument::kindPoster, 1169, 827, "BMP 100x71 Palette 8;"},
        {CDtpDocument::kindGifBanner, 728, 90, "BMP 100x12 Palette 8;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        auto doc = NewDoc(c.nKind, 2);
        for (int i = 0; i < 2; ++i) {
            doc->GetPage(i)->m_nWidth = c.w;
            doc->GetPage(i)->m_nHeight = c.h;
            velmet::test::FillMixedPage(*doc, doc->GetPage(i), 30);
        }
        const QString file = path(QStringLiteral("thumb.bmp"));
        ASSERT_TRUE(doc->SaveThumbnail(CString(file)));
        EXPECT_EQ(Identify(file), QString::fromLatin1(c.read));
    }
    // The GIF banner's thumbnail is its last page.
    auto banner = NewDoc(CDtpDocument::kindGifBanner, 2);
    auto* rect = new CDrawRect(CRect(0, 0, 827, 1169));
    rect->m_fill = FillBlock{0, 0x0000FF, 0, 0, 1110};
    banner->GetPage(1)->AddObject(rect);
    const QString file = path(QStringLiteral("banner.bmp"));
    ASSERT_TRUE(banner->SaveThumbnail(CString(file)));
    const QImage thumb(file);
    ASSERT_EQ(thumb.size(), QSize(71, 100));
    EXPECT_EQ(thumb.pixelColor(35, 50), QColor(Qt::red));
}

TEST_F(PageImages, EveryPageAsNumberedJpgsInANewFolder)
{
    auto doc = Poster(3);
    // Each page carries its own colour, so the pictures show which page they are.
    const COLORREF colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (int i = 0; i < 3; ++i) {
        auto* rect = new CDrawRect(CRect(300, 400, 500, 700));
        rect->m_fill = FillBlock{0, colours[i], 0, 0, 1110};
        doc->GetPage(i)->AddObject(rect);
    }
    const QString chosen = path(QStringLiteral("out/photo.jpg"));
    EXPECT_EQ(doc->SavePageJpgs(CString(chosen), ImageFileWriter::kFormatJpg), 3);
    EXPECT_TRUE(Boxes().isEmpty());
    const QDir folder(path(QStringLiteral("out/photo")));
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("page1.jpg"), QStringLiteral("page2.jpg"), QStringLiteral("page3.jpg")}));
    const QColor expected[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        const QString file = folder.filePath(QStringLiteral("page%1.jpg").arg(i + 1));
        EXPECT_EQ(Identify(file), QStringLiteral("JPEG 827x1169 TrueColor 8;"));
        const QColor c = QImage(file).pixelColor(400, 550);
        EXPECT_NEAR(c.red(), expected[i].red(), 12) << i;
        EXPECT_NEAR(c.green(), expected[i].green(), 12) << i;
        EXPECT_NEAR(c.blue(), expected[i].blue(), 12) << i;
    }
    EXPECT_EQ(doc->m_nExportFlag, 0);
}

TEST_F(PageImages, OneFailingPageDoesNotStopTheRest)
{
    auto doc = Poster(3);
    doc->GetPage(1)->m_nWidth = CDtpDocument::kMaxPageSide + 1; // too large to draw
    const QString chosen = path(QStringLiteral("pages.jpg"));
    EXPECT_EQ(doc->SavePageJpgs(CString(chosen), ImageFileWriter::kFormatJpg), 2);
    EXPECT_EQ(Boxes().size(), 1);
    const QDir folder(path(QStringLiteral("pages")));
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("page1.jpg"), QStringLiteral("page3.jpg")}));
}

TEST_F(PageImages, FailedWriteLeavesNoFileAndSaysWhy)
{
    auto doc = Poster();
    const QString writeError = QStringLiteral("寫檔錯誤！");
    // The folder of the pictures is taken by a file.
    QFile blocker(path(QStringLiteral("taken")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(doc->SavePageJpgs(CString(path(QStringLiteral("taken.jpg"))), ImageFileWriter::kFormatJpg), 0);
    EXPECT_EQ(Boxes(), QStringList{writeError});
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("taken"))).isFile());

    // A picture whose folder is missing: nothing under its name, the imaging message shown.
    m_boxes->Clear();
    const QString missing = path(QStringLiteral("missing/mail.jpg"));
    EXPECT_FALSE(doc->RenderPageImage(CString(missing), ImageFileWriter::kFormatJpg));
    EXPECT_EQ(Boxes(), QStringList{writeError});
    EXPECT_FALSE(QFile::exists(missing));

    // An older picture under the name stays whole when the new one cannot be written.
    m_boxes->Clear();
    const QString old = path(QStringLiteral("old.png"));
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("older picture");
    file.close();
    QFile::setPermissions(path(QString()), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool bWritable = QFileInfo(path(QString())).isWritable(); // root writes anyway
    const BOOL bSaved = doc->RenderSlideImage(CString(old), ImageFileWriter::kFormatPng, doc->GetPage(0), 400, 400);
    QFile::setPermissions(path(QString()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!bWritable) {
        EXPECT_FALSE(bSaved);
        EXPECT_EQ(Boxes(), QStringList{writeError});
        EXPECT_EQ(FileBytes(old), QByteArray("older picture"));
    }
    EXPECT_EQ(doc->m_nExportFlag, 0);
}

TEST_F(PageImages, SlidePictureShrinksToTheBoxKeepingProportions)
{
    auto doc = Poster();
    UseIni("DotsPerInch=100\r\n");
    struct Case {
        int nMaxW, nMaxH;
        const char* read;
    };
    const Case cases[] = {
        {400, 400, "PNG 283x400 TrueColor 8;"},   // MulDiv(400, 827, 1169) = 283
        {200, 1000, "PNG 200x283 TrueColor 8;"},  // MulDiv(200, 1169, 827) = 283
        {2000, 2000, "PNG 827x1169 TrueColor 8;"}, // a larger box leaves the rendered size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        const QString file = path(QStringLiteral("slide.png"));
        ASSERT_TRUE(doc->RenderSlideImage(CString(file), ImageFileWriter::kFormatPng, doc->GetPage(0), c.nMaxW,
                                          c.nMaxH));
        EXPECT_EQ(Identify(file), QString::fromLatin1(c.read));
    }
    EXPECT_FALSE(doc->RenderSlideImage(CString(path(QStringLiteral("none.png"))), ImageFileWriter::kFormatPng, nullptr,
                                       400, 400));
}

TEST_F(PageImages, AllPagesCommandWritesBesideTheChosenNameAndIsOnlyForPresentations)
{
    auto doc = Poster(2);
    QString filter, defExt;
    Seam<CDtpDocument::ExportPathPrompt>::Set([&](const CString& f, const CString& e, CString& p) {
        filter = QString(f);
        defExt = QString(e);
        p = CString(path(QStringLiteral("photo.jpg")));
        return TRUE;
    });
    PublishingCommands(*doc).OnExportAllJpg();
    EXPECT_EQ(filter, QStringLiteral("JPG|*.JPG||"));
    EXPECT_EQ(defExt, QStringLiteral("JPG"));
    EXPECT_EQ(QDir(path(QStringLiteral("photo"))).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("page1.jpg"), QStringLiteral("page2.jpg")}));

    struct Case {
        int nDocType;
        int nPages;
        bool enabled;
    };
    const Case cases[] = {{24, 2, true}, {24, 0, false}, {1, 2, false}, {26, 2, false}};
    for (const Case& c : cases) {
        auto d = NewDoc(1, c.nPages);
        g_nDocType = c.nDocType;
        CTestCmdUI ui;
        ui.m_nID = 33952;
        PublishingCommands(*d).OnUpdateExportAllJpg(&ui);
        EXPECT_EQ(bool(ui.m_bEnabled), c.enabled) << c.nDocType << " " << c.nPages;
    }
}

} // namespace
