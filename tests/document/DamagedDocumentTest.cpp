// Damaged copies of a saved document's "Contents" stream, wrapped back into a compound file:
// opening one fails with the open-failure message, leaves the document without pages and
// never touches the file. Also writes the fuzz target's seed streams when asked to.
#include "document/CDrawGroup.h"
#include "document/CDrawLine.h"
#include "document/CDrawPoly.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "document/DocumentUserFolder.h"
#include "framework/core/Seam.h"
#include "framework/dc/CBitmap.h"
#include "framework/archive/CArchive.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/storage/CStorage.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDrawImage.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "text/CDrawTable.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "view/CDtpView.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMET_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMET_SANITIZED_HEAP 1
#endif
#endif
#ifdef VELMET_SANITIZED_HEAP
#include <sanitizer/allocator_interface.h>
#endif
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kOpenFailed = QStringLiteral("無法開啟文件。");
const QString kBadVersion = QStringLiteral("這個檔案版本不合,無法讀取.");
// The pages of the document a file is opened into; a failed open leaves them.
constexpr int kOwnPages = 2;
const QString kCaption = QStringLiteral("頁面標題 caption");

QByteArray Le16(unsigned v)
{
    const char bytes[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    return QByteArray(bytes, 2);
}
QByteArray Le32(quint32 v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// The tag that introduces a class the first time: 0xFFFF, schema 0, name length, name.
QByteArray NewClassTag(const char* name)
{
    const QByteArray n(name);
    return Le16(0xFFFF) + Le16(0) + Le16(unsigned(n.size())) + n;
}

QByteArray LeFloat(float v)
{
    quint32 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return Le32(bits);
}

// What a sample holds besides its usual objects. The writer stores an object it has written
// before as a back-reference, so a list that holds such an object again gives it two owners.
enum class Twist {
    none,
    objectInTwoPages,        // page 2's list ends with page 1's first object
    groupHoldsItself,        // the outer group's last member is the group itself
    groupHoldsEarlierObject, // the outer group's last member is page 1's first object
    groupHoldsItsOuterGroup, // the inner group's last member is the group holding it
    pageHoldsAGroupMember,   // page 3's list ends with the inner group
    groups64Deep,            // page 3 holds a chain of 64 groups
    groups65Deep,            // ... of 65 groups
};

// Values the damages look for in the stream: the shape's record, the polygon's and the curve's
// first points (neither is a corner of its bounding box) and the angles of the two groups.
const int kShapeKind = SHAPE_ARROW;
const CSize kCorner(23, 17);
const float kHandleParam = 0.375f;
const int kArrowedLineType = 7; // dashed, heads at both ends
const int kWavyLineType = 17;
const std::vector<CPoint> kPolygon = {{300, 410}, {260, 480}, {340, 470}, {380, 430}, {320, 400}};
const std::vector<CPoint> kCurve = {{500, 433}, {450, 380}, {620, 390}, {560, 470}};
const CRect kPolygonBox(260, 400, 380, 480); // the bounding box of its points
const CRect kArrowedLineEnds(10, 300, 250, 320);
const CRect kWavyLineEnds(10, 350, 250, 340);
const QByteArray kLinePen = Le32(PS_SOLID) + Le32(3) + Le32(3) + Le32(RGB(20, 40, 160));
const int kOuterGroupAngle = 333;
const int kInnerGroupAngle = 222;
// The planner's days with texts (3 and 17) and the year its record carries.
const quint32 kPlannerMask = 0x00020008;
const WORD kPlannerYear = 2031;
// The month caption title of the sample: its year and its 3-D preset.
const WORD kTitleYear = 2033;
constexpr int kTitlePreset = 16;
// The table's size, grid style and colour: texts in cell 1 and the last cell.
const unsigned kTableCols = 5;
const unsigned kTableRows = 3;
const unsigned kTableGrid = 4;
const COLORREF kTableColour = RGB(1, 2, 3);
// The picture on page 2: a clip-art item missing here (carried as the missing-picture marker),
// with a filter, an animation record and a crop the damages look for.
const char16_t kPictureName[] = u"missing_picture.png";
const int kPictureFilter = 33963;
const float kPictureSeconds = 1.5f;
const int kPictureAnimation = 3;
const float kPictureCrop[4] = {0.125f, 0.25f, 0.5f, 0.625f};

// A document of the kind with three pages; page 1 holds a plain object and a graphic object,
// page 2 the drawing objects (a turned arrow shape, an arrowed and a wavy line, a polygon, a
// curve and a group holding a shape and a group of a shape and a line), three texts (a turned
// text, a planner month grid with two day texts and a fixed e-diary date text) and a table with
// two cells, page 3 a caption.
struct SampleDocument {
    std::unique_ptr<CDtpDocument> doc;
    CDtpObj* shared = nullptr;     // added to twistList a second time: page 1's first object or a group
    CObList* twistList = nullptr;
    CDrawGroup* outer = nullptr;
    CDrawGroup* inner = nullptr;

    SampleDocument(int kind, Twist twist = Twist::none)
    {
        doc = std::make_unique<CDtpDocument>();
        doc->m_bAutoDelete = FALSE;
        EXPECT_TRUE(doc->OnNewDocument());
        doc->m_nDocKind = kind;
        doc->m_strReserved = CString(u"保留");
        CDtpPage* pages[3] = {};
        for (int p = 0; p < 3; ++p) {
            auto* page = new CDtpPage(500 + p, 700, p * 10, 0, p == 1);
            pages[p] = page;
            page->m_pDocument = doc.get();
            if (p == 2)
                page->m_strCaption = CString(kCaption);
            if (kind == 26 && p == 0) {
                QImage image(4, 2, QImage::Format_RGB32);
                image.fill(Qt::red);
                auto* bitmap = new CBitmap;
                EXPECT_TRUE(bitmap->CreateFromImage(image));
                page->SetBitmap(bitmap);
            }
            doc->m_pages.AddTail(page);
            if (p == 0) {
                auto* obj = new CDtpObj(CRect(1, 2, 30, 40));
                obj->m_strHyperlink = CString(u"https://example.org/連結");
                page->AddObject(obj);
                auto* graph = new CGraphObj(CRect(5, 6, 70, 80));
                graph->m_nAngle = 45;
                page->AddObject(graph);
                shared = obj;
            }
            if (p == 1)
                AddDrawingObjects(page);
        }
        switch (twist) {
        case Twist::objectInTwoPages: twistList = &pages[1]->m_objects; break;
        case Twist::groupHoldsEarlierObject: twistList = &outer->m_members; break;
        case Twist::groupHoldsItsOuterGroup:
            twistList = &inner->m_members;
            shared = outer;
            break;
        case Twist::pageHoldsAGroupMember:
            twistList = &pages[2]->m_objects;
            shared = inner;
            break;
        case Twist::groupHoldsItself:
            twistList = &outer->m_members;
            shared = outer;
            break;
        case Twist::groups64Deep:
        case Twist::groups65Deep: {
            CDrawGroup* group = nullptr;
            for (int depth = twist == Twist::groups64Deep ? 64 : 65; depth > 0; --depth) {
                auto* up = new CDrawGroup(CRect(10, 10, 90, 90));
                up->m_pDocument = doc.get();
                up->m_members.AddTail(group ? static_cast<CDtpObj*>(group) : Shape(CRect(20, 20, 80, 80), SHAPE_STAR));
                group = up;
            }
            pages[2]->AddObject(group);
            break;
        }
        case Twist::none: break;
        }
        if (twistList)
            twistList->AddTail(shared);
    }
    ~SampleDocument()
    {
        if (twistList)
            twistList->RemoveAt(twistList->Find(shared));
    }

    CDrawRect* Shape(const CRect& rect, UINT shape)
    {
        auto* s = new CDrawRect(rect, shape, 16, 16, 0.25f);
        s->m_pDocument = doc.get();
        s->m_fill = FillBlock{0, RGB(255, 255, 255), RGB(250, 200, 60), 0, 1110};
        return s;
    }
    CDrawLine* Line(const CRect& ends, int type)
    {
        auto* line = new CDrawLine(ends);
        line->m_pDocument = doc.get();
        line->m_nLineType = type;
        line->m_nRoundEnds = 0;
        line->m_border.pen = LOGPEN{PS_SOLID, {3, 3}, RGB(20, 40, 160)};
        return line;
    }
    CDrawPoly* Poly(int kind, const std::vector<CPoint>& points)
    {
        auto* poly = new CDrawPoly(CRect(0, 0, 1, 1));
        poly->m_pDocument = doc.get();
        poly->m_nKind = kind;
        for (const CPoint& pt : points)
            EXPECT_TRUE(poly->AddPoint(pt, nullptr));
        return poly;
    }

    void AddDrawingObjects(CDtpPage* page)
    {
        CDrawRect* arrow = Shape(CRect(40, 50, 200, 150), kShapeKind);
        arrow->SetRoundness(kCorner.cx, kCorner.cy);
        arrow->SetHandleParam(kHandleParam);
        arrow->m_nAngle = 30;
        page->AddObject(arrow);
        page->AddObject(Line(kArrowedLineEnds, kArrowedLineType));
        page->AddObject(Line(kWavyLineEnds, kWavyLineType));
        page->AddObject(Poly(CDrawPoly::kindPolygon, kPolygon));
        page->AddObject(Poly(CDrawPoly::kindCurve, kCurve));

        inner = new CDrawGroup(CRect(410, 510, 500, 600));
        inner->m_pDocument = doc.get();
        inner->m_nAngle = kInnerGroupAngle;
        inner->m_members.AddTail(Shape(CRect(410, 510, 460, 560), SHAPE_ELLIPSE));
        inner->m_members.AddTail(Line(CRect(420, 590, 500, 520), 3));
        outer = new CDrawGroup(CRect(400, 500, 600, 700));
        outer->m_pDocument = doc.get();
        outer->m_nAngle = kOuterGroupAngle;
        outer->m_members.AddTail(inner);
        outer->m_members.AddTail(Shape(CRect(510, 610, 600, 700), SHAPE_STAR));
        page->AddObject(outer);
        AddTexts(page);
        AddPicture(page);
    }

    void AddPicture(CDtpPage* page)
    {
        doc->m_bCarryPictures = TRUE;
        auto* picture = new CDrawImage(CRect(300, 620, 380, 690), FALSE, 0);
        picture->m_pDocument = doc.get();
        picture->m_strFileName = CString(kPictureName);
        picture->m_nSourceKind = 4;
        picture->m_strCategory = CString(u"CTGY_001");
        picture->m_nAngle = 20;
        picture->SetCropRatio(kPictureCrop[0], kPictureCrop[1], kPictureCrop[2], kPictureCrop[3]);
        picture->m_effect.m_nKind = kPictureAnimation;
        picture->m_effect.m_fSeconds = kPictureSeconds;
        picture->m_nFilterId = kPictureFilter;
        picture->m_pFilter = CDrawImage::CreateFilter(kPictureFilter);
        page->AddObject(picture);
    }

    void AddTexts(CDtpPage* page)
    {
        auto* text = new CDrawText(CRect(20, 620, 380, 700));
        text->m_strText = CString(u"文字方塊\r\nsecond <姓名>");
        text->m_crText = RGB(200, 30, 30);
        text->m_nAngle = 12;
        page->AddObject(text);

        const CRect gridBox(400, 20, 700, 220);
        auto* grid = new CDrawText(&gridBox, TRUE, 0x1003);
        grid->m_wYear = kPlannerYear;
        grid->m_wMonth = 2;
        grid->CreateDayTextArrays();
        grid->DayText(3) = CString(u"開會");
        LOGFONTW dayFont{};
        dayFont.lfHeight = -12;
        grid->DayStyle(3) = new TableCellStyle{RGB(0, 0, 200), 1, 1, dayFont};
        grid->DayText(17) = CString("trip");
        grid->DayStyle(17) = new TableCellStyle{};
        *grid->DayBackColor(9) = RGB(250, 250, 180);
        page->AddObject(grid);

        const CRect tableBox(400, 240, 700, 400);
        auto* table = new CDrawTable(&tableBox, kTableCols, kTableRows);
        table->SetTableKind(TABLE_KIND_TABLE);
        table->m_crText = kTableColour;
        table->m_nHAlign = 2;
        table->m_nVAlign = 0;
        table->m_nGridStyle = kTableGrid;
        table->CreateCellArrays();
        table->CellText(1) = CString(u"國語");
        LOGFONTW cellFont{};
        cellFont.lfHeight = -12;
        table->CellStyle(1) = new TableCellStyle{RGB(200, 0, 0), 1, 1, cellFont};
        table->CellText(kTableCols * kTableRows - 1) = CString("end");
        table->CellStyle(kTableCols * kTableRows - 1) = new TableCellStyle{};
        page->AddObject(table);

        auto* date = new CDrawText(CRect(20, 20, 300, 60));
        date->m_strText = CString("2026/12/15");
        date->m_bFixed = TRUE;
        date->m_nHeaderRole = 1;
        page->AddObject(date);

        auto* title = new CDrawTitle(CRect(20, 420, 380, 560));
        title->m_strText = CString(u"十二月");
        title->m_nPreset = kTitlePreset;
        title->m_effect = kTitleEffectPresets[kTitlePreset];
        title->m_nWarpStyle = 19;
        title->m_nCalendarRole = CAL_ROLE_NEWMONTH;
        title->m_wYear = kTitleYear;
        title->m_wMonth = 12;
        title->m_nAngle = 10;
        page->AddObject(title);
    }

    // The "Contents" stream as the document writes it at the level.
    QByteArray Contents(const QString& dir, int level)
    {
        const QString file = dir + QStringLiteral("/sample.tmp");
        doc->m_nSaveLevel = level;
        EXPECT_TRUE(doc->OnSaveDocument(CString(file)));
        doc->m_nSaveLevel = 0;
        const QByteArray bytes = CStorage::OpenTransacted(file)->ReadStream(QStringLiteral("Contents"));
        QFile::remove(file);
        return bytes;
    }
};

// Replaces the first occurrence of what, which must be there.
QByteArray ReplaceFirst(QByteArray bytes, const QByteArray& what, const QByteArray& with)
{
    const qsizetype at = bytes.indexOf(what);
    EXPECT_GE(at, 0) << what.toHex(' ').constData();
    if (at >= 0)
        bytes.replace(at, what.size(), with);
    return bytes;
}

// The first occurrence of what at or after the first occurrence of anchor, which must be there.
qsizetype FindAfter(const QByteArray& bytes, const QByteArray& anchor, const QByteArray& what)
{
    const qsizetype from = bytes.indexOf(anchor);
    EXPECT_GE(from, 0) << anchor.toHex(' ').constData();
    const qsizetype at = from < 0 ? -1 : bytes.indexOf(what, from);
    EXPECT_GE(at, 0) << what.toHex(' ').constData();
    return at;
}

QByteArray Patch(QByteArray bytes, qsizetype at, const QByteArray& with)
{
    if (at >= 0)
        bytes.replace(at, with.size(), with);
    return bytes;
}

QByteArray Point32(CPoint pt) { return Le32(quint32(pt.x)) + Le32(quint32(pt.y)); }
QByteArray Rect32(const CRect& r) { return Point32(r.TopLeft()) + Point32(r.BottomRight()); }


// A polygon record ends in flag, kind, count, capacity (16 bits each), then the points.
qsizetype PolyKindAt(const QByteArray& b, const std::vector<CPoint>& points)
{
    const qsizetype at = b.indexOf(Point32(points.front()));
    EXPECT_GE(at, 6);
    return at - 6;
}
qsizetype PolyCountAt(const QByteArray& b, const std::vector<CPoint>& points) { return PolyKindAt(b, points) + 2; }

// The shape's record: flag 1, kind, corner size, handle parameter, flip flags.
const QByteArray& ShapeRecord()
{
    static const QByteArray r = Le16(1) + Le16(kShapeKind) + Le32(kCorner.cx) + Le32(kCorner.cy) + LeFloat(kHandleParam);
    return r;
}
QByteArray WithHandleParam(const QByteArray& b, float v)
{
    return ReplaceFirst(b, ShapeRecord(), ShapeRecord().left(12) + LeFloat(v));
}

// A line record: flag 0, type, round ends 0, after the class tag and the line's first fields.
QByteArray WithLineType(const QByteArray& b, int type, unsigned newType)
{
    return Patch(b, FindAfter(b, NewClassTag("CDrawLine"), Le16(0) + Le16(type) + Le16(0)) + 2, Le16(newType));
}

// The end of a group's graphic part (angle), its record value 0 and its member count 2.
QByteArray GroupCountTail(int angle) { return Le16(angle) + Le16(0) + Le16(2); }

// The sample table's colour, alignments (2, 0), size and grid style as its record holds them.
QByteArray TableSizeFields(unsigned cols, unsigned rows, unsigned grid)
{
    return Le32(kTableColour) + Le16(2) + Le16(0) + Le16(cols) + Le16(rows) + Le16(grid) + Le16(1);
}
QByteArray WithTableSize(const QByteArray& b, unsigned cols, unsigned rows, unsigned grid)
{
    return ReplaceFirst(b, TableSizeFields(kTableCols, kTableRows, kTableGrid), TableSizeFields(cols, rows, grid));
}

// A document stream with something damaged, and what opening it shows: an empty message when
// it opens (and draws), else the message of the failed open.
const QString kOpens;

struct Damage {
    const char* name;
    int kind;
    Twist twist;
    std::function<QByteArray(const QByteArray&)> damage;
    QString message = kOpenFailed;
    bool levelZeroOnly = false; // the damaged field is not written at level 3
};

const std::vector<Damage>& Damages()
{
    // The caption's Unicode string: FF FE FF, then its length in one byte.
    static const QByteArray captionHead = QByteArray("\xFF\xFE\xFF", 3) + char(kCaption.size());
    static const std::vector<Damage> damages = {
        {"string_length_huge_dword", 1, Twist::none,
         [](const QByteArray& b) {
             // The page caption claims 0x7FFFFFF0 units.
             return ReplaceFirst(b, captionHead,
                                 QByteArray("\xFF\xFE\xFF\xFF\xFF\xFF", 6) + Le32(0x7FFFFFF0));
         },
         kOpenFailed, true},
        {"string_length_past_the_end", 1, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, captionHead, QByteArray("\xFF\xFE\xFF\xFF", 4) + Le16(0xFFFD));
         },
         kOpenFailed, true},
        {"page_list_count_huge", 1, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, Le16(3) + NewClassTag("CDtpPage"),
                                 Le16(0xFFFF) + Le32(0x7FFFFFFF) + NewClassTag("CDtpPage"));
         }},
        {"page_list_count_one_too_many", 1, Twist::none,
         [](const QByteArray& b) { return ReplaceFirst(b, Le16(3) + NewClassTag("CDtpPage"), Le16(4) + NewClassTag("CDtpPage")); }},
        {"object_list_count_huge", 1, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, Le16(2) + NewClassTag("CDtpObj"), Le16(0xFFFF) + Le32(0xFFFFFFF0) + NewClassTag("CDtpObj"));
         }},
        {"page_list_holds_an_object", 1, Twist::none,
         [](const QByteArray& b) {
             // The first page's record is read as an object where a page belongs.
             return ReplaceFirst(b, NewClassTag("CDtpPage"), NewClassTag("CDtpObj"));
         }},
        {"object_list_holds_a_page", 1, Twist::none,
         [](const QByteArray& b) { return ReplaceFirst(b, NewClassTag("CDtpObj"), NewClassTag("CDtpPage")); }},
        {"object_in_two_pages", 1, Twist::objectInTwoPages, [](const QByteArray& b) { return b; }},
        // The graphic object's class name becomes the text's: its short record cannot be read as a text.
        {"graph_record_read_as_text", 1, Twist::none,
         [](const QByteArray& b) { return ReplaceFirst(b, QByteArray("CGraphObj"), QByteArray("CDrawText")); }},
        {"class_name_longer_than_the_stream", 1, Twist::none,
         [](const QByteArray& b) { return ReplaceFirst(b, NewClassTag("CGraphObj"), Le16(0xFFFF) + Le16(0) + Le16(0x7FFF) + "CGraphObj"); }},
        {"back_reference_to_nothing", 1, Twist::none,
         [](const QByteArray& b) {
             // The graphic object (first seen as a new class) is replaced by object index 200.
             return ReplaceFirst(b, NewClassTag("CGraphObj"), Le16(200));
         }},
        {"schema_not_accepted", 1, Twist::none,
         [](const QByteArray& b) { return ReplaceFirst(b, NewClassTag("CGraphObj"), Le16(0xFFFF) + Le16(7) + Le16(9) + "CGraphObj"); }},
        {"frame_picture_length_negative", 26, Twist::none,
         [](const QByteArray& b) {
             // The first page's picture: its BMP bytes begin with "BM" after the int32 length.
             const qsizetype at = b.indexOf("BM");
             EXPECT_GE(at, 4);
             QByteArray d = b;
             d.replace(at - 4, 4, Le32(0xFFFFFFFE));
             return d;
         },
         kOpenFailed, true},
        {"frame_picture_length_huge", 26, Twist::none,
         [](const QByteArray& b) {
             const qsizetype at = b.indexOf("BM");
             EXPECT_GE(at, 4);
             QByteArray d = b;
             d.replace(at - 4, 4, Le32(0x7FFFFFF0));
             return d;
         },
         kOpenFailed, true},
        // The drawing objects' records.
        {"poly_point_count_FFFF", 1, Twist::none,
         [](const QByteArray& b) { return Patch(b, PolyCountAt(b, kPolygon), Le16(0xFFFF)); }},
        {"poly_point_count_negative_as_16_bits", 1, Twist::none,
         [](const QByteArray& b) { return Patch(b, PolyCountAt(b, kPolygon), Le16(0x8000)); }},
        {"poly_point_count_one_past_the_bytes_left", 1, Twist::none,
         [](const QByteArray& b) {
             const qsizetype at = PolyCountAt(b, kCurve);
             return Patch(b, at, Le16(unsigned((b.size() - at - 4) / 8 + 1)));
         }},
        {"poly_capacity_FFFF", 1, Twist::none,
         [](const QByteArray& b) { return Patch(b, PolyCountAt(b, kPolygon) + 2, Le16(0xFFFF)); },
         kOpens},
        {"poly_capacity_below_count", 1, Twist::none,
         [](const QByteArray& b) { return Patch(b, PolyCountAt(b, kCurve) + 2, Le16(1)); }, kOpens},
        {"poly_kind_9", 1, Twist::none,
         [](const QByteArray& b) { return Patch(b, PolyKindAt(b, kCurve), Le16(9)); }, kOpens},
        {"poly_box_far_from_its_points", 2, Twist::none,
         [](const QByteArray& b) {
             // A greeting card read below version 0x800 is rescaled and the polygon moved to its
             // scaled box: here 4 billion units away from its points.
             QByteArray d = ReplaceFirst(b, Rect32(kPolygonBox),
                                         Rect32(CRect(2000000000, kPolygonBox.top, kPolygonBox.right, kPolygonBox.bottom)));
             return ReplaceFirst(d, Point32(kPolygon.front()), Point32(CPoint(-2000000000, kPolygon.front().y)));
         },
         kOpens},
        {"group_member_count_huge_dword", 1, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, GroupCountTail(kOuterGroupAngle),
                                 Le16(kOuterGroupAngle) + Le16(0) + Le16(0xFFFF) + Le32(0x7FFFFFF0));
         }},
        {"group_member_count_FFFE", 1, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, GroupCountTail(kInnerGroupAngle), Le16(kInnerGroupAngle) + Le16(0) + Le16(0xFFFE));
         }},
        {"group_holds_itself", 1, Twist::groupHoldsItself, [](const QByteArray& b) { return b; }},
        {"group_holds_an_object_read_before", 1, Twist::groupHoldsEarlierObject, [](const QByteArray& b) { return b; }},
        {"group_holds_its_outer_group", 1, Twist::groupHoldsItsOuterGroup, [](const QByteArray& b) { return b; }},
        {"page_holds_a_group_member", 1, Twist::pageHoldsAGroupMember, [](const QByteArray& b) { return b; }},
        {"groups_nested_65_deep", 1, Twist::groups65Deep, [](const QByteArray& b) { return b; }},
        {"groups_nested_64_deep", 1, Twist::groups64Deep, [](const QByteArray& b) { return b; }, kOpens},
        {"group_member_is_a_page", 1, Twist::none,
         [](const QByteArray& b) {
             // The inner group's first member names the page class (the first class written).
             const qsizetype at = FindAfter(b, NewClassTag("CDrawGroup"), GroupCountTail(kInnerGroupAngle)) + 6;
             EXPECT_EQ(b.mid(at, 2).at(1) & 0x80, 0x80); // a class written before
             return Patch(b, at, Le16(0x8001));
         }},
        {"shape_kind_18", 1, Twist::none,
         [](const QByteArray& b) { return ReplaceFirst(b, ShapeRecord(), Le16(1) + Le16(18) + ShapeRecord().mid(4)); },
         kOpens},
        {"shape_kind_FFFF", 1, Twist::none,
         [](const QByteArray& b) { return ReplaceFirst(b, ShapeRecord(), Le16(1) + Le16(0xFFFF) + ShapeRecord().mid(4)); },
         kOpens},
        {"handle_param_nan", 1, Twist::none,
         [](const QByteArray& b) { return WithHandleParam(b, std::numeric_limits<float>::quiet_NaN()); }, kOpens},
        {"handle_param_infinite", 1, Twist::none,
         [](const QByteArray& b) { return WithHandleParam(b, -std::numeric_limits<float>::infinity()); }, kOpens},
        {"handle_param_huge", 1, Twist::none,
         [](const QByteArray& b) { return WithHandleParam(b, 3.0e38f); }, kOpens},
        {"handle_param_just_past_int", 1, Twist::none,
         [](const QByteArray& b) { return WithHandleParam(b, 2.2e7f); }, kOpens},
        {"line_type_20", 1, Twist::none,
         [](const QByteArray& b) { return WithLineType(b, kArrowedLineType, 20); }, kOpens},
        {"line_type_FFFF", 1, Twist::none,
         [](const QByteArray& b) { return WithLineType(b, kArrowedLineType, 0xFFFF); }, kOpens},
        // The planner's mask claims every day (bit 0 and 32 do not exist) or one day more than
        // it stores: the day records run into what follows.
        {"text_day_mask_every_bit", 1, Twist::none,
         [](const QByteArray& b) { return ReplaceFirst(b, Le32(kPlannerMask) + Le16(0), Le32(0xFFFFFFFF) + Le16(0)); }},
        {"text_day_mask_one_day_more", 1, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, Le32(kPlannerMask) + Le16(0), Le32(kPlannerMask | (1u << 20)) + Le16(0));
         }},
        {"text_day_string_length_huge", 1, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, QByteArray("\xFF\xFE\xFF\x04t\0r\0", 8),
                                 QByteArray("\xFF\xFE\xFF\xFF\xFF\xFF", 6) + Le32(0x7FFFFFF0));
         },
         kOpenFailed, true},
        // Values no dialog makes but the drawing must take.
        {"text_year_FFFF_month_0", 1, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, Le16(kPlannerYear) + Le16(2) + Le16(0x1003), Le16(0xFFFF) + Le16(0) + Le16(0xFFFF));
         },
         kOpens},
        {"text_grid_styles_7FFF", 1, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, Le16(0) + Le16(0) + Le16(1) + Le32(kPlannerMask),
                                 Le16(0x7FFF) + Le16(0x7FFF) + Le16(0x7FFF) + Le32(kPlannerMask));
         },
         kOpens},
        // A title whose preset, warp, shadow kind, position and gradient mode no dialog makes,
        // and a caption's year and month out of range: it opens and draws.
        {"title_effect_fields_FFFF", 1, Twist::none,
         [](const QByteArray& b) {
             const QByteArray effect = Le32(1) + Le32(2) + Le32(1) + Le32(0xFFFF);
             return ReplaceFirst(b, Le16(kTitlePreset) + effect,
                                 Le16(0xFFFF) + Le32(0x7FFFFFFF) + Le32(0x80000000) + Le32(1) + Le32(0xFFFF));
         },
         kOpens},
        {"title_year_FFFF_month_0", 1, Twist::none,
         [](const QByteArray& b) { return ReplaceFirst(b, Le16(kTitleYear) + Le16(12), Le16(0xFFFF) + Le16(0)); }, kOpens},
        // The warp style after the effect becomes 0xFFFF.
        {"title_warp_FFFF", 1, Twist::none,
         [](const QByteArray& b) {
             const int at = b.indexOf(Le16(kTitlePreset) + Le32(1) + Le32(2) + Le32(1) + Le32(0xFFFF));
             if (at < 0)
                 return QByteArray();
             QByteArray out = b;
             out.replace(at + 2 + 52, 2, Le16(0xFFFF));
             return out;
         },
         kOpens},
        {"title_text_length_huge", 1, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, QByteArray("\xFF\xFE\xFF\x03", 4) + QByteArray("\x41\x53\x8C\x4E", 4),
                                 QByteArray("\xFF\xFE\xFF\xFF\xFF\xFF", 6) + Le32(0x7FFFFFF0));
         },
         kOpenFailed, true},
        // A table's grid the row masks cannot describe, or a mask naming a column past the last.
        {"table_rows_33", 1, Twist::none, [](const QByteArray& b) { return WithTableSize(b, kTableCols, 33, kTableGrid); }},
        {"table_rows_0", 1, Twist::none, [](const QByteArray& b) { return WithTableSize(b, kTableCols, 0, kTableGrid); }},
        {"table_columns_FFFF", 1, Twist::none,
         [](const QByteArray& b) { return WithTableSize(b, 0xFFFF, kTableRows, kTableGrid); }},
        {"table_mask_past_the_last_column", 1, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, TableSizeFields(kTableCols, kTableRows, kTableGrid) + Le32(2),
                                 TableSizeFields(kTableCols, kTableRows, kTableGrid) + Le32(2 | (1u << 31)));
         }},
        // Fewer columns than the masks were made for: the cells are read into other places.
        {"table_columns_one_fewer", 1, Twist::none,
         [](const QByteArray& b) { return WithTableSize(b, kTableCols - 1, kTableRows, kTableGrid); }},
        {"table_grid_style_7FFF", 1, Twist::none,
         [](const QByteArray& b) { return WithTableSize(b, kTableCols, kTableRows, 0x7FFF); }, kOpens},
        // The picture's record.
        {"picture_carried_length_huge", 1, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, Le32(9) + QByteArray("NotExist"), Le32(0x7FFFFFF0) + QByteArray("NotExist"));
         }},
        {"picture_carried_length_negative", 1, Twist::none,
         [](const QByteArray& b) {
             // Block A's present flag, then a negative size.
             return ReplaceFirst(b, Le32(0) + Le32(9) + QByteArray("NotExist"), Le32(1) + Le32(0xFFFFFFF0) + QByteArray("NotExist"));
         }},
        {"picture_crop_nan", 1, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, LeFloat(kPictureCrop[0]) + LeFloat(kPictureCrop[1]),
                                 LeFloat(std::numeric_limits<float>::quiet_NaN()) + LeFloat(kPictureCrop[1]));
         },
         kOpenFailed, true},
        {"picture_animation_seconds_nan", 1, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, Le32(kPictureAnimation) + LeFloat(kPictureSeconds),
                                 Le32(kPictureAnimation) + LeFloat(std::numeric_limits<float>::quiet_NaN()));
         },
         kOpenFailed, true},
        {"picture_filter_id_unknown", 1, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, Le32(kPictureFilter) + Le32(kPictureFilter), Le32(4242) + Le32(kPictureFilter));
         },
         kOpenFailed, true},
        {"picture_mask_size_huge", 1, Twist::none,
         [](const QByteArray& b) {
             // The blur's record (id, radius) and the mask block's present flag 0 become a mask
             // of 0x7FFFFFF0 bytes.
             const qsizetype at = b.indexOf(Le32(kPictureFilter) + Le32(kPictureFilter));
             EXPECT_GE(at, 0);
             return Patch(b, at + 12, Le32(1) + Le32(0x7FFFFFF0));
         },
         kOpenFailed, true},
        {"version_0A00", 1, Twist::none,
         [](const QByteArray& b) {
             QByteArray d = b;
             d.replace(4, 2, Le16(0x0A00));
             return d;
         },
         kBadVersion},
    };
    return damages;
}

class DamagedDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        ASSERT_TRUE(m_tmp.isValid());
        Seam<DocumentUserFolder>::Set(CString(m_tmp.path() + QStringLiteral("/user/")));
    }
    void TearDown() override { Seam<DocumentUserFolder>::Reset(); }

    // The stream in a compound file of its own.
    QString Wrap(const QString& name, const QByteArray& contents) const
    {
        auto root = CStorage::CreateTemporary();
        root->WriteStream(QStringLiteral("Contents"), contents);
        const QString file = m_tmp.path() + u'/' + name;
        root->SaveAs(file);
        const QString keep = velmet::test::outputDir(QStringLiteral("documents")) + QStringLiteral("/damaged_") + name;
        QFile::remove(keep);
        QFile::copy(file, keep);
        return file;
    }

    static QByteArray FileBytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    struct OpenResult {
        BOOL ok = FALSE;
        int pages = -1;
        QStringList boxes;
        bool fileUnchanged = false;
        int inkOnPage2 = 0; // pixels not white when the pages were drawn after a good open
    };

    // Draws every page into a memory device context as the view would; the ink of page 2
    // (the drawing objects) is counted and the picture kept when a name is given.
    static int DrawPages(CDtpDocument& doc, CDtpView& view, const QString& keepAs)
    {
        int ink = 0;
        int index = 0;
        for (POSITION pos = doc.m_pages.GetHeadPosition(); pos; ++index) {
            auto* page = static_cast<CDtpPage*>(doc.m_pages.GetNext(pos));
            QImage image(720, 800, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                CDC dc(&image);
                page->Draw(&dc, &view);
            }
            if (index != 1)
                continue;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ink += image.pixel(x, y) != qRgb(255, 255, 255);
            if (!keepAs.isEmpty())
                image.save(velmet::test::outputDir(QStringLiteral("documents")) + u'/' + keepAs);
        }
        return ink;
    }

    // Opens the file in a document that has a view and pages of its own.
    OpenResult Open(const QString& file, const std::function<void(CDtpDocument&)>& inspect = {},
                    const QString& keepPicture = {})
    {
        const QByteArray before = FileBytes(file);
        auto doc = std::make_unique<CDtpDocument>();
        doc->m_bAutoDelete = FALSE;
        doc->OnNewDocument();
        doc->m_nDocKind = 1;
        for (int i = 0; i < kOwnPages; ++i) {
            auto* page = new CDtpPage(100, 100, 0, 0, FALSE);
            page->m_pDocument = doc.get();
            page->AddObject(new CDtpObj(CRect(0, 0, 10, 10)));
            doc->m_pages.AddTail(page);
        }
        CDtpView view;
        doc->AddView(&view);
        OpenResult r;
        {
            AfxMessageBoxHook boxes(IDOK);
            r.ok = doc->OnOpenDocument(CString(file));
            for (const auto& call : boxes.Calls())
                r.boxes << call.text;
        }
        r.pages = doc->GetPageCount();
        if (r.ok && r.pages > 0) {
            r.inkOnPage2 = DrawPages(*doc, view, keepPicture);
            if (inspect)
                inspect(*doc);
        }
        doc->RemoveView(&view);
        r.fileUnchanged = FileBytes(file) == before;
        return r;
    }

    QTemporaryDir m_tmp;
};

} // namespace

// The class names of a list's objects; a group's members follow in brackets.
QString Describe(const CObList& list)
{
    QStringList names;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CObject* obj = list.GetNext(pos);
        QString name = QString::fromLatin1(obj->GetRuntimeClass()->m_lpszClassName);
        if (auto* group = dynamic_cast<CDrawGroup*>(obj))
            name += u'[' + Describe(group->m_members) + u']';
        names << name;
    }
    return names.join(u' ');
}

CObList& PageObjects(CDtpDocument& doc, int index)
{
    return static_cast<CDtpPage*>(doc.m_pages.GetAt(doc.m_pages.FindIndex(index)))->m_objects;
}

TEST_F(DamagedDocument, UndamagedSamplesOpen)
{
    for (int level : {0, 3}) {
        for (int kind : {1, 26}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " level " << level);
            SampleDocument sample(kind);
            const QString name = QStringLiteral("sample_kind%1_level%2").arg(kind).arg(level);
            const OpenResult r = Open(Wrap(name + QStringLiteral(".doc"), sample.Contents(m_tmp.path(), level)),
                                      [](CDtpDocument& doc) {
                                          EXPECT_EQ(Describe(PageObjects(doc, 1)),
                                                    QStringLiteral("CDrawRect CDrawLine CDrawLine CDrawPoly CDrawPoly "
                                                                   "CDrawGroup[CDrawGroup[CDrawRect CDrawLine] CDrawRect] "
                                                                   "CDrawText CDrawText CDrawTable CDrawText CDrawTitle CDrawImage"));
                                          auto* grid = static_cast<CDrawText*>(PageObjects(doc, 1).GetAt(PageObjects(doc, 1).FindIndex(7)));
                                          EXPECT_EQ(grid->m_wYear, kPlannerYear);
                                          EXPECT_EQ(grid->DayText(17), CString("trip"));
                                          EXPECT_EQ(*grid->DayBackColor(9), RGB(250, 250, 180));
                                      },
                                      name + QStringLiteral("_page2.png"));
            EXPECT_TRUE(r.ok);
            EXPECT_EQ(r.pages, 3);
            EXPECT_TRUE(r.boxes.isEmpty());
            EXPECT_GT(r.inkOnPage2, 2000);
        }
    }
}

// Each damage at format levels 0 and 3: either the open fails with the message, the document
// and the file left as they were, or (a value the drawing guards) the document opens and draws.
TEST_F(DamagedDocument, EachDamageFailsWithTheDocumentAndTheFileUntouched)
{
    for (int level : {0, 3}) {
        for (const Damage& d : Damages()) {
            if (level > 0 && d.levelZeroOnly)
                continue;
            SCOPED_TRACE(testing::Message() << d.name << " level " << level);
            SampleDocument sample(d.kind, d.twist);
            const QByteArray good = sample.Contents(m_tmp.path(), level);
            const QByteArray bad = d.damage(good);
            ASSERT_FALSE(bad.isEmpty());
            const OpenResult r = Open(Wrap(QString::fromLatin1(d.name) + QStringLiteral("_level%1.doc").arg(level), bad));
            EXPECT_TRUE(r.fileUnchanged);
            if (d.message == kOpens) {
                EXPECT_TRUE(r.ok);
                EXPECT_EQ(r.pages, 3);
                EXPECT_TRUE(r.boxes.isEmpty());
                continue;
            }
            // A version too new is refused with its own message.
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.pages, kOwnPages);
            EXPECT_EQ(r.boxes, QStringList{d.message});
        }
    }
}

TEST_F(DamagedDocument, TruncatedAnywhereFailsWithTheDocumentKept)
{
    for (int level = 0; level <= 3; ++level) {
        for (int kind : {13, 26}) {
            SampleDocument sample(kind);
            const QByteArray good = sample.Contents(m_tmp.path(), level);
            // Every offset near the head (the fixed fields), then a stride through the rest.
            for (qsizetype cut = 1; cut < good.size(); cut += cut < 80 ? 1 : 13) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " level " << level << " cut at " << cut);
                const OpenResult r = Open(Wrap(QStringLiteral("truncated.doc"), good.left(cut)));
                EXPECT_FALSE(r.ok);
                EXPECT_EQ(r.pages, kOwnPages);
                EXPECT_EQ(r.boxes, QStringList{kOpenFailed});
                EXPECT_TRUE(r.fileUnchanged);
            }
        }
    }
}

// A cut at every byte from the first drawing object's class tag on (the shape, the lines, the
// polygon, the curve, the groups and what follows them).
TEST_F(DamagedDocument, TruncatedInsideADrawingRecordFailsWithTheDocumentKept)
{
    for (int level : {0, 3}) {
        SampleDocument sample(1);
        const QByteArray good = sample.Contents(m_tmp.path(), level);
        const qsizetype from = good.indexOf(NewClassTag("CDrawRect"));
        ASSERT_GT(from, 0);
        for (qsizetype cut = from; cut < good.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "level " << level << " cut at " << cut);
            const OpenResult r = Open(Wrap(QStringLiteral("truncated_drawing.doc"), good.left(cut)));
            ASSERT_FALSE(r.ok);
            EXPECT_EQ(r.pages, kOwnPages);
            EXPECT_EQ(r.boxes, QStringList{kOpenFailed});
            EXPECT_TRUE(r.fileUnchanged);
        }
    }
}

// Every stream of the fuzz target's corpus (valid, damaged and the inputs that once crashed it)
// either opens and draws or fails with the message and the document kept.
TEST_F(DamagedDocument, FuzzSeedsOpenAndDrawOrFailCleanly)
{
    const QDir dir(velmet::test::sourceDir() + QStringLiteral("/tests/fuzz/corpus/document"));
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const OpenResult r = Open(Wrap(QStringLiteral("seed.doc"), f.readAll()));
        EXPECT_TRUE(r.fileUnchanged);
        if (name.startsWith(QLatin1String("valid_"))) {
            EXPECT_TRUE(r.ok);
        }
        if (!r.ok) {
            EXPECT_EQ(r.pages, kOwnPages);
            EXPECT_TRUE(r.boxes == QStringList{kOpenFailed} || r.boxes == QStringList{kBadVersion}) << r.boxes.join(u' ').toStdString();
        }
    }
}

// An old greeting card is rescaled in a view as it opens: the line's repaint box must stay in range
// for a huge border width on an arrowed line, an arrowed line longer than the int range and a wavy
// line ending at the int limit.
TEST_F(DamagedDocument, LineWithAHugeWidthOrAFarEndOpensAndDraws)
{
    const std::vector<Damage> damages = {
        {"line_border_width_huge", 2, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, kLinePen, Le32(PS_SOLID) + Le32(0x7FFFFFF0) + Le32(3) + Le32(RGB(20, 40, 160)));
         },
         kOpens},
        {"arrowed_line_longer_than_int", 2, Twist::none,
         [](const QByteArray& b) {
             return ReplaceFirst(b, Rect32(kArrowedLineEnds), Rect32(CRect(-2000000000, 300, 2000000000, 320)));
         },
         kOpens},
        {"wavy_line_end_at_int_max", 2, Twist::none,
         [](const QByteArray& b) {
             CRect far = kWavyLineEnds;
             far.right = INT_MAX;
             return ReplaceFirst(b, Rect32(kWavyLineEnds), Rect32(far));
         },
         kOpens},
    };
    for (int level : {0, 3}) {
        for (const Damage& d : damages) {
            SCOPED_TRACE(testing::Message() << d.name << " level " << level);
            SampleDocument sample(d.kind);
            const OpenResult r = Open(Wrap(QString::fromLatin1(d.name) + QStringLiteral(".doc"),
                                           d.damage(sample.Contents(m_tmp.path(), level))));
            EXPECT_TRUE(r.ok);
            EXPECT_EQ(r.pages, 3);
            EXPECT_TRUE(r.fileUnchanged);
        }
    }
}

// Writes the seed streams of the document fuzz target into its corpus folder. Runs only with
// VELMET_WRITE_DOCUMENT_SEEDS set (to anything).
TEST_F(DamagedDocument, WritesFuzzSeedsWhenAsked)
{
    if (qEnvironmentVariableIsEmpty("VELMET_WRITE_DOCUMENT_SEEDS"))
        GTEST_SKIP() << "set VELMET_WRITE_DOCUMENT_SEEDS to write the seeds";
    const QString dir = velmet::test::sourceDir() + QStringLiteral("/tests/fuzz/corpus/document");
    ASSERT_TRUE(QDir().mkpath(dir));
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    struct Seed {
        int kind;
        int level;
    };
    for (const Seed s : {Seed{1, 0}, Seed{2, 3}, Seed{7, 2}, Seed{10, 0}, Seed{13, 1}, Seed{17, 0}, Seed{26, 0},
                         Seed{26, 2}, Seed{5, 1}, Seed{29, 3}, Seed{6, 0}}) {
        SampleDocument sample(s.kind);
        sample.doc->m_nKindOption = 1;
        if (s.kind == 13) {
            Seam<CDtpDocument::PasswordWork>::Set(64);
            sample.doc->SetDiaryPassword(CString(u"pw"));
            Seam<CDtpDocument::PasswordWork>::Set(0);
        }
        write(QStringLiteral("valid_kind%1_level%2").arg(s.kind, 2, 10, QLatin1Char('0')).arg(s.level),
              sample.Contents(m_tmp.path(), s.level));
    }
    for (const char* name : {"object_in_two_pages", "graph_record_read_as_text", "page_list_holds_an_object",
                             "frame_picture_length_huge", "version_0A00", "object_list_count_huge",
                             "poly_point_count_FFFF", "poly_capacity_FFFF", "group_member_count_huge_dword",
                             "group_holds_itself", "groups_nested_65_deep", "shape_kind_18", "handle_param_nan",
                             "line_type_FFFF", "text_day_mask_every_bit", "text_day_mask_one_day_more",
                             "text_day_string_length_huge", "text_year_FFFF_month_0", "text_grid_styles_7FFF",
                             "table_rows_33", "table_mask_past_the_last_column", "table_grid_style_7FFF",
                             "picture_carried_length_huge", "picture_crop_nan", "picture_filter_id_unknown",
                             "picture_mask_size_huge",
                             "title_effect_fields_FFFF", "title_year_FFFF_month_0", "title_warp_FFFF",
                             "title_text_length_huge"}) {
        for (const Damage& d : Damages()) {
            if (QByteArray(d.name) != name)
                continue;
            SampleDocument sample(d.kind, d.twist);
            write(QStringLiteral("damaged_") + QString::fromLatin1(name), d.damage(sample.Contents(m_tmp.path(), 0)));
        }
    }
}

// An older greeting card (read below version 0x800) has its pages resized to the panel size
// and its objects rescaled; a turned object far out on the page must keep its place, not have
// its centre wrap around the integer range (UBSan reports a signed overflow if the corners are
// added in 32 bits).
TEST_F(DamagedDocument, OldGreetingCardKeepsAFarTurnedObjectInPlace)
{
    auto doc = std::make_unique<CDtpDocument>();
    doc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc->OnNewDocument());
    doc->m_nDocKind = 2;
    auto* page = new CDtpPage(500, 700, 0, 0, FALSE);
    page->m_pDocument = doc.get();
    doc->m_pages.AddTail(page);
    auto* obj = new CGraphObj(CRect(2000000000, 0, 2100000000, 100));
    obj->m_nAngle = 90;
    page->AddObject(obj);
    const QString file = m_tmp.path() + QStringLiteral("/far_turned_card.KVGX");
    doc->m_nSaveLevel = 2; // version 0x700
    ASSERT_TRUE(doc->OnSaveDocument(CString(file)));

    auto back = std::make_unique<CDtpDocument>();
    back->m_bAutoDelete = FALSE;
    ASSERT_TRUE(back->OnOpenDocument(CString(file)));
    auto* pageBack = static_cast<CDtpPage*>(back->m_pages.GetHead());
    ASSERT_EQ(pageBack->m_nWidth, 413); // (1169 - 1) / 2 wide, as the page is higher than wide
    ASSERT_EQ(pageBack->m_objects.GetCount(), 1);
    const CRect pos = static_cast<CDtpObj*>(pageBack->m_objects.GetHead())->m_position;
    // The centre scales with the page: 2,050,000,000 x 413 / 500.
    const double centerX = (double(pos.left) + double(pos.right)) / 2;
    EXPECT_NEAR(centerX, 1693300000.0, 1000.0);
}

// ---- crowded documents: many records, each claiming much ---------------------------------------

namespace {

constexpr int kCrowd = 10000;

// A one-page drawing document (or a banner of pages) built by fill, as its "Contents" stream.
QByteArray CrowdedContents(const QString& dir, int kind, const std::function<void(CDtpDocument&, CDtpPage&)>& fill)
{
    auto doc = std::make_unique<CDtpDocument>();
    doc->m_bAutoDelete = FALSE;
    EXPECT_TRUE(doc->OnNewDocument());
    doc->m_nDocKind = kind;
    auto* page = new CDtpPage(800, 1000, 0, 0, FALSE);
    page->m_pDocument = doc.get();
    doc->m_pages.AddTail(page);
    fill(*doc, *page);
    const QString file = dir + QStringLiteral("/crowded.tmp");
    EXPECT_TRUE(doc->OnSaveDocument(CString(file)));
    const QByteArray bytes = CStorage::OpenTransacted(file)->ReadStream(QStringLiteral("Contents"));
    QFile::remove(file);
    return bytes;
}

// A triangle whose record states the largest capacity; only its three points exist.
CDrawPoly* ClaimingPoly(CDtpDocument& doc, int i)
{
    auto* poly = new CDrawPoly(CRect(0, 0, 1, 1));
    poly->m_pDocument = &doc;
    for (const CPoint& pt : {CPoint(i % 700, 10), CPoint(i % 700 + 40, 90), CPoint(i % 700 + 80, 10)})
        poly->AddPoint(pt, nullptr);
    return poly;
}

// Sets every polygon in list (and in its groups) to claim the largest capacity when written;
// the writer stores the capacity and the points it holds.
void ClaimCapacity(CObList& list)
{
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CObject* obj = list.GetNext(pos);
        if (auto* poly = dynamic_cast<CDrawPoly*>(obj))
            poly->m_nAllocPoints = CDrawPoly::kMaxPoints;
        else if (auto* group = dynamic_cast<CDrawGroup*>(obj))
            ClaimCapacity(group->m_members);
    }
}

// A run-length BMP of 2000 x 2000 at 8 bits: 4,000,000 bytes of rows from a two-byte end code.
QByteArray RunLengthBmp()
{
    const int side = 2000;
    QByteArray b = QByteArray("BM") + Le32(0) + Le32(0) + Le32(14 + 40 + 8);
    b += Le32(40) + Le32(side) + Le32(side) + Le16(1) + Le16(8) + Le32(1 /* BI_RLE8 */) + Le32(2) + Le32(0) +
         Le32(0) + Le32(2) + Le32(0);
    b += Le32(0) + Le32(0xFFFFFF); // black and white
    b += QByteArray("\x00\x01", 2); // end of picture
    return b;
}

// What a crowded open leaves: whether it opened, the message shown, the objects on the pages
// and, when it opened, the polygon capacities held and the heap the document took.
struct CrowdedOutcome {
    bool opened = false;
    bool failedWithMessage = false;
    int pages = 0;
    long long objects = 0;
    long long capacityBytes = 0;
    long long heapBytes = -1; // -1: not measured
    bool fileUnchanged = false;
};

void CountHeld(const CObList& list, CrowdedOutcome& out)
{
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CObject* obj = list.GetNext(pos);
        ++out.objects;
        if (auto* poly = dynamic_cast<CDrawPoly*>(obj))
            out.capacityBytes += (long long)poly->m_nAllocPoints * (long long)sizeof(POINT);
        else if (auto* group = dynamic_cast<CDrawGroup*>(obj))
            CountHeld(group->m_members, out);
    }
}

// Built with a sanitizer, whose shadow memory does not fit under an address-space limit.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

// The C library's heap in use; -1 where a sanitizer's allocator stands in for it.
long long HeapInUse()
{
#if defined(__GLIBC__)
    if (kSanitized) {
        // The sanitizer's own allocator keeps the count (malloc statistics would be empty).
#ifdef VELMET_SANITIZED_HEAP
        return (long long)__sanitizer_get_current_allocated_bytes();
#else
        return -1;
#endif
    }
    const struct mallinfo2 m = mallinfo2();
    return (long long)(m.uordblks + m.hblkhd);
#else
    return -1;
#endif
}

} // namespace

// Documents of 10,000 records each claiming far more than it holds (polygon capacities, the
// same inside groups, banner pictures that expand from a few bytes, bare items, counts that
// run past the stream): opening one, in a child process held to 1 GiB of address space, either
// fails with the open-failure message or opens holding no more than a small multiple of the
// file; the process lives on either way.
TEST_F(DamagedDocument, CrowdedClaimsOpenWithinAMemoryBoundOrFail)
{
    enum Expect { opens, fails };
    struct Case {
        const char* name;
        std::function<QByteArray(const QString& dir)> contents;
        Expect expect;
    };
    const std::vector<Case> cases = {
        {"polygon_capacities",
         [](const QString& dir) {
             return CrowdedContents(dir, 1, [](CDtpDocument& doc, CDtpPage& page) {
                 for (int i = 0; i < kCrowd; ++i)
                     page.AddObject(ClaimingPoly(doc, i));
                 ClaimCapacity(page.m_objects);
             });
         },
         opens},
        {"group_member_capacities",
         [](const QString& dir) {
             return CrowdedContents(dir, 1, [](CDtpDocument& doc, CDtpPage& page) {
                 for (int i = 0; i < kCrowd; ++i) {
                     auto* group = new CDrawGroup(CRect(0, 0, 100, 100));
                     group->m_pDocument = &doc;
                     group->m_members.AddTail(ClaimingPoly(doc, i));
                     group->m_members.AddTail(ClaimingPoly(doc, i + 1));
                     page.AddObject(group);
                 }
                 ClaimCapacity(page.m_objects);
             });
         },
         opens},
        {"banner_pictures_expanding",
         [](const QString& dir) {
             // Each frame picture stands for 4 MB of rows and a 16 MB bitmap in 62 bytes.
             QByteArray b = CrowdedContents(dir, 26, [](CDtpDocument&, CDtpPage& page) {
                 QImage image(1, 1, QImage::Format_RGB32);
                 image.fill(Qt::red);
                 auto* bitmap = new CBitmap;
                 EXPECT_TRUE(bitmap->CreateFromImage(image));
                 page.SetBitmap(bitmap);
             });
             // The page record from its frame delay to its (empty) object list, repeated.
             const qsizetype pageAt = b.indexOf(NewClassTag("CDtpPage"));
             const qsizetype bmpAt = b.indexOf(QByteArray("BM"), pageAt);
             const qsizetype end = b.size() - 2; // the page's object count 0 ends the stream
             EXPECT_TRUE(pageAt > 0 && bmpAt > pageAt && b.mid(end) == Le16(0));
             const QByteArray head = b.left(pageAt - 2); // up to the page count
             const QByteArray pageHead = b.mid(pageAt + NewClassTag("CDtpPage").size(),
                                               bmpAt - 4 - pageAt - NewClassTag("CDtpPage").size());
             const QByteArray bmp = RunLengthBmp();
             const QByteArray pageRecord = pageHead + Le32(quint32(bmp.size())) + bmp + Le16(0);
             QByteArray out = head + Le16(kCrowd) + NewClassTag("CDtpPage") + pageRecord;
             for (int i = 1; i < kCrowd; ++i)
                 out += Le16(0x8000 | 1) + pageRecord;
             return out;
         },
         fails},
        {"bare_items",
         [](const QString& dir) {
             // The document's item list: 500,000 items, each its class tag alone.
             QByteArray b = CrowdedContents(dir, 1, [](CDtpDocument&, CDtpPage&) {});
             EXPECT_EQ(b.left(4), Le32(0));
             QByteArray items = Le32(500000) + NewClassTag("CDocItem");
             for (int i = 1; i < 500000; ++i)
                 items += Le16(0x8000 | 1);
             return items + b.mid(4);
         },
         fails},
        {"polygon_point_counts",
         [](const QString& dir) {
             QByteArray b = CrowdedContents(dir, 1, [](CDtpDocument& doc, CDtpPage& page) {
                 for (int i = 0; i < kCrowd; ++i)
                     page.AddObject(ClaimingPoly(doc, i));
             });
             // Every polygon: kind 0, count 0xFFFF, capacity 10.
             return b.replace(Le16(0) + Le16(3) + Le16(CDrawPoly::kGrowBy), Le16(0) + Le16(0xFFFF) + Le16(0xFFFF));
         },
         fails},
        {"group_member_counts",
         [](const QString& dir) {
             QByteArray b = CrowdedContents(dir, 1, [](CDtpDocument& doc, CDtpPage& page) {
                 for (int i = 0; i < kCrowd; ++i) {
                     auto* group = new CDrawGroup(CRect(0, 0, 100, 100));
                     group->m_pDocument = &doc;
                     group->m_nAngle = 4321;
                     group->m_members.AddTail(ClaimingPoly(doc, i));
                     page.AddObject(group);
                 }
             });
             return b.replace(GroupCountTail(4321).left(4) + Le16(1),
                              GroupCountTail(4321).left(4) + Le16(0xFFFF) + Le32(0xFFFFFFF0));
         },
         fails},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Wrap(QString::fromLatin1(c.name) + QStringLiteral(".doc"), c.contents(m_tmp.path()));
        const qint64 fileBytes = QFileInfo(file).size();

        // Opens the file and describes what is left; in the child this runs under the limit.
        auto openCrowded = [&]() {
            CrowdedOutcome out;
            const long long heapBefore = HeapInUse();
            const OpenResult r = Open(file, [&](CDtpDocument& doc) {
                if (heapBefore >= 0)
                    out.heapBytes = HeapInUse() - heapBefore;
                for (POSITION pos = doc.m_pages.GetHeadPosition(); pos;)
                    CountHeld(static_cast<CDtpPage*>(doc.m_pages.GetNext(pos))->m_objects, out);
            });
            out.opened = r.ok;
            // A failed open keeps the document's own pages and says so once.
            out.failedWithMessage = !r.ok && r.pages == kOwnPages && r.boxes == QStringList{kOpenFailed};
            out.pages = r.pages;
            out.fileUnchanged = r.fileUnchanged;
            return out;
        };

        CrowdedOutcome out;
        if (kSanitized) {
            // No address-space limit here: the archive's own bookkeeping holds the memory.
            out = openCrowded();
        } else {
            int fds[2];
            ASSERT_EQ(pipe(fds), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(fds[0]);
                const rlimit limit{1ull << 30, 1ull << 30};
                setrlimit(RLIMIT_AS, &limit);
                const CrowdedOutcome got = openCrowded();
                const bool written = write(fds[1], &got, sizeof got) == ssize_t(sizeof got);
                _exit(written ? 0 : 3);
            }
            close(fds[1]);
            const bool read = ::read(fds[0], &out, sizeof out) == ssize_t(sizeof out);
            close(fds[0]);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            ASSERT_EQ(WEXITSTATUS(status), 0);
            ASSERT_TRUE(read);
        }

        EXPECT_TRUE(out.fileUnchanged);
        if (c.expect == fails) {
            EXPECT_FALSE(out.opened);
            EXPECT_TRUE(out.failedWithMessage);
            continue;
        }
        ASSERT_TRUE(out.opened);
        EXPECT_EQ(out.pages, 1);
        EXPECT_GE(out.objects, kCrowd);
        // The stored capacities are not held: the spare room stays within the load allowance.
        EXPECT_LE(out.capacityBytes, (long long)(fileBytes * CArchive::kLoadFactor + CArchive::kLoadSlack));
        if (out.heapBytes >= 0) {
            EXPECT_LE(out.heapBytes, fileBytes * 32 + (16ll << 20)) << "file of " << fileBytes << " bytes";
            std::printf("%s: file %lld bytes, heap after open %lld bytes, capacities %lld bytes\n", c.name,
                        (long long)fileBytes, out.heapBytes, out.capacityBytes);
        }
    }
}
