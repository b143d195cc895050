// The editing view's zoom and painting: page-to-window mapping at every fixed scale and fitted,
// the scroll sizes, the zoom pane and menu, a repaint after scrolling compared with a full
// repaint, handles drawn twice, the rubber band and the commands that need a shown page.
#include "ViewTestSupport.h"

#include "document/CDrawRect.h"
#include "document/CDtpObj.h"
#include "document/ViewHints.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuConst.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/MainMenu.h"

#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cmath>

using namespace viewtest;

namespace {

// The command numbers do not follow the scales: 25% comes after 100%. Code that walks the scales
// in order therefore needs a table and cannot count up.
constexpr UINT kZoom50 = 32777, kZoom75 = 32778, kZoom100 = 32779, kZoom25 = 32780, kZoom200 = 32781;
constexpr UINT kFitPage = 32958;

// Records what an update handler sets.
class RecordingCmdUI : public CCmdUI {
public:
    explicit RecordingCmdUI(UINT nID) { m_nID = nID; }
    // In MFC, DoUpdate reads this flag to learn whether the handler has decided on the enabled
    // state, so an override of Enable has to set it too.
    void Enable(BOOL bOn = TRUE) override
    {
        m_bEnableChanged = TRUE;
        enabled = bOn;
    }
    void SetCheck(int nCheck = 1) override { checked = nCheck; }
    void SetRadio(BOOL bOn = TRUE) override { radio = bOn; }
    void SetText(const CString& s) override { text = s; }
    // -1 means that the handler did not call the setter. This keeps "not set" apart from FALSE, so
    // a comparison with FALSE also fails when no handler answered.
    BOOL enabled = -1;
    int checked = -1;
    BOOL radio = -1;
    CString text;
};

struct UpdateResult {
    BOOL enabled;
    BOOL radio;
    CString text;
};

// Runs the view's update handler of nID, through its message map.
UpdateResult Update(CDtpView* view, UINT nID)
{
    RecordingCmdUI ui(nID);
    // With FALSE, DoUpdate does not disable a command for want of a handler, so the result holds
    // just what the handler itself set.
    ui.DoUpdate(view, FALSE);
    return {ui.enabled, ui.radio, ui.text};
}

// One A4 page in a shown 800 by 600 frame. The tests change the page size, the current page and
// the window freely, since each test gets a new fixture.
class ZoomFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InstallStrings();
        RegisterMainMenu();
    }
    void SetUp() override
    {
        // The document is a member of the fixture, so it must not delete itself when its last view
        // closes.
        doc.m_bAutoDelete = FALSE;
        page = AddBlankPage(doc, 827, 1169); // A4
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
        // Lets the pending window messages run, so that the client size measured by the tests is
        // the final one.
        velmet::test::win::settle();
    }
    void TearDown() override
    {
        if (pFrame)
            pFrame->DestroyWindow();
    }
    int Dpi()
    {
        CClientDC dc(view);
        return dc.GetDeviceCaps(LOGPIXELSX);
    }
    CRect Client()
    {
        CRect rc;
        view->GetClientRect(&rc);
        return rc;
    }
    // The page's rectangle in window pixels.
    CRect PageOnScreen()
    {
        CRect rc(0, 0, page->m_nWidth, page->m_nHeight);
        view->DocToClient(rc);
        rc.NormalizeRect();
        return rc;
    }
    // A full paint of the client area as the window receives it.
    QImage Paint(const CRect* pClipDevice = nullptr, QImage* pBase = nullptr)
    {
        // Without a base image the surface starts out magenta, which marks pixels the view has not
        // painted. With a base, painting goes on over a copy of it and the caller's image stays
        // unchanged.
        const CRect client = Client();
        QImage image = pBase ? *pBase : QImage(client.Width(), client.Height(), QImage::Format_RGB32);
        if (!pBase)
            image.fill(Qt::magenta);
        CDC dc(&image);
        // GDI takes the clip rectangle in logical units. It is set before OnPrepareDC changes the
        // mapping, while logical units are still device pixels.
        if (pClipDevice)
            dc.IntersectClipRect(pClipDevice);
        view->OnPrepareDC(&dc, nullptr);
        view->OnDraw(&dc);
        return image;
    }
    CDtpObj* AddShape(const CRect& rect, UINT nShape, int nAngle = 0)
    {
        auto* pObj = new CDrawRect(rect, nShape, 16, 16, 0.25f);
        // The angle is set directly, so the centre has to be set with it; it is the middle of the
        // unrotated rectangle.
        pObj->m_nAngle = nAngle;
        pObj->m_ptCenter = rect.CenterPoint();
        page->AddObject(pObj);
        return pObj;
    }

    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

struct ZoomCase {
    UINT nID;
    float fZoom;
    const char16_t* pane;
};

TEST_F(ZoomFixture, FixedScalesMapThePageAndSizeTheScrolling)
{
    const ZoomCase cases[] = {
        {kZoom25, 0.25f, u"25%"}, {kZoom50, 0.5f, u"50%"},   {kZoom75, 0.75f, u"75%"},
        {kZoom100, 1.0f, u"100%"}, {kZoom200, 2.0f, u"200%"},
    };
    const int dpi = Dpi();
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.fZoom);
        // Sent as a command message, so the view's message map is tested along with the handler.
        view->SendMessage(WM_COMMAND, c.nID);
        EXPECT_FALSE(view->m_bFitPage);
        EXPECT_FLOAT_EQ(view->m_fZoom, c.fZoom);
        const int scale = int(float(dpi) * c.fZoom);
        // The scale is cut to whole pixels per inch first, and then MulDiv rounds to the nearest
        // pixel. At 96 dpi and 25% the scale is 24, and the A4 page becomes 198 by 281 pixels.
        const CSize expected(MulDiv(827, scale, 100), MulDiv(1169, scale, 100));
        EXPECT_EQ(view->GetTotalSize(), expected);

        const CRect client = Client();
        const CRect onScreen = PageOnScreen();
        EXPECT_NEAR(onScreen.Width(), expected.cx, 1);
        EXPECT_NEAR(onScreen.Height(), expected.cy, 1);
        // Centred when smaller than the window, else from the top-left corner.
        if (expected.cx < client.Width())
            EXPECT_NEAR(onScreen.left, client.right - onScreen.right, 2);
        else
            EXPECT_EQ(onScreen.left, 0);
        if (expected.cy < client.Height())
            EXPECT_NEAR(onScreen.top, client.bottom - onScreen.bottom, 2);
        else
            EXPECT_EQ(onScreen.top, 0);

        // Window pixels and page units convert back within one pixel's worth.
        CPoint pt(300, 400);
        view->DocToClient(pt);
        view->ClientToDoc(pt);
        // Rounding to a pixel and back can lose the page units one pixel covers: about 4 at 24
        // pixels per inch, hence a tolerance of 5.
        EXPECT_NEAR(pt.x, 300, 100 / scale + 1);
        EXPECT_NEAR(pt.y, 400, 100 / scale + 1);

        EXPECT_EQ(Update(view, 133).text, CString(c.pane));
        // Each scale is compared with every menu item, so exactly the chosen one may carry the
        // radio mark.
        for (const ZoomCase& other : cases)
            EXPECT_EQ(Update(view, other.nID).radio, other.nID == c.nID) << other.nID;
        EXPECT_EQ(Update(view, kFitPage).radio, FALSE);
    }
}

// The margins must be at least ten pixels, as a page that touches the border would not show whole.
// The upper bounds then make sure that the page is not smaller than it needs to be.
TEST_F(ZoomFixture, WholePageLeavesTenPixelsOnEverySide)
{
    view->SendMessage(WM_COMMAND, kFitPage);
    ASSERT_TRUE(view->m_bFitPage);
    const CRect client = Client();
    const CRect onScreen = PageOnScreen();
    EXPECT_GE(onScreen.left, 10);
    EXPECT_GE(onScreen.top, 10);
    EXPECT_LE(onScreen.right, client.right - 10);
    EXPECT_LE(onScreen.bottom, client.bottom - 10);
    // The A4 page is held by its height in a landscape window; the scale is truncated to
    // whole pixels per inch, which may leave up to half a page unit per pixel more.
    constexpr int slack = 8;
    EXPECT_LE(onScreen.top, 10 + slack);
    EXPECT_LE(client.bottom - onScreen.bottom, 10 + slack);
    // At full size the A4 page is taller than this window, so fitting has to shrink it.
    EXPECT_LT(view->m_fZoom, 1.0f);

    EXPECT_EQ(Update(view, 133).text, CString(u"全版"));
    EXPECT_EQ(Update(view, kFitPage).radio, TRUE);
    for (UINT id : {kZoom25, kZoom50, kZoom75, kZoom100, kZoom200})
        EXPECT_EQ(Update(view, id).radio, FALSE) << id;

    // A window resized in whole-page mode fits again.
    pFrame->MoveWindow(0, 0, 500, 900);
    velmet::test::win::settle();
    const CRect narrow = PageOnScreen();
    EXPECT_GE(narrow.left, 10);
    EXPECT_LE(narrow.right, Client().right - 10);
    // At 500 by 900 the width is the tighter limit: 480 / 827 is less than 880 / 1169. The side
    // margin is therefore the one close to ten pixels.
    EXPECT_NEAR(narrow.left, 10, 2);

    const QImage image = Paint();
    image.save(velmet::test::outputDir(QStringLiteral("view")) + QStringLiteral("/whole-page.png"));
    // The middle of the page is white, and the point (3, 3) lies inside the ten pixel margin,
    // where the workspace shows.
    EXPECT_EQ(image.pixel(narrow.CenterPoint().x, narrow.CenterPoint().y), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(3, 3), qRgb(128, 128, 128));
}

TEST(ZoomText, PaneAndMenuFollowTheScale)
{
    struct {
        BOOL bFit;
        float fZoom;
        const char16_t* text;
        // Position in the zoom popup: 0 is the whole page, and 1 to 5 are the fixed scales in
        // rising order.
        int nPos;
    } const cases[] = {
        {TRUE, 0.6f, u"全版", 0},  {TRUE, 1.0f, u"全版", 0}, {FALSE, 0.25f, u"25%", 1},
        {FALSE, 0.5f, u"50%", 2},  {FALSE, 0.75f, u"75%", 3}, {FALSE, 1.0f, u"100%", 4},
        {FALSE, 2.0f, u"200%", 5}, {FALSE, 0.6f, u"50%", 2},  {FALSE, 3.0f, u"100%", 4},
    };
    InstallStrings();
    // Whole-page mode wins over the scale, even at exactly 1.0. A scale outside the five still
    // needs an answer: 0.6 gives 50%, and 3.0 gives 100%, not 200%. The text and the menu position
    // must agree in each case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fZoom);
        EXPECT_EQ(CDtpView::ZoomPaneText(c.bFit, c.fZoom), CString(c.text));
        EXPECT_EQ(CDtpView::ZoomMenuPosition(c.bFit, c.fZoom), c.nPos);
    }
}

TEST_F(ZoomFixture, ZoomMenuChecksTheScaleAndSendsTheChoice)
{
    view->SendMessage(WM_COMMAND, kZoom75);
    int nChecked = -1;
    // The hook stands in for the user: it runs in place of the popup's tracking, notes which item
    // is checked and returns the command to choose. Without it the test would wait for a click.
    auto old = CMenu::SetTrackHook([&](CMenu* pPopup, POINT) -> UINT {
        for (int i = 0; i < pPopup->GetMenuItemCount(); ++i)
            if (pPopup->GetMenuState(UINT(i), MF_BYPOSITION) & MF_CHECKED)
                nChecked = i;
        return kFitPage;
    });
    view->SendMessage(WM_COMMAND, 132);
    velmet::test::win::settle();
    // The hook holds a reference to nChecked, a local variable, so the old hook has to be put back
    // before this test returns.
    CMenu::SetTrackHook(old);
    // Position 3 is 75%, the scale set before the menu opened.
    EXPECT_EQ(nChecked, 3);
    EXPECT_TRUE(view->m_bFitPage);
}

TEST_F(ZoomFixture, ZeroPageZeroWindowAndZeroScaleStayFinite)
{
    // A page without area: no fit scale, nothing divides by zero.
    EXPECT_EQ(CDtpView::FitScale(800, 600, 0, 0, 96, 96), 0.0f);
    EXPECT_EQ(CDtpView::FitScale(800, 600, 827, 1169, 0, 96), 0.0f);
    page->m_nWidth = 0;
    page->m_nHeight = 0;
    // FitScale gives 0 for a page without area. The view must raise that to its smallest zoom, or
    // the way back from pixels to page units would divide by zero.
    view->SendMessage(WM_COMMAND, kFitPage);
    EXPECT_GE(view->m_fZoom, CDtpView::kMinZoom);
    EXPECT_EQ(view->GetTotalSize(), CSize(0, 0));
    Paint();

    // A window without client area in whole-page mode.
    page->m_nWidth = 827;
    page->m_nHeight = 1169;
    pFrame->MoveWindow(0, 0, 0, 0);
    velmet::test::win::settle();
    // Calls the calculation directly, so the fit is worked out with the window at its smallest.
    view->UpdateScrollSizes();
    EXPECT_GE(view->m_fZoom, CDtpView::kMinZoom);
    // The comparison above would let infinity through, so finiteness is checked separately.
    EXPECT_TRUE(std::isfinite(view->m_fZoom));
    CPoint pt(5, 5);
    // No value is expected here or in the last conversions below. The point is that the mapping
    // returns at all.
    view->ClientToDoc(pt);

    // A zero scale set from outside.
    pFrame->MoveWindow(0, 0, 800, 600);
    velmet::test::win::settle();
    // The whole-page mode from the steps above has to be switched off first, as the fit would
    // otherwise replace the zero scale under test.
    view->m_bFitPage = FALSE;
    view->SetZoom(0.0f);
    view->UpdateScrollSizes();
    EXPECT_GE(view->m_fZoom, CDtpView::kMinZoom);
    CPoint back(10, 10);
    view->ClientToDoc(back);
    view->DocToClient(back);
}

TEST_F(ZoomFixture, RepaintAfterScrollingEqualsFullRepaint)
{
    // Shapes scattered so that many cross the uncovered strip's edges and the off-screen
    // buffer's edges. The kinds are those whose outline has no slanted edge: the smoothed
    // edges of slanted lines may differ by one level with the target's origin, which is the
    // drawing layer's matter and not the view's.
    const UINT kinds[] = {SHAPE_RECTANGLE, SHAPE_ROUNDRECT, SHAPE_CROSS, SHAPE_BALLOON, SHAPE_HEART};
    // The factors spread the shapes over the page in a fixed pattern, so each run draws the same
    // picture. For i = 10 the corner is (270, 610) and the size 90 by 75.
    for (int i = 0; i < 60; ++i) {
        const int x = (i * 97) % 700;
        const int y = (i * 61) % 1050;
        AddShape(CRect(x, y, x + 90 + i % 5 * 10, y + 60 + i % 3 * 15), kinds[i % 5]);
    }
    // At 200% the page is larger than the window, so there is something to scroll.
    view->SendMessage(WM_COMMAND, kZoom200);
    const CRect client = Client();
    for (int y0 : {0, 101, 400}) {
        SCOPED_TRACE(y0);
        view->ScrollToDevicePosition(CPoint(0, y0));
        const QImage before = Paint();
        view->ScrollToDevicePosition(CPoint(0, y0 + 17));
        const QImage full = Paint();

        // The window moves its content up by 17 pixels and paints the uncovered strip.
        QImage scrolled(before.size(), before.format());
        // The bottom 17 rows stay magenta until the strip is painted, so a row the repaint misses
        // shows up as a difference.
        scrolled.fill(Qt::magenta);
        for (int y = 0; y + 17 < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                scrolled.setPixel(x, y, before.pixel(x, y + 17));
        const CRect strip(0, client.Height() - 17, client.Width(), client.Height());
        // Paints through a clip of the strip alone, over the shifted picture. The view must leave
        // the rows above untouched and meet them without a seam.
        const QImage repaired = Paint(&strip, &scrolled);
        if (y0 == 101) {
            const QString dir = velmet::test::outputDir(QStringLiteral("view"));
            full.save(dir + QStringLiteral("/scroll-full.png"));
            repaired.save(dir + QStringLiteral("/scroll-repaired.png"));
        }
        // Counts differing pixels instead of comparing the images, so a failure tells how large
        // the damage is.
        int nDiffer = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                nDiffer += full.pixel(x, y) != repaired.pixel(x, y);
        EXPECT_EQ(nDiffer, 0);
    }
}

TEST_F(ZoomFixture, HandlesDrawnTwiceLeaveTheSurfaceUnchanged)
{
    CDtpObj* a = AddShape(CRect(100, 100, 300, 250), SHAPE_ELLIPSE);
    CDtpObj* b = AddShape(CRect(250, 200, 500, 400), SHAPE_STAR, 30);
    view->SendMessage(WM_COMMAND, kZoom100);
    view->Select(a, FALSE);
    view->Select(b, TRUE);
    QImage image = Paint();
    // QImage copies share their pixels until one is changed. Painting on image below detaches it,
    // so plain keeps the first state.
    const QImage plain = image; // painted with the handles on
    plain.save(velmet::test::outputDir(QStringLiteral("view")) + QStringLiteral("/handles.png"));
    {
        CDC dc(&image);
        view->OnPrepareDC(&dc, nullptr);
        view->DrawTrackers(&dc, nullptr);
        // The handles are already on the surface, so drawing them once more takes them off and the
        // third drawing puts them back. The view can thus remove handles without repainting what
        // lies beneath.
        EXPECT_NE(image, plain);
        view->DrawTrackers(&dc, nullptr);
    }
    // The device context has ended with the block above, so the drawing is complete when the
    // images are compared.
    EXPECT_EQ(image, plain);
}

TEST_F(ZoomFixture, RubberBandAndRemovingFromTheSelection)
{
    view->SendMessage(WM_COMMAND, kZoom100);
    CDtpObj* a = AddShape(CRect(100, 100, 200, 200), SHAPE_RECTANGLE);
    CDtpObj* b = AddShape(CRect(400, 400, 500, 500), SHAPE_RECTANGLE);
    CDtpObj* locked = AddShape(CRect(120, 120, 180, 180), SHAPE_RECTANGLE);
    static_cast<CGraphObj*>(locked)->Lock();

    // SelectInRect takes window pixels, so the band is given in page units and converted. The
    // locked shape lies wholly inside it and must still be left out.
    CRect band(90, 90, 210, 210);
    view->DocToClient(band);
    view->SelectInRect(band, FALSE);
    ASSERT_EQ(view->m_selection.GetCount(), 1);
    EXPECT_TRUE(view->IsSelected(a));

    // This band covers just the corner of b, from 400 to 410. Crossing an object is enough; it
    // need not be enclosed.
    CRect second(390, 390, 410, 410);
    view->DocToClient(second);
    view->SelectInRect(second, TRUE);
    EXPECT_EQ(view->m_selection.GetCount(), 2);
    // Without adding, the same band starts a new selection, so a drops out and b stays.
    view->SelectInRect(second, FALSE);
    EXPECT_EQ(view->m_selection.GetCount(), 1);
    EXPECT_TRUE(view->IsSelected(b));

    view->RemoveFromSelection(a); // not selected: nothing
    EXPECT_EQ(view->m_selection.GetCount(), 1);
    view->RemoveFromSelection(b);
    EXPECT_TRUE(view->m_selection.IsEmpty());

    view->Select(a, FALSE);
    EXPECT_EQ(view->SendMessage(CDtpView::WM_DESELECT_ALL), 1);
    EXPECT_TRUE(view->m_selection.IsEmpty());
}

TEST_F(ZoomFixture, NewObjectRectIsCentredInTheWindow)
{
    view->SendMessage(WM_COMMAND, kZoom100);
    const CRect rc = view->GetNewObjectRect(CSize(201, 100));
    EXPECT_EQ(rc.Width(), 201);
    EXPECT_EQ(rc.Height(), 100);
    CPoint centre = Client().CenterPoint();
    view->ClientToDoc(centre);
    // Half of the odd width is cut to a whole number: 201 / 2 = 100, so the extra unit falls to
    // the right of the centre.
    EXPECT_EQ(rc.left, centre.x - 100);
    EXPECT_EQ(rc.top, centre.y - 50);
}

TEST_F(ZoomFixture, PageDependentCommandsFollowTheShownPage)
{
    const UINT ids[] = {32771, 32772, 32773, 32774, 32776, 32783, 32819, 32820, 32825, 32875, 32850,
                        32851, 32852, 32860, 32916, 32917, 32918, 32919, 32920, 32921, 32922, 32923,
                        32924, 32925, 32932, 32933, 32936, 32948, 32802, 32804, 57607, 57609,
                        1010,  1011,  1013,  1018,  1019,  1020,  1021,  1024,  1026};
    // Guards the table against an entry lost or doubled while editing.
    ASSERT_EQ(std::size(ids), 41u);
    for (UINT id : ids)
        EXPECT_EQ(Update(view, id).enabled, TRUE) << id;
    // Inserting an OLE object is not available on this platform, page or not.
    EXPECT_EQ(Update(view, 57856).enabled, FALSE);
    view->m_nCurPage = 3; // beyond the document
    // The handlers must set FALSE themselves. An id without a handler would come back as -1 and
    // fail here too.
    for (UINT id : ids)
        EXPECT_EQ(Update(view, id).enabled, FALSE) << id;
    EXPECT_EQ(Update(view, 57856).enabled, FALSE);
    view->m_nCurPage = 0;
}

// The opening mode depends on whether the page fits the window at full size. The A4 page does not;
// 200 by 150 units take 192 by 144 pixels at 96 dpi and do.
TEST_F(ZoomFixture, LargePageOpensWholeSmallPageAtFullSize)
{
    view->OnInitialUpdate();
    EXPECT_TRUE(view->m_bFitPage);
    EXPECT_LT(view->m_fZoom, 1.0f);

    page->m_nWidth = 200;
    page->m_nHeight = 150;
    view->OnInitialUpdate();
    EXPECT_FALSE(view->m_bFitPage);
    EXPECT_FLOAT_EQ(view->m_fZoom, 1.0f);
}

TEST_F(ZoomFixture, ClipboardTextFlagFollowsTheClipboard)
{
    using velmet::test::win::runUntil;
    // The flag is updated by a notification that arrives through the event loop, so each step
    // waits for it instead of reading it at once.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("賀卡"));
    EXPECT_TRUE(runUntil([&] { return view->m_bClipboardHasText == TRUE; }));
    clipboard->setText(QString());
    EXPECT_TRUE(runUntil([&] { return view->m_bClipboardHasText == FALSE; }));

    // A picture beside text clears the flag.
    clipboard->setText(QStringLiteral("x"));
    // Waits for TRUE first. The flag is FALSE from the step before, and without this wait the
    // check of the mixed content would pass before anything had happened.
    EXPECT_TRUE(runUntil([&] { return view->m_bClipboardHasText == TRUE; }));
    auto* both = new QMimeData;
    both->setText(QStringLiteral("text"));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    both->setImageData(picture);
    // The clipboard takes ownership of the data object, which is why it is created with new and
    // not deleted here.
    clipboard->setMimeData(both);
    EXPECT_TRUE(runUntil([&] { return view->m_bClipboardHasText == FALSE; }));
    clipboard->clear();
}

TEST_F(ZoomFixture, LayoutHintSwitchesALargerPageToWholePage)
{
    page->m_nWidth = 200;
    page->m_nHeight = 150;
    view->OnInitialUpdate();
    ASSERT_FALSE(view->m_bFitPage);
    page->m_nWidth = 1654; // the page grew beyond the window
    page->m_nHeight = 1169;
    // At 96 dpi and full size the page is now 1588 pixels wide, too much for the 800 pixel window,
    // so the layout hint has to switch the mode.
    view->OnUpdate(nullptr, VIEWHINT_LAYOUT, nullptr);
    EXPECT_TRUE(view->m_bFitPage);
    EXPECT_LT(view->m_fZoom, 1.0f);
    // A smaller page again does not leave whole-page mode by itself.
    page->m_nWidth = 200;
    page->m_nHeight = 150;
    view->OnUpdate(nullptr, VIEWHINT_LAYOUT, nullptr);
    EXPECT_TRUE(view->m_bFitPage);
}

// Pages fitted to a web-printing size that no longer fit the window leave the user's scale
// alone: the fitting is given back when the exchange ends. Unfitted, the same growth switches
// to whole-page mode.
TEST_F(ZoomFixture, PagesFittedForWebPrintingKeepTheScale)
{
    // whole tells whether whole-page mode is expected after the pages have grown.
    struct Case {
        BOOL fitted;
        bool whole;
    };
    for (const Case& c : {Case{TRUE, false}, Case{FALSE, true}}) {
        SCOPED_TRACE(c.fitted);
        page->m_nWidth = 200;
        page->m_nHeight = 150;
        // Brings the view back to full size with a small page, so the second case does not inherit
        // anything from the first.
        view->OnInitialUpdate();
        ASSERT_FALSE(view->m_bFitPage);
        doc.m_bWebPrintFitted = c.fitted;
        // The size the companion asked for: a page larger than the window.
        doc.m_nPageWidth = 1654;
        doc.m_nPageHeight = 1169;
        // Resizes the pages and lets the view react within the call, so the fitted flag has to be
        // set before it.
        doc.FitPagesForWebPrint();
        ASSERT_EQ(page->m_nWidth, 1654);
        EXPECT_EQ(bool(view->m_bFitPage), c.whole);
        if (c.whole)
            EXPECT_LT(view->m_fZoom, 1.0f);
        else
            EXPECT_FLOAT_EQ(view->m_fZoom, 1.0f);
    }
    doc.m_bWebPrintFitted = FALSE;
}

TEST_F(ZoomFixture, PopupItemsFollowTheViewsUpdateHandlers)
{
    view->SendMessage(WM_COMMAND, kZoom50);
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, kZoom50, CString(u"50%"));
    popup.AppendMenu(MF_SEPARATOR, 0, CString());
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 32771, CString(u"tool"));
    sub.AppendMenu(MF_STRING, kFitPage, CString(u"fit"));
    // Detach hands the handle over to the popup, so the destructor of sub does not destroy a menu
    // that is in use. Win32 destroys submenus together with their parent.
    popup.AppendMenu(MF_POPUP, UINT_PTR(sub.Detach()), CString(u"sub"));

    view->m_nCurPage = 2; // no page shown: the page-dependent item greys
    // The update must go down into the submenu as well, since the page-dependent item sits there
    // and not at the top level.
    view->UpdatePopupMenuItems(&popup);
    // A radio mark set by a handler reads back as MF_CHECKED in the menu state.
    EXPECT_TRUE(popup.GetMenuState(kZoom50, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(popup.GetMenuState(32771, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(popup.GetMenuState(kFitPage, MF_BYCOMMAND) & MF_CHECKED);

    view->m_nCurPage = 0;
    view->UpdatePopupMenuItems(&popup);
    // The second pass has to clear the grey state as well, since the same popup is updated again
    // after the page has changed.
    EXPECT_FALSE(popup.GetMenuState(32771, MF_BYCOMMAND) & MF_GRAYED);
    popup.DestroyMenu();
}

TEST_F(ZoomFixture, ViewMenuHoldsTheScales)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MAINMENU));
    CString text;
    menu.GetMenuString(kFitPage, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString(u"全版(&A)"));
    menu.GetMenuString(kZoom25, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString(u"25%(&2)"));

    CMenu zoom;
    ASSERT_TRUE(zoom.LoadMenu(IDR_ZOOM_MENU));
    CMenu* pPopup = zoom.GetSubMenu(0);
    ASSERT_NE(pPopup, nullptr);
    // The same order that ZoomMenuPosition counts in. If the menu changes, the check mark would
    // land on the wrong item unless both are changed together.
    const UINT order[] = {kFitPage, kZoom25, kZoom50, kZoom75, kZoom100, kZoom200};
    ASSERT_EQ(pPopup->GetMenuItemCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pPopup->GetMenuItemID(i), order[i]);
}

TEST(ViewKeyboard, StackingKeysActOnASingleSelectedObject)
{
    InstallStrings();
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    CDtpPage* page = AddBlankPage(doc, 827, 1169);
    auto* pFrame = new CFrameWnd;
    CDtpView* view = LoadViewFrame(pFrame, doc);
    ASSERT_NE(view, nullptr);
    // The frame is built by hand here, as this test uses no fixture. It has to be destroyed at the
    // end, before the document on the stack goes.
    pFrame->MoveWindow(0, 0, 600, 400);
    pFrame->ShowWindow(SW_SHOW);
    velmet::test::win::settle();
    auto* a = new CDrawRect(CRect(10, 10, 100, 100));
    auto* b = new CDrawRect(CRect(200, 200, 300, 300));
    page->AddObject(a);
    page->AddObject(b);
    // The tail of the list is the object drawn on top. The cast to the base type lets it be
    // compared with a and b.
    auto onTop = [&] { return static_cast<CDtpObj*>(page->m_objects.GetTail()); };

    using velmet::test::win::keyUp;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Nothing selected: nothing moves.
    keyUp(view, VK_OEM_PLUS, ctrlShift);
    EXPECT_EQ(onTop(), b);

    view->Select(a, FALSE);
    keyUp(view, VK_OEM_PLUS, Qt::ControlModifier); // Shift is needed for the front
    EXPECT_EQ(onTop(), b);
    keyUp(view, VK_OEM_PLUS, ctrlShift);
    EXPECT_EQ(onTop(), a);
    keyUp(view, VK_OEM_MINUS, ctrlShift); // and must be up for the back
    EXPECT_EQ(onTop(), a);
    keyUp(view, VK_OEM_MINUS, Qt::ControlModifier);
    EXPECT_EQ(onTop(), b);

    // Two selected: neither key acts.
    view->Select(b, TRUE);
    keyUp(view, VK_OEM_PLUS, ctrlShift);
    EXPECT_EQ(onTop(), b);
    view->Select(b, FALSE);
    // The stack is a below b. In both checks the object selected first is the one whose move would
    // show: a brought to the front before, b sent to the back here. Either would leave a on top.
    view->Select(a, TRUE);
    keyUp(view, VK_OEM_MINUS, Qt::ControlModifier);
    EXPECT_EQ(onTop(), b);
    pFrame->DestroyWindow();
}

} // namespace
