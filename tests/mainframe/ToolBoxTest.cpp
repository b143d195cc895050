// The two floating tool boxes: their pictures, buttons, commands, check states, tips and the
// band painted round checked buttons.
#include "ToolBoxTestSupport.h"

#include "framework/frame/BarConst.h"
#include "framework/frame/MiniFrameCaption.h"
#include "framework/listctrl/CImageList.h"
#include "resources/ToolBoxResources.h"
#include "document/CDtpPage.h"
#include "view/CDtpTool.h"

#include <QColor>
#include <QDockWidget>
#include <QFontMetrics>
#include <QToolButton>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QStyle>
#include <QWidget>

namespace tbtest {
// The macro defines the class's runtime data and CreateObject outside the class, so it stands once
// in the program and inside the class's own namespace. The status bar tests use the same
// RecordingFrame and must not repeat it.
IMPLEMENT_DYNCREATE(RecordingFrame, CMainFrame)
}

namespace win = velmet::test::win;
using tbtest::RecordingFrame;

namespace {

// Tests in this fixture first show what they need, then call Update so that the button states come
// from the handlers, and then read styles, rectangles or pixels. A state set by hand must come
// after the last Update, which works the states out again.
class CDtpToolBoxTest : public tbtest::ToolBoxFrameTest {
protected:
    // One tool box with its expected layout. The ids point into a static table of CDtpToolBox in
    // button order, and rows is count divided by the two columns.
    struct Box {
        CDtpToolBox* box;
        const UINT* ids;
        int count;
        int rows;
    };
    // The tool box is always index 0 and the shape box index 1; the tables of bitmaps, captions,
    // tips and file names in the tests below rely on this order. The vector is built anew on each
    // call, so a single entry is copied out of it before the temporary goes away.
    std::vector<Box> Boxes()
    {
        return {{&m_frame->GetToolBox(), CDtpToolBox::kToolButtons, 14, 7},
                {&m_frame->GetShapeToolBox(), CDtpToolBox::kShapeButtons, 18, 9}};
    }
    // Shows both bars at once, since the last argument FALSE asks for no delay, then the frame
    // around them. The closing Update gives the buttons their enabled and checked states before a
    // test looks at them.
    void ShowBoxes()
    {
        m_frame->ShowControlBar(&m_frame->GetToolBox(), TRUE, FALSE);
        m_frame->ShowControlBar(&m_frame->GetShapeToolBox(), TRUE, FALSE);
        ShowFrame();
        Update();
    }
    // The idle update of both boxes.
    void Update()
    {
        // TRUE asks that buttons without a command handler be disabled, as a frame's idle
        // processing does.
        m_frame->GetToolBox().OnUpdateCmdUI(m_frame, TRUE);
        m_frame->GetShapeToolBox().OnUpdateCmdUI(m_frame, TRUE);
        win::settle();
    }
    // The rectangle serves both for mouse positions in the box and for pixel positions in a
    // picture grabbed from it.
    static CRect ItemRect(CDtpToolBox* box, int i)
    {
        CRect rc;
        box->GetItemRect(i, &rc);
        return rc;
    }
};

// The alpha byte is masked off so that only the colour is compared. Expected values built with
// qRgb carry alpha 255 and need the same mask, or they never match.
QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

} // namespace

TEST(ToolBoxBitmap, SixStripsOfOnePictureAButtonInThreeLooks)
{
    enum Look { normal, disabled, hot };
    struct Case {
        UINT id;
        int pictures;
        Look look;
    };
    // For each box the normal, disabled and hot strip, in that order. The picture count must equal
    // the box's button count, since a button's index picks its picture.
    const Case cases[] = {{153, 14, normal}, {267, 14, disabled}, {409, 14, hot},
                          {133, 18, normal}, {268, 18, disabled}, {410, 18, hot}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QImage strip = ToolBoxBitmap(c.id);
        // A strip is one row of pictures 30 pixels square: 14 pictures make 420 by 30 pixels, 18
        // make 540 by 30.
        ASSERT_EQ(strip.size(), QSize(30 * c.pictures, 30));
        EXPECT_EQ(strip, ToolBoxBitmap(c.id)); // the same pixels every time
        // The hot strip has a tinted ground, the other two a white one. Pixels that differ from
        // this ground count as drawn below.
        const QRgb back = c.look == hot ? qRgb(226, 238, 255) : qRgb(255, 255, 255);
        std::vector<QImage> pictures;
        for (int i = 0; i < c.pictures; ++i) {
            const QImage pic = strip.copy(i * 30, 0, 30, 30);
            EXPECT_EQ(pic.pixel(0, 0), back) << i;
            int drawn = 0;
            bool grey = true;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x) {
                    const QRgb p = pic.pixel(x, y);
                    drawn += p != back;
                    // Stays true only while red, green and blue are equal in every pixel so far.
                    // The hot ground (226, 238, 255) already breaks this, whereas a normal picture
                    // needs at least one coloured pixel of its own to do so.
                    grey = grey && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
                }
            // At least 41 of the picture's 900 pixels must differ from the ground.
            EXPECT_GT(drawn, 40) << "picture " << i << " is nearly empty";
            EXPECT_EQ(grey, c.look == disabled) << i;
            // Compares the picture with the ones before it, so each pair in a strip is checked
            // once: 91 pairs for 14 pictures. A picture copied to a second button by mistake fails
            // here.
            for (size_t k = 0; k < pictures.size(); ++k)
                EXPECT_NE(pic, pictures[k]) << "pictures " << k << " and " << i << " are the same";
            pictures.push_back(pic);
        }
    }
    // Ids beside the known ones, and 0, must give a null image and not a neighbour's strip.
    for (UINT id : {0u, 132u, 154u, 266u, 269u, 411u})
        EXPECT_TRUE(ToolBoxBitmap(id).isNull()) << id;
    // A look at them.
    for (UINT id : {153u, 267u, 409u, 133u, 268u, 410u})
        ToolBoxBitmap(id).scaled(ToolBoxBitmap(id).size() * 2).save(velmet::test::outputDir(QStringLiteral("mainframe")) +
                                                                   QStringLiteral("/toolbox-strip-%1.png").arg(id));
}

TEST_F(CDtpToolBoxTest, EachBoxDrawsFromItsThreeImageLists)
{
    // The rows follow the order of Boxes(), the columns the order of the lists array: normal,
    // disabled, hot.
    const UINT bitmaps[2][3] = {{153, 267, 409}, {133, 268, 410}};
    for (int b = 0; b < 2; ++b) {
        const Box box = Boxes()[size_t(b)];
        const CImageList* lists[3] = {box.box->GetImageList(), nullptr, nullptr};
        // The disabled and hot lists are read back by setting them again.
        lists[1] = box.box->SetDisabledImageList(nullptr);
        // Setting a list returns the previous one, so the call above left the box without its
        // disabled list. It is put back at once; the const_cast only undoes the const of the
        // array.
        box.box->SetDisabledImageList(const_cast<CImageList*>(lists[1]));
        lists[2] = box.box->SetHotImageList(nullptr);
        box.box->SetHotImageList(const_cast<CImageList*>(lists[2]));
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(bitmaps[b][k]);
            ASSERT_NE(lists[k], nullptr);
            EXPECT_EQ(lists[k]->GetImageSize(), CSize(30, 30));
            ASSERT_EQ(lists[k]->GetImageCount(), box.count);
            const QImage strip = ToolBoxBitmap(bitmaps[b][k]);
            // Both sides are converted to one format because QImage also compares formats, and the
            // image list may keep its pictures in another one than the strip.
            for (int i = 0; i < box.count; ++i)
                EXPECT_EQ(lists[k]->GetImage(i).convertToFormat(QImage::Format_RGB32),
                          strip.copy(i * 30, 0, 30, 30).convertToFormat(QImage::Format_RGB32))
                    << i;
        }
        EXPECT_EQ(box.box->GetImageSize(), CSize(30, 30));
        // A button is 7 pixels wider and 6 taller than its 30 by 30 picture. The layout and pixel
        // tests below count with this size.
        EXPECT_EQ(box.box->GetButtonSize(), CSize(37, 36));
        EXPECT_EQ(box.box->m_crBackground, COLORREF(0xFFFFFF));
    }
    EXPECT_NE(m_frame->GetToolBox().GetImageList(), m_frame->GetShapeToolBox().GetImageList());
}

// The first part looks at styles and positions while the boxes are still hidden, so it must run
// before ShowBoxes. The button grid is measured once they are shown.
TEST_F(CDtpToolBoxTest, BoxesFloatHiddenInTwoColumnsUntilShown)
{
    for (const Box& b : Boxes()) {
        EXPECT_FALSE(b.box->IsVisible());
        EXPECT_TRUE(b.box->IsFloating());
        // These bits must be set; the mask lets further style bits pass.
        const DWORD want = CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED | CBRS_GRIPPER;
        EXPECT_EQ(b.box->GetBarStyle() & want, want);
        // Here the masked value must match exactly: a box that could also dock at the top or
        // bottom would fail.
        EXPECT_EQ(b.box->m_dwDockStyle & CBRS_ALIGN_ANY, DWORD(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT));
        EXPECT_EQ(b.box->GetToolBarStyle() & TBSTYLE_FLAT, DWORD(TBSTYLE_FLAT));
    }
    // The tool box floats at the left in a column, the shape box at the screen's right edge
    // less 80 pixels, or further left where it would cover the vertical scroll bar there, both
    // at the same height.
    CDtpToolBox& tools = m_frame->GetToolBox();
    CDtpToolBox& shapes = m_frame->GetShapeToolBox();
    EXPECT_EQ(tools.GetBarStyle() & CBRS_ALIGN_ANY, DWORD(CBRS_ALIGN_LEFT));
    EXPECT_EQ(shapes.GetBarStyle() & CBRS_ALIGN_ANY, DWORD(CBRS_ALIGN_RIGHT));
    ASSERT_NE(tools.GetHostWidget(), nullptr);
    ASSERT_NE(shapes.GetHostWidget(), nullptr);
    EXPECT_EQ(tools.GetHostWidget()->pos().x(), 8);
    {
        QWidget* box = shapes.GetHostWidget();
        const int screen = QGuiApplication::primaryScreen()->geometry().width();
        // The box must end left of the scroll bar's width plus 8 pixels. On a screen 1920 wide
        // with a bar of 16 the limit is 1896; a window 82 wide at 1840 would end at 1922, so it
        // has to stand at 1814 or less.
        const int clear = screen - box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 8;
        EXPECT_LE(box->pos().x(), screen - 80);
        EXPECT_LE(box->window()->x() + box->window()->width(), clear);
        // However far it moves to clear the scroll bar, the box stays in the right half of the
        // screen.
        EXPECT_GT(box->pos().x(), screen / 2);
    }
    EXPECT_EQ(tools.GetHostWidget()->pos().y(), shapes.GetHostWidget()->pos().y());
    EXPECT_GT(tools.GetHostWidget()->pos().y(), 58);
    ShowBoxes();
    for (const Box& b : Boxes()) {
        ASSERT_TRUE(b.box->IsVisible());
        const CRect first = ItemRect(b.box, 0);
        for (int i = 0; i < b.count; ++i) {
            const CRect rc = ItemRect(b.box, i);
            // Buttons run left to right, then down: button 5 is in column 1 and row 2, so 37
            // pixels right of the first and 72 below it. Measuring from the first button leaves
            // the bar's own border out of the sum.
            EXPECT_EQ(rc.left, first.left + (i % 2) * 37) << i;
            EXPECT_EQ(rc.top, first.top + (i / 2) * 36) << i;
            EXPECT_EQ(rc.Size(), CSize(37, 36)) << i;
        }
        // The full height is 7 rows or 252 pixels for the tool box, 9 rows or 324 for the shape
        // box.
        EXPECT_EQ(ItemRect(b.box, b.count - 1).bottom - first.top, b.rows * 36);
    }
}

// Each floating box carries its whole caption ("工具盒", "圖形工具") above its two columns, and
// the caption does not make the small window wider than the buttons need.
TEST_F(CDtpToolBoxTest, EachFloatingBoxShowsItsWholeCaption)
{
    ShowBoxes();
    const QString captions[2] = {QStringLiteral("工具盒"), QStringLiteral("圖形工具")};
    // The text is measured in the font the caption itself uses, otherwise the fit below would say
    // nothing about the real window.
    const QFontMetrics fm(MiniFrameCaption::CaptionFont());
    for (int b = 0; b < 2; ++b) {
        SCOPED_TRACE(b);
        CDtpToolBox* box = Boxes()[size_t(b)].box;
        auto* dock = qobject_cast<QDockWidget*>(box->GetHostWidget());
        ASSERT_NE(dock, nullptr);
        ASSERT_TRUE(dock->isFloating());
        auto* caption = dynamic_cast<MiniFrameCaption*>(dock->titleBarWidget());
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->Caption(), captions[b]);
        EXPECT_TRUE(caption->isVisible());
        // The text and the close button beside it fit the caption's width.
        const QToolButton* close = caption->CloseButton();
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isVisible());
        // The text begins at the margin, so margin plus text width must not pass the close
        // button's left edge.
        EXPECT_LE(MiniFrameCaption::kMargin + fm.horizontalAdvance(captions[b]), close->x());
        // QRect's right() is the last column inside the rectangle, hence the comparison with width
        // minus 1.
        EXPECT_LE(close->geometry().right(), caption->width() - 1);
        // Two columns of 37 pixels and the small window's frame, no more.
        EXPECT_LE(dock->width(), 2 * 37 + 8);
        win::grabPng(box, QStringLiteral("mainframe"), QStringLiteral("toolbox-caption-%1").arg(b));
        const QString path = velmet::test::outputDir(QStringLiteral("mainframe")) +
                             QStringLiteral("/toolbox-floating-%1.png").arg(b);
        // This picture has the caption in it. It is for looking at, and the result of saving is
        // not tested.
        dock->grab().save(path);
    }
    // Its close button hides the box, as the View menu does.
    CDtpToolBox& shapes = m_frame->GetShapeToolBox();
    auto* dock = qobject_cast<QDockWidget*>(shapes.GetHostWidget());
    auto* caption = dynamic_cast<MiniFrameCaption*>(dock->titleBarWidget());
    ASSERT_NE(caption, nullptr);
    caption->CloseButton()->click();
    win::settle();
    EXPECT_FALSE(shapes.IsVisible());
}

// Clicks go through the mouse, so the test covers the whole way from a button's rectangle to the
// command the frame records.
TEST_F(CDtpToolBoxTest, EveryButtonSendsItsCommandWhenClicked)
{
    ShowBoxes();
    for (const Box& b : Boxes()) {
        // Button 3 of the tool box hides the shape box: show it again before its turn.
        m_frame->ShowControlBar(&m_frame->GetShapeToolBox(), TRUE, FALSE);
        Update();
        for (int i = 0; i < b.count; ++i) {
            SCOPED_TRACE(b.ids[i]);
            // A button its handler disables (page controls without a page, say) sends nothing.
            const bool enabled = (b.box->GetButtonStyle(i) & TBBS_DISABLED) == 0;
            // The record grows with each command, so it is emptied before the click to make the
            // count of one below belong to this button.
            RecordingFrame::commands.clear();
            win::click(b.box, Centre(ItemRect(b.box, i)));
            if (!enabled) {
                EXPECT_TRUE(RecordingFrame::commands.empty());
                // Only the disabled bit is removed and the rest of the style kept; the same click
                // must now send the command. So each button is shown to send its id, whatever
                // state its handler gave it.
                b.box->SetButtonStyle(i, b.box->GetButtonStyle(i) & ~TBBS_DISABLED);
                win::click(b.box, Centre(ItemRect(b.box, i)));
            }
            ASSERT_EQ(RecordingFrame::commands.size(), 1u);
            EXPECT_EQ(RecordingFrame::commands[0], b.ids[i]);
        }
    }
    // A press on one button and a release on another sends nothing.
    CDtpToolBox& box = m_frame->GetToolBox();
    RecordingFrame::commands.clear();
    win::press(&box, Centre(ItemRect(&box, 0)));
    win::release(&box, Centre(ItemRect(&box, 1)));
    EXPECT_TRUE(RecordingFrame::commands.empty());
}

// The shape box starts hidden here, unlike after ShowBoxes, which is why the expected sequence
// begins with shown.
TEST_F(CDtpToolBoxTest, ShapeBoxButtonShowsAndHidesTheShapeBox)
{
    CDtpToolBox& tools = m_frame->GetToolBox();
    CDtpToolBox& shapes = m_frame->GetShapeToolBox();
    m_frame->ShowControlBar(&tools, TRUE, FALSE);
    ShowFrame();
    Update();
    // Pins the position that the clicks below use.
    ASSERT_EQ(tools.GetItemID(3), 32775u);
    for (bool shown : {true, false, true}) {
        win::click(&tools, Centre(ItemRect(&tools, 3)));
        EXPECT_EQ(bool(shapes.IsVisible()), shown);
        // The click changes the box's visibility, but the button's check mark follows only with
        // the next update.
        Update();
        EXPECT_EQ((tools.GetButtonStyle(3) & TBBS_CHECKED) != 0, shown);
    }
    // The View menu's command shows and hides the tool box itself.
    m_frame->SendMessage(WM_COMMAND, 32791, 0);
    EXPECT_FALSE(tools.IsVisible());
}

TEST_F(CDtpToolBoxTest, CheckedStatesFollowTheUpdateHandlers)
{
    // The shape and tool buttons are enabled, and their check marks asked for, only while the
    // view shows a page.
    auto* pPage = new CDtpPage(m_doc->m_nPageWidth, m_doc->m_nPageHeight, 0, 0, FALSE);
    pPage->m_pDocument = m_doc;
    m_doc->m_pages.AddTail(pPage);
    ShowBoxes();
    // The empty round after two filled ones proves that marks are also taken away. A round may
    // name at most one of 32853, 32849 and 32914, because only one tool can be current.
    const std::vector<std::set<UINT>> rounds = {{32853}, {32850, 32923, 32849}, {}, {32914, 32936}};
    for (const std::set<UINT>& checked : rounds) {
        RecordingFrame::checked = checked;
        // The drawing tools' buttons are the view's: checked when their tool is current.
        CDtpTool::s_nCurrentTool = checked.count(32853) ? kToolPolygon
                                   : checked.count(32849) ? kToolLine
                                   : checked.count(32914) ? kToolPolyline
                                                          : kToolSelect;
        Update();
        for (const Box& b : Boxes())
            for (int i = 0; i < b.count; ++i) {
                // Button 32775 is the exception: its mark tells whether the shape box is visible,
                // whatever the round asks for.
                const bool want = b.ids[i] == 32775 ? bool(m_frame->GetShapeToolBox().IsVisible())
                                                    : checked.count(b.ids[i]) != 0;
                EXPECT_EQ((b.box->GetButtonStyle(i) & TBBS_CHECKED) != 0, want) << b.ids[i];
            }
    }
    // The current tool is static and outlives the test, so it is set back for the tests that
    // follow. The loops above use EXPECT and not ASSERT, so a failed check still gets here.
    CDtpTool::s_nCurrentTool = kToolSelect;
}

TEST_F(CDtpToolBoxTest, TipAndFlyByTextNameTheButtonUnderTheMouse)
{
    struct Tip {
        UINT id;
        const char16_t* text;
    };
    // The 14 buttons of the tool box come first, then the 18 of the shape box, both in button
    // order.
    const Tip tips[] = {
        {32853, u"多邊形"},       {32914, u"連續線段"},   {32849, u"線段"},     {32775, u"顯示或隱藏圖形工具盒"},
        {32940, u"水平鏡射"},     {32942, u"垂直鏡射"},   {32938, u"左旋90度"}, {32939, u"右旋90度"},
        {32927, u"頁面控制項"},   {32913, u"物件控制項"}, {32788, u"設定物件之網底/邊線"},
        {32867, u"物件對齊"},     {32844, u"物件組合"},   {32845, u"物件取消組合"},
        {32850, u"矩形"},         {32852, u"橢圓形"},     {32851, u"圓角矩形"}, {32860, u"弧線"},
        {32916, u"三角形"},       {32917, u"梯形"},       {32918, u"平行四邊形"}, {32919, u"菱形"},
        {32920, u"六邊形"},       {32921, u"八邊形"},     {32922, u"十字形"},   {32925, u"五邊形"},
        {32948, u"箭號"},         {32936, u"星形"},       {32932, u"心形"},     {32933, u"四角星形"},
        {32924, u"汽球形"},       {32923, u"立體形"},
    };
    ShowBoxes();
    int n = 0;
    // n runs on across the boxes while i starts again: the shape box's first button has i 0 and n
    // 14.
    for (const Box& b : Boxes())
        for (int i = 0; i < b.count; ++i, ++n) {
            ASSERT_LT(n, int(std::size(tips)));
            ASSERT_EQ(b.ids[i], tips[n].id);
            win::move(b.box, Centre(ItemRect(b.box, i)));
            const QString want = QString::fromUtf16(tips[n].text);
            EXPECT_EQ(b.box->GetWidget()->toolTip(), want) << tips[n].id;
            CStatusBar& status = m_frame->GetStatusBar();
            EXPECT_EQ(QString(status.GetPaneText(status.GetMessagePane())), want) << tips[n].id;
        }
    // Catches tips left over when a box has fewer buttons than the table expects.
    EXPECT_EQ(n, int(std::size(tips)));
}

TEST_F(CDtpToolBoxTest, CheckedButtonsGetABandOfTheBackgroundInsideTheirEdges)
{
    ShowBoxes();
    RecordingFrame::checked = {32853, 32850, 32936};
    Update();
    for (const Box& b : Boxes()) {
        b.box->Invalidate();
        win::settle();
    }
    const QString names[2] = {QStringLiteral("toolbox"), QStringLiteral("shape-toolbox")};
    for (int pass = 0; pass < 2; ++pass) {
        // White, then yellow: the band and the erased face take the background colour.
        const COLORREF back = pass == 0 ? COLORREF(0xFFFFFF) : RGB(255, 255, 0);
        // COLORREF keeps red in the lowest byte and QRgb blue, so the colour is rebuilt channel by
        // channel. Yellow is 0x00FFFF as COLORREF and 0xFFFF00 as QRgb; white alone would not show
        // a mix-up.
        const QRgb want = qRgb(GetRValue(back), GetGValue(back), GetBValue(back)) & 0xFFFFFF;
        for (int k = 0; k < 2; ++k) {
            const Box b = Boxes()[size_t(k)];
            // This sets a plain field, which repaints nothing by itself, so Invalidate must
            // follow.
            b.box->m_crBackground = back;
            b.box->Invalidate();
            win::settle();
            const QImage image(win::grabPng(b.box, QStringLiteral("mainframe"),
                                            names[k] + (pass ? QStringLiteral("-yellow") : QString())));
            ASSERT_FALSE(image.isNull());
            for (int i = 0; i < b.count; ++i) {
                SCOPED_TRACE(b.ids[i]);
                const CRect rc = ItemRect(b.box, i);
                // The state is read from the button and not from the set above, so each button is
                // held to the look that its actual state calls for.
                const bool checked = (b.box->GetButtonStyle(i) & TBBS_CHECKED) != 0;
                const int midY = rc.top + rc.Height() / 2;
                const int midX = rc.left + rc.Width() / 2;
                if (checked) {
                    // Offset 0 is the button's edge and is left out; the band is the three pixels
                    // inside it.
                    for (int d = 1; d <= 3; ++d) {
                        EXPECT_EQ(Pixel(image, rc.left + d, midY), want) << "left band " << d;
                        EXPECT_EQ(Pixel(image, midX, rc.top + d), want) << "top band " << d;
                    }
                    // On the right two columns are tested. For a button from 0 to 37 these are 34
                    // and 35, and column 36 is the edge.
                    for (int x = rc.right - 3; x < rc.right - 1; ++x)
                        EXPECT_EQ(Pixel(image, x, midY), want) << "right band " << x;
                    // Below the picture the framework's checked pattern still shows.
                    bool pattern = false;
                    // Looks along the second row from the bottom, between the side bands. One
                    // pixel of the pattern's grey is enough, as the row may hold other colours
                    // too.
                    for (int x = rc.left + 4; x < rc.right - 3; ++x)
                        pattern = pattern || Pixel(image, x, rc.bottom - 2) == (qRgb(240, 240, 240) & 0xFFFFFF);
                    EXPECT_TRUE(pattern);
                } else {
                    // An unchecked flat button shows the erased face round its picture.
                    EXPECT_EQ(Pixel(image, rc.left + 1, rc.top + 1), want);
                    EXPECT_EQ(Pixel(image, rc.right - 2, rc.bottom - 2), want);
                }
            }
        }
    }
}

TEST_F(CDtpToolBoxTest, HotAndDisabledButtonsShowTheirOwnPictures)
{
    // A page to draw on: the drawing tools' buttons are enabled.
    auto* page = new CDtpPage(827, 1169, 0, 0, FALSE);
    page->m_pDocument = m_doc;
    m_doc->m_pages.AddTail(page);
    ShowBoxes();
    CDtpToolBox& box = m_frame->GetToolBox();
    // Button 2 disabled, the mouse over button 1 (the arrange buttons are disabled with nothing
    // selected).
    box.SetButtonStyle(2, box.GetButtonStyle(2) | TBBS_DISABLED);
    win::move(&box, Centre(ItemRect(&box, 1)));
    box.Invalidate();
    win::settle();
    const QImage image(win::grabPng(&box, QStringLiteral("mainframe"), QStringLiteral("toolbox-hot")));
    ASSERT_FALSE(image.isNull());
    // The picture's own corner pixel: tinted in the hot picture, white in the others.
    auto corner = [&](int i) {
        const CRect rc = ItemRect(&box, i);
        // The picture begins 3 pixels inside the button, so offset 4 is one pixel inside the
        // picture, where its ground shows.
        return Pixel(image, rc.left + 4, rc.top + 4);
    };
    EXPECT_EQ(corner(1), qRgb(226, 238, 255) & 0xFFFFFF);
    EXPECT_EQ(corner(0), qRgb(255, 255, 255) & 0xFFFFFF);
    // The disabled picture is drawn in greys only, the normal one is not.
    auto greyOnly = [&](int i) {
        const CRect rc = ItemRect(&box, i);
        // Covers the 30 by 30 pixels of the picture and leaves out the button's edges; a single
        // coloured pixel ends the search.
        for (int y = rc.top + 3; y < rc.top + 33; ++y)
            for (int x = rc.left + 3; x < rc.left + 33; ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                    return false;
            }
        return true;
    };
    EXPECT_TRUE(greyOnly(2));
    // The counter-check: without it, a box painted wholly in grey would pass.
    EXPECT_FALSE(greyOnly(0));
}
