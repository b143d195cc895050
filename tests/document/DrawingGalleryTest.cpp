// Galleries of the drawing objects rendered through the view's page mapping at 100% and 200%:
// every shape kind, every line type, the three poly kinds and a nested group, each turned 0 and 30
// degrees, in normal and colouring-book mode. Each picture is compared with a stored golden one
// (VELMET_WRITE_GOLDEN=1 writes the goldens from the current output).
#include "document/CDrawGroup.h"
#include "document/CDrawLine.h"
#include "document/CDrawPoly.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/Geometry.h"
#include "framework/dc/CDC.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPoint>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using velmet::test::fixturePath;
using velmet::test::outputDir;

// One block of a gallery, in page units (1/100 inch). A gallery is 2 x 2 blocks: the columns are
// angle 0 and 30, the rows normal and colouring-book mode.
constexpr int kBlockW = 480;
constexpr int kBlockH = 240;
constexpr int kMargin = 10;

// Draws one block with its top left at origin (page units).
using BlockPainter = std::function<void(CDC* pDC, CPoint origin, CDtpDocument* pDoc, int angle)>;

void SetDocument(CDtpObj* pObj, CDtpDocument* pDoc)
{
    pObj->m_pDocument = pDoc;
    if (auto* pGroup = dynamic_cast<CDrawGroup*>(pObj))
        for (POSITION pos = pGroup->m_members.GetHeadPosition(); pos;)
            SetDocument(static_cast<CDtpObj*>(pGroup->m_members.GetNext(pos)), pDoc);
}

// Renders the four blocks with the view's mapping: 100 page units are dpi * zoom pixels.
QImage RenderGallery(const BlockPainter& paint, float zoom)
{
    CDtpDocument normal, coloring;
    coloring.m_bColoringMode = TRUE;
    QImage probe(1, 1, QImage::Format_RGB32);
    int dpi = 96;
    {
        CDC dc(&probe);
        dpi = dc.GetDeviceCaps(LOGPIXELSX);
    }
    const int vp = std::max(1, int(float(dpi) * zoom));
    const int pageW = 2 * kBlockW + 3 * kMargin, pageH = 2 * kBlockH + 3 * kMargin;
    QImage img(pageW * vp / 100, pageH * vp / 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        CDC dc(&img);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(100, 100);
        dc.SetViewportExt(vp, vp);
        for (int block = 0; block < 4; ++block) {
            const CPoint origin(kMargin + (block % 2) * (kBlockW + kMargin), kMargin + (block / 2) * (kBlockH + kMargin));
            paint(&dc, origin, (block / 2) ? &coloring : &normal, (block % 2) ? 30 : 0);
        }
    }
    return img;
}

// The part of the picture a block covers, in pixels.
QRect BlockPixels(const QImage& img, int block)
{
    const int pageW = 2 * kBlockW + 3 * kMargin;
    const double s = double(img.width()) / pageW;
    const int x = kMargin + (block % 2) * (kBlockW + kMargin), y = kMargin + (block / 2) * (kBlockH + kMargin);
    return QRect(int(x * s), int(y * s), int(kBlockW * s), int(kBlockH * s));
}

// Pixels of the block that are not grey (r, g, b not equal).
int ColouredPixels(const QImage& img, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) ++n;
        }
    return n;
}

const FillBlock kFills[] = {
    {3, RGB(255, 255, 255), RGB(200, 30, 30), 243, 1110},   // solid pattern
    {100, RGB(255, 255, 200), RGB(30, 90, 200), 50, 1110},  // gradients
    {101, RGB(255, 255, 255), RGB(20, 160, 60), 30, 1110},
    {102, RGB(255, 240, 120), RGB(200, 40, 160), 60, 1110},
    {2, RGB(255, 255, 255), RGB(0, 0, 160), 4, 1110},       // hatch
    {0, RGB(250, 180, 60), RGB(0, 0, 0), 0, 1110},          // plain colour
};

void PaintShapes(CDC* pDC, CPoint o, CDtpDocument* pDoc, int angle)
{
    constexpr int kCell = 80;
    for (UINT kind = 0; kind < 18; ++kind) {
        const int x = o.x + int(kind % 6) * kCell, y = o.y + int(kind / 6) * kCell;
        CDrawRect shape(CRect(x + 12, y + 18, x + kCell - 12, y + kCell - 18), kind, 16, 16,
                        kind == SHAPE_FOURPOINTSTAR ? 0.41875f : 0.25f);
        shape.m_pDocument = pDoc;
        shape.m_nAngle = angle;
        shape.m_border.pen = LOGPEN{PS_SOLID, {2, 2}, RGB(60, 60, 60)};
        shape.m_fill = kFills[kind % 6];
        shape.Draw(pDC, nullptr, 0);
    }
}

// Types 0-15: four dash styles, each with no head, a start head, an end head and both; 16-19 wavy.
void PaintLines(CDC* pDC, CPoint o, CDtpDocument* pDoc, int angle)
{
    constexpr COLORREF kColours[] = {RGB(20, 40, 160), RGB(160, 30, 30), RGB(20, 130, 60), RGB(120, 60, 150)};
    for (int t = 0; t < 20; ++t) {
        const int x = o.x + (t / 10) * (kBlockW / 2), y = o.y + 30 + (t % 10) * 20;
        CDrawLine line(CRect(x + 70, y, x + 170, y + ((t % 3) - 1) * 6));
        line.m_nLineType = t;
        line.m_nRoundEnds = t % 2;
        line.m_border.pen = LOGPEN{PS_SOLID, {2 + t % 3, 2 + t % 3}, kColours[t % 4]};
        line.m_pDocument = pDoc;
        if (angle) line.RotateBy(CPoint(x + 120, y), angle);
        line.Draw(pDC, nullptr, 0);
    }
}

std::unique_ptr<CDrawPoly> MakePoly(int kind, const std::vector<CPoint>& pts, CPoint o)
{
    auto poly = std::make_unique<CDrawPoly>();
    poly->m_nKind = kind;
    for (CPoint p : pts) poly->AddPoint(CPoint(o.x + p.x, o.y + p.y), nullptr);
    return poly;
}

void PaintPolys(CDC* pDC, CPoint o, CDtpDocument* pDoc, int angle)
{
    struct Item { int kind; std::vector<CPoint> pts; FillBlock fill; COLORREF pen; };
    const Item items[] = {
        {CDrawPoly::kindPolygon, {{20, 200}, {45, 40}, {90, 110}, {130, 30}, {150, 210}, {80, 160}}, kFills[5],
         RGB(120, 20, 20)},
        {CDrawPoly::kindPolyline, {{180, 200}, {205, 40}, {250, 110}, {290, 30}, {310, 210}, {240, 160}}, kFills[0],
         RGB(20, 40, 160)},
        {CDrawPoly::kindCurve, {{340, 200}, {330, 30}, {420, 30}, {420, 120}, {420, 220}, {470, 200}, {460, 60}},
         kFills[4], RGB(20, 120, 40)},
    };
    for (const Item& it : items) {
        auto poly = MakePoly(it.kind, it.pts, o);
        poly->m_fill = it.fill;
        poly->m_border.pen = LOGPEN{PS_SOLID, {3, 3}, it.pen};
        poly->m_pDocument = pDoc;
        if (angle) poly->RotateBy(RectCenter(poly->m_position), angle);
        poly->Draw(pDC, nullptr, 0);
    }
}

struct GroupDeleter {
    void operator()(CDrawGroup* p) const
    {
        p->FreeMembers();
        delete p;
    }
};
using GroupPtr = std::unique_ptr<CDrawGroup, GroupDeleter>;

CDrawRect* Shape(const CRect& r, UINT kind, const FillBlock& fill, COLORREF pen)
{
    auto* p = new CDrawRect(r, kind, 16, 16, 0.25f);
    p->m_ptCenter = RectCenter(r);   // as an object read from a document has it
    p->m_fill = fill;
    p->m_border.pen = LOGPEN{PS_SOLID, {3, 3}, pen};
    return p;
}

// A group of a box, a disc and an inner group (a star, a line with heads and a triangle polygon),
// laid out on a 480 x 240 grid and drawn at half that size in the middle of the block.
GroupPtr MakeNestedGroup(CPoint o)
{
    auto at = [o](int x, int y) { return CPoint(o.x + 125 + x / 2, o.y + 60 + y / 2); };
    auto box = [&at](int l, int t, int r, int b) { return CRect(at(l, t), at(r, b)); };

    const CRect innerBox = box(220, 30, 460, 210);
    GroupPtr inner(new CDrawGroup(innerBox));
    inner->m_ptCenter = RectCenter(innerBox);
    inner->m_members.AddTail(Shape(box(230, 30, 350, 150), SHAPE_STAR, kFills[3], RGB(80, 0, 80)));
    auto* pLine = new CDrawLine(box(230, 200, 450, 170));
    pLine->m_nLineType = 3;
    pLine->m_border.pen = LOGPEN{PS_SOLID, {3, 3}, RGB(160, 30, 30)};
    inner->m_members.AddTail(pLine);
    auto tri = MakePoly(CDrawPoly::kindPolygon, {at(370, 40), at(460, 150), at(360, 150)}, CPoint(0, 0));
    tri->m_fill = kFills[2];
    tri->m_border.pen = LOGPEN{PS_SOLID, {2, 2}, RGB(0, 0, 0)};
    inner->m_members.AddTail(tri.release());

    const CRect outerBox = box(10, 20, 460, 220);
    GroupPtr outer(new CDrawGroup(outerBox));
    outer->m_ptCenter = RectCenter(outerBox);
    outer->m_members.AddTail(Shape(box(10, 20, 200, 120), SHAPE_RECTANGLE, kFills[0], RGB(0, 0, 0)));
    outer->m_members.AddTail(Shape(box(40, 110, 190, 220), SHAPE_ELLIPSE, kFills[1], RGB(30, 30, 120)));
    outer->m_members.AddTail(inner.release());
    return outer;
}

void PaintGroup(CDC* pDC, CPoint o, CDtpDocument* pDoc, int angle)
{
    GroupPtr group = MakeNestedGroup(o);
    SetDocument(group.get(), pDoc);
    if (angle) group->RotateBy(group->m_ptCenter, angle);
    group->Draw(pDC, nullptr, 0);
}

struct Gallery { const char* name; BlockPainter paint; };

const Gallery kGalleries[] = {
    {"gallery-shapes", PaintShapes},
    {"gallery-lines", PaintLines},
    {"gallery-polys", PaintPolys},
    {"gallery-group", PaintGroup},
};

}  // namespace

TEST(DrawingGallery, MatchesGoldenAtBothZooms)
{
    for (const Gallery& g : kGalleries) {
        for (int percent : {100, 200}) {
            SCOPED_TRACE(testing::Message() << g.name << " at " << percent << "%");
            const QImage img = RenderGallery(g.paint, float(percent) / 100.0f);
            const QString name = QString::fromLatin1(g.name) + QStringLiteral("-%1").arg(percent);
            EXPECT_TRUE(velmet::test::golden::MatchesGolden(img, QStringLiteral("documents"), name));

            // Every block has ink; the turned blocks differ from the upright ones; the
            // colouring-book blocks hold only greys.
            QImage blocks[4];
            for (int b = 0; b < 4; ++b) {
                blocks[b] = img.copy(BlockPixels(img, b));
                EXPECT_GT(blocks[b].size().width(), 0);
                int ink = 0;
                for (int y = 0; y < blocks[b].height(); ++y)
                    for (int x = 0; x < blocks[b].width(); ++x) ink += blocks[b].pixel(x, y) != qRgb(255, 255, 255);
                EXPECT_GT(ink, blocks[b].width() * blocks[b].height() / 50) << "block " << b;
            }
            EXPECT_NE(blocks[0], blocks[1]);
            EXPECT_NE(blocks[2], blocks[3]);
            EXPECT_GT(ColouredPixels(img, BlockPixels(img, 0)), 0);
            EXPECT_EQ(ColouredPixels(img, BlockPixels(img, 2)), 0);
            EXPECT_EQ(ColouredPixels(img, BlockPixels(img, 3)), 0);
        }
    }
}
