// Pictures decoded while a document is read are held to what the document takes in: a small
// document carrying or naming pictures that decompress to hundreds of megabytes is previewed and
// opened without decoding them (the opener is told), keeps them for a save, and ordinary
// pictures still show (at preview size in a preview).
#include "settings/ProgramFolders.h"
#include "catalogue/CDtpPreview.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/storage/CStorage.h"
#include "adapters/imaging/KitBitmap.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "pictures/CLeadTool.h"
#include "pictures/PictureDecodeBudget.h"
#include "resources/StringResources.h"
#include "support/AllocationPeak.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The message expected when opening a document leaves out a picture or a mask; the tests compare
// the whole text.
constexpr char16_t kNoMemoryOpenPicture[] = u"記憶體不足，無法開啟圖檔！";
// Widened before the shift, so the bounds calculated from it use 64 bits.
constexpr ULONGLONG kMiB = ULONGLONG(1) << 20;

TEST(PictureDecodeBudget, GrowsWithWhatTheReadTakesIn)
{
    using B = PictureDecodeBudget;
    // The slack is kept in bytes while Charge takes pixels; this is the largest count that fits
    // with no input read.
    constexpr ULONGLONG kSlackPixels = B::kSlack / B::kBytesPerPixel;
    struct Case {
        const char* what;
        B::Mode mode;
        ULONGLONG streamBytes, sourceBytes, pixels;
        bool fits;
    };
    // The first two cases sit on either side of the limit: the exact count fits and one pixel more
    // does not. Every input byte adds kFactor bytes of room, whether it came from the stream or
    // from a named file. In the last case the pixel count times the bytes per pixel would wrap
    // around in 64 bits, and a wrapped product could look small enough to fit.
    const Case cases[] = {
        {"within the slack", B::Mode::full, 0, 0, kSlackPixels, true},
        {"past the slack", B::Mode::full, 0, 0, kSlackPixels + 1, false},
        {"the stream's bytes add room", B::Mode::full, 1000, 0, kSlackPixels + 1000 * B::kFactor / B::kBytesPerPixel, true},
        {"a named file's bytes add room", B::Mode::full, 0, 12000, kSlackPixels + 12000 * B::kFactor / B::kBytesPerPixel, true},
        {"a preview's slack is smaller", B::Mode::preview, 0, 0, B::kPreviewSlack / B::kBytesPerPixel + 1, false},
        {"no overflow on huge counts", B::Mode::full, 0, 0, ~0ull, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Creating the object makes it the current budget, which the static Charge then finds.
        // Each case has its own, so nothing adds up between them.
        B budget(c.mode);
        EXPECT_EQ(B::Charge(c.streamBytes, c.sourceBytes, c.pixels), c.fits);
        EXPECT_EQ(budget.GetRefusedCount(), c.fits ? 0 : 1);
        // A refused picture costs nothing: it raises the refused count and leaves the charge at 0.
        EXPECT_EQ(budget.GetCharge(), c.fits ? c.pixels * B::kBytesPerPixel : 0);
    }
}

TEST(PictureDecodeBudget, ChargesAddUpNestAndStandAloneWithoutABudget)
{
    using B = PictureDecodeBudget;
    // Half of the full slack in pixels, rounded down.
    const ULONGLONG half = B::kSlack / B::kBytesPerPixel / 2;
    EXPECT_EQ(B::Current(), nullptr);
    EXPECT_FALSE(B::InPreview());
    // Without a budget each picture is weighed alone.
    EXPECT_TRUE(B::Charge(0, 0, half));
    EXPECT_TRUE(B::Charge(0, 0, half));
    {
        B preview(B::Mode::preview);
        {
            // A full budget nested in a preview takes the charges itself, yet InPreview stays true
            // because an enclosing budget is a preview.
            B inner(B::Mode::full);
            EXPECT_EQ(B::Current(), &inner);
            EXPECT_TRUE(B::InPreview());
            EXPECT_TRUE(B::Charge(0, 0, half));
            // Either half would fit alone. The extra 2 makes the sum exceed the slack even when
            // halving an odd count dropped a pixel.
            EXPECT_FALSE(B::Charge(0, 0, half + 2));  // the total is what counts
            EXPECT_EQ(inner.GetRefusedCount(), 1);
            EXPECT_EQ(preview.GetRefusedCount(), 0);
        }
        // Leaving the inner scope makes the enclosing budget current again, so budgets must be
        // destroyed in the reverse order of their creation.
        EXPECT_EQ(B::Current(), &preview);
    }
    EXPECT_EQ(B::Current(), nullptr);
}

void WriteBigFlatPng(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // One bit per pixel and a single colour compress to almost nothing, while 16384 x 4000 is
    // 65,536,000 pixels, or 250 MiB at four bytes each.
    QImage image(16384, 4000, QImage::Format_Mono);
    image.fill(0);
    // A failed ASSERT leaves only this helper; the calling test runs on, already marked as failed.
    ASSERT_TRUE(image.save(path, "PNG"));
}

void WritePng(const QString& path, int w, int h)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(20, 140, 60));
    ASSERT_TRUE(image.save(path, "PNG"));
}

// Collects the picture objects page by page in list order, so an index matches the order in which
// SaveDocument added them. The pointers belong to the document and are valid only as long as it
// lives.
std::vector<CDrawImage*> Pictures(CDtpDocument& doc)
{
    std::vector<CDrawImage*> pictures;
    for (POSITION p = doc.m_pages.GetHeadPosition(); p;) {
        auto* page = static_cast<CDtpPage*>(doc.m_pages.GetNext(p));
        for (POSITION pos = page->m_objects.GetHeadPosition(); pos;) {
            // GetNext also moves the position on, so it is called exactly once per round, whether
            // or not the object is a picture.
            if (auto* image = dynamic_cast<CDrawImage*>(page->m_objects.GetNext(pos)))
                pictures.push_back(image);
        }
    }
    return pictures;
}

// Redirects the program's folders into a temporary one for each test and puts them back
// afterwards, so the documents under test cannot pick up pictures from an installed library.
class DecodeBudgetDocument : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StringResources::Install(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_saved[0] = g_strLibsDir;
        m_saved[1] = g_strAddInLibsDir;
        m_saved[2] = g_strUserDir;
        g_strLibsDir = CString(path(QStringLiteral("libs")));
        g_strAddInLibsDir = CString(path(QStringLiteral("addin")));
        g_strUserDir = CString(path(QStringLiteral("user")));
        // Only the user folder is created; the two library paths lead nowhere unless a test makes
        // them.
        QDir().mkpath(path(QStringLiteral("user")));
    }
    void TearDown() override
    {
        g_strLibsDir = m_saved[0];
        g_strAddInLibsDir = m_saved[1];
        g_strUserDir = m_saved[2];
    }
    QString path(const QString& name) const { return m_tmp.path() + u'/' + name; }

    // A document of one page with imported pictures of the given files; carried or named.
    void SaveDocument(const QString& document, const QStringList& pictures, bool bCarry)
    {
        auto doc = std::make_unique<CDtpDocument>();
        // The unique_ptr owns the document; with auto-delete on, the framework could delete it a
        // second time when it closes.
        doc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc->OnNewDocument());
        doc->m_nDocKind = 1;
        doc->m_bCarryPictures = bCarry;
        auto* page = new CDtpPage(800, 1000, 0, 0, FALSE);
        page->m_pDocument = doc.get();
        doc->m_pages.AddTail(page);
        int y = 10;
        for (const QString& picture : pictures) {
            auto* image = new CDrawImage(CRect(10, y, 410, y + 100), FALSE, 0);
            image->m_pDocument = doc.get();
            image->m_strFileName = CString(picture);
            image->m_nSourceKind = 3;
            image->m_strCategory = CString(u"IMPORT");
            page->AddObject(image);
            // Each frame is 100 high, so a step of 120 leaves a gap of 20 and no picture covers
            // another.
            y += 120;
        }
        QDir().mkpath(QFileInfo(document).absolutePath());
        ASSERT_TRUE(doc->OnSaveDocument(CString(document)));
    }

    // The document opened as the program opens it, holding no more than bound at once while it
    // is read; null when it cannot be opened.
    static std::unique_ptr<CDtpDocument> OpenWithin(const QString& document, ULONGLONG bound)
    {
        auto doc = std::make_unique<CDtpDocument>();
        doc->m_bAutoDelete = FALSE;
        if (!doc->OnNewDocument())
            return nullptr;
        // Started after OnNewDocument, so only the memory taken while reading counts.
        velmet::test::AllocationPeak peak;
        if (!doc->OnOpenDocument(CString(document)))
            return nullptr;
        // A negative peak means there was no measurement, and the bound is then not checked.
        if (peak.Bytes() >= 0)
            EXPECT_LE(ULONGLONG(peak.Bytes()), bound) << QFileInfo(document).fileName().toStdString();
        return doc;
    }

    QTemporaryDir m_tmp;
    // In the order library, add-in library, user folder, which SetUp and TearDown must share.
    CString m_saved[3];
};

TEST_F(DecodeBudgetDocument, HugePicturesOfASmallDocumentAreNotDecodedWhenPreviewedOrOpened)
{
    // Four pictures of 16384 x 4000 pixels (just inside the imaging kit's own limits) in a few
    // kilobytes each, and one ordinary picture.
    QStringList pictures;
    for (int i = 0; i < 4; ++i) {
        pictures << path(QStringLiteral("from/huge%1.png").arg(i));
        WriteBigFlatPng(pictures.back());
    }
    pictures << path(QStringLiteral("from/ordinary.png"));
    WritePng(pictures.back(), 1600, 800);

    // The named round has to come first, because the carried round deletes the picture files that
    // both documents are made from.
    for (const bool bCarry : {false, true}) {
        SCOPED_TRACE(bCarry ? "carried" : "named");
        const QString document = path(bCarry ? QStringLiteral("docs/carried.vmt") : QStringLiteral("docs/named.vmt"));
        SaveDocument(document, pictures, bCarry);
        // What the read takes in: the document alone when it carries its pictures, otherwise the
        // document plus the files it names.
        ULONGLONG input = QFileInfo(document).size();
        if (!bCarry) {
            for (const QString& picture : pictures)
                input += QFileInfo(picture).size();
        } else {
            // With the files gone, the pictures can only come from the document itself.
            ASSERT_TRUE(QDir(path(QStringLiteral("from"))).removeRecursively());
        }
        // Measured before the budget: 19 s and 2 GB to preview a 72 KB document of four such pictures.
        const ULONGLONG bound = 16 * input + 64 * kMiB;

        // Answers message boxes with IDOK and records them. It spans both the preview and the
        // opening of one round, so the count of one further down belongs to the opening alone.
        AfxMessageBoxHook hook(IDOK);
        {
            QElapsedTimer clock;
            clock.start();
            velmet::test::AllocationPeak peak;
            std::unique_ptr<CDtpDocument> preview(CDtpPreview::OpenForPreview(CString(document)));
            // Read before the checks, so their own allocations do not enter the figure.
            const long long peakBytes = peak.Bytes();
            ASSERT_NE(preview, nullptr);
            const std::vector<CDrawImage*> shown = Pictures(*preview);
            // Refused pictures remain in the document as objects; they only have no source, so all
            // five are found.
            ASSERT_EQ(shown.size(), 5u);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(shown[size_t(i)]->m_pSource, nullptr) << i;
            // The ordinary picture shows, at preview size.
            ASSERT_NE(shown[4]->m_pSource, nullptr);
            // The file is 1600 pixels wide, so this width shows that the picture was reduced.
            EXPECT_EQ(shown[4]->m_pSource->GetWidth(), CLeadTool::kPreviewSide);
            if (peakBytes >= 0)
                EXPECT_LE(ULONGLONG(peakBytes), bound) << "document and pictures of " << input << " bytes";
            std::printf("preview (%s): input %llu bytes, peak %lld bytes, %lld ms\n", bCarry ? "carried" : "named",
                        (unsigned long long)input, peakBytes, (long long)clock.elapsed());
        }

        // A preview says nothing.
        EXPECT_TRUE(hook.Calls().empty());
        // The extra 32 MiB leave room for the ordinary picture, which is decoded whole here: 1600
        // x 800 pixels are about 5 MiB at four bytes each.
        const std::unique_ptr<CDtpDocument> doc = OpenWithin(document, bound + 32 * kMiB);
        ASSERT_NE(doc, nullptr);
        // Said once, in the program's words.
        ASSERT_EQ(hook.Calls().size(), 1u);
        EXPECT_EQ(QString(hook.Calls()[0].text), QString::fromUtf16(kNoMemoryOpenPicture));
        const std::vector<CDrawImage*> opened = Pictures(*doc);
        ASSERT_EQ(opened.size(), 5u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(opened[size_t(i)]->m_pSource, nullptr) << i;
            // The file name survives the refusal, so the document still knows which picture
            // belongs in the frame.
            EXPECT_EQ(QString(opened[size_t(i)]->m_strFileName), pictures[i]);
        }
        ASSERT_NE(opened[4]->m_pSource, nullptr);
        EXPECT_EQ(opened[4]->m_pSource->GetWidth(), 1600);

        if (bCarry) {
            // Nothing is lost: saved again, the document still carries the pictures' bytes.
            const QString again = path(QStringLiteral("docs/again.vmt"));
            ASSERT_TRUE(doc->OnSaveDocument(CString(again)));
            const QByteArray before = CStorage::OpenTransacted(document)->ReadStream(QStringLiteral("Contents"));
            const QByteArray after = CStorage::OpenTransacted(again)->ReadStream(QStringLiteral("Contents"));
            // Each huge picture takes a few kilobytes in the stream, so losing even one would
            // exceed the 64 bytes allowed for small differences.
            EXPECT_GE(after.size(), before.size() - 64);
        }
    }
}

// A large JPEG picture is decoded reduced in a preview: it shows at preview size within the
// preview's budget, where decoding it whole would have taken over half a gigabyte (and the
// budget refused it, leaving an empty frame).
TEST_F(DecodeBudgetDocument, ALargeJpegPreviewsDecodedReduced)
{
    const QString picture = path(QStringLiteral("from/large.jpg"));
    QDir().mkpath(path(QStringLiteral("from")));
    {
        // 48,000,000 pixels, about 183 MiB at four bytes each, from a file that stays small
        // because it has one colour.
        QImage image(8000, 6000, QImage::Format_Mono);
        image.fill(1);
        ASSERT_TRUE(image.save(picture, "JPEG"));
    }
    for (const bool bCarry : {false, true}) {
        SCOPED_TRACE(bCarry ? "carried" : "named");
        const QString document = path(bCarry ? QStringLiteral("docs/jpeg-carried.vmt") : QStringLiteral("docs/jpeg.vmt"));
        SaveDocument(document, {picture}, bCarry);
        // A named picture is read from its own file, so that file's size counts as input as well.
        const ULONGLONG input = QFileInfo(document).size() + (bCarry ? 0 : QFileInfo(picture).size());
        AfxMessageBoxHook hook(IDOK);
        velmet::test::AllocationPeak peak;
        std::unique_ptr<CDtpDocument> preview(CDtpPreview::OpenForPreview(CString(document)));
        const long long peakBytes = peak.Bytes();
        ASSERT_NE(preview, nullptr);
        const std::vector<CDrawImage*> shown = Pictures(*preview);
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_NE(shown[0]->m_pSource, nullptr);
        EXPECT_EQ(shown[0]->m_pSource->GetWidth(), CLeadTool::kPreviewSide);
        // The 4:3 shape is kept: 450 high goes with a width of 600.
        EXPECT_EQ(shown[0]->m_pSource->GetHeight(), 450);
        // The reduced picture fits the preview's budget, and a preview shows no message in any
        // case.
        EXPECT_TRUE(hook.Calls().empty());
        if (peakBytes >= 0)
            EXPECT_LE(ULONGLONG(peakBytes), 16 * input + 48 * kMiB) << "document and picture of " << input << " bytes";
        std::printf("JPEG preview (%s): input %llu bytes, peak %lld bytes\n", bCarry ? "carried" : "named",
                    (unsigned long long)input, peakBytes);
    }
}

TEST_F(DecodeBudgetDocument, AMaskBeyondTheBudgetIsLeftOff)
{
    const QString picture = path(QStringLiteral("pictures/ordinary.png"));
    WritePng(picture, 200, 100);
    const QString document = path(QStringLiteral("docs/masked.vmt"));
    SaveDocument(document, {picture}, false);
    {
        // The same picture with a mask of 9000 x 4000 pixels, a few kilobytes in the document.
        const std::unique_ptr<CDtpDocument> doc = OpenWithin(document, ~0ull);
        // The limit of ~0ull switches the memory bound off, since this opening only prepares the
        // document.
        ASSERT_NE(doc, nullptr);
        const std::vector<CDrawImage*> pictures = Pictures(*doc);
        ASSERT_EQ(pictures.size(), 1u);
        ASSERT_NE(pictures[0]->m_pSource, nullptr);
        KitBitmap mask;
        // The mask has 36,000,000 pixels against the picture's 20,000, so the mask alone can
        // exceed the budget.
        mask.image = QImage(9000, 4000, QImage::Format_Mono);
        mask.image.fill(1);
        pictures[0]->m_pSource->SetMask(&mask);
        ASSERT_TRUE(pictures[0]->m_pSource->HasMask());
        // Overwrites the document that was opened, this time with the mask in it; the scope then
        // ends, so the next opening starts from the file.
        ASSERT_TRUE(doc->OnSaveDocument(CString(document)));
    }
    // Keeps the test meaningful: a larger document would earn more room in the budget and the mask
    // might then fit.
    ASSERT_LT(QFileInfo(document).size(), 1 << 20);

    // Installed after the preparation, so only messages from the second opening are counted.
    AfxMessageBoxHook hook(IDOK);
    const std::unique_ptr<CDtpDocument> doc = OpenWithin(document, 64 * kMiB);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(hook.Calls().size(), 1u);
    EXPECT_EQ(QString(hook.Calls()[0].text), QString::fromUtf16(kNoMemoryOpenPicture));
    const std::vector<CDrawImage*> pictures = Pictures(*doc);
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_NE(pictures[0]->m_pSource, nullptr);
    EXPECT_EQ(pictures[0]->m_pSource->GetWidth(), 200);
    // The mask is dropped on its own; the picture it belonged to still shows at full size.
    EXPECT_FALSE(pictures[0]->m_pSource->HasMask());
}

} // namespace
