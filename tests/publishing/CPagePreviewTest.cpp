// The page preview: the chosen page shown whole in the dialog's page area, closed by a double
// click on the page or by its button.
#include "settings/ProgramFolders.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "framework/wnd/WinMessages.h"
#include "publishing/CPagePreview.h"
#include "resources/PreviewDialogs.h"
#include "resources/StringResources.h"

#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QFile>
#include <QTemporaryDir>

#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace win = velmet::test::win;

// Appends a blank page and hands it back so that a test can put objects on it or set its delay.
// Pages are numbered by their order in m_pages, so the order of the calls decides which page a
// later m_nPage picks.
CDtpPage* AddPage(CDtpDocument& doc, int cx, int cy)
{
    auto* page = new CDtpPage(cx, cy, 0, 0, FALSE);
    page->m_pDocument = &doc;
    doc.m_pages.AddTail(page);
    return page;
}

// Runs the dialog, calling fn once its modal loop runs.
INT_PTR RunScripted(CDialog& dlg, std::function<void()> fn)
{
    // Queued before DoModal, since that call blocks until the dialog ends. The timer cannot fire
    // before an event loop runs, so fn finds the dialog's window already there. Something in fn
    // must end the dialog, or DoModal does not return.
    QTimer::singleShot(0, [fn] { fn(); });
    return dlg.DoModal();
}

// Points the program's user folder at a temporary directory for the length of a test, so that the
// files the preview writes can be read back through UserFile. doc starts without pages, and the
// tests that use it add their own.
class CPagePreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        // doc is a member of the fixture and not a heap object, so it must not delete itself when
        // it is closed.
        doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(m_user.isValid());
        m_savedUserDir = g_strUserDir;
        g_strUserDir = CString(m_user.path() + u'/');
    }
    void TearDown() override { g_strUserDir = m_savedUserDir; }
    QString UserFile(const QString& name) const { return m_user.path() + QStringLiteral("/HtmlPreview/") + name; }

    CDtpDocument doc;
    QTemporaryDir m_user;
    CString m_savedUserDir;
};

// Runs the dialog once for each page and copies out what it shows while the window still exists;
// the checks follow after DoModal.
TEST_F(CPagePreviewTest, ShowsTheChosenPageWholeAndInProportion)
{
    // Page 0 is tall, page 1 wide: the picture follows the page it was given.
    AddPage(doc, 400, 800);
    AddPage(doc, 800, 400);
    const struct {
        int page;
        bool taller;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        CPagePreview dlg(nullptr);
        dlg.m_pDoc = &doc;
        dlg.m_nPage = c.page;
        QImage picture;
        CRect shown;
        CRect client;
        const INT_PTR result = RunScripted(dlg, [&] {
            picture = dlg.GetPicture();
            shown = dlg.GetPictureRect();
            dlg.GetClientRect(&client);
            if (c.page == 1)
                win::grabPng(&dlg, QStringLiteral("publishing"), QStringLiteral("page-preview"));
            dlg.EndDialog(IDOK);
        });
        EXPECT_EQ(result, IDOK);
        ASSERT_FALSE(picture.isNull()) << c.page;
        EXPECT_EQ(picture.height() > picture.width(), c.taller) << c.page;
        const double ratio = double(picture.width()) / picture.height();
        // The tolerance takes up the rounding to whole pixels: a tall picture 400 high could be
        // 199 or 201 wide, a ratio of 0.4975 or 0.5025.
        EXPECT_NEAR(ratio, c.taller ? 0.5 : 2.0, 0.02) << c.page;
        // The page has no objects, so its middle is white. The OR fills the alpha byte, which qRgb
        // sets to 255, so that only the colour is compared.
        EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2) | 0xFF000000u, qRgb(255, 255, 255));
        EXPECT_TRUE(client.PtInRect(shown.TopLeft())) << c.page;
        EXPECT_GT(shown.Width(), 0);
    }
}

// With a single page only number 0 exists: -1 lies below it, 1 is the first past the end and 99 is
// far past.
TEST_F(CPagePreviewTest, NoSuchPageShowsNothingAndStillCloses)
{
    AddPage(doc, 400, 400);
    for (int page : {-1, 1, 99}) {
        CPagePreview dlg(nullptr);
        dlg.m_pDoc = &doc;
        dlg.m_nPage = page;
        bool empty = false;
        const INT_PTR result = RunScripted(dlg, [&] {
            empty = dlg.GetPicture().isNull();
            win::clickItem(&dlg, IDOK);
        });
        EXPECT_EQ(result, IDOK) << page;
        EXPECT_TRUE(empty) << page;
    }
    // Neither a document nor a page number is set here, so the dialog has to open on its defaults.
    CPagePreview none(nullptr);
    EXPECT_EQ(RunScripted(none, [&] { none.EndDialog(IDCANCEL); }), IDCANCEL);
}

TEST_F(CPagePreviewTest, ADoubleClickOnThePageCloses)
{
    AddPage(doc, 600, 400);
    CPagePreview dlg(nullptr);
    dlg.m_pDoc = &doc;
    bool outsideKeptItOpen = false;
    const INT_PTR result = RunScripted(dlg, [&] {
        // Read before any click, while the dialog is open. The click positions below are in the
        // same client coordinates.
        const CRect shown = dlg.GetPictureRect();
        // Beside the page nothing happens.
        dlg.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(1, 1));
        // SendMessage returns only after the click was handled, so this tells whether that click
        // closed the dialog. The final IDOK would look the same whichever of the two clicks had
        // caused it.
        outsideKeptItOpen = dlg.IsWindowVisible();
        const CPoint centre = shown.CenterPoint();
        dlg.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(centre.x, centre.y));
    });
    EXPECT_TRUE(outsideKeptItOpen);
    EXPECT_EQ(result, IDOK);
}

// The page fitted into the control's area less 20 pixels at the right and the bottom: the
// picture, where it stands, the GIF written and the page file that places it.
TEST_F(CPagePreviewTest, PageFitsTheAreaAndItsFilesAreWritten)
{
    struct Case {
        int W, H;
        CRect picture;   // in the control's client area of 520 x 420 (500 x 400 after the cut)
    };
    // The tighter side decides the fit: at 500 wide the tall page would be 707 high, so its height
    // is set to 400; at 400 high the wide page would be 565 wide, so its width is set to 500. The
    // wide page's 23 is (400 - 354) / 2.
    const Case cases[] = {
        // MulDiv(400, 827, 1169) = 283 wide, moved right by (500 - 283) / 2 = 108.
        {827, 1169, CRect(108, 0, 108 + 283, 400)},
        // MulDiv(500, 827, 1169) = 354 high, moved down by 23 and in by 1 pixel at each side.
        {1169, 827, CRect(1, 23, 499, 23 + 354)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.W);
        // A new document for each case keeps the page at index 0, so both cases write page_1.gif
        // and page1.htm and the second replaces the first.
        CDtpDocument d;
        d.m_bAutoDelete = FALSE;
        CDtpPage* page = AddPage(d, c.W, c.H);
        auto* rect = new CDrawRect(CRect(0, 0, c.W, c.H));
        rect->m_fill = FillBlock{0, 0x00FF00, 0, 0, 1110};
        page->AddObject(rect);
        CPagePreview dlg(nullptr);
        dlg.m_pDoc = &d;
        CRect shown;
        QImage frame;
        BOOL bShown = FALSE;
        RunScripted(dlg, [&] {
            CHtmlCtrl& ctrl = dlg.GetHtmlCtrl();
            // The size must be set before ShowPagePreview, as the expected rectangles are worked
            // out from it.
            ctrl.MoveWindow(0, 0, 520, 420);
            bShown = ctrl.ShowPagePreview(&d, 0);
            shown = ctrl.GetPictureRect();
            frame = ctrl.GetFrame();
            dlg.EndDialog(IDOK);
        });
        EXPECT_TRUE(bShown);
        EXPECT_EQ(shown.left, c.picture.left);
        EXPECT_EQ(shown.top, c.picture.top);
        EXPECT_EQ(shown.Height(), c.picture.Height());
        // c.picture is 498 wide for the wide page (1 to 499), but the rectangle reported keeps the
        // fitted 500, so the width is compared with a number of its own.
        EXPECT_EQ(shown.Width(), c.W > c.H ? 500 : 283); // the fitted width itself
        // The picture is the fitted size (the longer side given to the GIF writer).
        const QImage gif(UserFile(QStringLiteral("resource/page_1.gif")));
        ASSERT_FALSE(gif.isNull());
        EXPECT_EQ(gif.size(), QSize(shown.Width(), shown.Height()));
        EXPECT_EQ(frame.size(), gif.size());
        // The rectangle covers the whole page, so the middle pixel has its fill colour.
        EXPECT_EQ(frame.pixelColor(frame.width() / 2, frame.height() / 2), QColor(Qt::green));
        // The page file: UTF-16 without a byte-order mark, the values put in.
        QFile file(UserFile(QStringLiteral("page1.htm")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_GE(bytes.size(), 2);
        // "<" followed by a zero byte is little-endian UTF-16, and finding it first rules out a
        // mark. The length 2 is given because the literal holds a zero byte.
        EXPECT_EQ(bytes.left(2), QByteArray("<\0", 2));
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        EXPECT_TRUE(text.contains(QStringLiteral("width:%1px; height:%2px; z-index:1; left: %3px; top: %4px")
                                      .arg(shown.Width())
                                      .arg(shown.Height())
                                      .arg(shown.left)
                                      .arg(shown.top)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("src=\"") + UserFile(QStringLiteral("resource/page_1.gif"))));
        EXPECT_FALSE(text.contains(QStringLiteral("${{")));
    }
}

TEST_F(CPagePreviewTest, BannerPlaysItsPagesAndADoubleClickInThePageCloses)
{
    CDtpDocument banner;
    banner.m_bAutoDelete = FALSE;
    banner.m_nDocKind = CDtpDocument::kindGifBanner;
    const COLORREF colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (COLORREF c : colours) {
        CDtpPage* page = AddPage(banner, 468, 60);
        // Three pages of 0.05 seconds make a round of 0.15 seconds, far inside the 3000 ms allowed
        // below.
        page->m_fFrameDelay = 0.05f;
        auto* rect = new CDrawRect(CRect(0, 0, 468, 60));
        rect->m_fill = FillBlock{0, c, 0, 0, 1110};
        page->AddObject(rect);
    }
    CPagePreview dlg(nullptr);
    dlg.m_pDoc = &banner;
    QList<QRgb> seen;
    int frames = 0;
    const INT_PTR result = RunScripted(dlg, [&] {
        CHtmlCtrl& ctrl = dlg.GetHtmlCtrl();
        frames = ctrl.GetFrameCount();
        // Let the banner play a while, noting the colours it shows.
        win::runUntil([&] {
            const QImage f = ctrl.GetFrame();
            if (!f.isNull() && !seen.contains(f.pixel(f.width() / 2, f.height() / 2)))
                seen << f.pixel(f.width() / 2, f.height() / 2);
            // Stops at the third colour. If the time runs out first, seen stays shorter and the
            // size check after the dialog fails.
            return seen.size() >= 3;
        }, 3000);
        win::grabPng(&dlg, QStringLiteral("publishing"), QStringLiteral("page-preview-banner"));
        const CRect picture = ctrl.GetPictureRect();
        const CPoint centre = picture.CenterPoint();
        // Sent to the control and not to the dialog, in the control's own coordinates, so IDOK
        // shows that a click there reaches the dialog and ends it.
        win::doubleClick(&ctrl, QPoint(centre.x, centre.y));
    });
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(seen.size(), 3);
    EXPECT_EQ(result, IDOK);
}

} // namespace
