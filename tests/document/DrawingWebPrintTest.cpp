// The web-print sections of the drawing objects, compared byte for byte with stored texts (run
// with VELMET_WRITE_GOLDEN=1 to write them again from the output), and the undo records of drawing
// changes, each of which must give back the object exactly.
#include "document/CDrawGroup.h"
#include "document/CDrawLine.h"
#include "document/CDrawPoly.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "framework/file/CMemFile.h"
#include "document/CDtpPage.h"
#include "ViewTestSupport.h"
#include "framework/docview/CCreateContext.h"
#include "framework/docview/CFrameWnd.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "document/CloneCommand.h"
#include "view/MovingCommand.h"
#include "view/MovingHandleCommand.h"
#include "document/NestCommand.h"
#include "view/RotateCommand.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using velmet::test::fixturePath;
using velmet::test::outputDir;

QByteArray WebPrintOf(CGraphObj& obj, int dx, int dy)
{
    CMemFile file;
    obj.WriteWebPrint(&file, dx, dy);
    return file.Detach();
}

CDrawRect* MakeShape()
{
    auto* shape = new CDrawRect(CRect(100, 200, 300, 260), SHAPE_STAR, 16, 12, 0.4f);
    shape->m_nAngle = 45;
    shape->m_dwFlip = 2;
    shape->m_border.pen = LOGPEN{0, {3, 3}, RGB(0, 0, 128)};
    shape->m_fill = FillBlock{3, RGB(255, 255, 255), RGB(200, 30, 30), 235, 1110};
    return shape;
}

CDrawLine* MakeArrowLine()
{
    auto* line = new CDrawLine(CRect(40, 300, 240, 180));
    line->m_nLineType = 4 * 1 + 3;   // dashed, heads at both ends
    line->m_nRoundEnds = 0;
    line->m_border.pen = LOGPEN{0, {4, 4}, RGB(10, 120, 30)};
    return line;
}

CDrawPoly* MakePolygon()
{
    auto* poly = new CDrawPoly;
    poly->m_nKind = CDrawPoly::kindPolygon;
    for (int i = 0; i < 250; ++i) poly->AddPoint(CPoint(i * 3 % 400, (i * 7) % 300 + i / 50), nullptr);
    poly->m_border.pen = LOGPEN{0, {1, 1}, RGB(0, 0, 0)};
    poly->m_fill = FillBlock{0, RGB(250, 180, 60), RGB(0, 0, 0), 0, 1110};
    return poly;
}

CDrawGroup* MakeGroup()
{
    auto* group = new CDrawGroup(CRect(40, 180, 300, 300));
    group->m_members.AddTail(MakeShape());
    group->m_members.AddTail(MakeArrowLine());
    return group;
}

}  // namespace

TEST(DrawingWebPrint, SectionsMatchTheStoredTexts)
{
    struct Case { const char* name; std::function<CGraphObj*()> make; int dx, dy; };
    const Case cases[] = {
        {"shape.txt", [] { return static_cast<CGraphObj*>(MakeShape()); }, 10, -20},
        {"arrow-line.txt", [] { return static_cast<CGraphObj*>(MakeArrowLine()); }, 0, 5},
        {"polygon-250.txt", [] { return static_cast<CGraphObj*>(MakePolygon()); }, 7, 3},
        {"group.txt", [] { return static_cast<CGraphObj*>(MakeGroup()); }, -4, 8},
    };
    const bool writeGolden = qEnvironmentVariableIsSet("VELMET_WRITE_GOLDEN");
    const QString out = outputDir(QStringLiteral("documents/webprint"));
    QDir().mkpath(out);
    for (const Case& c : cases) {
        CDtpDocument doc;
        std::unique_ptr<CGraphObj> obj(c.make());
        obj->m_pDocument = &doc;
        if (auto* group = dynamic_cast<CDrawGroup*>(obj.get())) {
            for (POSITION pos = group->m_members.GetHeadPosition(); pos;)
                static_cast<CGraphObj*>(group->m_members.GetNext(pos))->m_pDocument = &doc;
        }
        const QByteArray bytes = WebPrintOf(*obj, c.dx, c.dy);
        if (auto* group = dynamic_cast<CDrawGroup*>(obj.get())) group->FreeMembers();   // members are freed apart
        QFile copy(out + QLatin1Char('/') + QLatin1String(c.name));
        if (copy.open(QIODevice::WriteOnly)) copy.write(bytes);
        const QString golden = fixturePath(QStringLiteral("documents/webprint/") + QLatin1String(c.name));
        if (writeGolden) {
            QFile g(golden);
            ASSERT_TRUE(g.open(QIODevice::WriteOnly)) << c.name;
            g.write(bytes);
            continue;
        }
        QFile g(golden);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << c.name;
        const QByteArray expected = g.readAll();
        EXPECT_EQ(bytes.toStdString(), expected.toStdString()) << c.name;
        // Every line ends in CR LF and nothing else.
        EXPECT_TRUE(bytes.endsWith("\r\n")) << c.name;
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << c.name;
    }
}

// ---- undo records of drawing changes ---------------------------------------------------------------

namespace {

// What an undo must bring back exactly.
struct Shot {
    CRect position;
    int angle = 0;
    std::vector<CPoint> points;
    bool operator==(const Shot&) const = default;
};

Shot ShotOf(CGraphObj* obj)
{
    Shot s{obj->m_position, obj->m_nAngle, {}};
    if (auto* poly = dynamic_cast<CDrawPoly*>(obj))
        for (int i = 0; i < poly->m_nPoints; ++i) s.points.emplace_back(poly->m_points[i]);
    return s;
}

std::string Describe(const Shot& s)
{
    QString out = QStringLiteral("(%1,%2,%3,%4) angle %5 points")
                      .arg(s.position.left).arg(s.position.top).arg(s.position.right).arg(s.position.bottom)
                      .arg(s.angle);
    for (const CPoint& p : s.points) out += QStringLiteral(" %1,%2").arg(p.x).arg(p.y);
    return out.toStdString();
}

class DrawingUndo : public doctest::PageViewTest {
protected:
    DrawingUndo() : PageViewTest(500, 400) {}
    struct Case {
        const char* name;
        int angle;                                // the object's turn before the change
        std::function<CGraphObj*()> make;
        std::function<void(CGraphObj*)> change;   // submits the record and changes the object
        std::function<bool(CCommand*)> isRecord;  // the record it must leave on top
    };
    // Makes each object on the page, selects it, changes it, undoes the change and redoes it.
    void Check(const std::vector<Case>& cases)
    {
        CCommandProcessor* history = pDoc->GetCommandProcessor();
        for (const Case& c : cases) {
            CGraphObj* obj = c.make();
            pPage->AddObject(obj);
            obj->m_nAngle = c.angle;
            obj->Refresh(pView, FALSE);
            pView->Select(obj, FALSE);
            const Shot before = ShotOf(obj);
            c.change(obj);
            const Shot after = ShotOf(obj);
            EXPECT_FALSE(after == before) << c.name << ": the change did nothing";
            EXPECT_TRUE(c.isRecord(history->GetCurrent())) << c.name;
            ASSERT_TRUE(history->Undo()) << c.name;
            EXPECT_EQ(Describe(ShotOf(obj)), Describe(before)) << c.name;
            ASSERT_TRUE(history->Redo()) << c.name;
            EXPECT_EQ(Describe(ShotOf(obj)), Describe(after)) << c.name << " (redo)";
            pView->Select(nullptr, FALSE);
        }
    }
    // A handle drag as the select tool records it: the handle's point first, the start box kept.
    void DragHandle(CGraphObj* obj, int handle, CPoint to, BOOL keepAspect)
    {
        const CPoint at = obj->GetHandle(handle);
        pDoc->GetCommandProcessor()->Submit(new MovingHandleCommand(obj, handle, at.x, at.y), TRUE);
        obj->m_rectResizeStart = obj->m_position;
        obj->MoveHandleTo(handle, to.x, to.y, pView, keepAspect);
        obj->Refresh(pView, TRUE);
    }
};

CGraphObj* MakeCurve4()
{
    auto* poly = new CDrawPoly;
    poly->m_nKind = CDrawPoly::kindCurve;
    for (CPoint p : {CPoint(0, 0), CPoint(40, 90), CPoint(120, 90), CPoint(160, 0)}) poly->AddPoint(p, nullptr);
    return poly;
}

CGraphObj* MakeQuad()
{
    auto* poly = new CDrawPoly;
    for (CPoint p : {CPoint(10, 10), CPoint(200, 10), CPoint(220, 150), CPoint(10, 120)}) poly->AddPoint(p, nullptr);
    return poly;
}

template <class T>
bool Is(CCommand* c) { return dynamic_cast<T*>(c) != nullptr; }

}  // namespace

// Each change is made the way the select, rotate and anchor commands make it: the record of the
// state before is submitted, the object changed; one undo must give back the object exactly.
TEST_F(DrawingUndo, EveryRecordRestoresTheObjectExactly)
{
    CCommandProcessor* history = pDoc->GetCommandProcessor();
    Check({
        {"handle drag", 0,
         [] { return static_cast<CGraphObj*>(new CDrawRect(CRect(100, 100, 300, 200), SHAPE_HEXAGON, 16, 16, 0.25f)); },
         [&](CGraphObj* obj) { DragHandle(obj, 5, CPoint(340, 260), FALSE); }, Is<MovingHandleCommand>},
        {"resize keeping the aspect", 0,
         [] { return static_cast<CGraphObj*>(new CDrawRect(CRect(50, 60, 250, 160), SHAPE_ELLIPSE, 16, 16, 0.25f)); },
         [&](CGraphObj* obj) {
             const CRect r = obj->m_position;
             history->Submit(new MovingCommand(obj, r.left, r.top, r.right, r.bottom, 1), TRUE);
             obj->m_rectResizeStart = r;
             obj->MoveHandleTo(5, 410, 190, pView, TRUE);
             obj->Refresh(pView, TRUE);
         },
         Is<MovingCommand>},
        {"rotate handle with snap", 0, [] { return static_cast<CGraphObj*>(new CDrawLine(CRect(100, 100, 300, 160))); },
         [&](CGraphObj* obj) {
             obj->RotateHandleTo(2, 190, -40, pView, TRUE);
             const int angle = obj->m_nAngle;
             const CPoint c = obj->m_position.CenterPoint();
             obj->m_nAngle = 0;
             obj->RotateBy(c, angle);
             obj->m_nAngle = 0;
             history->Submit(new RotateCommand(obj, c.x, c.y, angle), TRUE);
         },
         Is<RotateCommand>},
        {"anchor insert on a curve", 0, MakeCurve4,
         [&](CGraphObj* obj) { EXPECT_EQ(static_cast<CDrawPoly*>(obj)->InsertAnchor(CPoint(80, 70), 2, pView), 1); },
         Is<CloneCommand>},
    });
}

// Moving a turned shape's handle back to its rounded point alone would leave the box a unit off
// (99,99 for 100,100); undo and redo must give the box back exactly.
TEST_F(DrawingUndo, HandleDragOfATurnedShapeIsUndoneExactly)
{
    Check({{"handle drag of a turned shape", 30,
            [] { return static_cast<CGraphObj*>(new CDrawRect(CRect(100, 100, 300, 200), SHAPE_HEXAGON, 16, 16, 0.25f)); },
            [&](CGraphObj* obj) { DragHandle(obj, 5, CPoint(340, 260), FALSE); }, Is<MovingHandleCommand>}});
}

// Undoing an anchor deletion gives back the points and the box that they span.
TEST_F(DrawingUndo, AnchorDeleteIsUndoneWithItsBox)
{
    Check({{"anchor delete on a polygon", 0, MakeQuad,
            [&](CGraphObj* obj) { EXPECT_EQ(static_cast<CDrawPoly*>(obj)->DeleteAnchor(2, pView), 1); },
            Is<CloneCommand>}});
}
