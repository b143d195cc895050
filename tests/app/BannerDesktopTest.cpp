// The animated banner in the real program on an X server of its own: a banner of three frames,
// each filled with its own colour, opened from the command line. The frame panel under the view
// shows the three thumbnails; 動態橫幅 > 轉到下一影格 shows the second frame in the view, and
// 動態橫幅 > 影格長度設定 opens the frame-length dialog; 動態橫幅 > 匯入影格 is offered in the
// banner only, not in a photo book. Screenshots go to
// build/test-output/banner/.
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "support/BlankPage.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"
#include "WindowPing.h"

#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The frames' fill colours as the screen shows them (0xRRGGBB).
constexpr QRgb kOrange = 0xFF8000, kGreen = 0x40B040, kBlue = 0x40A0E0;

bool SaveThreeFrames(const QString& path)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = CDtpDocument::kindGifBanner;
    doc.m_nPageWidth = 400;
    doc.m_nPageHeight = 200;
    for (const COLORREF fill : {RGB(0xFF, 0x80, 0x00), RGB(0x40, 0xB0, 0x40), RGB(0x40, 0xA0, 0xE0)}) {
        auto* page = velmet::test::AddBlankPage(doc, 400, 200);
        page->m_fFrameDelay = 0.2f;
        const CRect rc(20, 20, 380, 180);
        auto* pShape = new CDrawRect(rc, SHAPE_RECTANGLE, 16, 16, 0.25f);
        pShape->m_fill = FillBlock{0, fill, 0, 0, 1110};
        pShape->m_ptCenter = rc.CenterPoint();
        page->AddObject(pShape);
    }
    return doc.OnSaveDocument(CString(path));
}

class BannerDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("banner")); }
};

} // namespace

TEST_F(BannerDesktop, FramePanelShowsTheFramesAndTheBannerMenuTurnsThem)
{
    const QString file = m_root.filePath(QStringLiteral("banner.kvsx"));
    ASSERT_TRUE(SaveThreeFrames(file));
    const std::optional<QString> main = StartOn(file);
    ASSERT_TRUE(main) << "the program did not open the banner";
    RestPointer();
    const QRect screen(0, 0, 1280, 1024);
    QImage shot;
    // Every frame's thumbnail shows in the panel; the view shows the first frame, the largest orange.
    ASSERT_TRUE(WaitFor([&] {
        shot = SettledShot(QStringLiteral("1-frame-panel"));
        return !ColourBox(shot, kGreen, screen).isEmpty() && !ColourBox(shot, kBlue, screen).isEmpty() &&
               ColourBox(shot, kOrange, screen).width() > 200;
    })) << "the frame panel does not show the frames' thumbnails";
    const QRect greenThumb = ColourBox(shot, kGreen, screen);
    EXPECT_LT(greenThumb.width(), 130) << "the green frame shows larger than a thumbnail";
    Keep(shot, QStringLiteral("banner-frame-panel"));

    // 動態橫幅 > 轉到下一影格: Alt+G opens the menu on 播放; Down passes the first and previous
    // frame items, which the first frame greys.
    KeyAndWaitChange(*main, "alt+g");
    SendKeys(QStringLiteral("Down"));
    SendKeys(QStringLiteral("Return"));
    RestPointer();
    EXPECT_TRUE(WaitFor([&] {
        shot = SettledShot(QStringLiteral("2-second-frame"));
        return ColourBox(shot, kGreen, screen).width() > 200;
    })) << "the banner menu did not show the second frame";

    // 動態橫幅 > 影格長度設定, the menu's last item (on the second frame every item is enabled:
    // nine steps down from 播放), opens the frame-length dialog.
    const std::optional<QString> length = MenuDialog(
        *main, "alt+g", {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"},
        QStringLiteral("^影格長度設定$"));
    ASSERT_TRUE(length) << "the banner menu opened no frame-length dialog";
    RestPointer();
    SettledShot(QStringLiteral("3-frame-length"));
    Key(*length, "Escape");
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^影格長度設定$")));
}

TEST_F(BannerDesktop, ImportFramesIsOfferedInTheBannerOnly)
{
    // 動態橫幅 > 匯入影格, the menu's last item: Alt+G opens the menu, Up goes round to the last
    // item that is enabled, Return takes it. In a banner it asks for the picture files; in a
    // photo book no item of the menu is enabled, and the keys choose nothing.
    constexpr int kPhotoBook = 19;
    struct Case {
        const char* file;
        int kind;
        bool offered;
    };
    const Case cases[] = {
        {"banner.kvsx", CDtpDocument::kindGifBanner, true},
        {"album.kvhx", kPhotoBook, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = m_root.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(SaveBoxPages(file, c.kind, 400, 300, {0x3050C0}));
        const std::optional<QString> main = StartOnPictured(file, QStringLiteral("4-%1").arg(QString::fromLatin1(c.file)));
        ASSERT_TRUE(main);
        ASSERT_TRUE(KeyAndWaitChange(*main, "alt+g")) << "Alt+G opened no menu";
        Settle();
        Shot(QStringLiteral("5-banner-menu-%1").arg(QString::fromLatin1(c.file)));
        SendKeys(QStringLiteral("Up"));
        SendKeys(QStringLiteral("Return"));
        if (c.offered) {
            const std::optional<QString> files = WaitWindow(QStringLiteral("^開啟舊檔$"));
            ASSERT_TRUE(files) << "匯入影格 asked for no picture files in a banner";
            Key(*files, "Escape");
            EXPECT_TRUE(WaitWindowGone(QStringLiteral("^開啟舊檔$")));
        } else {
            // The program has read the keys once it has answered two pings after them.
            WindowPing ping(m_display);
            EXPECT_TRUE(ping.Answered(*main, Scaled(30000)) && ping.Answered(*main, Scaled(30000)));
            EXPECT_TRUE(SearchWindows({QStringLiteral("--name"), QStringLiteral("^開啟舊檔$")}).isEmpty())
                << "匯入影格 was offered in a photo book";
            SendKeys(QStringLiteral("Escape"));
        }
        Stop(m_program);
    }
}
