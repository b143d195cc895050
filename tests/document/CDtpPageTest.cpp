// Pages: the page record at every level, damaged records, the object list, hit testing,
// the two drawing paths (upside-down and CD-label pages), rescaling and the frame bitmap.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CDrawRect.h"
#include "document/CGraphObj.h"
#include "document/DiaryNode.h"
#include "document/Geometry.h"
#include "document/DocumentUserFolder.h"
#include "framework/core/Seam.h"
#include "framework/archive/CArchive.h"
#include "framework/collections/CObList.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/except/CArchiveException.h"
#include "framework/file/CMemFile.h"
#include "pictures/CDrawImage.h"
#include "pictures/CEmfFile.h"
#include "pictures/CImage.h"
#include "support/TestPaths.h"
#include "text/CDrawText.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"

#include "pictures/CLeadTool.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <QImage>

#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// These numbers go into m_nDocKind, which decides which optional fields a page record holds, how
// old records are resized and which drawing path applies. The tests pass 1 where a kind without
// special page handling is wanted.
constexpr int kGreetingCard = 2;
constexpr int kCdLabel = 10;
constexpr int kEDiary = 13;
constexpr int kComicBook = 17;
constexpr int kGifBanner = 26;
// Indexed by save level: a record written at level 0 is read back as version 0x901, one at level 3
// as 0x600. Level steers writing and version steers reading, so the two must be set as a pair.
constexpr WORD kVersions[4] = {0x901, 0x801, 0x700, 0x600};

QString OutDir() { return velmet::test::outputDir(QStringLiteral("documents")); }

// A graphic object that paints its (turned) box in one colour and counts what the page does to it.
class PaintBox : public CGraphObj {
public:
    // Draw turns the box about m_ptCenter, so the centre has to match the rectangle from the
    // start. A test that places a box differently must move both, as the upside-down comparison
    // does.
    explicit PaintBox(const CRect& rect, COLORREF color = RGB(255, 0, 0)) : CGraphObj(rect), m_color(color)
    {
        m_ptCenter = RectCenter(rect);
    }
    ~PaintBox() override
    {
        // The count goes through a pointer because the box itself is gone when the test looks.
        // That tells an object merely taken off a page from one that was deleted; the counter has
        // to outlive the box.
        if (m_pDeleted)
            ++*m_pDeleted;
    }
    void Draw(CDC* pDC, CDtpView*, int) override
    {
        CBrush brush(m_color);
        // The null pen leaves out the outline, so a pixel probe meets either the brush colour or
        // the background. Brush and pen are locals, which also lets two threads draw the same box
        // without sharing GDI objects.
        CPen pen(PS_NULL, 0, RGB(0, 0, 0));
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        CPen* pOldPen = pDC->SelectObject(&pen);
        CRect r(m_position);
        const POINT center = m_ptCenter;
        DrawRotatedRect(pDC, r, &center, m_nAngle);
        // The old objects go back into the DC before brush and pen leave scope, otherwise the DC
        // would be left holding destroyed objects.
        pDC->SelectObject(pOldBrush);
        pDC->SelectObject(pOldPen);
    }
    BOOL Intersects(const CRect& rect) override
    {
        // Works on normalized copies, since a rectangle with swapped corners would count as empty.
        // The turn angle is ignored, and boxes that merely share an edge do not intersect because
        // the common rectangle is empty.
        CRect a(m_position), b(rect), c;
        a.NormalizeRect();
        b.NormalizeRect();
        return c.IntersectRect(a, b);
    }
    void FreeMembers() override { ++m_nFreed; }
    UINT GetAnimationLength() override { return m_nAnimation; }

    COLORREF m_color;
    int m_nFreed = 0;
    int* m_pDeleted = nullptr;
    UINT m_nAnimation = 0;
};

// Adds nothing to CCommand but a label, which is enough to put an entry into the undo history and
// see whether the page clears it.
class CountedCommand : public CCommand {
public:
    CountedCommand() : CCommand(CString(QStringLiteral("x"))) {}
};

// Shared fixture of the page suites, which are aliases of it. A new document per test keeps kind,
// save level, file version and undo history from leaking between tests; pages made on the stack
// must empty their object lists while it still lives.
struct PageTestBase : ::testing::Test {
    static void SetUpTestSuite()
    {
        // Runs before the first SetUp of a suite, so the user folder already points into the test
        // output directory when a document is created.
        Seam<DocumentUserFolder>::Set(CString(OutDir() + QStringLiteral("/page-user/")));
    }
    void SetUp() override { doc = std::make_unique<CDtpDocument>(); }

    // Writes the page record alone (no class tag) with the document's level and kind.
    QByteArray Store(CDtpPage& page)
    {
        QByteArray bytes;
        {
            // File and archive live in their own scope, so both are closed and destroyed before
            // the byte array they write into is returned.
            CMemFile file(&bytes);
            CArchive ar(&file, CArchive::store);
            // What is written depends on the document's kind and save level, so archive and page
            // are both tied to the document before Serialize runs.
            ar.m_pDocument = doc.get();
            page.m_pDocument = doc.get();
            page.Serialize(ar);
            ar.Close();
        }
        return bytes;
    }
    // Reads a page record through the object format.
    CDtpPage* LoadObject(const QByteArray& bytes)
    {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        ar.m_pDocument = doc.get();
        auto* pPage = static_cast<CDtpPage*>(ar.ReadObject(RUNTIME_CLASS(CDtpPage)));
        ar.Close();
        return pPage;
    }
    // Reads a bare page record into a fresh page.
    std::unique_ptr<CDtpPage> LoadRecord(const QByteArray& bytes)
    {
        // The page is held by a unique_ptr while it reads, so an exception from a damaged record
        // frees it on the way out. Callers set m_wFileVersion and m_nDocKind first, because the
        // bare record does not carry them.
        auto page = std::make_unique<CDtpPage>();
        page->m_pDocument = doc.get();
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        ar.m_pDocument = doc.get();
        page->Serialize(ar);
        ar.Close();
        return page;
    }
    void TearDown() override
    {
        // The document deletes its pages with their objects.
        doc.reset();
    }

    std::unique_ptr<CDtpDocument> doc;
};

// Little-endian builder for hand-made records.
struct Bytes {
    QByteArray b;
    // Low byte first: 0x0901 becomes 01 09. Returning the builder lets a record be written as one
    // chain in field order, and a negative value is passed as DWORD(-5), giving FB FF FF FF.
    Bytes& w(WORD v) { b.append(char(v & 0xFF)).append(char(v >> 8)); return *this; }
    Bytes& d(DWORD v) { for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF)); return *this; }
    Bytes& raw(const QByteArray& more) { b.append(more); return *this; }
};

// A 100 x 100 page record up to its bitmap, with a frame delay of 0.5.
Bytes RecordUpToBitmap()
{
    Bytes r;
    // Field order is attribute, width, height, x, y, upside-down flag, entry-start flag, caption.
    // The caption is the Unicode string mark FF FE FF followed by length 0, which makes it empty.
    r.w(0).d(100).d(100).d(0).d(0).w(0).w(0).w(0xFEFF).b.append(char(0xFF)).append(char(0));
    // 0.5 as a float is 0x3F000000, stored low byte first. The explicit length 4 is needed because
    // the literal begins with zero bytes and would otherwise be taken as empty.
    r.b.append("\0\0\0\x3F", 4);
    return r;
}

// A record without a bitmap whose object list is what write stores.
QByteArray RecordWithObjectList(const std::function<void(CArchive&)>& write)
{
    Bytes r = RecordUpToBitmap();
    // A bitmap length of zero, so the object list follows directly.
    r.d(0);
    QByteArray list;
    {
        // The list gets an archive of its own, so object numbering starts at its first entry. That
        // matches reading with LoadRecord, where the page itself is not a tagged object. The
        // callback must write the count before the objects.
        CMemFile file(&list);
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    r.raw(list);
    return r.b;
}

// Drops the alpha byte, which an RGB32 image reports as 0xFF, so that results compare directly
// with 0xRRGGBB constants.
QRgb Probe(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

} // namespace

// ---- record ---------------------------------------------------------------------------------------

using CDtpPageRecord = PageTestBase;

TEST_F(CDtpPageRecord, RoundTripAtEveryLevel)
{
    // The frame delay and bitmap survive in one combination alone, a GIF banner at level 0. The
    // other rows prove that the same page, though it has both, loses them at older levels or in
    // other kinds.
    struct Case {
        int nKind;
        int nLevel;
        bool bFrameData;   // GIF frame delay and bitmap stored
    } cases[] = {
        {1, 0, false}, {1, 1, false}, {1, 2, false}, {1, 3, false},
        {kGifBanner, 0, true}, {kGifBanner, 1, false}, {kGifBanner, 2, false}, {kGifBanner, 3, false},
        {kComicBook, 0, false}, {kComicBook, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.nKind << " level " << c.nLevel);
        doc->m_nDocKind = c.nKind;
        doc->m_nSaveLevel = c.nLevel;
        CDtpPage page(600, 400, -30, 25, TRUE);
        page.m_wAttribute = 0x1234;
        page.m_bEntryStart = 0;
        page.m_strCaption = QStringLiteral("Page A");
        page.m_nCover = 1;
        page.m_fFrameDelay = 0.75f;
        QImage frame(3, 2, QImage::Format_RGB32);
        frame.fill(qRgb(10, 200, 30));
        auto* pBitmap = new CBitmap;
        pBitmap->CreateFromImage(frame);
        // The page owns the bitmap from here on, so the test does not delete it.
        page.SetBitmap(pBitmap);
        auto* pBox = new CGraphObj(CRect(10, 20, 110, 220));
        pBox->m_nAngle = 30;
        page.AddObject(pBox);
        const QByteArray bytes = Store(page);

        // The version is set after storing: Store follows the save level, LoadRecord follows the
        // version, and a mismatch would make the reader expect fields that were not written.
        doc->m_wFileVersion = kVersions[c.nLevel];
        std::unique_ptr<CDtpPage> back = LoadRecord(bytes);
        EXPECT_EQ(back->m_wAttribute, 0x1234);
        EXPECT_EQ(back->m_nWidth, 600);
        EXPECT_EQ(back->m_nHeight, 400);
        EXPECT_EQ(back->m_nX, -30);
        EXPECT_EQ(back->m_nY, 25);
        EXPECT_TRUE(back->m_bUpsideDown);
        // The centre is derived from the size, 600 / 2 and 400 / 2, and does not include the page
        // offset of -30, 25.
        EXPECT_EQ(back->m_nCenterX, 300);
        EXPECT_EQ(back->m_nCenterY, 200);
        EXPECT_FALSE(back->m_bEntryStart);
        EXPECT_EQ(back->m_strCaption, QStringLiteral("Page A"));
        // The page was stored with cover 1 in every case, but the value comes back for comic books
        // alone; other kinds read 0.
        EXPECT_EQ(back->m_nCover, c.nKind == kComicBook ? 1 : 0);
        if (c.bFrameData) {
            EXPECT_FLOAT_EQ(back->m_fFrameDelay, 0.75f);
            ASSERT_NE(back->GetBitmap(), nullptr);
            ASSERT_NE(back->GetBitmap()->GetImage(), nullptr);
            EXPECT_EQ(back->GetBitmap()->GetImage()->size(), QSize(3, 2));
            // The fill colour 10, 200, 30 in hex. Probing the last pixel of the 3 x 2 frame also
            // shows that whole rows came through.
            EXPECT_EQ(back->GetBitmap()->GetImage()->pixel(2, 1) & 0xFFFFFF, 0x0AC81Eu);
        } else {
            // Without stored frame data the page has a delay of 0.1, not the 0.75 the original
            // carried.
            EXPECT_FLOAT_EQ(back->m_fFrameDelay, 0.1f);
            EXPECT_EQ(back->GetBitmap(), nullptr);
        }
        ASSERT_EQ(back->m_objects.GetCount(), 1);
        auto* pRead = dynamic_cast<CGraphObj*>(back->m_objects.GetHead());
        ASSERT_NE(pRead, nullptr);
        EXPECT_EQ(pRead->m_position, CRect(10, 20, 110, 220));
        EXPECT_EQ(pRead->m_nAngle, 30);
        EXPECT_EQ(pRead->m_pDocument, doc.get());
        // The page read back holds its own copy of the box, so both lists are emptied, and this
        // happens while the document they point to still exists.
        back->RemoveAllObjects();
        page.RemoveAllObjects();
    }
}

TEST_F(CDtpPageRecord, GifPageWithoutBitmapWritesZeroLengthAfterDelay)
{
    doc->m_nDocKind = kGifBanner;
    doc->m_nSaveLevel = 0;
    CDtpPage page(100, 50, 0, 0, FALSE);
    page.m_fFrameDelay = 0.5f;
    const QByteArray bytes = Store(page);
    // ... delay (float 0.5), length 0, then the empty object list's count.
    ASSERT_GE(bytes.size(), 10);
    const QByteArray tail = bytes.right(10);
    // Copied out with memcpy because the four bytes sit at an arbitrary place in the array and
    // need not be aligned for a float.
    float delay = 0;
    std::memcpy(&delay, tail.constData(), 4);
    EXPECT_FLOAT_EQ(delay, 0.5f);
    // Four zero bytes are the bitmap length and two the object count. The length argument 6 keeps
    // the literal from ending at its first zero.
    EXPECT_EQ(tail.mid(4), QByteArray("\0\0\0\0\0\0", 6));
}

TEST_F(CDtpPageRecord, OlderStreamsFillDefaults)
{
    // Version 0x5FF: 32-bit sizes, no entry-start flag or caption.
    {
        doc->m_wFileVersion = 0x5FF;
        doc->m_nDocKind = kEDiary;
        Bytes r;
        // After the offsets come just the upside-down flag and the object count. The reader must
        // not look for the later fields here, or it would run past the end of the record.
        r.w(7).d(500).d(300).d(DWORD(-5)).d(8).w(1).w(0);
        std::unique_ptr<CDtpPage> page = LoadRecord(r.b);
        EXPECT_TRUE(page->m_bEntryStart);
        EXPECT_TRUE(page->m_strCaption.IsEmpty());
        EXPECT_FALSE(page->m_bDiaryPage);   // the flag comes with 0x600 streams
        EXPECT_EQ(page->m_nX, -5);
        EXPECT_TRUE(page->m_bUpsideDown);
    }
    // Version 0x100: WORD sizes zero-extended, WORD offsets sign-extended.
    {
        doc->m_wFileVersion = 0x100;
        doc->m_nDocKind = 1;
        Bytes r;
        // The same 16 bits mean different things by field: 0xFFF0 as a width is 65520, giving a
        // centre of 32760, while 0xFFF6 as an offset is -10.
        r.w(0).w(0xFFF0).w(300).w(0xFFF6).w(0x0010).w(0).w(0);
        std::unique_ptr<CDtpPage> page = LoadRecord(r.b);
        EXPECT_EQ(page->m_nWidth, 0xFFF0);
        EXPECT_EQ(page->m_nHeight, 300);
        EXPECT_EQ(page->m_nX, -10);
        EXPECT_EQ(page->m_nY, 16);
        EXPECT_EQ(page->m_nCenterX, 0xFFF0 / 2);
        EXPECT_TRUE(page->m_bEntryStart);
    }
    // A 0x600 e-diary page is a diary page.
    {
        doc->m_wFileVersion = 0x600;
        doc->m_nDocKind = kEDiary;
        doc->m_nSaveLevel = 3;
        CDtpPage page(10, 10, 0, 0, FALSE);
        const QByteArray bytes = Store(page);
        std::unique_ptr<CDtpPage> back = LoadRecord(bytes);
        EXPECT_TRUE(back->m_bDiaryPage);
        // Here the flag is in the stream and its stored value false comes back, unlike the two
        // older versions above, where the missing flag is filled in as true.
        EXPECT_FALSE(back->m_bEntryStart);
    }
}

TEST_F(CDtpPageRecord, OldGreetingCardPagesTakeHalfThePaper)
{
    doc->m_nDocKind = kGreetingCard;
    doc->m_nSaveLevel = 2;
    // Both paper sides are halved with truncation, 827 to 413 and 1169 to 584. The longer half
    // goes to the longer side of the stored page, so a wide page becomes 584 x 413 and a tall one
    // 413 x 584.
    doc->m_nPageWidth = 827;
    doc->m_nPageHeight = 1169;
    CDtpPage wide(1000, 500, 0, 0, FALSE);
    wide.AddObject(new CGraphObj(CRect(100, 100, 200, 300)));
    CDtpPage tall(500, 1000, 0, 0, FALSE);
    const QByteArray wideBytes = Store(wide);
    const QByteArray tallBytes = Store(tall);

    doc->m_wFileVersion = 0x700;
    std::unique_ptr<CDtpPage> w = LoadRecord(wideBytes);
    EXPECT_EQ(w->m_nWidth, 584);
    EXPECT_EQ(w->m_nHeight, 413);
    EXPECT_EQ(w->m_nCenterX, 292);
    ASSERT_EQ(w->m_objects.GetCount(), 1);
    // x by 584/1000, y by 413/500.
    EXPECT_EQ(static_cast<CDtpObj*>(w->m_objects.GetHead())->m_position, CRect(58, 83, 117, 248));
    std::unique_ptr<CDtpPage> t = LoadRecord(tallBytes);
    EXPECT_EQ(t->m_nWidth, 413);
    EXPECT_EQ(t->m_nHeight, 584);

    // From 0x800 on the sizes stay.
    doc->m_wFileVersion = 0x801;
    // The same bytes are read again under a newer version, so the version alone decides whether
    // the page is resized.
    std::unique_ptr<CDtpPage> kept = LoadRecord(wideBytes);
    EXPECT_EQ(kept->m_nWidth, 1000);
    w->RemoveAllObjects();
    kept->RemoveAllObjects();
    wide.RemoveAllObjects();
}

TEST_F(CDtpPageRecord, DamagedRecordsRaiseTheArchiveError)
{
    doc->m_wFileVersion = 0x901;
    doc->m_nDocKind = kGifBanner;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    std::vector<Case> cases;
    // The record stops after the width, so reading the height runs out of data.
    cases.push_back({"short size", Bytes().w(0).d(100).b});
    {
        Bytes r = RecordUpToBitmap();
        // The stream holds 16 bytes after this length. The length has to be checked against what
        // is left instead of being believed.
        r.d(0x7FFFFFF0);              // bitmap longer than the stream
        r.raw(QByteArray(16, 'x'));
        cases.push_back({"huge bitmap", r.b});
    }
    {
        Bytes r = RecordUpToBitmap();
        // Read as a signed number this is -1, which must not slip through a test that merely looks
        // for lengths that are too large.
        r.d(0xFFFFFFFF);   // negative length
        cases.push_back({"negative bitmap", r.b});
    }
    {
        // An object list holding a list, not a page object.
        CObList inner;
        cases.push_back({"wrong class", RecordWithObjectList([&](CArchive& ar) {
                             ar.WriteCount(1);
                             ar.WriteObject(&inner);
                         })});
    }
    {
        // One object listed twice: the second entry is a back-reference.
        CGraphObj box(CRect(0, 0, 5, 5));
        // The archive writes the second entry as a reference to the first. If it were accepted,
        // the list would hold one pointer twice and RemoveAllObjects would delete the box twice.
        cases.push_back({"object twice", RecordWithObjectList([&](CArchive& ar) {
                             ar.WriteCount(2);
                             ar.WriteObject(&box);
                             ar.WriteObject(&box);
                         })});
    }
    {
        // A text object: not readable from streams yet.
        Bytes r = RecordUpToBitmap();
        r.d(0);
        // Hand-made object header: count 1, the new-class tag 0xFFFF, schema 0, name length 9 and
        // the nine letters of the class name. The zero bytes behind it keep the stream from ending
        // right after the name.
        r.w(1).w(0xFFFF).w(0).w(9).raw(QByteArray("CDrawText")).raw(QByteArray(200, '\0'));
        cases.push_back({"text class", r.b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exact type matters: any other exception, or a normal return, fails the case.
        EXPECT_THROW(LoadRecord(c.bytes), CArchiveException);
    }
}

TEST_F(CDtpPageRecord, ObjectOfAnotherPageIsRefused)
{
    doc->m_nDocKind = 1;
    doc->m_nSaveLevel = 0;
    doc->m_wFileVersion = 0x901;
    QByteArray bytes;
    {
        // Two pages in one stream, the second naming the first one's object.
        CDtpPage first(100, 100, 0, 0, FALSE), second(100, 100, 0, 0, FALSE);
        first.m_pDocument = second.m_pDocument = doc.get();
        auto* pShared = new CGraphObj(CRect(1, 2, 3, 4));
        // Both lists hold the same pointer for the moment, so that writing the pages into one
        // archive turns the second entry into a back-reference across pages.
        first.m_objects.AddTail(pShared);
        second.m_objects.AddTail(pShared);
        CMemFile file(&bytes);
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = doc.get();
        ar.WriteObject(&first);
        ar.WriteObject(&second);
        ar.Close();
        // RemoveAll drops the pointers without deleting, whereas RemoveAllObjects deletes. Used in
        // this way the shared object is deleted once, by the first page.
        second.m_objects.RemoveAll();
        first.RemoveAllObjects();
    }
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = doc.get();
    auto* pFirst = static_cast<CDtpPage*>(ar.ReadObject(RUNTIME_CLASS(CDtpPage)));
    ASSERT_NE(pFirst, nullptr);
    // The document takes the loaded page and deletes it in TearDown, so it is released even though
    // the next read throws.
    doc->m_pages.AddTail(pFirst);
    EXPECT_THROW(ar.ReadObject(RUNTIME_CLASS(CDtpPage)), CArchiveException);
    // After the failed read the archive is given up with Abort instead of the normal Close.
    ar.Abort();
    // The refused page must not take the shared object away from the page that read it first, nor
    // delete it.
    EXPECT_EQ(pFirst->m_objects.GetCount(), 1);
}

TEST_F(CDtpPageRecord, UnreadableBitmapLeavesNoBitmap)
{
    doc->m_wFileVersion = 0x901;
    doc->m_nDocKind = kGifBanner;
    Bytes r = RecordUpToBitmap();
    QByteArray junk("BM not a picture at all");
    // The length is right and only the content is bad, so this is not an archive error. The reader
    // still has to consume exactly junk.size() bytes, otherwise the object count behind them would
    // be read from the wrong place.
    r.d(DWORD(junk.size())).raw(junk).w(0);
    std::unique_ptr<CDtpPage> page = LoadRecord(r.b);
    EXPECT_EQ(page->GetBitmap(), nullptr);
    EXPECT_FLOAT_EQ(page->m_fFrameDelay, 0.5f);
}

// ---- bitmap ---------------------------------------------------------------------------------------

TEST(CDtpPage, BitmapFileBytesAreACompleteBmp)
{
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    image.setPixel(0, 0, qRgb(200, 100, 50));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFromImage(image));
    const QByteArray b = CDtpPage::BitmapFileBytes(&bitmap);
    // 14 bytes of file header plus 40 of info header make 54. A row is 5 pixels of 4 bytes, 20 in
    // all, and needs no padding, so three rows bring the file to 114 bytes.
    ASSERT_EQ(b.size(), 54 + 5 * 4 * 3);
    // Header fields such as the size at offset 2 are not aligned to four bytes, so they are copied
    // out instead of being read through a cast pointer.
    auto dword = [&](int at) { DWORD v; std::memcpy(&v, b.constData() + at, 4); return v; };
    auto word = [&](int at) { WORD v; std::memcpy(&v, b.constData() + at, 2); return v; };
    EXPECT_EQ(b.left(2), QByteArray("BM"));
    EXPECT_EQ(dword(2), DWORD(b.size()));
    EXPECT_EQ(dword(6), 0u);
    EXPECT_EQ(dword(10), 54u);
    EXPECT_EQ(dword(14), 40u);
    EXPECT_EQ(dword(18), 5u);
    EXPECT_EQ(dword(22), 3u);
    EXPECT_EQ(word(26), 1);
    EXPECT_EQ(word(28), 32);
    // The remaining six info header fields, compression through important colours, are all zero,
    // which for compression means uncompressed pixels.
    for (int at = 30; at < 54; at += 4)
        EXPECT_EQ(dword(at), 0u) << at;
    // Bottom-up rows: the top-left pixel is the first pixel of the last row.
    const int topLeft = 54 + 2 * 20;
    // BMP pixels are stored blue, green, red, so the pixel 200, 100, 50 starts with 50 and has 200
    // at the third byte.
    EXPECT_EQ(BYTE(b[topLeft]), 50);
    EXPECT_EQ(BYTE(b[topLeft + 2]), 200);

    std::unique_ptr<CBitmap> back(CDtpPage::BitmapFromFileBytes(b));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetImage()->pixel(0, 0) & 0xFFFFFF, 0xC86432u);
    // 60 bytes keep both headers whole but just 6 of the 60 pixel bytes, so the pixel data must be
    // checked against the size the header promises.
    EXPECT_EQ(CDtpPage::BitmapFromFileBytes(b.left(60)), nullptr);
    EXPECT_TRUE(CDtpPage::BitmapFileBytes(nullptr).isEmpty());

    const QString path = OutDir() + QStringLiteral("/page-frame.bmp");
    EXPECT_TRUE(CDtpPage::WriteBitmapFile(&bitmap, path));
    EXPECT_FALSE(CDtpPage::WriteBitmapFile(&bitmap, OutDir() + QStringLiteral("/no-such-folder/x.bmp")));
}

TEST(CDtpPage, BitmapOwnershipMoves)
{
    CDtpPage a(10, 10, 0, 0, FALSE), b(10, 10, 0, 0, FALSE);
    auto* p1 = new CBitmap;
    p1->CreateBitmap(2, 2, 1, 32, nullptr);
    a.SetBitmap(p1);
    // The pointer moves and the source is left with null. If both pages kept it, the bitmap would
    // be freed twice.
    b.TakeBitmapFrom(&a);
    EXPECT_EQ(b.GetBitmap(), p1);
    EXPECT_EQ(a.GetBitmap(), nullptr);
    auto* p2 = new CBitmap;
    b.SetBitmap(p2);   // p1 freed
    EXPECT_EQ(b.GetBitmap(), p2);
    b.FreeBitmap();
    EXPECT_EQ(b.GetBitmap(), nullptr);
}

// ---- object list ----------------------------------------------------------------------------------

using CDtpPageObjects = PageTestBase;

TEST_F(CDtpPageObjects, AddRemoveAndRemoveAll)
{
    CDtpPage page(500, 500, 0, 0, FALSE);
    page.m_pDocument = doc.get();
    int deleted = 0;
    auto* a = new PaintBox(CRect(0, 0, 10, 10));
    auto* b = new PaintBox(CRect(0, 0, 10, 10));
    a->m_pDeleted = b->m_pDeleted = &deleted;
    // Cleared first, so that the modified flag tested below can come only from AddObject.
    doc->SetModifiedFlag(FALSE);
    page.AddObject(a);
    page.AddObject(b);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(a->m_pDocument, doc.get());
    EXPECT_EQ(page.m_objects.GetTail(), b);

    // Lives on the stack and is not on the page; RemoveObject has to leave the list alone and must
    // not delete what it is given.
    PaintBox stranger(CRect(0, 0, 1, 1));
    page.RemoveObject(&stranger);
    EXPECT_EQ(page.m_objects.GetCount(), 2);
    // RemoveObject unlinks without deleting, so the caller owns the object again and can put it
    // back, as happens below. RemoveAllObjects is the one that deletes, which brings the count to
    // 2.
    page.RemoveObject(a);
    EXPECT_EQ(page.m_objects.GetCount(), 1);
    EXPECT_EQ(deleted, 0);
    page.AddObject(a);

    doc->GetCommandProcessor()->Submit(new CountedCommand, TRUE);
    ASSERT_TRUE(doc->GetCommandProcessor()->CanUndo());
    // Clears the undo history along with the objects, which is why a command was submitted just
    // before.
    page.RemoveAllObjects();
    EXPECT_TRUE(page.m_objects.IsEmpty());
    EXPECT_EQ(deleted, 2);
    EXPECT_FALSE(doc->GetCommandProcessor()->CanUndo());
}

TEST_F(CDtpPageObjects, ObjectAtTakesTopmostUnlockedVisible)
{
    CDtpPage page(500, 500, 0, 0, FALSE);
    page.m_pDocument = doc.get();
    auto* lower = new PaintBox(CRect(0, 0, 100, 100));
    auto* upper = new PaintBox(CRect(50, 50, 150, 150));
    // A picture whose left half is transparent.
    auto* picture = new CDrawImage(CRect(200, 200, 300, 300), FALSE, 0);
    QImage halfClear(10, 10, QImage::Format_ARGB32);
    halfClear.fill(qRgba(0, 0, 255, 255));
    // Columns 0 to 4 of 10 are clear. Stretched over a box 100 wide, that makes x from 200 to 250
    // transparent: 210 falls on column 1 and hits the box beneath, 280 on column 8 and hits the
    // picture.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x)
            halfClear.setPixel(x, y, qRgba(0, 0, 0, 0));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("half.png"));
    ASSERT_TRUE(halfClear.save(file));
    auto* pSource = new CLeadTool(CString(file), 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_TRUE(pSource->IsLoaded());
    pSource->SetSize(picture->m_position);
    pSource->SetRotation(0);
    picture->SetSource(pSource);
    auto* under = new PaintBox(CRect(200, 200, 300, 300));
    // Objects added later lie on top, so upper covers lower where they overlap and the picture
    // covers the box named under.
    page.AddObject(lower);
    page.AddObject(upper);
    page.AddObject(under);
    page.AddObject(picture);

    struct Case {
        CPoint pt;
        bool bLockUpper;
        CDtpObj* expected;
    } cases[] = {
        {{75, 75}, false, upper},
        {{75, 75}, true, lower},
        {{20, 20}, false, lower},
        {{120, 120}, true, nullptr},
        {{400, 400}, false, nullptr},
        {{280, 250}, false, picture},   // visible half
        {{210, 250}, false, under},     // transparent half
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pt.x << "," << c.pt.y << " lock " << c.bLockUpper);
        // Set one way or the other for each case, so no case depends on the lock left by the one
        // before. A locked object is passed over in favour of what lies below, or null if there is
        // nothing.
        if (c.bLockUpper)
            upper->Lock();
        else
            upper->Unlock();
        EXPECT_EQ(page.ObjectAt(c.pt), c.expected);
    }
    page.RemoveAllObjects();
}

TEST_F(CDtpPageObjects, HeaderReferencesFollowTheirObjects)
{
    CDtpPage page(500, 500, 0, 0, FALSE);
    page.m_pDocument = doc.get();
    auto* date = new CDrawText(CRect(0, 0, 100, 20));
    date->m_bFixed = TRUE;
    date->m_nHeaderRole = 1;
    date->m_strText = QStringLiteral("2026-12-14");
    auto* title = new CDrawText(CRect(0, 30, 100, 50));
    title->m_bFixed = TRUE;
    title->m_nHeaderRole = 2;
    auto* loose = new CDrawText(CRect(0, 60, 100, 80));
    // Shares its role with the title and comes later in the list, so a search that skipped the
    // fixed check could pick it up instead.
    loose->m_nHeaderRole = 2;   // not fixed: no header
    auto* mood = new CDrawImage(CRect(), TRUE, 0);
    mood->m_nHeaderRole = 1;
    mood->m_strFileName = QStringLiteral("smile.png");
    auto* weather = new CDrawImage(CRect(), TRUE, 0);
    weather->m_nHeaderRole = 2;
    weather->m_strFileName = QStringLiteral("rain.png");
    for (CDtpObj* p : std::initializer_list<CDtpObj*>{date, title, loose, mood, weather})
        page.AddObject(p);
    page.FindHeaderObjects();
    EXPECT_EQ(page.m_pHeaderText1, date);
    EXPECT_EQ(page.m_pHeaderText2, title);
    EXPECT_EQ(page.m_pHeaderPicture1, mood);
    EXPECT_EQ(page.m_pHeaderPicture2, weather);

    DiaryNode node;
    EXPECT_FALSE(page.CopyDiaryHeaderTo(&node));   // not a diary page
    page.m_bDiaryPage = TRUE;
    EXPECT_TRUE(page.CopyDiaryHeaderTo(&node));
    ASSERT_NE(node.m_pDateText, nullptr);
    EXPECT_EQ(node.m_pDateText->m_strText, QStringLiteral("2026-12-14"));
    EXPECT_EQ(node.m_strMoodIcon, QStringLiteral("smile.png"));
    EXPECT_EQ(node.m_strWeatherIcon, QStringLiteral("rain.png"));

    // The header reference is cleared on removal because the caller may delete the object next, as
    // this test does; a kept pointer would dangle.
    page.RemoveObject(title);
    EXPECT_EQ(page.m_pHeaderText2, nullptr);
    delete title;
    EXPECT_FALSE(page.CopyDiaryHeaderTo(&node));   // one header object missing
    page.RemoveAllObjects();
    EXPECT_EQ(page.m_pHeaderText1, nullptr);
    EXPECT_EQ(page.m_pHeaderPicture2, nullptr);
}

TEST_F(CDtpPageObjects, ApplyDiaryHeaderBuildsAndPlacesTheHeader)
{
    CDtpPage page(500, 500, 0, 0, FALSE);
    page.m_pDocument = doc.get();
    auto* mine = new PaintBox(CRect(0, 0, 10, 10));
    page.AddObject(mine);
    DiaryNode node;
    node.m_pDateText->m_position = CRect(100, 10, 200, 30);
    node.m_pDateText->m_strText = QStringLiteral("2026-12-14");
    node.m_pTitleText->m_position = CRect(50, 40, 350, 70);
    node.m_pTitleText->m_strText = QStringLiteral("Trip");
    node.m_pTitleText->m_nAlign = 1;
    node.m_strWeatherIcon = QStringLiteral("NoneSel.png");
    node.m_strMoodIcon = QStringLiteral("happy.png");

    // Without a view nothing happens.
    EXPECT_FALSE(page.ApplyDiaryHeader(&node));
    EXPECT_EQ(page.m_objects.GetCount(), 1);

    // The document belongs to the fixture's unique_ptr. With auto-delete on, removing the last
    // view would delete it a first time and TearDown a second.
    doc->m_bAutoDelete = FALSE;
    CDtpView view;
    doc->AddView(&view);
    EXPECT_FALSE(page.ApplyDiaryHeader(nullptr));
    EXPECT_TRUE(page.ApplyDiaryHeader(&node));
    EXPECT_TRUE(page.m_bDiaryPage);
    // The page's own box plus two texts and two pictures. Applying the header again further down
    // leaves the count at 5, so existing header objects are reused.
    ASSERT_EQ(page.m_objects.GetCount(), 5);
    EXPECT_EQ(page.m_objects.GetTail(), mine);   // the header lies beneath the page's objects
    ASSERT_NE(page.m_pHeaderText1, nullptr);
    ASSERT_NE(page.m_pHeaderText2, nullptr);
    ASSERT_NE(page.m_pHeaderPicture1, nullptr);
    ASSERT_NE(page.m_pHeaderPicture2, nullptr);
    EXPECT_TRUE(page.m_pHeaderText1->IsFixedInPlace());
    EXPECT_EQ(page.m_pHeaderText1->m_nHeaderRole, 1);
    EXPECT_EQ(page.m_pHeaderText2->m_nHeaderRole, 2);
    EXPECT_EQ(page.m_pHeaderText1->m_strText, QStringLiteral("2026-12-14"));
    EXPECT_EQ(page.m_pHeaderPicture1->m_strFileName, QStringLiteral("happy.png"));
    EXPECT_EQ(page.m_pHeaderPicture2->m_strFileName, QStringLiteral("NoneSel.png"));
    // Centred under the title: the date group (no weather icon shown) centres on 200.
    EXPECT_EQ(page.m_pHeaderText1->m_position, CRect(150, 10, 250, 30));
    EXPECT_EQ(page.m_pHeaderText2->m_position, CRect(50, 40, 350, 70));

    // Same layout again: the texts change, the positions stay.
    page.m_pHeaderText1->m_position.OffsetRect(7, 0);
    node.m_pDateText->m_strText = QStringLiteral("2026-12-15");
    EXPECT_TRUE(page.ApplyDiaryHeader(&node));
    EXPECT_EQ(page.m_objects.GetCount(), 5);
    EXPECT_EQ(page.m_pHeaderText1->m_strText, QStringLiteral("2026-12-15"));
    EXPECT_EQ(page.m_pHeaderText1->m_position, CRect(157, 10, 257, 30));

    // Left layout puts the date under the title's left edge.
    node.m_pTitleText->m_nAlign = 0;
    // Changing the title's alignment from 1 to 0 is what triggers a new layout, and the hand-made
    // shift is lost: the date starts at the title's left edge, 50.
    EXPECT_TRUE(page.ApplyDiaryHeader(&node));
    EXPECT_EQ(page.m_pHeaderText1->m_position, CRect(50, 10, 150, 30));
    EXPECT_EQ(page.m_pHeaderPicture1->m_position.left, 50);
    page.RemoveAllObjects();
    // The view is a local, so the document has to forget it before it is destroyed at the end of
    // the test.
    doc->RemoveView(&view);
}

TEST_F(CDtpPageObjects, SourcesAnimationAndPictures)
{
    CDtpPage page(500, 500, 0, 0, FALSE);
    page.m_pDocument = doc.get();
    EXPECT_EQ(page.GetAnimationLength(), 0u);
    EXPECT_FALSE(page.HasAnimatedImage());
    EXPECT_FALSE(page.WriteWebPrintObjects(nullptr, 0, 0));

    auto* emf = new CDrawImage(CRect(0, 0, 10, 10), FALSE, 0);
    auto* pEmf = new CEmfFile;
    CDC dc;
    // The metafile borrows this DC. DetachMetafileDCs clears the pointer so the source does not go
    // on referring to a DC that is about to disappear.
    pEmf->m_pDC = &dc;
    emf->SetSource(pEmf);
    auto* a = new PaintBox(CRect(0, 0, 5, 5));
    a->m_nAnimation = 1500;
    auto* b = new PaintBox(CRect(0, 0, 5, 5));
    b->m_nAnimation = 700;
    page.AddObject(emf);
    page.AddObject(a);
    page.AddObject(b);
    page.DetachMetafileDCs();
    EXPECT_EQ(pEmf->m_pDC, nullptr);
    // The longest object decides, 1500, not the sum of 2200.
    EXPECT_EQ(page.GetAnimationLength(), 1500u);

    // Reloading reads the picture files again.
    QImage png(4, 4, QImage::Format_ARGB32);
    png.fill(qRgba(9, 9, 9, 255));
    const QString path = OutDir() + QStringLiteral("/page-reload.png");
    ASSERT_TRUE(png.save(path));
    EXPECT_FALSE(page.ReloadPictures());   // no file names yet
    emf->m_strFileName = QStringLiteral("/nonexistent/x.png");
    EXPECT_FALSE(page.ReloadPictures());
    // The new picture must be loaded before the old source is released, or a missing file would
    // leave the object with nothing to draw.
    EXPECT_EQ(emf->GetSource(), pEmf);       // a failed reload keeps the source
    emf->m_strFileName = path;
    EXPECT_TRUE(page.ReloadPictures());
    ASSERT_NE(emf->GetSource(), nullptr);
    EXPECT_TRUE(emf->GetSource()->IsLoaded());
    // Read through the object instead of pEmf, since a successful reload puts another source in
    // place; the width 4 is that of the PNG saved above.
    EXPECT_EQ(emf->GetSource()->GetWidth(), 4);
    page.RemoveAllObjects();
}

// ---- rescaling ------------------------------------------------------------------------------------

TEST_F(CDtpPageObjects, RescaleObjects)
{
    CDtpPage page(827, 1169, 0, 0, FALSE);
    page.m_pDocument = doc.get();
    auto* plain = new CGraphObj(CRect(100, 100, 200, 300));
    auto* turned = new CGraphObj(CRect(100, 100, 200, 300));
    turned->m_nAngle = 180;
    auto* text = new CDrawText(CRect(0, 0, 10, 10));
    text->m_strText = QStringLiteral("abc");
    text->m_logFont.lfHeight = -20;
    auto* emptyText = new CDrawText(CRect(0, 0, 10, 10));
    emptyText->m_logFont.lfHeight = -20;
    auto* grid = new CDrawText(CRect(0, 0, 10, 10));
    grid->m_strText = QStringLiteral("x");
    grid->m_nCalendarRole = 9;
    grid->m_logFont.lfHeight = -20;
    BorderBlock border;
    border.pen.lopnWidth = POINT{10, 10};
    plain->SetBorderBlock(border);
    for (CDtpObj* p : std::initializer_list<CDtpObj*>{plain, turned, text, emptyText, grid})
        page.AddObject(p);

    // An old width of zero would mean dividing by zero, so the whole call does nothing, even
    // though the old height is usable.
    page.RescaleObjects(0, 1169, 1169, 827);   // no old size: nothing moves
    EXPECT_EQ(plain->m_position, CRect(100, 100, 200, 300));

    page.RescaleObjects(827, 1169, 1169, 827);
    // x scales by 1169/827 and y by 827/1169, rounded: 100 becomes 141 and 71, 200 becomes 283
    // across, 300 becomes 212 down. The centre must follow, because drawing turns the object about
    // it.
    EXPECT_EQ(plain->m_position, CRect(141, 71, 283, 212));
    EXPECT_EQ(plain->m_ptCenter, RectCenter(CRect(141, 71, 283, 212)));
    // Turned boxes are scaled corner by corner, truncating.
    EXPECT_EQ(turned->m_position, CRect(140, 70, 281, 212));
    EXPECT_EQ(turned->m_nAngle, 180);
    POINT width = plain->m_border.pen.lopnWidth;
    // The border width is scaled separately by axis: 10 becomes 14.1, so 14, across and 7.07, so
    // 7, down.
    EXPECT_EQ(width.x, 14);
    EXPECT_EQ(width.y, 7);
    // Font heights follow the vertical factor and keep their sign: -20 x 827/1169 is about -14.1.
    // The empty text and the one with a calendar role keep their height of -20.
    EXPECT_EQ(text->m_logFont.lfHeight, -14);
    EXPECT_EQ(emptyText->m_logFont.lfHeight, -20);
    EXPECT_EQ(grid->m_logFont.lfHeight, -20);
    page.RemoveAllObjects();
}

// ---- drawing --------------------------------------------------------------------------------------

namespace {

QImage DrawPage(CDtpPage& page, QSize size, bool bPrintPath)
{
    QImage image(size, QImage::Format_RGB32);
    // Whatever the page leaves unpainted stays white, which the probes read as 0xFFFFFF.
    image.fill(Qt::white);
    CDC dc(&image);
    // Draw applies the page's offset, upside-down turn and CD-label hole; DrawObjects is the plain
    // path without the hole. Both get no view here.
    if (bPrintPath)
        page.Draw(&dc, nullptr);
    else
        page.DrawObjects(&dc, nullptr);
    return image;
}

} // namespace

using CDtpPageDraw = PageTestBase;

TEST_F(CDtpPageDraw, UpsideDownPageDrawsMirroredAboutItsCentre)
{
    struct Case {
        bool bUpsideDown;
        int x, y;            // page offset on the sheet
        CPoint red, white;   // probes in sheet pixels
    } cases[] = {
        {false, 0, 0, {100, 70}, {300, 230}},
        {true, 0, 0, {300, 230}, {100, 70}},
        {true, 20, 10, {320, 240}, {120, 80}},
        {false, 20, 10, {120, 80}, {320, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "upside " << c.bUpsideDown << " at " << c.x << "," << c.y);
        CDtpPage page(400, 300, c.x, c.y, c.bUpsideDown);
        page.m_pDocument = doc.get();
        auto* box = new PaintBox(CRect(50, 40, 150, 100));
        page.AddObject(box);
        const QImage image = DrawPage(page, QSize(440, 330), true);
        EXPECT_EQ(Probe(image, c.red.x, c.red.y), 0xFF0000u);
        EXPECT_EQ(Probe(image, c.white.x, c.white.y), 0xFFFFFFu);
        // Nothing outside the page.
        if (c.x > 0) {
            EXPECT_EQ(Probe(image, c.x - 1, c.y + 1), 0xFFFFFFu);
        }
        // Drawing upside down must not leave the mirrored position or the extra angle in the
        // object.
        EXPECT_EQ(box->m_position, CRect(50, 40, 150, 100));
        EXPECT_EQ(box->m_nAngle, 0);
        page.RemoveAllObjects();
    }
}

TEST_F(CDtpPageDraw, UpsideDownKeepsObjectRotationAndSavesPng)
{
    CDtpPage page(400, 300, 0, 0, TRUE);
    page.m_pDocument = doc.get();
    auto* turned = new PaintBox(CRect(40, 40, 200, 100), RGB(0, 0, 255));
    turned->m_nAngle = 30;
    auto* marker = new PaintBox(CRect(0, 0, 40, 20), RGB(0, 160, 0));   // top-left corner of the page
    page.AddObject(turned);
    page.AddObject(marker);
    const QImage upside = DrawPage(page, QSize(400, 300), true);
    EXPECT_EQ(turned->m_nAngle, 30);
    EXPECT_EQ(turned->m_position, CRect(40, 40, 200, 100));
    // The marker lands in the bottom-right corner.
    EXPECT_EQ(Probe(upside, 390, 295), 0x00A000u);
    EXPECT_EQ(Probe(upside, 10, 5), 0xFFFFFFu);
    ASSERT_TRUE(upside.save(OutDir() + QStringLiteral("/page-upside-down.png")));

    // Pixel for pixel what an upright page shows with every object turned by 180 degrees
    // about the page centre.
    CDtpPage turnedPage(400, 300, 0, 0, FALSE);
    turnedPage.m_pDocument = doc.get();
    // Walks from head to tail while adding at the tail, which keeps the stacking order. Without
    // that, overlapping boxes could differ although their geometry is right.
    for (POSITION pos = page.m_objects.GetHeadPosition(); pos;) {
        auto* src = static_cast<PaintBox*>(page.m_objects.GetNext(pos));
        const CRect& r = src->m_position;
        // Left and right change places when mirrored: the marker 0, 0, 40, 20 becomes 360, 280,
        // 400, 300. The centre is mirrored the same way and the angle grows by 180, so the
        // 30-degree box is drawn at 210.
        auto* copy = new PaintBox(CRect(400 - r.right, 300 - r.bottom, 400 - r.left, 300 - r.top), src->m_color);
        copy->m_ptCenter = CPoint(400 - src->m_ptCenter.x, 300 - src->m_ptCenter.y);
        copy->m_nAngle = src->m_nAngle + 180;
        turnedPage.AddObject(copy);
    }
    EXPECT_EQ(upside, DrawPage(turnedPage, QSize(400, 300), true));
    turnedPage.RemoveAllObjects();
    page.RemoveAllObjects();
}

TEST_F(CDtpPageDraw, CdLabelCutsHoleAndWhitensOutside)
{
    // The circles are made in the CD-label kind.
    doc->m_nDocKind = CDtpDocument::kindCdLabel;
    // The circles must exist before the page is drawn, as the hole and the disc edge come from the
    // document and not from the page.
    doc->CreateCdLabelCircles(400, 100);
    doc->m_nDocKind = kCdLabel;
    ASSERT_NE(doc->GetCdHoleCircle(), nullptr);
    CDtpPage page(400, 400, 0, 0, FALSE);
    page.m_pDocument = doc.get();
    page.AddObject(new PaintBox(CRect(0, 0, 400, 400), RGB(0, 0, 255)));
    const QImage image = DrawPage(page, QSize(400, 400), true);
    // The corner probes lie about 276 from the centre, outside a disc of radius 200. The ring
    // probes further down lie 140 from it, between hole and edge.
    EXPECT_EQ(Probe(image, 5, 5), 0xFFFFFFu);       // outside the disc
    EXPECT_EQ(Probe(image, 395, 395), 0xFFFFFFu);
    EXPECT_EQ(Probe(image, 200, 200), 0xFFFFFFu);   // the hole
    EXPECT_EQ(Probe(image, 200, 60), 0x0000FFu);    // the printed ring
    EXPECT_EQ(Probe(image, 60, 200), 0x0000FFu);
    ASSERT_TRUE(image.save(OutDir() + QStringLiteral("/page-cd-label.png")));
    // The plain path draws no hole.
    const QImage plain = DrawPage(page, QSize(400, 400), false);
    EXPECT_EQ(Probe(plain, 200, 200), 0x0000FFu);
    EXPECT_EQ(Probe(plain, 5, 5), 0x0000FFu);
    page.RemoveAllObjects();
}

TEST_F(CDtpPageDraw, PlainPathClipsToThePage)
{
    CDtpPage page(100, 80, 0, 0, FALSE);
    page.m_pDocument = doc.get();
    // Reaches far beyond the 100 x 80 page. The probe at (120, 60) is inside the box but right of
    // the page, so it stays white only if the page clips.
    page.AddObject(new PaintBox(CRect(50, 50, 300, 300)));
    page.AddObject(new PaintBox(CRect(200, 200, 250, 250), RGB(0, 255, 0)));   // off the page
    const QImage image = DrawPage(page, QSize(300, 300), false);
    EXPECT_EQ(Probe(image, 60, 60), 0xFF0000u);
    EXPECT_EQ(Probe(image, 120, 60), 0xFFFFFFu);
    EXPECT_EQ(Probe(image, 220, 220), 0xFFFFFFu);
    page.RemoveAllObjects();
}

using CDtpPageThread = PageTestBase;

TEST_F(CDtpPageThread, TwoThreadsDrawOneUpsideDownPage)
{
    CDtpPage page(400, 300, 0, 0, TRUE);
    page.m_pDocument = doc.get();
    for (int i = 0; i < 8; ++i) {
        // Boxes are 50 wide but start 40 apart, so neighbours overlap and a wrong order would
        // show, as would a wrong angle or colour.
        auto* box = new PaintBox(CRect(10 + 40 * i, 20 + 10 * i, 60 + 40 * i, 90 + 10 * i), RGB(30 * i, 0, 200));
        box->m_nAngle = 15 * i;
        page.AddObject(box);
    }
    // Drawn before the threads start, so it gives a result without any concurrent drawing to
    // compare with.
    const QImage reference = DrawPage(page, QSize(400, 300), true);
    QImage results[2];
    // The threads share just the page and its objects; image, DC and result slot are separate. A
    // Draw that turned the objects in place and restored them afterwards would satisfy the
    // single-threaded tests but disturb the other thread here.
    auto work = [&](int n) {
        for (int round = 0; round < 20; ++round)
            results[n] = DrawPage(page, QSize(400, 300), true);
    };
    std::thread t0(work, 0), t1(work, 1);
    // Both threads must have finished before their results are compared and the objects are
    // deleted.
    t0.join();
    t1.join();
    EXPECT_EQ(results[0], reference);
    EXPECT_EQ(results[1], reference);
    int i = 0;
    for (POSITION pos = page.m_objects.GetHeadPosition(); pos; ++i) {
        auto* box = static_cast<PaintBox*>(page.m_objects.GetNext(pos));
        EXPECT_EQ(box->m_nAngle, 15 * i);
        EXPECT_EQ(box->m_position, CRect(10 + 40 * i, 20 + 10 * i, 60 + 40 * i, 90 + 10 * i));
    }
    page.RemoveAllObjects();
}
