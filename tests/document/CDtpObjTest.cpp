// The page-object base: defaults, the shared record at every save level and every stored
// layout, damaged records, handles, moving and resizing, hit testing, the XOR outline and
// handle squares, and the pens and brushes made from the border and fill blocks.
#include "document/BorderPenAndFillBrush.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/ViewHints.h"
#include "DocumentTestSupport.h"
#include "ViewTestSupport.h"
#include "framework/archive/CArchive.h"
#include "framework/cursor/CursorApi.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/docview/CCreateContext.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CView.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/CClientDC.h"
#include "framework/except/CArchiveException.h"
#include "framework/file/CMemFile.h"
#include "resources/FillPatternBitmaps.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "view/CDtpView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using doctest::load;
using doctest::sameRect;
using doctest::store;

// Adjacent literals are joined before the call, so the expected bytes can be written field by
// field and still form one array.
QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

// Copies n raw bytes of a block in memory. The length is given by the caller: 134 for a border
// block (16 pen, 4 pen kind, 114 extra) and 20 for a fill block of five 32-bit values.
QByteArray bytesOf(const void* p, int n) { return QByteArray(static_cast<const char*>(p), n); }

// The object the record tests write: every field differs from its default.
void fillSample(CDtpObj& obj)
{
    obj.m_nLeading = 7;
    obj.m_position = CRect(10, 20, 110, 220);
    // Differs from m_position on purpose. The tracking rectangle is not part of the record, so
    // these numbers must not turn up in the written bytes, and after reading it equals the
    // position.
    obj.m_rectTracking = CRect(1, 2, 3, 4);
    obj.m_border.pen = LOGPEN{0, {3, 4}, 0x00112233};
    obj.m_border.nPenKind = 6;
    obj.m_border.extra[16] = 0x55; // a text object's setting at block offset 36
    // The last of the 114 extra bytes, block offset 20 + 113 = 133, so a border block cut even one
    // byte short shows up.
    obj.m_border.extra[113] = 0x66;
    obj.m_fill = FillBlock{2, 0xFFFFFF, 0xFF, 3, 1110};
    obj.m_strHyperlink = CString(QStringLiteral("連結"));
}

// The sample's position as four 32-bit little-endian values: 10, 20, 110, 220. These constants
// must be kept in step with fillSample.
const QByteArray kPosition = hex("0a000000" "14000000" "6e000000" "dc000000");
// Style 0, widths 3 and 4, then colour 0x00112233, which is stored low byte first as 33 22 11 00.
const QByteArray kPen = hex("00000000" "03000000" "04000000" "33221100");
// Five 32-bit values in the order of FillBlock. The last, 1110, is 0x456 and so becomes 56 04 00
// 00.
const QByteArray kFill = hex("02000000" "ffffff00" "ff000000" "03000000" "56040000");
// The marker ff fe ff announces UTF-16 text, 02 is the length in characters rather than bytes, and
// each character follows low byte first.
const QByteArray kLinkUnicode = hex("fffeff" "02" "2390" "507d");

// The 134-byte border block of a level 0 record: 16 bytes of pen, 4 of pen kind, 114 extra. The
// extra bytes start at offset 20, hence the 20 + index below.
QByteArray fullBorder()
{
    QByteArray b = kPen + hex("06000000") + QByteArray(114, '\0');
    b[20 + 16] = char(0x55);
    b[20 + 113] = char(0x66);
    return b;
}

// Records the update hints the document sends its views.
class HintView : public CView {
public:
    void OnDraw(CDC*) override {}
    // The hint object is kept as a bare pointer and is only compared by address, so it needs to
    // stay alive only as long as the test wants to compare it.
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override { hints.push_back({lHint, pHint}); }
    struct Hint {
        LPARAM lHint;
        CObject* pHint;
    };
    std::vector<Hint> hints;
};

// Red follows x, green follows y and blue follows the diagonal, so neighbouring pixels differ and
// a drawing that is shifted or restored in the wrong place is noticed.
QImage stripes(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 11) & 0xFF, ((x + y) * 5) & 0xFF));
    return img;
}

// Page-unit mapping, as a view uses: two page units to a device pixel.
void mapPageUnitsAtHalfSize(CDC& dc)
{
    // The mode comes first because GDI ignores extents in its fixed mapping modes. With 100 units
    // on 50 pixels, page x 20 lands on device x 10.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(50, 50);
}

// Kept four times enlarged so single pixels can be seen.
void savePicture(const QImage& img, const char* name)
{
    // Qt's default scaling repeats pixels without smoothing, so each source pixel becomes a clean
    // 4 by 4 block.
    img.scaled(img.size() * 4).save(velmet::test::outputDir(QStringLiteral("document")) + QLatin1Char('/')
                                    + QLatin1String(name));
}

// Walks the size of a, so b must be at least as large. Each comparison adds 0 or 1 to the count.
int countDiffering(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A frame that counts the banner frame panel's redraw requests it receives.
class CountingFrame : public CFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message is counted and then still passed on, so the frame goes on behaving like an
        // ordinary CFrameWnd.
        if (message == 3030)
            ++nFrameRedraws;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    int nFrameRedraws = 0;
};

// The shared editing view, in a frame that counts the banner frame panel's redraws.
class CDtpObjViewTest : public doctest::PageViewTest {
protected:
    CDtpObjViewTest() : PageViewTest(400, 300) {}
    void SetUp() override
    {
        pCountingFrame = new CountingFrame;
        OpenView(pCountingFrame);
    }
    // The view's client pixels as they are now.
    QImage Surface()
    {
        // The copy is deep, so a picture taken before a drag is not altered by what is drawn
        // afterwards. Without a surface the result is a null image, which callers must check for
        // before reading pixels.
        CClientDC dc(pView);
        return dc.GetSurface() ? dc.GetSurface()->copy() : QImage();
    }
    // Page units to client pixels through the view's own mapping.
    CRect ToClient(CRect rect)
    {
        // The rectangle is a by-value parameter, so the in-place conversion leaves the caller's
        // page-unit rectangle unchanged.
        pView->DocToClient(rect);
        return rect;
    }

    // Points to the frame that SetUp hands to OpenView, in its derived type so that tests can
    // reach the counter.
    CountingFrame* pCountingFrame = nullptr;
};

} // namespace

TEST(CDtpObj, ConstructionDefaults)
{
    const CDtpObj obj(CRect(5, 6, 7, 8));
    EXPECT_EQ(obj.m_nLeading, 0);
    EXPECT_TRUE(sameRect(obj.m_position, CRect(5, 6, 7, 8)));
    EXPECT_TRUE(sameRect(obj.m_rectTracking, CRect(5, 6, 7, 8)));
    EXPECT_TRUE(obj.m_rectResizeStart.IsRectNull());
    EXPECT_EQ(obj.m_pDocument, nullptr);
    EXPECT_TRUE(obj.m_strHyperlink.isEmpty());
    // Pen style 5 with both widths 1, colour 0 and pen kind 6. CreateBorderPen turns style 5 into
    // a null pen, so a new object has no visible border.
    EXPECT_EQ(bytesOf(&obj.m_border, 134), hex("05000000" "01000000" "01000000" "00000000" "06000000") + QByteArray(114, '\0'));
    // Fill kind 1, which CreateFillBrush turns into a null brush: a new object is not filled,
    // although its first colour is already white.
    EXPECT_EQ(bytesOf(&obj.m_fill, 20), hex("01000000" "ffffff00" "00000000" "00000000" "56040000"));

    // Created by name, as when a record names the class: no rectangle.
    CObject* pMade = RUNTIME_CLASS(CDtpObj)->CreateObject();
    // CreateObject hands over a heap object that the test owns, which is why it is deleted at the
    // end.
    ASSERT_NE(pMade, nullptr);
    auto* pObj = dynamic_cast<CDtpObj*>(pMade);
    ASSERT_NE(pObj, nullptr);
    EXPECT_TRUE(pObj->m_position.IsRectNull());
    EXPECT_EQ(pObj->m_border.nPenKind, 6);
    EXPECT_EQ(RUNTIME_CLASS(CDtpObj)->m_wSchema, 0u);
    delete pMade;
}

TEST(CDtpObj, BaseQueriesAndAccessors)
{
    CDtpObj obj(CRect(0, 0, 10, 10));
    // The getters return the addresses of the members, not copies, so writing through them changes
    // the object itself.
    EXPECT_EQ(obj.GetPosition(), &obj.m_position);
    EXPECT_EQ(obj.GetBorderBlock(), &obj.m_border);
    EXPECT_EQ(obj.GetFillBlock(), &obj.m_fill);
    EXPECT_EQ(obj.GetHandleCount(), 8);
    EXPECT_EQ(obj.OnOpen(nullptr, 0), TRUE);
    EXPECT_EQ(obj.GetAnimationLength(), 0u);
    // The queries share one expectation: a single TRUE fails it, but the failure message does not
    // tell which query it was.
    EXPECT_FALSE(obj.IsLoopingAnimation() || obj.IsFixedInPlace() || obj.ReservedQuery() || obj.IsAnimatedImage()
                 || obj.IsEmptyPlaceholder() || obj.IsLocked());
    EXPECT_EQ(obj.PreflightCheck(1), 0);

    BorderBlock border;
    border.pen.lopnStyle = 0;
    // A byte deep in the tail, so that a setter copying only the pen would fail the comparison of
    // the whole block.
    border.extra[100] = 9;
    obj.SetBorderBlock(border);
    EXPECT_EQ(std::memcmp(&obj.m_border, &border, sizeof border), 0);
    const FillBlock fill{3, 1, 2, 230, 1111};
    obj.SetFillBlock(fill);
    EXPECT_EQ(std::memcmp(&obj.m_fill, &fill, sizeof fill), 0);

    obj.m_rectTracking = CRect(1, 1, 2, 2);
    // Both rectangles have to move by the same amount. The tracking rectangle 1,1,2,2 becomes
    // 6,-2,7,-1; if it stayed behind, the two would drift apart.
    obj.Offset(5, -3);
    EXPECT_TRUE(sameRect(obj.m_position, CRect(5, -3, 15, 7)));
    EXPECT_TRUE(sameRect(obj.m_rectTracking, CRect(6, -2, 7, -1)));
}

TEST(CDtpObj, RecordBytesAtEachSaveLevel)
{
    // The reduced border is 16 bytes of pen and 83 zeros, 99 in all. The pen kind 6 and the two
    // marked extra bytes of the sample are lost in it.
    const QByteArray reducedBorder = kPen + QByteArray(83, '\0');
    const QByteArray head = hex("0700") + kPosition;
    // Level 0 writes the full border, levels 1 and 2 the reduced one, and level 3 also leaves out
    // the hyperlink. The rest of the record is the same at each level.
    struct Case {
        int nLevel;
        QByteArray expected;
    } cases[] = {
        {0, head + fullBorder() + kFill + kLinkUnicode},
        {1, head + reducedBorder + kFill + kLinkUnicode},
        {2, head + reducedBorder + kFill + kLinkUnicode},
        {3, head + reducedBorder + kFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nLevel);
        CDtpDocument doc;
        doc.m_nSaveLevel = c.nLevel;
        CDtpObj obj;
        fillSample(obj);
        // Compared as hex text so that a mismatch prints readable bytes.
        EXPECT_EQ(store(obj, &doc).toHex(), c.expected.toHex());
    }
    // Without a document the full record is written.
    CDtpObj obj;
    fillSample(obj);
    EXPECT_EQ(store(obj, nullptr).toHex(), cases[0].expected.toHex());
}

TEST(CDtpObj, HyperlinkIsAlwaysWrittenInTheUnicodeForm)
{
    CDtpDocument doc;
    // Level 2 is used because it still writes the link, which level 3 does not, while having the
    // reduced border that the offsets below count on.
    doc.m_nSaveLevel = 2;
    CDtpObj obj;
    // 300 characters do not fit the one-byte length, so this also covers the longer length form.
    obj.m_strHyperlink = CString(QString(300, QLatin1Char('a')));
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.SetStringForm(CArchive::ansiStrings); // older levels write other texts narrow
        ar.m_pDocument = &doc;
        obj.Serialize(ar);
        // The archive is closed and its scope ended before the bytes are taken, since buffered
        // data reaches the memory file only when the archive is flushed.
        ar.Close();
    }
    const QByteArray bytes = file.Detach();
    // Leading 2, position 16, reduced border 99 and fill 20 put the link at offset 137. Then come
    // a 3-byte marker, a 3-byte length and 300 characters of 2 bytes.
    ASSERT_EQ(bytes.size(), 2 + 16 + 99 + 20 + 3 + 3 + 600);
    // After the marker ff fe ff, the byte ff says that a 16-bit length follows: 2c 01 is 0x012c,
    // or 300. The first character therefore starts at 143.
    EXPECT_EQ(bytes.mid(137, 6).toHex(), QByteArray("fffeffff2c01"));
    EXPECT_EQ(bytes.mid(143, 2).toHex(), QByteArray("6100"));
}

TEST(CDtpObj, SaveAndReadBackAtEachLevel)
{
    struct Case {
        int nLevel;
        bool bKeepsLink;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nLevel);
        CDtpDocument doc;
        doc.m_nSaveLevel = c.nLevel;
        CDtpObj original;
        fillSample(original);
        const QByteArray bytes = store(original, &doc);

        // Reading uses a second document that knows only the file version. The version, not the
        // save level, has to select the layout when a record is read.
        CDtpDocument reader;
        reader.m_wFileVersion = CDtpDocument::kVersionForLevel[c.nLevel];
        CDtpObj copy;
        // Neither the constructor's 0 nor the stored 7, so the check below can tell a skipped
        // value from one that was read or reset.
        copy.m_nLeading = 3;
        ASSERT_TRUE(doctest::readsWhole(copy, bytes, &reader));
        EXPECT_EQ(copy.m_pDocument, &reader);
        EXPECT_EQ(copy.m_nLeading, 3); // the stored value is skipped
        EXPECT_TRUE(sameRect(copy.m_position, CRect(10, 20, 110, 220)));
        EXPECT_TRUE(sameRect(copy.m_rectTracking, copy.m_position));
        EXPECT_EQ(bytesOf(&copy.m_fill, 20), kFill);
        // Below level 0 the pen is kept and the other 118 bytes are cleared.
        EXPECT_EQ(bytesOf(&copy.m_border, 134), c.nLevel == 0 ? fullBorder() : kPen + QByteArray(118, '\0'));
        EXPECT_EQ(copy.m_strHyperlink, c.bKeepsLink ? QStringLiteral("連結") : QString());
    }
}

TEST(CDtpObj, ReadsEveryStoredLayout)
{
    // The old record is 2 + 8 + 73 + 14 = 97 bytes. Its 16-bit fields are signed and must be
    // widened with their sign: dc ff becomes -36 in the position and fe ff becomes -2 in the fill.
    const QByteArray oldRecord = hex("0900" "0a00" "1400" "6e00" "dcff")       // leading, 16-bit position
                                 + hex("0000" "0200" "0300" "44332211")     // old border: style, widths, colour
                                 + QByteArray(63, '\x77')                   // rest of the 73 bytes, ignored
                                 + hex("0300" "ccbbaa00" "33221100" "feff" "5804"); // old fill
    // The filler is 0x77 rather than zero, so the zeros expected in the border prove that these 83
    // bytes are dropped and not copied.
    const QByteArray reduced = hex("0900") + kPosition + kPen + QByteArray(83, '\x77') + kFill;
    const QByteArray current = hex("0900") + kPosition + fullBorder() + kFill;
    // The narrow form is a one-byte length followed by one byte per character, without the ff fe
    // ff marker.
    const QByteArray ansiLink = hex("03") + QByteArray("a:b");

    // The versions sit on both sides of each change: the old layout is still read at 0x1FF, the
    // reduced one from 0x200 to 0x8FF and the full border from 0x900, while links begin at 0x700.
    // Narrow and wide links occur on either side of 0x900, so the form must be recognised from the
    // bytes and not from the version.
    struct Case {
        const char* name;
        WORD wVersion;
        QByteArray bytes;
        CRect position;
        QByteArray border;
        QByteArray fill;
        QString link;
    } cases[] = {
        {"old", 0x100, oldRecord, CRect(10, 20, 110, -36),
         hex("00000000" "02000000" "03000000" "44332211") + QByteArray(118, '\0'),
         hex("03000000" "ccbbaa00" "33221100" "feffffff" "58040000"), QString()},
        {"old, last", 0x1FF, oldRecord, CRect(10, 20, 110, -36),
         hex("00000000" "02000000" "03000000" "44332211") + QByteArray(118, '\0'),
         hex("03000000" "ccbbaa00" "33221100" "feffffff" "58040000"), QString()},
        {"middle", 0x200, reduced, CRect(10, 20, 110, 220), kPen + QByteArray(118, '\0'), kFill, QString()},
        {"middle, no link", 0x6FF, reduced, CRect(10, 20, 110, 220), kPen + QByteArray(118, '\0'), kFill, QString()},
        {"middle, narrow link", 0x700, reduced + ansiLink, CRect(10, 20, 110, 220), kPen + QByteArray(118, '\0'),
         kFill, QStringLiteral("a:b")},
        {"middle, wide link", 0x8FF, reduced + kLinkUnicode, CRect(10, 20, 110, 220),
         kPen + QByteArray(118, '\0'), kFill, QStringLiteral("連結")},
        {"current", 0x900, current + kLinkUnicode, CRect(10, 20, 110, 220), fullBorder(), kFill,
         QStringLiteral("連結")},
        {"current, narrow link", 0x901, current + ansiLink, CRect(10, 20, 110, 220), fullBorder(), kFill,
         QStringLiteral("a:b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDtpDocument doc;
        doc.m_wFileVersion = c.wVersion;
        CDtpObj obj;
        ASSERT_TRUE(doctest::readsWhole(obj, c.bytes, &doc));
        // The records store 9 here, but the value is passed over and the constructor's 0 stays.
        EXPECT_EQ(obj.m_nLeading, 0);
        EXPECT_TRUE(sameRect(obj.m_position, c.position));
        EXPECT_TRUE(sameRect(obj.m_rectTracking, c.position));
        EXPECT_EQ(bytesOf(&obj.m_border, 134).toHex(), c.border.toHex());
        EXPECT_EQ(bytesOf(&obj.m_fill, 20).toHex(), c.fill.toHex());
        EXPECT_EQ(obj.m_strHyperlink, c.link);
    }
}

TEST(CDtpObj, ShortRecordsAreTheEndOfFileError)
{
    // One complete record for each layout, of 97, 137, 145 and 180 bytes. They are cut at each
    // possible length below, so every field boundary and every position inside a field is tried.
    struct Case {
        WORD wVersion;
        QByteArray bytes;
    } cases[] = {
        {0x100, hex("0000") + QByteArray(8, '\1') + QByteArray(73, '\0') + QByteArray(14, '\0')},
        {0x600, hex("0000") + kPosition + QByteArray(99, '\0') + kFill},
        {0x800, hex("0000") + kPosition + QByteArray(99, '\0') + kFill + kLinkUnicode},
        {0x901, hex("0000") + kPosition + fullBorder() + kFill + kLinkUnicode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wVersion);
        CDtpDocument doc;
        doc.m_wFileVersion = c.wVersion;
        {
            CDtpObj whole;
            // The uncut record must load without an exception, which is reported as -1. Otherwise
            // the failures below could come from a wrong fixture instead of the missing bytes.
            ASSERT_EQ(load(whole, c.bytes, &doc), -1);
        }
        for (int n = 0; n < c.bytes.size(); ++n) {
            CDtpObj obj;
            EXPECT_EQ(load(obj, c.bytes.left(n), &doc), int(CArchiveException::endOfFile)) << "length " << n;
        }
    }
    // A hyperlink whose stored length runs past the end.
    CDtpDocument doc;
    CDtpObj obj;
    // The length is escaped twice: ff leads to a 16-bit value, and ffff there leads to a 32-bit
    // one, here 0x7fffffff characters. With no text behind it, this must end in the ordinary
    // end-of-file error.
    EXPECT_EQ(load(obj, hex("0000") + kPosition + fullBorder() + kFill + hex("fffeffff" "ffff" "ffffff7f"), &doc),
              int(CArchiveException::endOfFile));
}

// Handles run anticlockwise from the top right corner: 1 top right, 3 top left, 5 bottom left, 7
// bottom right, with the even numbers on the edge middles between them. Numbers outside 1 to 8 are
// treated as handle 1, in position and in cursor.
TEST(CDtpObj, HandlesAndTheirCursors)
{
    CDtpObj obj(CRect(10, 20, 110, 220));
    struct Case {
        int nHandle;
        CPoint point;
        UINT nCursor;
    } cases[] = {
        {1, {110, 20}, IDC_SIZENESW}, {2, {60, 20}, IDC_SIZENS},   {3, {10, 20}, IDC_SIZENWSE},
        {4, {10, 120}, IDC_SIZEWE},   {5, {10, 220}, IDC_SIZENESW}, {6, {60, 220}, IDC_SIZENS},
        {7, {110, 220}, IDC_SIZENWSE}, {8, {110, 120}, IDC_SIZEWE}, {0, {110, 20}, IDC_SIZENESW},
        {9, {110, 20}, IDC_SIZENESW}, {-1, {110, 20}, IDC_SIZENESW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nHandle);
        EXPECT_EQ(obj.GetHandle(c.nHandle), c.point);
        EXPECT_EQ(obj.GetHandleCursor(c.nHandle), LoadCursor(nullptr, c.nCursor));
    }
    // Guards the comparisons above, which would also hold if both sides were null.
    EXPECT_NE(obj.GetHandleCursor(2), nullptr);

    // Integer halves of the stored values, also for a rectangle in reverse order.
    CDtpObj reversed(CRect(11, 21, -4, -10));
    // The position is not put in order first: y is the stored top, 21, and x is (11 - 4) / 2 = 7 /
    // 2 = 3. Handle 4 likewise gives x 11 and y (21 - 10) / 2 = 5.
    EXPECT_EQ(reversed.GetHandle(2), CPoint(3, 21));
    EXPECT_EQ(reversed.GetHandle(4), CPoint(11, 5));
}

TEST(CDtpObj, MoveHandleStopsOneUnitShort)
{
    // A dragged edge cannot reach the opposite one, so the rectangle keeps at least one unit in
    // each direction: handle 3 pulled to 200,300 stops at 109,219. Edge handles ignore the other
    // coordinate, as with x 999 for handle 2, and the unknown handle 42 moves the top right corner
    // like handle 1.
    struct Case {
        CRect start;
        int nHandle;
        CPoint point;
        CRect expected;
    } cases[] = {
        {{10, 20, 110, 220}, 3, {200, 300}, {109, 219, 110, 220}},
        {{10, 20, 110, 220}, 3, {0, 5}, {0, 5, 110, 220}},
        {{10, 20, 110, 220}, 1, {150, 10}, {10, 10, 150, 220}},
        {{10, 20, 110, 220}, 1, {-50, 500}, {10, 219, 11, 220}},
        {{10, 20, 110, 220}, 2, {999, 30}, {10, 30, 110, 220}},
        {{10, 20, 110, 220}, 4, {300, 999}, {109, 20, 110, 220}},
        {{10, 20, 110, 220}, 5, {5, 0}, {5, 20, 110, 21}},
        {{10, 20, 110, 220}, 6, {0, 250}, {10, 20, 110, 250}},
        {{10, 20, 110, 220}, 7, {0, 0}, {10, 20, 11, 21}},
        {{10, 20, 110, 220}, 8, {120, 0}, {10, 20, 120, 220}},
        {{10, 20, 110, 220}, 42, {120, 0}, {10, 0, 120, 220}},
        // A position in reverse order is put in order first.
        {{110, 220, 10, 20}, 7, {200, 300}, {10, 20, 200, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nHandle);
        CDtpDocument doc;
        CDtpObj obj(c.start);
        obj.m_pDocument = &doc;
        obj.MoveHandleTo(c.nHandle, c.point.x, c.point.y, nullptr, FALSE);
        EXPECT_TRUE(sameRect(obj.m_position, c.expected));
        EXPECT_TRUE(doc.IsModified());
    }
}

TEST(CDtpObj, MoveToWithoutAViewRepaintsOldAndNewAreas)
{
    HintView view;
    CDtpDocument doc;
    // RemoveView below takes away the last view, and a document with auto-delete on would then
    // delete itself.
    doc.m_bAutoDelete = FALSE; // lives on the stack
    doc.AddView(&view);
    CDtpObj obj(CRect(10, 20, 110, 220));
    obj.m_pDocument = &doc;

    // Moving to the same rectangle succeeds but counts as no change: the document stays unmodified
    // and no view is told.
    EXPECT_TRUE(obj.MoveTo(CRect(10, 20, 110, 220), nullptr, 0));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(view.hints.empty());

    EXPECT_TRUE(obj.MoveTo(CRect(0, 0, 5, 5), nullptr, 0));
    EXPECT_TRUE(sameRect(obj.m_position, CRect(0, 0, 5, 5)));
    // Without a view there is no outline to follow, so the tracking rectangle keeps its old value
    // while the position changes.
    EXPECT_TRUE(sameRect(obj.m_rectTracking, CRect(10, 20, 110, 220)));
    EXPECT_TRUE(doc.IsModified());
    // One hint for the old area and one for the new. Both name the object and not a rectangle, so
    // the two recorded entries look alike.
    ASSERT_EQ(view.hints.size(), 2u);
    for (const auto& h : view.hints) {
        EXPECT_EQ(h.lHint, VIEWHINT_OBJECT);
        EXPECT_EQ(h.pHint, &obj);
    }
    doc.RemoveView(&view);

    // No document: moving still works.
    CDtpObj loose(CRect(1, 1, 2, 2));
    EXPECT_TRUE(loose.MoveTo(CRect(3, 3, 4, 4), nullptr, 0));
    EXPECT_TRUE(sameRect(loose.m_position, CRect(3, 3, 4, 4)));
}

TEST(CDtpObj, HitTestWithoutSelectionTestsTheInside)
{
    CDtpObj obj(CRect(10, 20, 110, 220));
    // Left and top belong to the object, right and bottom do not: x 109 hits, x 110 misses.
    struct Case {
        CPoint point;
        int expected;
    } cases[] = {{{10, 20}, 1}, {{109, 219}, 1}, {{110, 100}, 0}, {{50, 220}, 0}, {{9, 100}, 0}, {{60, 120}, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(obj.HitTest(c.point.x, c.point.y, nullptr, FALSE), c.expected) << c.point.x << "," << c.point.y;
}

TEST(CDtpObj, SelectedHitTestFindsHandlesOnly)
{
    // Without a view the handle squares are 3 units around each handle point.
    CDtpObj obj(CRect(10, 20, 110, 220));
    // The squares are half-open like other rectangles: around x 110 they cover 107 to 112, so 113
    // misses. Points inside the object but away from the handles give 0, unlike the unselected
    // test, which gives 1 there.
    struct Case {
        CPoint point;
        int expected;
    } cases[] = {
        {{110, 20}, 1}, {{107, 17}, 1}, {{112, 22}, 1}, {{113, 20}, 0}, {{60, 20}, 2},  {{10, 20}, 3},
        {{10, 120}, 4}, {{10, 220}, 5}, {{60, 220}, 6}, {{110, 220}, 7}, {{110, 120}, 8},
        {{60, 120}, 0}, {{30, 40}, 0},  {{500, 500}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(obj.HitTest(c.point.x, c.point.y, nullptr, TRUE), c.expected) << c.point.x << "," << c.point.y;

    // Handles that overlap: the lowest number wins.
    CDtpObj tiny(CRect(0, 0, 2, 2));
    // All eight squares of this 2 by 2 object contain the point 1,1, so the result shows the order
    // in which handles are tried.
    EXPECT_EQ(tiny.HitTest(1, 1, nullptr, TRUE), 1);
}

TEST(CDtpObj, IntersectsInNormalOrder)
{
    // Both rectangles may be stored in reverse order. Sharing only an edge is no overlap (10
    // against 10), and neither is a rectangle without width, such as 3,3,3,8, even when it lies
    // inside the object.
    struct Case {
        CRect position;
        CRect other;
        bool expected;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, true},     {{0, 0, 10, 10}, {10, 0, 20, 10}, false},
        {{10, 10, 0, 0}, {20, 20, 5, 5}, true},     {{0, 0, 10, 10}, {-5, -5, -1, -1}, false},
        {{0, 0, 10, 10}, {3, 3, 3, 8}, false},      {{0, 10, 10, 0}, {9, 9, 100, 100}, true},
    };
    for (const Case& c : cases) {
        CDtpObj obj(c.position);
        EXPECT_EQ(obj.Intersects(c.other) != FALSE, c.expected)
            << c.position.left << "," << c.position.top << " / " << c.other.left << "," << c.other.top;
    }
}

TEST(CDtpObj, CloneCopiesBlocksButNotTheLink)
{
    CDtpObj obj;
    fillSample(obj);
    // Without a page the clone belongs to the caller, hence the unique_ptr.
    std::unique_ptr<CDtpObj> clone(obj.Clone(nullptr));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetRuntimeClass(), RUNTIME_CLASS(CDtpObj));
    EXPECT_TRUE(sameRect(clone->m_position, obj.m_position));
    // The clone tracks the original's position; the original's own tracking rectangle, 1,2,3,4, is
    // not carried over.
    EXPECT_TRUE(sameRect(clone->m_rectTracking, obj.m_position));
    EXPECT_EQ(std::memcmp(&clone->m_border, &obj.m_border, 134), 0);
    EXPECT_EQ(std::memcmp(&clone->m_fill, &obj.m_fill, 20), 0);
    EXPECT_TRUE(clone->m_strHyperlink.isEmpty());
    EXPECT_EQ(clone->m_nLeading, 0);
    EXPECT_EQ(clone->m_pDocument, nullptr);
}

TEST(CDtpObj, CloneOntoAPageJoinsIt)
{
    CDtpDocument doc;
    CDtpPage page;
    page.m_pDocument = &doc;
    CDtpObj obj(CRect(1, 2, 3, 4));
    CDtpObj* pClone = obj.Clone(&page);
    ASSERT_NE(pClone, nullptr);
    EXPECT_TRUE(page.m_objects.Find(pClone) != nullptr);
    EXPECT_EQ(pClone->m_pDocument, &doc);
    // The page's list holds the clone's pointer, so it is taken out before the delete; otherwise
    // the page would keep a dangling entry.
    page.RemoveObject(pClone);
    delete pClone;
}

TEST(CDtpObj, XorRectangleTwiceRestoresThePixels)
{
    const QImage original = stripes(60, 40);
    QImage img = original;
    CDC dc(&img);
    mapPageUnitsAtHalfSize(dc);
    const CRect rect(20, 20, 100, 60); // device (10,10)-(50,30)
    CDtpObj::DrawXorRect(&dc, rect);
    const QImage once = img;
    // Only outline pixels change, and only the gaps of the dotted pen (inverted); the dots are
    // XORed with black and stay.
    int inverted = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb a = original.pixel(x, y), b = once.pixel(x, y);
            if (a == b)
                continue;
            const bool onOutline = ((x == 10 || x == 50) && y >= 10 && y <= 30) || ((y == 10 || y == 30) && x >= 10 && x <= 50);
            EXPECT_TRUE(onOutline) << x << "," << y;
            // XOR with white turns each colour byte into its complement. The mask leaves out the
            // alpha byte, which does not take part.
            EXPECT_EQ(b & 0xFFFFFF, ~a & 0xFFFFFF) << x << "," << y;
            ++inverted;
        }
    }
    EXPECT_GT(inverted, 20);
    // The outline is 40 by 20 device pixels, so 124 bounds the number of pixels that can change,
    // and the lower limit makes sure something was drawn at all.
    EXPECT_LT(inverted, 2 * (40 + 20) + 4);
    // The drawing mode has to be put back, or the next thing drawn on this context would be XORed
    // too.
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    savePicture(once, "xor_rect.png");

    CDtpObj::DrawXorRect(&dc, rect);
    EXPECT_EQ(countDiffering(img, original), 0);
}

TEST(CDtpObj, TrackerInvertsSevenPixelSquaresAndRemovesThem)
{
    const QImage original = stripes(140, 140);
    QImage img = original;
    CDC dc(&img);
    mapPageUnitsAtHalfSize(dc);
    // An offset origin shows whether the handle points are converted with the complete mapping:
    // page x 20 becomes 10 + 5 = 15.
    dc.SetViewportOrg(5, 5);
    CDtpObj obj(CRect(20, 40, 220, 240)); // device (15,25)-(115,125)
    obj.DrawTracker(&dc);
    const QImage once = img;
    savePicture(once, "tracker.png");
    // Eight squares of 7 by 7 pixels, 392 in all. The object is large enough to keep them apart;
    // overlapping parts would be inverted twice and lower the count.
    EXPECT_EQ(countDiffering(once, original), 8 * 49);
    // The square around handle 4 at device (15, 75): from 3 left and above, 7 wide.
    for (int y = 72; y < 79; ++y)
        for (int x = 12; x < 19; ++x)
            EXPECT_EQ(once.pixel(x, y) & 0xFFFFFF, ~original.pixel(x, y) & 0xFFFFFF) << x << "," << y;
    EXPECT_EQ(once.pixel(11, 75), original.pixel(11, 75));
    EXPECT_EQ(once.pixel(19, 75), original.pixel(19, 75));
    // The mapping is restored.
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(5, 5));

    obj.DrawTracker(&dc);
    EXPECT_EQ(countDiffering(img, original), 0);
}

TEST(CDtpObj, BorderPens)
{
    // The pen kind matters only for kind 5, which is visible on screen but gives a null pen when
    // printing. Style 5 gives a null pen in either case, and the out-of-range style 0x12345 falls
    // back to a solid pen.
    struct Case {
        UINT nStyle;
        INT nKind;
        BOOL bPrinting;
        UINT expectedStyle;
    } cases[] = {
        {0, 6, FALSE, PS_INSIDEFRAME}, {0, 6, TRUE, PS_INSIDEFRAME}, {5, 6, FALSE, PS_NULL},
        {5, 0, TRUE, PS_NULL},         {0, 5, FALSE, PS_INSIDEFRAME}, {0, 5, TRUE, PS_NULL},
        {2, 6, FALSE, PS_INSIDEFRAME}, {0x12345, 6, FALSE, PS_SOLID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nStyle << " kind " << c.nKind << " printing " << c.bPrinting);
        BorderBlock block;
        block.pen = LOGPEN{c.nStyle, {7, 9}, 0x00ABCDEF};
        block.nPenKind = c.nKind;
        std::unique_ptr<CPen> pen(CreateBorderPen(block, c.bPrinting));
        ASSERT_NE(pen, nullptr);
        LOGPEN lp{};
        ASSERT_NE(pen->GetLogPen(&lp), 0);
        EXPECT_EQ(lp.lopnStyle, c.expectedStyle);
        // Only the x width counts for a pen; the 9 in y is there to show that the two are not
        // mixed up.
        EXPECT_EQ(lp.lopnWidth.x, 7);
        EXPECT_EQ(lp.lopnColor, 0x00ABCDEFu);
    }
    // A width from a damaged file.
    BorderBlock block;
    // INT_MIN has no positive counterpart in an int, so code that negates or halves the width must
    // cope with it. A usable pen is required even then.
    block.pen = LOGPEN{0, {INT_MIN, 0}, 0};
    std::unique_ptr<CPen> pen(CreateBorderPen(block, FALSE));
    EXPECT_NE(pen->GetSafeHandle(), nullptr);
}

TEST(CDtpObj, FillBrushes)
{
    // Kind 0 is solid in the first colour, kind 2 a hatch from 0 to 5 in the second, and kind 3 a
    // pattern from 228 to 265. Within kind 3, 228 is plain first colour and 243 plain second
    // colour. Parameters just outside a range, and other kinds, give a null brush instead of
    // failing.
    struct Case {
        INT nKind;
        INT nParam;
        UINT expectedStyle;
        COLORREF expectedColor;
    } cases[] = {
        {0, 0, BS_SOLID, 0x00102030},      {1, 0, BS_NULL, 0},                {2, HS_HORIZONTAL, BS_HATCHED, 0x00405060},
        {2, HS_DIAGCROSS, BS_HATCHED, 0x00405060},
        {2, -1, BS_NULL, 0},               {2, 6, BS_NULL, 0},                {2, 1000, BS_NULL, 0},
        {3, 228, BS_SOLID, 0x00102030},    {3, 243, BS_SOLID, 0x00405060},    {3, 230, BS_PATTERN, 0},
        {3, 265, BS_PATTERN, 0},           {3, 227, BS_NULL, 0},              {3, 266, BS_NULL, 0},
        {3, 0, BS_NULL, 0},                {3, INT_MIN, BS_NULL, 0},          {100, 50, BS_NULL, 0},
        {102, 50, BS_NULL, 0},             {-7, 0, BS_NULL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.nKind << " param " << c.nParam);
        const FillBlock block{c.nKind, 0x00102030, 0x00405060, c.nParam, 1110};
        std::unique_ptr<CBrush> brush(CreateFillBrush(block));
        ASSERT_NE(brush, nullptr);
        LOGBRUSH lb{};
        ASSERT_NE(brush->GetLogBrush(&lb), 0);
        EXPECT_EQ(lb.lbStyle, c.expectedStyle);
        // The colour is compared only for solid and hatched brushes, since null and pattern
        // brushes take none from the block.
        if (c.expectedStyle == BS_SOLID || c.expectedStyle == BS_HATCHED) {
            EXPECT_EQ(lb.lbColor, c.expectedColor);
        }
        if (c.expectedStyle == BS_HATCHED) {
            EXPECT_EQ(lb.lbHatch, DWORD(c.nParam));
        }
    }
}

TEST(CDtpObj, PatternBrushPaintsForegroundBitsInTheTextColour)
{
    // Shapes set the text colour to the fill's foreground and the background colour to its
    // background before filling.
    for (int id : {229, 244, 264}) {
        SCOPED_TRACE(id);
        const BYTE* rows = FillPatternBits(id);
        ASSERT_NE(rows, nullptr);
        std::unique_ptr<CBrush> brush(CreateFillBrush(FillBlock{3, 0xFFFFFF, 0x0000FF, id, 1110}));
        QImage img(16, 16, QImage::Format_RGB32);
        // Green is neither of the two brush colours, so a pixel the brush leaves unpainted fails
        // the check.
        img.fill(Qt::green);
        CDC dc(&img);
        dc.SetTextColor(RGB(255, 0, 0));
        dc.SetBkColor(RGB(255, 255, 255));
        const CRect all(0, 0, 16, 16);
        dc.FillRect(&all, brush.get());
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Each pattern is 8 rows of one byte, with the highest bit on the left, repeated
                // across the 16 by 16 image. Pixel x 10, y 9 reads row 1, bit 7 - 2 = 5.
                const bool fore = (rows[y % 8] >> (7 - x % 8)) & 1;
                EXPECT_EQ(dc.GetPixel(x, y), fore ? RGB(255, 0, 0) : RGB(255, 255, 255)) << x << "," << y;
            }
        }
    }
}

TEST_F(CDtpObjViewTest, HandleSquaresAreSixPixelsWide)
{
    CDtpObj obj(CRect(100, 100, 300, 250));
    for (int nHandle = 1; nHandle <= 8; ++nHandle) {
        SCOPED_TRACE(nHandle);
        // GetHandleRect answers in page units, so the square is brought back to client pixels.
        // Going from pixels to units and back rounds, which is why each side may be off by one.
        const CRect square = ToClient(obj.GetHandleRect(nHandle, pView));
        CPoint point = obj.GetHandle(nHandle);
        pView->DocToClient(point);
        EXPECT_NEAR(square.left, point.x - 3, 1);
        EXPECT_NEAR(square.top, point.y - 3, 1);
        EXPECT_NEAR(square.right, point.x + 3, 1);
        EXPECT_NEAR(square.bottom, point.y + 3, 1);
    }
}

TEST_F(CDtpObjViewTest, SelectedHitTestThroughTheView)
{
    CDtpObj obj(CRect(100, 100, 300, 250));
    struct Case {
        CPoint point;
        int expected;
    } cases[] = {{{300, 100}, 1}, {{302, 98}, 1}, {{200, 100}, 2}, {{100, 175}, 4},  {{300, 250}, 7},
                 {{200, 175}, 0}, {{310, 100}, 0}, {{300, 110}, 0}, {{150, 150}, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(obj.HitTest(c.point.x, c.point.y, pView, TRUE), c.expected) << c.point.x << "," << c.point.y;
    // The same middle point gives 0 when selected and 1 when not, so callers must pass the right
    // selection state.
    EXPECT_EQ(obj.HitTest(200, 175, pView, FALSE), 1);
}

TEST_F(CDtpObjViewTest, InvalidRectLeavesRoomForBorderAndHandles)
{
    CDtpObj obj(CRect(300, 250, 100, 100)); // reverse order on purpose
    obj.m_border.pen.lopnWidth.x = 10;      // 6 units on every side
    // The rectangle in normal order, 100,100,300,250, grown by 6 units on each side. The remaining
    // margins are in pixels and are added only after this conversion.
    const CRect grown = ToClient(CRect(94, 94, 306, 256));

    // Starts with values that cannot be the answer, so the comparison proves that the result is
    // written to the parameter as well as returned.
    CRect out(1, 1, 1, 1);
    const CRect plain = obj.GetInvalidRect(&out, pView);
    EXPECT_TRUE(sameRect(out, plain));
    EXPECT_TRUE(sameRect(plain, CRect(grown.left - 2, grown.top - 2, grown.right + 2, grown.bottom + 2)));

    // Whether the object counts as selected is looked up in the view's list, so adding it there is
    // enough to widen the margin from 2 pixels to 5 at the left and top and 6 at the right and
    // bottom.
    pView->m_selection.AddTail(&obj);
    const CRect selected = obj.GetInvalidRect(&out, pView);
    EXPECT_TRUE(sameRect(selected, CRect(grown.left - 5, grown.top - 5, grown.right + 6, grown.bottom + 6)));
    // The list holds the address of a local object and must be emptied before that object goes out
    // of scope.
    pView->m_selection.RemoveAll();
}

TEST_F(CDtpObjViewTest, DraggingDrawsXorOutlinesThatUndoThemselves)
{
    CDtpObj obj(CRect(50, 50, 150, 120));
    obj.m_pDocument = pDoc;
    // Cleared first, so that the flag checked after the move can only come from MoveTo.
    pDoc->SetModifiedFlag(FALSE);
    const QImage before = Surface();
    ASSERT_FALSE(before.isNull());

    EXPECT_TRUE(obj.MoveTo(CRect(80, 60, 200, 140), pView, 0));
    EXPECT_TRUE(sameRect(obj.m_position, CRect(80, 60, 200, 140)));
    EXPECT_TRUE(pDoc->IsModified());
    const QImage during = Surface();
    savePicture(during, "drag_outlines.png");
    // Both outlines are on screen, and nothing else changed.
    const CRect a = ToClient(CRect(50, 50, 150, 120)), b = ToClient(CRect(80, 60, 200, 140));
    int changed = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) == during.pixel(x, y))
                continue;
            ++changed;
            // Right and bottom count as edge pixels here, because the outline is drawn on those
            // coordinates and not one pixel inside them.
            auto onEdge = [&](const CRect& r) {
                return ((x == r.left || x == r.right) && y >= r.top && y <= r.bottom)
                       || ((y == r.top || y == r.bottom) && x >= r.left && x <= r.right);
            };
            EXPECT_TRUE(onEdge(a) || onEdge(b)) << x << "," << y;
        }
    }
    // Without this the loop above would pass even if nothing had been drawn, as it looks only at
    // changed pixels.
    EXPECT_GT(changed, 50);

    // Dragging back removes both outlines again.
    EXPECT_TRUE(obj.MoveTo(CRect(50, 50, 150, 120), pView, 0));
    // Each move XORs the outline it leaves and the one it reaches. Going there and back therefore
    // draws both outlines twice, which cancels them.
    EXPECT_EQ(countDiffering(Surface(), before), 0);
}

TEST_F(CDtpObjViewTest, RefreshTellsTheBannerFramePanel)
{
    CDtpObj obj(CRect(50, 50, 150, 120));
    obj.m_pDocument = pDoc;
    obj.m_rectTracking = CRect(10, 10, 20, 20);
    // The panel is told only when the document is a banner, the application has a main window and
    // the view's notify flag is set. Each later row takes away one of these conditions.
    struct Case {
        int nKind;
        bool bMainWindow;
        BOOL bNotify;
        int expected;
    } cases[] = {
        {CDtpDocument::kindGifBanner, true, TRUE, 1},  {CDtpDocument::kindGifBanner, true, FALSE, 0},
        {CDtpDocument::kindGifBanner, false, TRUE, 0}, {CDtpDocument::kindGreetingCard, true, TRUE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nKind << " " << c.bMainWindow << " " << c.bNotify);
        CWinApp app;
        app.m_pMainWnd = c.bMainWindow ? pFrame : nullptr;
        pDoc->m_nDocKind = c.nKind;
        pView->m_bNotifyFramePanel = c.bNotify;
        // The frame is shared by all the cases, so the count starts again for each one.
        pCountingFrame->nFrameRedraws = 0;
        obj.Refresh(pView, FALSE);
        EXPECT_EQ(pCountingFrame->nFrameRedraws, c.expected);
        app.m_pMainWnd = nullptr;
    }
    // The object itself is left as it was.
    EXPECT_TRUE(sameRect(obj.m_position, CRect(50, 50, 150, 120)));
    EXPECT_TRUE(sameRect(obj.m_rectTracking, CRect(10, 10, 20, 20)));
    // A null view must be accepted; there is nothing to check beyond the call returning.
    obj.Refresh(nullptr, FALSE);
}
