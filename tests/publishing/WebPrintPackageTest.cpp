// Web printing on the document's side: the ".pi" files of each kind compared byte for byte with
// stored files (tests/fixtures/publishing/webprint/; a differing file is left in the test output to
// compare), the previews, the package and its zip, and the document given back afterwards.
#include "PublishTestSupport.h"

#include "document/CDrawLine.h"
#include "document/CDrawPoly.h"
#include "document/COleObj.h"
#include "framework/core/Seam.h"
#include "framework/docview/CCreateContext.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/profile/ProfileFile.h"
#include "framework/storage/CStorage.h"
#include "framework/strings/CodePage.h"
#include "pictures/CDrawImage.h"
#include "publishing/CWebCLP.h"
#include "support/WinTestKit.h"
#include "view/CDtpView.h"

#include <QImage>
#include <QMainWindow>

#include <zip.h>

#include <cmath>
#include <memory>

using publishtest::PublishTest;

namespace {

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void ExpectGoldenBytes(const QByteArray& bytes, const QString& name)
{
    const QString rel = QStringLiteral("publishing/webprint/") + name;
    const QByteArray golden = ReadBytes(velmet::test::fixturePath(rel));
    if (golden != bytes) {
        QDir().mkpath(velmet::test::outputDir(QStringLiteral("publishing/webprint")));
        QFile out(velmet::test::outputDir(QStringLiteral("publishing/webprint")) + u'/' + name);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
    }
    EXPECT_TRUE(golden == bytes) << name.toStdString() << "\n" << bytes.toStdString();
}

// The member names of a zip, in its order.
QStringList ZipMembers(const QString& path)
{
    QStringList names;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return names;
    const zip_int64_t n = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        names << QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
    zip_close(zip);
    names.sort();
    return names;
}

class WebPrintTest : public PublishTest {
protected:
    void SetUp() override
    {
        PublishTest::SetUp();
        ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("WEBPRINT"), QStringLiteral("version"),
                                               QStringLiteral("0000"), m_user + QStringLiteral("WebPrintC.ini")));
        ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("WEBPRINT"), QStringLiteral("subversion"),
                                               QStringLiteral("0102"), m_user + QStringLiteral("WebPrintC.ini")));
        m_frame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CDtpView);
        context.m_pCurrentDoc = &m_doc;
        ASSERT_TRUE(m_frame->LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, &context));
        m_frame->MoveWindow(0, 0, 500, 400);
        velmet::test::win::settle();
    }
    void TearDown() override
    {
        m_doc.RestoreWebPrintFitting();
        if (m_frame)
            m_frame->DestroyWindow();
        velmet::test::win::settle();
        Seam<CStorage::WriteFailure>::Reset();
        PublishTest::TearDown();
    }

    CDrawRect* AddShape(CDtpPage* page, const CRect& r, COLORREF fill)
    {
        auto* shape = new CDrawRect(r, 0, 16, 16, 0.25f);
        shape->m_fill = FillBlock{0, fill, RGB(0, 0, 0), 0, 1110};
        shape->m_border.pen = LOGPEN{0, {2, 2}, RGB(0, 0, 128)};
        page->AddObject(shape);
        return shape;
    }
    void AddLine(CDtpPage* page, const CRect& r)
    {
        auto* line = new CDrawLine(r);
        line->m_border.pen = LOGPEN{0, {3, 3}, RGB(200, 0, 0)};
        page->AddObject(line);
    }
    void AddPoly(CDtpPage* page)
    {
        auto* poly = new CDrawPoly;
        poly->m_nKind = CDrawPoly::kindPolyline;
        for (int i = 0; i < 5; ++i)
            poly->AddPoint(CPoint(100 + i * 40, 300 + (i % 2) * 50), nullptr);
        poly->m_border.pen = LOGPEN{0, {1, 1}, RGB(0, 0, 0)};
        page->AddObject(poly);
    }
    // A card of three pages (cover, inside, back) of w x h each, a shape on each.
    void MakeCard(int kind, int layout, int w, int h)
    {
        SetKind(kind);
        m_doc.m_nLayoutVariant = layout;
        const COLORREF colours[3] = {RGB(250, 200, 200), RGB(200, 250, 200), RGB(200, 200, 250)};
        for (int i = 0; i < 3; ++i) {
            CDtpPage* page = AddPage(w, h);
            AddShape(page, CRect(40, 40, w - 40, h / 2), colours[i]);
            if (i == 0)
                AddLine(page, CRect(20, h - 40, w - 20, h - 60));
        }
    }
    // The client's print size, the preparation and the ".pi" file it gives.
    QByteArray Prepare(int paperW, int paperH, int sides, int* pCount = nullptr)
    {
        m_doc.m_nWebPrintSides = sides;
        m_doc.SetWebPrintSize(paperW, paperH);
        CString folder;
        int count = 0;
        EXPECT_TRUE(m_doc.ExportForWebPrint(folder, count, 380));
        if (pCount)
            *pCount = count;
        EXPECT_EQ(QString(folder), m_user + QStringLiteral("webprinting/upload/Package/preview"));
        return m_doc.WebPrintFileBytes();
    }

    CFrameWnd* m_frame = nullptr;
};

} // namespace

TEST_F(WebPrintTest, PosterFileHasOneSideWithItsObjectsInDrawingOrder)
{
    CDtpPage* page = AddPage(827, 1169);
    AddShape(page, CRect(100, 100, 700, 400), RGB(255, 230, 120));
    AddLine(page, CRect(50, 1100, 780, 1000));
    AddPoly(page);
    int count = 0;
    const QByteArray pi = Prepare(827, 1169, 1, &count);
    EXPECT_EQ(count, 1);
    ExpectGoldenBytes(pi, QStringLiteral("poster.pi"));
    // Every line ends CR LF; the encoding is the ANSI one (the fixed "CCH" bytes).
    EXPECT_TRUE(pi.contains("\r\nCCH=\xA4\xA4\xA4\xE5\xCA\x49\r\n"));
    EXPECT_EQ(pi.count("\r\n"), pi.count('\n'));
}

TEST_F(WebPrintTest, EmptyPageStillWritesItsHeaderBackgroundAndCut)
{
    AddPage(500, 400);
    const QByteArray pi = Prepare(827, 1169, 1);
    EXPECT_TRUE(pi.startsWith("[DOC]\r\nVER=0000\r\nSUBVER=0102\r\nTYP=KVS\r\nORI=0\r\nDPI=100,100\r\nSIZ=1169,827\r\n"));
    EXPECT_TRUE(pi.endsWith("RDN=16,16\r\n[CUT]\r\nPOS=0,0,1169,827\r\n"));
}

TEST_F(WebPrintTest, BusinessCardWritesTheFirstSideOrEverySide)
{
    SetKind(CDtpDocument::kindBusinessCard);
    for (int i = 0; i < 2; ++i) {
        CDtpPage* page = AddPage(350, 200);
        AddShape(page, CRect(20, 20, 200 + i * 50, 120), RGB(100, 100 + i * 100, 200));
    }
    int count = 0;
    ExpectGoldenBytes(Prepare(354, 213, 0, &count), QStringLiteral("card-sides0.pi"));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(QFileInfo::exists(m_user + QStringLiteral("webprinting/upload/Package/preview/WebThumb-1.png")));
    EXPECT_FALSE(QFileInfo::exists(m_user + QStringLiteral("webprinting/upload/Package/preview/WebThumb-2.png")));
    EXPECT_FLOAT_EQ(m_doc.m_fCardWidthMm, 354 * 25.4f / 100);
    m_doc.RestoreWebPrintFitting();
    ExpectGoldenBytes(Prepare(354, 213, 1, &count), QStringLiteral("card-sides1.pi"));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(QFileInfo::exists(m_user + QStringLiteral("webprinting/upload/Package/preview/WebThumb-2.png")));
}

TEST_F(WebPrintTest, GreetingCardWritesTwoSidesInEitherLayout)
{
    struct Case {
        int layout;
        const char* golden;
    } cases[] = {{0, "greeting-layout0.pi"}, {1, "greeting-layout1.pi"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        m_doc.RestoreWebPrintFitting();
        m_doc.DeleteContents();
        MakeCard(CDtpDocument::kindGreetingCard, c.layout, 585, 827);
        m_doc.m_nPageWidth = 827, m_doc.m_nPageHeight = 1169;
        int count = 0;
        const QByteArray pi = Prepare(827, 1169, 1, &count);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(pi.count("[DOC]\r\n"), 2);
        ExpectGoldenBytes(pi, QString::fromLatin1(c.golden));
        for (const char* name : {"WebThumb-1.png", "WebThumb-2.png", "WebThumbNail.png"})
            EXPECT_TRUE(QFileInfo::exists(m_user + QStringLiteral("webprinting/upload/Package/preview/") + name)) << name;
    }
}

TEST_F(WebPrintTest, InvitationKeepsItsPagesAndPrintsOnTheCardSize)
{
    MakeCard(CDtpDocument::kindInvitation, 1, 583, 827);
    int count = 0;
    const QByteArray pi = Prepare(1169, 827, 1, &count);
    EXPECT_EQ(count, 2);
    // Invitations are not fitted: the pages keep their size.
    EXPECT_EQ(m_doc.GetPage(0)->m_nWidth, 583);
    EXPECT_EQ(m_doc.m_nWebPrintSheetWidth, 1169);
    ExpectGoldenBytes(pi, QStringLiteral("invitation.pi"));
}

TEST_F(WebPrintTest, FittingFollowsEachPagesOrientation)
{
    struct Case {
        int kind, layout, page, w, h;   // page index, size before
        int nw, nh;                     // after, on an 827 x 1169 paper
        double sx, sy;
    } cases[] = {
        {1, 0, 0, 500, 400, 1169, 827, 0, 0},
        {1, 0, 0, 400, 500, 827, 1169, 0, 0},
        {2, 0, 0, 585, 827, 414, 585, 585.0 / 414, 827.0 / 585},
        {2, 0, 0, 827, 585, 585, 414, 827.0 / 585, 585.0 / 414},
        {2, 1, 1, 827, 585, 827, 585, 1.0, 1169.0 / 585},
        {2, 1, 1, 585, 827, 585, 827, 827.0 / 585, 1169.0 / 827},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.layout * 10 + c.page);
        m_doc.DeleteContents();
        SetKind(c.kind);
        m_doc.m_nLayoutVariant = c.layout;
        for (int i = 0; i <= c.page; ++i)
            AddPage(c.w, c.h);
        CDrawRect* shape = AddShape(m_doc.GetPage(c.page), CRect(0, 0, c.w / 2, c.h / 2), RGB(1, 2, 3));
        m_doc.m_nPageWidth = 827, m_doc.m_nPageHeight = 1169;
        m_doc.FitPagesForWebPrint();
        CDtpPage* page = m_doc.GetPage(c.page);
        EXPECT_EQ(page->m_nWidth, c.nw);
        EXPECT_EQ(page->m_nHeight, c.nh);
        EXPECT_EQ(shape->m_position.right, std::lround(double(c.w / 2) * c.nw / c.w));
        if (c.kind == 2) {
            EXPECT_DOUBLE_EQ(m_doc.m_dWebPrintScaleX, c.sx);
            EXPECT_DOUBLE_EQ(m_doc.m_dWebPrintScaleY, c.sy);
        }
        // Page 0 of the card cases before the inside page is always resized.
        if (c.page == 0)
            EXPECT_EQ(m_doc.m_bWebPrintResized, c.nw != c.w || c.nh != c.h);
    }
}

namespace {

// Pixels of the outer columns darker than the white paper: the dashes of the cut line.
int EdgeDashPixels(const QImage& image)
{
    int n = 0;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < image.height(); ++y)
            n += image.pixelColor(x, y).lightness() < 230 ? 1 : 0;
    return n;
}

} // namespace

TEST_F(WebPrintTest, PreviewsHaveTheirSizesFrameAndCutLine)
{
    CDtpPage* page = AddPage(827, 1169);
    AddShape(page, CRect(100, 100, 727, 1069), RGB(255, 200, 0));
    Prepare(827, 1169, 1);
    const QString preview = m_user + QStringLiteral("webprinting/upload/Package/preview/");
    const QImage thumb(preview + QStringLiteral("WebThumb-1.png"));
    ASSERT_EQ(thumb.size(), QSize(268, 380));
    const QImage nail(preview + QStringLiteral("WebThumbNail.png"));
    ASSERT_EQ(nail.size(), QSize(100, 100));
    thumb.save(velmet::test::outputDir(QStringLiteral("publishing")) + QStringLiteral("/webthumb-poster.png"));
    nail.save(velmet::test::outputDir(QStringLiteral("publishing")) + QStringLiteral("/webthumbnail-poster.png"));
    // The thumbnail: the page area 70 wide centred, framed black, white beside it.
    EXPECT_EQ(nail.pixelColor(50, 0).rgb() & 0xFFFFFF, 0u);
    EXPECT_EQ(nail.pixelColor(15, 50).rgb() & 0xFFFFFF, 0u);
    EXPECT_EQ(nail.pixelColor(84, 50).rgb() & 0xFFFFFF, 0u);
    EXPECT_EQ(nail.pixelColor(5, 50), QColor(Qt::white));
    EXPECT_NE(nail.pixelColor(50, 50), QColor(Qt::white));
    // The cut line 1 mm inside the edges: dashes along the white margin.
    EXPECT_GT(EdgeDashPixels(thumb), 20);
    EXPECT_NE(thumb.pixelColor(134, 190), QColor(Qt::white));

    // A sticker has none.
    m_doc.RestoreWebPrintFitting();
    SetKind(CDtpDocument::kindSticker);
    Prepare(827, 1169, 1);
    const QImage sticker(preview + QStringLiteral("WebThumb-1.png"));
    sticker.save(velmet::test::outputDir(QStringLiteral("publishing")) + QStringLiteral("/webthumb-sticker.png"));
    EXPECT_EQ(EdgeDashPixels(sticker), 0);
}

TEST_F(WebPrintTest, GreetingCardOuterPreviewIsDoubled)
{
    MakeCard(CDtpDocument::kindGreetingCard, 0, 585, 827);
    m_doc.m_nPageWidth = 827, m_doc.m_nPageHeight = 1169;
    Prepare(827, 1169, 1);
    const QString preview = m_user + QStringLiteral("webprinting/upload/Package/preview/");
    const QImage outer(preview + QStringLiteral("WebThumb-1.png"));
    outer.save(velmet::test::outputDir(QStringLiteral("publishing")) + QStringLiteral("/webthumb-greeting.png"));
    // Pages of 414 x 585 side by side on a canvas of 828 x 585, shrunk to 380 wide.
    EXPECT_EQ(outer.width(), 380);
    EXPECT_NEAR(outer.height(), 268, 1);
}

namespace {

// Which page's shape colours a pixel: the cover's pink, the back's blue, or neither.
char ShapeAt(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    if (c.red() > c.blue() + 20 && c.green() < 230)
        return 'C';
    if (c.blue() > c.red() + 20 && c.green() < 230)
        return 'B';
    return '-';
}

} // namespace

TEST_F(WebPrintTest, GreetingCardHalvesSitSideBySideAtTheirSheetOffsets)
{
    // Portrait halves: the back on the left, the cover at its sheet offset on the right.
    MakeCard(CDtpDocument::kindGreetingCard, 0, 585, 827);
    m_doc.GetPage(0)->m_nX = 585;
    m_doc.m_nPageWidth = 827, m_doc.m_nPageHeight = 1169;
    Prepare(827, 1169, 1);
    EXPECT_EQ(m_doc.GetPage(0)->m_nX, 414);
    const QString preview = m_user + QStringLiteral("webprinting/upload/Package/preview/");
    const QImage outer(preview + QStringLiteral("WebThumb-1.png"));
    const QImage nail(preview + QStringLiteral("WebThumbNail.png"));
    outer.save(velmet::test::outputDir(QStringLiteral("publishing")) + QStringLiteral("/webthumb-greeting-halves.png"));
    nail.save(velmet::test::outputDir(QStringLiteral("publishing")) + QStringLiteral("/webthumbnail-greeting-halves.png"));
    ASSERT_EQ(outer.size(), QSize(380, 268));
    // Each half's shape covers the top half of its page, a little in from its edges.
    EXPECT_EQ(ShapeAt(outer, 95, 40), 'B');
    EXPECT_EQ(ShapeAt(outer, 285, 40), 'C');
    EXPECT_EQ(ShapeAt(outer, 95, 220), '-');
    EXPECT_EQ(ShapeAt(outer, 285, 220), '-');
    // Nothing of either page crosses the fold.
    EXPECT_EQ(ShapeAt(outer, 190, 40), '-');
    // The thumbnail: the same sheet in a 100 x 70 area, halves of 50 x 70.
    ASSERT_EQ(nail.size(), QSize(100, 100));
    EXPECT_EQ(ShapeAt(nail, 25, 30), 'B');
    EXPECT_EQ(ShapeAt(nail, 75, 30), 'C');
    EXPECT_EQ(nail.pixelColor(50, 15).rgb() & 0xFFFFFF, 0u) << "the frame's top edge";
    EXPECT_EQ(nail.pixelColor(50, 5), QColor(Qt::white));

    // Landscape halves on the same sheet: one above the other, the back at its offset below.
    m_doc.RestoreWebPrintFitting();
    m_doc.DeleteContents();
    MakeCard(CDtpDocument::kindGreetingCard, 0, 827, 585);
    m_doc.GetPage(2)->m_nY = 585;
    m_doc.m_nPageWidth = 827, m_doc.m_nPageHeight = 1169;
    Prepare(827, 1169, 1);
    EXPECT_EQ(m_doc.GetPage(2)->m_nY, 414);
    const QImage stacked(preview + QStringLiteral("WebThumb-1.png"));
    stacked.save(velmet::test::outputDir(QStringLiteral("publishing")) + QStringLiteral("/webthumb-greeting-stacked.png"));
    ASSERT_EQ(stacked.size(), QSize(268, 380));
    EXPECT_EQ(ShapeAt(stacked, 134, 40), 'C');
    EXPECT_EQ(ShapeAt(stacked, 134, 230), 'B');
    EXPECT_EQ(ShapeAt(stacked, 134, 150), '-');
}

TEST_F(WebPrintTest, PackageHoldsItsFilesAndGivesTheDocumentBack)
{
    CDtpPage* page = AddPage(500, 400);
    CDrawRect* shape = AddShape(page, CRect(10, 20, 300, 200), RGB(10, 20, 30));
    m_doc.SetModifiedFlag(TRUE);
    const CString pathBefore = m_doc.GetPathName();
    Prepare(827, 1169, 1);
    ASSERT_EQ(m_doc.GetPage(0)->m_nWidth, 1169);
    m_doc.m_strWebPrintName = CString(QStringLiteral("job7"));
    CString zip;
    ASSERT_TRUE(m_doc.MakeWebPrintPackage(zip));
    EXPECT_EQ(QString(zip), m_user + QStringLiteral("webprinting/upload/job7.zip"));
    const QString ext = QString(CDtpDocument::ExtensionForKind(1));
    EXPECT_EQ(ZipMembers(zip), QStringList({QStringLiteral("job7.pi"), QStringLiteral("preview/WebThumb-1.png"),
                                            QStringLiteral("preview/WebThumbNail.png"), QStringLiteral("wbdoc.") + ext}));
    // The document is as it was: size, the very same object where it was, its name and mark.
    EXPECT_EQ(m_doc.GetPage(0)->m_nWidth, 500);
    EXPECT_EQ(m_doc.GetPage(0)->m_objects.GetHead(), shape);
    EXPECT_EQ(shape->m_position, CRect(10, 20, 300, 200));
    EXPECT_EQ(m_doc.m_nPageWidth, 827);
    EXPECT_EQ(m_doc.GetPathName(), pathBefore);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(m_doc.m_bWebPrintPackaged);
    EXPECT_FALSE(m_doc.m_bWebPrintFitted);

    // A second package in the same exchange is made from the fitted pages again.
    m_doc.m_strWebPrintName = CString(QStringLiteral("job8"));
    ASSERT_TRUE(m_doc.MakeWebPrintPackage(zip));
    EXPECT_TRUE(ReadBytes(m_user + QStringLiteral("webprinting/upload/Package/job8.pi")).contains("POS=0,0,1169,827"));
    EXPECT_EQ(m_doc.GetPage(0)->m_nWidth, 500);
}

TEST_F(WebPrintTest, PackageFailsWhenTheCopyCannotBeSavedAndStillGivesTheDocumentBack)
{
    AddShape(AddPage(500, 400), CRect(10, 20, 300, 200), RGB(10, 20, 30));
    Prepare(827, 1169, 1);
    m_doc.m_strWebPrintName = CString(QStringLiteral("job"));
    // A disk that takes nothing: the copy's save fails.
    Seam<CStorage::WriteFailure>::Set(0);
    CString zip;
    EXPECT_FALSE(m_doc.MakeWebPrintPackage(zip));
    EXPECT_TRUE(zip.IsEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_user + QStringLiteral("webprinting/upload/job.zip")));
    EXPECT_EQ(m_doc.GetPage(0)->m_nWidth, 500);
    EXPECT_EQ(m_doc.m_nPageWidth, 827);
}

TEST_F(WebPrintTest, ImportedPictureNamedOutsideTheCodePageTravelsUnderOneSafeName)
{
    // A photo whose name holds an emoji, which the code page of the description file lacks.
    const QString photo = m_out + QString::fromUtf16(u"貓\U0001F600.png");
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(30, 120, 200));
    ASSERT_TRUE(image.save(photo, "PNG"));
    CDtpPage* page = AddPage(500, 400);
    auto* picture = new CDrawImage(CRect(10, 10, 200, 200), FALSE, 0);
    picture->m_strFileName = CString(photo);
    picture->m_nSourceKind = 3;
    page->AddObject(picture);
    ASSERT_TRUE(picture->ReloadSource());
    // Prepared as the print size does it (Prepare would write the description once already).
    m_doc.m_nWebPrintSides = 1;
    m_doc.SetWebPrintSize(827, 1169);
    CString preview;
    int count = 0;
    ASSERT_TRUE(m_doc.ExportForWebPrint(preview, count, 380));
    m_doc.m_strWebPrintName = CString(QStringLiteral("job9"));
    CString zip;
    ASSERT_TRUE(m_doc.MakeWebPrintPackage(zip));

    // The zip holds the copy under the safe name, and the description names that file.
    const QString safe = QString::fromUtf16(u"貓_.png");
    EXPECT_TRUE(ZipMembers(zip).contains(QStringLiteral("import/") + safe)) << ZipMembers(zip).join(u' ').toStdString();
    const QString package = m_user + QStringLiteral("webprinting/upload/Package/");
    const QByteArray pi = ReadBytes(package + QStringLiteral("job9.pi"));
    EXPECT_TRUE(pi.contains("FNM=" + CodePage::ToAnsi(safe) + "\r\n")) << pi.toStdString();

    // Read back, the description leads to the copy in the package's import folder.
    ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("WebPrint"), QStringLiteral("0000"), QStringLiteral("cvelmt"),
                                           m_user + QStringLiteral("WebPrintS.ini")));
    QStringList exported;
    Seam<CWebCLP::PictureExport>::Set([&](const QString& source, const QString& target, const CWebCLP&) {
        exported << source;
        return QFile::copy(source, target);
    });
    CDtpDocument reader;
    reader.m_bAutoDelete = FALSE;
    AfxMessageBoxHook boxes(IDOK);
    const bool parsed = reader.ParseWebPrintFile(CString(package + QStringLiteral("job9.pi")));
    Seam<CWebCLP::PictureExport>::Set({});
    reader.ClearParsedWebPrint();
    ASSERT_TRUE(parsed);
    EXPECT_EQ(exported, QStringList{package + QStringLiteral("import/") + safe});
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(WebPrintTest, PackageIsNotMadeWithoutAnImportedPictureItCouldNotTake)
{
    const QString photo = m_out + QStringLiteral("photo.png");
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(30, 120, 200));
    ASSERT_TRUE(image.save(photo, "PNG"));
    auto* picture = new CDrawImage(CRect(10, 10, 200, 200), FALSE, 0);
    picture->m_strFileName = CString(photo);
    picture->m_nSourceKind = 3;
    AddPage(500, 400)->AddObject(picture);
    ASSERT_TRUE(picture->ReloadSource());
    // Prepared as the print size does it (Prepare would write the description once already).
    m_doc.m_nWebPrintSides = 1;
    m_doc.SetWebPrintSize(827, 1169);
    CString preview;
    int count = 0;
    ASSERT_TRUE(m_doc.ExportForWebPrint(preview, count, 380));
    // A file stands where the import folder would be made.
    const QString package = m_user + QStringLiteral("webprinting/upload/Package/");
    {
        QFile blocker(package + QStringLiteral("import"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    m_doc.m_strWebPrintName = CString(QStringLiteral("job"));
    AfxMessageBoxHook boxes(IDOK);
    CString zip;
    EXPECT_FALSE(m_doc.MakeWebPrintPackage(zip));
    EXPECT_TRUE(zip.IsEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_user + QStringLiteral("webprinting/upload/job.zip")));
    EXPECT_FALSE(QFileInfo::exists(package + QStringLiteral("job.pi")));
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(QString(boxes.Calls()[0].text), QStringLiteral("無法開啟 photo.png 檔案."));
    EXPECT_EQ(m_doc.GetPage(0)->m_nWidth, 500);
}

TEST_F(WebPrintTest, ChecksRunOverEveryPageAndAreShown)
{
    AddShape(AddPage(500, 400), CRect(0, 0, 10, 10), RGB(1, 2, 3));
    {
        // Nothing the checks object to: no message.
        AfxMessageBoxHook boxes(IDOK);
        EXPECT_EQ(m_doc.RunWebPrintChecks(), 0);
        EXPECT_TRUE(boxes.Calls().empty());
    }
    // An embedded object on the second page is reported with its page before the export.
    m_doc.m_strWebPrintName.Empty();
    AddPage(500, 400)->AddObject(new COleObj(CRect(10, 10, 100, 100)));
    AfxMessageBoxHook boxes(IDOK);
    Prepare(827, 1169, 1);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(QString(boxes.Calls()[0].text), QStringLiteral("2: 此版本不支援OLE物件。\r\n"));
    ASSERT_EQ(m_doc.m_webPrintIssues.size(), 1u);
    EXPECT_EQ(m_doc.m_webPrintIssues[0].nArgument, 1);
}
