// The rotate and curve tools in the real program on an X server of its own, reached from the
// menus: 物件 > 旋轉 and a drag of the selected rectangle's corner handle turn it by 30
// degrees; 加入 > 曲線, clicks and a double click draw a curve. Each is one undo step: the saved
// document shows the change, and after one Ctrl+Z it is gone. Screenshots go to
// build/test-output/editing-tools/.
#include "document/CDrawPoly.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "support/BlankPage.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

constexpr QRgb kOrange = 0xFF8000;

bool SavePosterWithBox(const QString& path)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = CDtpDocument::kindPoster;
    doc.m_nPageWidth = 827;
    doc.m_nPageHeight = 1169;
    auto* page = velmet::test::AddBlankPage(doc, 827, 1169);
    const CRect rc(250, 300, 577, 600);
    auto* pShape = new CDrawRect(rc);
    pShape->m_fill = FillBlock{0, RGB(0xFF, 0x80, 0x00), 0, 0, 1110};
    pShape->m_ptCenter = rc.CenterPoint();
    page->AddObject(pShape);
    return doc.OnSaveDocument(CString(path));
}

class EditingToolsDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("editing-tools")); }

    // The poster with its box saved at file and opened in the program; the main window once the
    // box shows (its place on the screen in *pBox).
    std::optional<QString> OpenPosterWithBox(const QString& file, QRect* pBox)
    {
        if (!SavePosterWithBox(file))
            return std::nullopt;
        const std::optional<QString> main = StartOn(file);
        if (!main)
            return std::nullopt;
        RestPointer();
        QImage shot;
        if (!WaitFor([&] {
                shot = SettledShot(QStringLiteral("1-box"));
                return ColourBox(shot, kOrange, kScreen).width() > 40;
            }))
            return std::nullopt;
        *pBox = ColourBox(shot, kOrange, kScreen);
        return main;
    }

    // Ctrl+S on window main and the file rewritten.
    bool SaveInPlace(const QString& main, const QString& file)
    {
        const QDateTime before = QFileInfo(file).lastModified();
        QThread::msleep(20);
        Key(main, "ctrl+s");
        return WaitFor([&] {
            const QFileInfo info(file);
            return info.size() > 0 && info.lastModified() != before;
        });
    }

    // The objects of the saved file's page.
    std::vector<CGraphObj*> Objects(CDtpDocument& doc, const QString& file)
    {
        std::vector<CGraphObj*> objs;
        CDtpPage* page = ReadOnePage(doc, file);
        if (!page)
            return objs;
        for (POSITION pos = page->m_objects.GetHeadPosition(); pos;)
            if (auto* p = dynamic_cast<CGraphObj*>(static_cast<CObject*>(page->m_objects.GetNext(pos))))
                objs.push_back(p);
        return objs;
    }

    const QRect kScreen{0, 0, 1280, 1024};
};

} // namespace

TEST_F(EditingToolsDesktop, TheRotateToolTurnsARectangleByItsCornerAsOneUndoStep)
{
    const QString file = m_root.filePath(QStringLiteral("rotate.kvsx"));
    QRect box;
    const std::optional<QString> main = OpenPosterWithBox(file, &box);
    ASSERT_TRUE(main) << "the program did not show the poster";
    QImage shot;

    // Select the box, then 物件 > 旋轉: the second item marked R after 向右旋轉90度.
    MoveTo(box.center());
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    Settle();
    Key(*main, "alt+o");
    Settle();
    SendKeys(QStringLiteral("r"));
    Settle();
    SendKeys(QStringLiteral("r"));
    Settle();
    Shot(QStringLiteral("2-object-menu"));
    SendKeys(QStringLiteral("Return"));
    Settle();

    // The top-right corner handle dragged 30 degrees about the box's centre.
    const QPointF centre = QRectF(box).center();
    const QPointF corner(box.right(), box.top());
    const double a = 30.0 * M_PI / 180.0;
    const QPointF v = corner - centre;
    const QPointF turned(centre.x() + v.x() * std::cos(a) - v.y() * std::sin(a),
                         centre.y() + v.x() * std::sin(a) + v.y() * std::cos(a));
    Drag(corner.toPoint(), turned.toPoint());
    RestPointer();
    shot = SettledShot(QStringLiteral("3-turned"));
    Keep(shot, QStringLiteral("rotate-tool"));
    const QRect turnedBox = ColourBox(shot, kOrange, kScreen);
    EXPECT_GT(turnedBox.height(), box.height() + 10) << "the box does not show turned";

    ASSERT_TRUE(SaveInPlace(*main, file));
    {
        CDtpDocument doc;
        const std::vector<CGraphObj*> objs = Objects(doc, file);
        ASSERT_EQ(objs.size(), 1u);
        const int angle = ((objs[0]->m_nAngle % 360) + 360) % 360;
        EXPECT_TRUE(std::abs(angle - 30) <= 1 || std::abs(angle - 330) <= 1) << "angle " << angle;
    }
    // One Ctrl+Z puts it back straight.
    Key(*main, "ctrl+z");
    Settle();
    ASSERT_TRUE(SaveInPlace(*main, file));
    CDtpDocument doc;
    const std::vector<CGraphObj*> objs = Objects(doc, file);
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_EQ(objs[0]->m_nAngle % 360, 0);
}

TEST_F(EditingToolsDesktop, TheCurveToolDrawsACurveClickByClickAsOneUndoStep)
{
    const QString file = m_root.filePath(QStringLiteral("curve.kvsx"));
    QRect box;
    const std::optional<QString> main = OpenPosterWithBox(file, &box);
    ASSERT_TRUE(main) << "the program did not show the poster";

    // 加入 > 曲線: the third item marked C (after 標題 and 十字形).
    Key(*main, "alt+i");
    Settle();
    for (int i = 0; i < 3; ++i) {
        SendKeys(QStringLiteral("c"));
        Settle();
    }
    Shot(QStringLiteral("2-insert-menu"));
    SendKeys(QStringLiteral("Return"));
    Settle();

    // Seven clicks in a wave above the box, the last a double click.
    const int y = std::max(box.top() - 120, 80);
    for (int i = 0; i < 7; ++i) {
        MoveTo(QPoint(box.left() + i * box.width() / 6, y + ((i % 2) ? -50 : 50)));
        QThread::msleep(150);
        if (i < 6)
            Xdo({QStringLiteral("click"), QStringLiteral("1")});
        else
            Xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                 QStringLiteral("80"), QStringLiteral("1")});
        QThread::msleep(250);
    }
    RestPointer();
    const QImage drawn = SettledShot(QStringLiteral("3-curve"));
    Keep(drawn, QStringLiteral("curve-tool"));
    EXPECT_GT(DarkPixels(drawn, QRect(box.left() - 10, y - 70, box.width() + 20, 140)), 50) << "no curve shows";

    ASSERT_TRUE(SaveInPlace(*main, file));
    {
        CDtpDocument doc;
        const std::vector<CGraphObj*> objs = Objects(doc, file);
        ASSERT_EQ(objs.size(), 2u);
        auto* curve = dynamic_cast<CDrawPoly*>(objs[1]);
        ASSERT_NE(curve, nullptr) << "the new object is not a curve";
        EXPECT_GE(curve->m_nPoints, 4);
        EXPECT_EQ((curve->m_nPoints - 1) % 3, 0) << "a curve keeps 3n + 1 points";
    }
    Key(*main, "ctrl+z");
    Settle();
    ASSERT_TRUE(SaveInPlace(*main, file));
    CDtpDocument doc;
    EXPECT_EQ(Objects(doc, file).size(), 1u) << "one Ctrl+Z takes the whole curve away";
}
