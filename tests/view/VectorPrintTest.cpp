// Printing through the view's File > Print onto the model A4 printer's PDF file as vector drawing:
// a mail-merge sheet's text holds every row's name, a card's Chinese text comes back from the
// file in its embedded fonts, and the same sheets printed as vectors and as raster pictures,
// both rasterised at 300 dpi, agree except along anti-aliased edges: the first sheet of one
// shipped template of every kind, a page of word-art effects, calendar grids and label sheets.
// The difference pictures of the worst sheets are kept in test-output/print-vector.
#include "VectorPrintFixture.h"

#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CFont.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrinterModel.h"
#include "framework/printloop/CPrintDialog.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "pictures/CreatePictureSource.h"
#include "pictures/PictureFileInfo.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "text/TitleEffect.h"

#include "support/CakePhoto.h"
#include "support/PdfPages.h"
#include "support/PrivateCups.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

using namespace viewtest;

namespace {

namespace pdf = velmet::test::pdf;
using viewtest::outDir;
using viewtest::VectorPrint;

CDrawText* AddText(CDtpDocument& doc, CDtpPage* page, const CRect& rect, const char16_t* text)
{
    auto* pText = new CDrawText(rect);
    pText->m_pDocument = &doc;
    pText->m_strText = CString(text);
    page->AddObject(pText);
    return pText;
}

// A business card on a sheet of 30 (3 x 10 at 66 x 28 mm), both sides, as the merge benchmark.
void MakeCardSheet(CDtpDocument& doc)
{
    doc.m_nDocKind = CDtpDocument::kindBusinessCard;
    CPaperStyle& style = doc.m_paperStyle;
    style.m_nRows = 10;
    style.m_nColumns = 3;
    style.m_fLeftMargin = 6.0f;
    style.m_fTopMargin = 8.5f;
    style.m_fCellWidth = 66.0f;
    style.m_fCellHeight = 28.0f;
    style.m_fRowGap = 0.0f;
    style.m_fColumnGap = 0.0f;
    style.m_fPaperWidth = 210.0f;
    doc.m_bPaperStyleInUse = TRUE;
    for (int side = 0; side < 2; ++side) {
        auto* page = new CDtpPage(260, 110, 0, 0, FALSE);
        page->m_pDocument = &doc;
        doc.m_pages.AddTail(page);
    }
}

// The card sheet with the name and the class of a name list of nRows rows (written to csv) in its
// two text boxes; the rows' names, or none when the list was not taken.
QStringList MakeMergeSheet(CDtpDocument& doc, const QString& csv, int nRows)
{
    QStringList names;
    QFile file(csv);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral("姓名,班級\r\n").toUtf8());
    for (int i = 1; i <= nRows; ++i) {
        names << QStringLiteral("學生%1").arg(i, 4, 10, QLatin1Char('0'));
        file.write(QStringLiteral("%1,Class %2\r\n").arg(names.back()).arg(i % 12 + 1).toUtf8());
    }
    file.close();
    MakeCardSheet(doc);
    AddText(doc, doc.GetPage(0), CRect(10, 10, 250, 60), u"<姓名>");
    AddText(doc, doc.GetPage(0), CRect(10, 64, 250, 100), u"<班級>");
    if (!doc.LoadNameListFile(CString(csv)) || doc.GetChosenRowCount() != nRows)
        return {};
    return names;
}

TEST_F(VectorPrint, MergedSheetsHoldEveryRowsNameAsTextInEmbeddedFonts)
{
    constexpr int kRows = 45;
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    const QStringList names = MakeMergeSheet(doc, ListFile(), kRows);
    ASSERT_EQ(names.size(), kRows);

    const QString file = outDir() + QStringLiteral("/merge.pdf");
    ASSERT_TRUE(Print(doc, file, true));
    const QString text = pdf::text(file);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2) << "45 rows on sheets of 30 cards";
    for (const QString& name : names)
        EXPECT_TRUE(text.contains(name)) << name.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Class 12")));
    const std::vector<pdf::Font> fonts = pdf::fonts(file);
    ASSERT_FALSE(fonts.empty());
    for (const pdf::Font& f : fonts)
        EXPECT_TRUE(f.embedded && f.unicode) << f.name.toStdString();
    EXPECT_EQ(pdf::pictureCount(file), 0) << "plain text cards need no picture";
    // Only the glyphs used are embedded (the Ming face alone is megabytes whole).
    EXPECT_LT(QFileInfo(file).size(), 200 * 1024);
}

// The merge fields in bold 標楷體 (a face the font layer emboldens) print as text too, in
// fonts embedded as subsets and named so: every row's name and class comes back from the file.
TEST_F(VectorPrint, MergedBoldKaiFieldsComeBackAsTextInSubsetFonts)
{
    constexpr int kRows = 12;
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    const QStringList names = MakeMergeSheet(doc, ListFile(), kRows);
    ASSERT_EQ(names.size(), kRows);
    for (POSITION pos = doc.GetPage(0)->m_objects.GetHeadPosition(); pos;) {
        auto* pText = dynamic_cast<CDrawText*>(static_cast<CDtpObj*>(doc.GetPage(0)->m_objects.GetNext(pos)));
        ASSERT_NE(pText, nullptr);
        CFont::SetFaceName(pText->m_logFont, QStringLiteral("標楷體"));
        pText->m_logFont.lfWeight = FW_BOLD;
    }

    const QString file = outDir() + QStringLiteral("/merge-bold-kai.pdf");
    ASSERT_TRUE(Print(doc, file, true));
    const QString text = pdf::text(file);
    for (const QString& name : names)
        EXPECT_TRUE(text.contains(name)) << name.toStdString() << " is not text";
    for (int i = 1; i <= kRows; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("Class %1").arg(i % 12 + 1))) << i;
    const std::vector<pdf::Font> fonts = pdf::fonts(file);
    ASSERT_FALSE(fonts.empty());
    for (const pdf::Font& f : fonts)
        EXPECT_TRUE(f.embedded && f.subset && f.unicode) << f.name.toStdString();
    EXPECT_EQ(pdf::pictureCount(file), 0) << "the bold fields went out as pictures";
    EXPECT_LT(QFileInfo(file).size(), 300 * 1024);
}

// The merged card with a photo beside its fields: the photo is one picture object in the file,
// drawn on every card at its own resolution, and the file stays near the size of that one
// picture (not one copy of it for each of the 45 cards).
TEST_F(VectorPrint, MergedCardsPhotoIsStoredOnceInTheFile)
{
    constexpr int kRows = 45;
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    const QStringList names = MakeMergeSheet(doc, ListFile(), kRows);
    ASSERT_EQ(names.size(), kRows);
    const QImage photo = velmet::test::CakePhoto(QSize(480, 360));
    const QString photoFile = m_listDir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(photo.save(photoFile, "JPEG", 90));
    CString path(photoFile);
    KitFileInfo info;
    ASSERT_EQ(GetPictureFileInfo(path, &info), 1);
    CImage* pSource = CreatePictureSource(path, info, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(pSource, nullptr);
    CDtpPage* front = doc.GetPage(0);
    for (POSITION pos = front->m_objects.GetHeadPosition(); pos;)
        static_cast<CDtpObj*>(front->m_objects.GetNext(pos))->m_position.right = 160;
    const CRect frame(170, 10, 250, 100);
    auto* pImage = new CDrawImage(frame, FALSE, 0);
    pImage->m_pDocument = &doc;
    pImage->m_strFileName = path;
    pImage->m_nSourceKind = 3;
    pImage->SetSource(pSource);
    pSource->SetSize(frame);
    front->AddObject(pImage);

    const QString file = outDir() + QStringLiteral("/merge-photo.pdf");
    ASSERT_TRUE(Print(doc, file, true));
    const QString text = pdf::text(file);
    for (const QString& name : names)
        EXPECT_TRUE(text.contains(name)) << name.toStdString();
    EXPECT_EQ(pdf::pictureCount(file), kRows) << "the photo on every card";
    EXPECT_EQ(pdf::pictureObjectCount(file), 1) << "one stored photo for all the cards";
    const std::vector<QImage> last = pdf::pagePictures(file, 2);
    ASSERT_EQ(last.size(), size_t(kRows - 30));
    EXPECT_GE(last.back().width(), photo.width()) << "the photo at its own resolution or more";
    // The file: one picture stored without loss and the text of 45 cards beside it, less than
    // the picture's pixels uncompressed.
    const qint64 onePicture = qint64(last.back().width()) * last.back().height() * 3;
    EXPECT_LT(QFileInfo(file).size(), onePicture) << QFileInfo(file).size();
    const std::vector<QImage> sheets = pdf::render(file, 100, 1, 1);
    ASSERT_EQ(sheets.size(), 1u);
    sheets[0].save(outDir() + QStringLiteral("/merge-photo-sheet1.png"));
}

TEST_F(VectorPrint, CardsChineseTextComesBackFromTheFile)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    MakeCardSheet(doc);
    AddText(doc, doc.GetPage(0), CRect(10, 10, 250, 50), u"恭賀新禧 萬事如意");
    AddText(doc, doc.GetPage(0), CRect(10, 60, 250, 100), u"謝謝您一年來的教導");
    const QString file = outDir() + QStringLiteral("/card.pdf");
    ASSERT_TRUE(Print(doc, file, true));
    const QString text = pdf::text(file).remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("恭賀新禧萬事如意"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("謝謝您一年來的教導"))) << text.toStdString();
    const std::vector<pdf::Font> fonts = pdf::fonts(file);
    ASSERT_FALSE(fonts.empty());
    for (const pdf::Font& f : fonts)
        EXPECT_TRUE(f.embedded) << f.name.toStdString();
}

// One shipped template of every kind (the first of each file type), then word art and a merged
// label sheet: each first sheet agrees as vectors and as pictures away from edges.
TEST_F(VectorPrint, SheetsAgreeWithTheirRasterPrintsExceptAlongEdges)
{
    QStringList chosen;
    QStringList seen;
    const QStringList files = QDir(g_strReadyDir).entryList({QStringLiteral("*.KV?X")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        const QString type = QFileInfo(f).suffix().toUpper();
        if (seen.contains(type))
            continue;
        seen << type;
        chosen << f;
    }
    ASSERT_GE(chosen.size(), 15);

    struct Result {
        QString name;
        pdf::Agreement a;
    };
    std::vector<std::pair<QString, std::future<pdf::Agreement>>> pending;
    for (const QString& f : chosen) {
        SCOPED_TRACE(f.toStdString());
        std::unique_ptr<CDtpDocument> doc = OpenTemplate(f);
        ASSERT_NE(doc, nullptr);
        pending.emplace_back(QFileInfo(f).completeBaseName(), Agree(*doc, QFileInfo(f).completeBaseName()));
    }

    // Word art: a title of each of a spread of effect presets.
    {
        CDtpDocument doc;
        doc.m_bAutoDelete = FALSE;
        doc.m_nDocKind = CDtpDocument::kindPoster;
        CDtpPage* page = AddBlankPage(doc, 800, 1100);
        for (int i = 0; i < 10; ++i) {
            const int preset = i * 3;
            const CRect frame(20 + (i % 2) * 390, 20 + (i / 2) * 210, 380 + (i % 2) * 390, 200 + (i / 2) * 210);
            auto* title = new CDrawTitle(frame);
            title->m_pDocument = &doc;
            title->m_strText = CString(u"美術字");
            CFont::SetFaceName(title->m_logFont, QStringLiteral("標楷體"));
            title->m_logFont.lfCharSet = 136;
            title->m_crFill = RGB(230, 40, 40);
            title->m_nPreset = preset;
            title->m_effect = kTitleEffectPresets[preset];
            title->m_nWarpStyle = i % 4;
            title->m_ptCenter = frame.CenterPoint();
            page->AddObject(title);
        }
        pending.emplace_back(QStringLiteral("word-art"), Agree(doc, QStringLiteral("word-art")));
    }

    std::vector<Result> results;
    for (auto& [name, agreement] : pending)
        results.push_back({name, agreement.get()});
    std::sort(results.begin(), results.end(),
              [](const Result& a, const Result& b) { return a.a.edgeDiffs + a.a.offEdge > b.a.edgeDiffs + b.a.offEdge; });
    for (const Result& r : results) {
        SCOPED_TRACE(r.name.toStdString());
        EXPECT_GT(r.a.pixels, 0) << "printed both ways and rasterised alike";
        // Nothing differs away from an edge; edge pixels stay a small share of the sheet.
        EXPECT_LE(r.a.offEdge, r.a.pixels / 20000) << "see " << r.name.toStdString() << " in test-output/print-vector";
        EXPECT_LT(r.a.edgeDiffs, r.a.pixels / 50);
    }
    // The worst sheets' pictures stay; the others' are removed.
    for (size_t i = 3; i < results.size(); ++i)
        QFile::remove(outDir() + QLatin1Char('/') + results[i].name + QStringLiteral("-diff.png"));
}

// Printing on a CUPS queue: the suite's own scheduler (tests/support/PrivateCups.h) with a cups-pdf
// queue, reached through CUPS_SERVER before the program first asks CUPS for its printers.
class CupsQueuePrint : public VectorPrint {
protected:
    static void SetUpTestSuite()
    {
        VectorPrint::SetUpTestSuite();
        s_why = velmet::test::PrivateCups::Missing();
        if (!s_why.isEmpty())
            return;
        s_cups = std::make_unique<velmet::test::PrivateCups>();
        if (!s_cups->Start(std::chrono::seconds(30))) {
            s_why = QStringLiteral("cupsd did not start: ") + s_cups->LogTail();
            s_cups.reset();
            return;
        }
        qputenv("CUPS_SERVER", QFile::encodeName(s_cups->Socket()));
    }
    static void TearDownTestSuite()
    {
        s_cups.reset();
        qunsetenv("CUPS_SERVER");
    }
    void SetUp() override
    {
        if (!s_cups)
            GTEST_SKIP() << s_why.toStdString();
        VectorPrint::SetUp();
    }

    static inline std::unique_ptr<velmet::test::PrivateCups> s_cups;
    static inline QString s_why;
};

// A merged sheet printed on the queue arrives as a vector PDF: the queue's file holds every
// row's name as text in embedded fonts, and no picture.
TEST_F(CupsQueuePrint, MergedSheetReachesTheQueueAsVectorPdf)
{
    constexpr int kRows = 30;
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    const QStringList names = MakeMergeSheet(doc, ListFile(), kRows);
    ASSERT_EQ(names.size(), kRows);

    const PrinterModel queue = PrinterModel::SystemPrinter(s_cups->Queue());
    ASSERT_TRUE(queue.IsValid()) << "the program does not see queue " << s_cups->Queue().toStdString()
                                 << " (CUPS was asked before CUPS_SERVER was set?)";
    ASSERT_TRUE(PrintOn(queue, doc, true));

    // The backend writes the file through Ghostscript; it is whole once pdfinfo reads it.
    const QString file = s_cups->WaitForPdf(
        [](const QString& f) { return !pdf::run(QStringLiteral("pdfinfo"), {f}).isEmpty(); }, std::chrono::seconds(120));
    ASSERT_FALSE(file.isEmpty()) << "no PDF from the queue; the scheduler's log ends:\n" << s_cups->LogTail().toStdString();
    const QString copy = outDir() + QStringLiteral("/cups-queue.pdf");
    QFile::remove(copy);
    QFile::copy(file, copy);

    const QString text = pdf::text(file);
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1) << "30 rows fill one sheet";
    for (const QString& name : names)
        EXPECT_TRUE(text.contains(name)) << name.toStdString() << " in " << text.toStdString();
    const std::vector<pdf::Font> fonts = pdf::fonts(file);
    ASSERT_FALSE(fonts.empty());
    for (const pdf::Font& f : fonts)
        EXPECT_TRUE(f.embedded) << f.name.toStdString();
    EXPECT_EQ(pdf::pictureCount(file), 0) << "the sheet went to the queue as drawing, not as a picture";
}

} // namespace

namespace {

// The rows of a picture that hold ink (anything clearly darker than the paper), as runs. The
// sheet's cutting lines are left out: columns inked over half the height and rows inked over
// half the width.
std::vector<std::pair<int, int>> InkRows(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    auto inked = [&](int x, int y) { return qGray(image.pixel(x, y)) < 200; };
    std::vector<bool> lineColumn(size_t(image.width()), false);
    for (int x = 0; x < image.width(); ++x) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += inked(x, y) ? 1 : 0;
        lineColumn[size_t(x)] = n * 2 > image.height();
    }
    std::vector<std::pair<int, int>> runs;
    bool inRun = false;
    for (int y = 0; y < image.height(); ++y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            n += !lineColumn[size_t(x)] && inked(x, y) ? 1 : 0;
        const bool ink = n > 0 && n * 2 < image.width();
        if (ink && !inRun)
            runs.emplace_back(y, y);
        if (ink)
            runs.back().second = y;
        inRun = ink;
    }
    return runs;
}

} // namespace

// The shipped business cards' contact lines (電話, 信箱, 地址 mixing Latin and Chinese) printed
// through File > Print onto the PDF file printer and rasterised: with the other objects of the
// card set aside, every row of cards on the sheet shows one run of inked rows per line, none
// as tall as two lines whose ink runs together.
TEST_F(VectorPrint, BusinessCardContactLinesStandClearOfEachOtherOnPaper)
{
    constexpr int kDpi = 300;
    for (const char* name : {"B101.KVBX", "B102.KVBX", "B103.KVBX", "B201.KVBX", "B202.KVBX", "B203.KVBX"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<CDtpDocument> doc = OpenTemplate(QLatin1String(name));
        ASSERT_NE(doc, nullptr);
        ASSERT_GE(doc->GetPageCount(), 1);
        CDtpPage* page = doc->GetPage(0);
        CDrawText* contact = nullptr;
        std::vector<CDtpObj*> others;
        for (POSITION pos = page->m_objects.GetHeadPosition(); pos;) {
            auto* pObj = static_cast<CDtpObj*>(page->m_objects.GetNext(pos));
            auto* pText = dynamic_cast<CDrawText*>(pObj);
            if (!contact && pText && QString(pText->m_strText).contains(QStringLiteral("電話")))
                contact = pText;
            else
                others.push_back(pObj);
        }
        ASSERT_NE(contact, nullptr) << "no contact lines";
        CObList setAside;
        for (CDtpObj* pObj : others) {
            if (POSITION at = page->m_objects.Find(pObj)) {
                page->m_objects.RemoveAt(at);
                setAside.AddTail(pObj);
            }
        }
        CDtpObj::DeleteObjects(setAside);
        const QString file = outDir() + QStringLiteral("/contact-") + QLatin1String(name) + QStringLiteral(".pdf");
        ASSERT_TRUE(Print(*doc, file, true, 1));
        const std::vector<QImage> sheets = pdf::render(file, kDpi, 1, 1);
        ASSERT_EQ(sheets.size(), 1u);
        const std::vector<std::pair<int, int>> runs = InkRows(sheets[0]);
        const int paragraphs = int(QString(contact->m_strText).count(QStringLiteral("\r\n"))) + 1;
        const double em = std::abs(contact->m_logFont.lfHeight) * kDpi / 72.0;
        EXPECT_GE(int(runs.size()), paragraphs);
        for (const auto& [top, bottom] : runs)
            EXPECT_LE(bottom - top + 1, 1.4 * em) << "the ink of two lines runs together at rows " << top << "-" << bottom;
    }
}
