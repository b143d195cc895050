// The skinned buttons driven with real mouse events: each kind drawn in its states (normal,
// hover, pressed, focused, disabled, pinned), releases inside and outside, the program-wide
// pressed id, the hover animation, the pin menu and the tooltips. Every scene is grabbed to
// build/test-output/controls/.
#include "SkinFixtures.h"
#include "framework/CtrlTestSupport.h"

#include "app/CDtpApp.h"
#include "controls/CDtpButton.h"
#include "controls/CDtpButton1.h"
#include "controls/CDtpButton2.h"
#include "controls/COlvenarButton.h"
#include "controls/CSearchButton.h"
#include "controls/KitBitmap.h"
#include "controls/SkinBitmap.h"
#include "framework/ctrl/CToolTipCtrl.h"
#include "framework/dib/PackedDib.h"
#include "framework/menu/CMenu.h"
#include "framework/wnd/CPaintDC.h"
#include "resources/StringResources.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "settings/ProgramFolders.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace win = velmet::test::win;

namespace {

// The three flags add up to 0x5000000B, the value the button descriptions below write as a plain
// number. Tests that need a disabled button OR in WS_DISABLED.
constexpr DWORD kOwnerDrawChild = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;

// The program folder pointed at the project's own data, with the application's skin loaded.
class SkinApp {
public:
    // Redirects the global program folder before loading, because the skin pictures are looked up
    // under it. Declare a SkinApp ahead of the parent and buttons of a test, so that it is
    // destroyed after them and the pictures outlive every window that draws them.
    SkinApp()
    {
        m_savedProg = g_strProgDir;
        g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
        m_app.LoadSkinPictures();
    }
    // Frees the pictures first, then puts the old folder back, so the next test finds the global
    // as this one did.
    ~SkinApp()
    {
        m_app.FreeSkinPictures();
        g_strProgDir = m_savedProg;
    }
    CDtpApp& app() { return m_app; }

private:
    CString m_savedProg;
    CDtpApp m_app;
};

// A parent that paints a picture (or the application's pattern) behind its buttons.
class PictureParent : public ctrltest::CtrlParent {
public:
    // Installs the string resources at construction, so they are in place before a button with a
    // tooltip id or a pin menu is created on this parent.
    PictureParent() { StringResources::Install(); }
    // Borrowed, not owned: the picture must outlive the parent. Null selects the skin pattern.
    KitBitmap* background = nullptr;
    void OnPaint() override
    {
        // The tiled branch hands over the window itself and returns before a CPaintDC is opened
        // here, so one paint message is not begun twice.
        if (!background) {
            PaintTiledBackground(this);
            return;
        }
        CPaintDC dc(this);
        // Drawn unscaled from the client corner. The 420 x 180 test picture exactly fills a parent
        // created as (40, 40, 460, 220), so parent coordinates are also picture coordinates.
        KitPaint(&dc, *background, CRect(0, 0, background->Width(), background->Height()));
    }
};

// Lets pending events run before grabbing, so repaints caused by the previous mouse step are in
// the picture. The grab includes child widgets, and the fixed format makes pixels comparable
// between scenes.
QImage shown(CWnd* pWnd)
{
    win::settle();
    return pWnd->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Forces alpha to 0xFF, because qRgb constants are opaque and a plain comparison would otherwise
// fail on alpha alone. The point must lie inside the image.
QRgb at(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000u;
}

// In the window's own client coordinates, as the mouse helpers expect: an 80 x 24 button gives
// (40, 12).
QPoint middle(CWnd* p)
{
    CRect rc;
    p->GetClientRect(&rc);
    return QPoint(rc.Width() / 2, rc.Height() / 2);
}

// Pixels whose every channel is below 100.
int countDark(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = at(image, x, y);
            // Testing the largest channel keeps saturated colours out: (52, 104, 176) has a
            // maximum of 176 and is not dark, although its red is low.
            n += std::max({qRed(p), qGreen(p), qBlue(p)}) < 100 ? 1 : 0;
        }
    return n;
}

// Pixels within a small distance of a colour (text edges are smoothed).
int countColour(const QImage& image, QRgb colour, int tolerance = 16)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = at(image, x, y);
            // Each channel is tested separately and the limit is inclusive. Grey 120 with
            // tolerance 20 accepts 100 to 140 per channel, so no pixel can count both here and in
            // countDark.
            n += (std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                  std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                     ? 1
                     : 0;
        }
    return n;
}

// A face: a rounded, half-transparent plate of one colour on a clear margin.
KitBitmap face(int w, int h, QColor colour)
{
    KitBitmap k;
    k.image = QImage(w, h, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the margin has to be cleared before the plate is
    // drawn.
    k.image.fill(Qt::transparent);
    QPainter p(&k.image);
    p.setRenderHint(QPainter::Antialiasing);
    // Alpha 200 of 255 lets roughly a fifth of the background through. It is set before the pen is
    // derived, so the darker outline is translucent too; colour is a copy and the caller's value
    // is unchanged.
    colour.setAlpha(200);
    p.setBrush(colour);
    p.setPen(QPen(colour.darker(160), 2));
    // The 3 pixel inset less half of the 2 pixel pen leaves the outermost pixels clear. Tests rely
    // on this when they expect plain background at (0, 0) and (79, 59).
    p.drawRoundedRect(QRectF(3, 3, w - 6, h - 6), 10, 10);
    // The painter is closed before k is returned, so the image is not copied or moved while still
    // being painted on.
    p.end();
    return k;
}

KitBitmap backgroundPicture(int w, int h)
{
    KitBitmap k;
    // The colour changes with position, so a crop taken at a wrong offset shows up as a different
    // pixel. At (20, 30) it is (215, 223, 210). Red does not exceed 230, which keeps the
    // background out of the later search for white within 16.
    k.image = QImage(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            k.image.setPixel(x, y, qRgb(230 - y / 2, 225 - x / 8, 200 + (x + y) % 40));
    return k;
}

// Border colours of the push-button pictures per look (see the skin picture script).
const QRgb kBorderNormal = qRgb(112, 122, 140);
const QRgb kBorderPressed = qRgb(84, 94, 112);
// Each border colour has a channel of at least 100 (140, 112 and 176 at most), so border pixels do
// not add to countDark and cannot be mistaken for black text.
const QRgb kBorderFocused = qRgb(52, 104, 176);

int commandsFrom(const PictureParent& parent, UINT id)
{
    int n = 0;
    // Counts commands whose lParam is 0, meaning no control window is named as sender.
    // COlvenarButton and CSearchButton report clicks this way; the other buttons are checked
    // through BN_CLICKED notices instead.
    for (const auto& e : parent.only({WM_COMMAND}))
        n += (LOWORD(DWORD(e.wParam)) == id && e.lParam == 0) ? 1 : 0;
    return n;
}

} // namespace

// ---- CDtpButton1 -------------------------------------------------------------------------------------

TEST(CDtpButton1, LooksFollowFocusPressAndDisabled)
{
    SkinApp skin;
    ASSERT_TRUE(skin.app().m_hPatternDib) << "PATTERN.BMP of the default skin";
    // Every look has to be loaded here, so the differing orders of the flag and picture arrays,
    // shown in the last test, do not matter in this loop.
    for (int look = 0; look < 3; ++look) {
        ASSERT_TRUE(skin.app().m_bmpButtonLeft[look]);
        ASSERT_TRUE(skin.app().m_bmpButtonRight[look]);
        ASSERT_TRUE(skin.app().m_hButtonMiddle[look]);
        EXPECT_EQ(skin.app().m_bButtonLeftLoaded[look], 1);
        EXPECT_EQ(DIBNumColors(skin.app().m_hButtonMiddle[look]), 256) << "the middles are 256-colour pictures";
    }

    PictureParent parent;
    ASSERT_TRUE(parent.CreateParent(CRect(40, 40, 440, 120)));
    // Declared after the parent, so the buttons are destroyed before the window that holds them.
    CDtpButton1 normal, focused, disabled, pressed;
    ASSERT_EQ(normal.CreateButton(u"確定", kOwnerDrawChild, CRect(10, 10, 90, 34), &parent, 201, -1), 1);
    // The last argument is the string id of the tooltip. Here it is 134, while -1 on the others
    // asks for none; both outcomes are checked at the end of the test.
    ASSERT_EQ(focused.CreateButton(u"取消", kOwnerDrawChild, CRect(100, 10, 180, 34), &parent, 202, 134), 1);
    ASSERT_EQ(disabled.CreateButton(u"說明", kOwnerDrawChild | WS_DISABLED, CRect(190, 10, 270, 34), &parent, 203, -1),
              1);
    ASSERT_EQ(pressed.CreateButton(u"套用", kOwnerDrawChild, CRect(280, 10, 360, 34), &parent, 204, -1), 1);
    // Focus is given before the press on another button. The focused border is read later in the
    // loop, so it has to survive that press.
    focused.SetFocus();
    win::move(&pressed, middle(&pressed));
    // The button stays held down through the whole loop and the golden picture, and is released
    // further below.
    win::press(&pressed, middle(&pressed));

    struct Expect {
        const char* name;
        CDtpButton1* button;
        QRgb border;
        bool blackText;
    };
    // A start value above any possible count: the caption crop has 64 x 20 = 1280 pixels, so the
    // first enabled button replaces it.
    int darkNormal = 1 << 20;
    int darkDisabled = 0;
    const Expect cases[] = {{"normal", &normal, kBorderNormal, true},
                            {"focused", &focused, kBorderFocused, true},
                            {"disabled", &disabled, kBorderNormal, false},
                            {"pressed", &pressed, kBorderPressed, true}};
    for (const Expect& c : cases) {
        const QImage img = shown(c.button);
        // The buttons are 80 x 24. Column 0 and column 79 at half height hit the two caps, and
        // (40, 0) hits the top edge of the middle strip, so each of the three pictures of a look
        // is sampled once.
        EXPECT_EQ(at(img, 0, 12), c.border) << c.name << ": left cap";
        EXPECT_EQ(at(img, 79, 12), c.border) << c.name << ": right cap";
        EXPECT_EQ(at(img, 40, 0), c.border) << c.name << ": middle";
        EXPECT_EQ(at(img, 0, 0), at(shown(&parent), 10, 10)) << c.name << ": the cap's corner is left out";
        // Smoothed text: dark pixels are black text or black highlight, greys the grey text or shadow.
        const QImage caption = img.copy(8, 2, 64, 20);
        // The crop spans x 8 to 71 and y 2 to 21, inside the caps and below the top edge, so
        // mainly face and caption are counted.
        const int dark = countDark(caption);
        const int grey = countColour(caption, qRgb(120, 120, 120), 20);
        if (c.blackText) {
            EXPECT_GT(dark, 20) << c.name << ": black text";
            // Keeps the smallest dark count of the three enabled looks, making the comparison
            // after the loop the strictest one.
            darkNormal = std::min(darkNormal, dark);
        } else {
            EXPECT_GT(grey, dark) << c.name << ": grey text over a black highlight";
            darkDisabled = dark;
        }
    }
    // The disabled caption must have less than half the dark pixels of the weakest enabled one:
    // with 200 there, at most 99 here.
    EXPECT_LT(darkDisabled * 2, darkNormal) << "disabled text is grey";
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(shown(&parent), QStringLiteral("controls"),
                                                    QStringLiteral("CDtpButton1_states")));

    // Released outside: no click; inside: one.
    win::move(&pressed, QPoint(300, 60), Qt::LeftButton);
    win::release(&pressed, QPoint(300, 60));
    EXPECT_EQ(parent.countCode(WM_COMMAND, BN_CLICKED, 204), 0);
    // Asks just for a look other than pressed, since the mouse press may have left the button
    // focused rather than normal.
    EXPECT_NE(at(shown(&pressed), 40, 0), kBorderPressed) << "released";
    win::clickItem(&parent, 204);
    EXPECT_EQ(parent.countCode(WM_COMMAND, BN_CLICKED, 204), 1);

    // Tooltips: a string id gives one (tool id = control id), -1 none.
    ASSERT_TRUE(focused.GetToolTip());
    CString tip;
    // The tool is looked up by owner window and tool id, which for CDtpButton1 equals the control
    // id 202.
    focused.GetToolTip()->GetText(tip, &focused, 202);
    EXPECT_EQ(QString(tip), QStringLiteral("新細明體"));
    EXPECT_EQ(normal.GetToolTip(), nullptr);
}

TEST(CDtpButton1, WithoutSkinPicturesDrawsTheCaptionOnly)
{
    CString saved = g_strProgDir;
    skintest::FolderGuard folders; // an empty program folder
    CDtpApp app;
    // Missing pictures make the load report failure. The button created below must still draw,
    // with no face to draw from.
    EXPECT_FALSE(app.LoadButtonFaces());
    PictureParent parent;
    ASSERT_TRUE(parent.CreateParent(CRect(40, 40, 240, 100)));
    CDtpButton1 b;
    ASSERT_EQ(b.CreateButton(u"確定", kOwnerDrawChild, CRect(10, 10, 90, 34), &parent, 201, -1), 1);
    const QImage img = shown(&b);
    EXPECT_GT(countDark(img), 20);
    // Freeing after a failed load is allowed; there may be nothing to release.
    app.FreeButtonFaces();
}

// ---- COlvenarButton ----------------------------------------------------------------------------------

namespace {

// Holds the pictures and the parent that the buttons of a test point into. The pictures are
// declared before the parent and so outlive it. Blue, red and green plates let one centre pixel
// tell the up, down and hover faces apart. Do not copy a scene after calling desc, because the
// description keeps addresses of these members.
struct OlvenarScene {
    KitBitmap background = backgroundPicture(420, 180);
    KitBitmap up = face(80, 60, QColor(40, 90, 200));
    KitBitmap down = face(80, 60, QColor(200, 40, 40));
    KitBitmap hover = face(80, 60, QColor(40, 170, 60));
    PictureParent parent;

    // Describes an 80 x 60 button, the size of the faces, at the given place in the parent.
    // Animation, pin menu and tooltip fields keep their defaults until a test sets them. The
    // parent paints this background only if the test also assigns parent.background.
    OlvenarButtonDesc desc(UINT id, int left, int top)
    {
        OlvenarButtonDesc d;
        d.pParent = &parent;
        d.left = left;
        d.top = top;
        d.right = left + 80;
        d.bottom = top + 60;
        d.pBackground = &background;
        d.pUp = &up;
        d.pDown = &down;
        d.pHover = &hover;
        d.nID = id;
        d.dwStyle = 0x5000000B;
        return d;
    }
};

// The face's composed pixel at its centre.
QRgb faceCentre(const COlvenarButton& b, int state, bool pinned = false)
{
    // A face that was not made yields 0. That cannot equal a result of at, which has alpha 0xFF,
    // so a missing face fails a comparison with the screen instead of being read out of range.
    const KitBitmap& f = b.GetFace(state, pinned);
    return f.IsAllocated() ? (f.image.pixel(40, 30) | 0xFF000000u) : 0;
}

} // namespace

TEST(COlvenarButton, FacesAreBlendedOverTheBackgroundCrop)
{
    OlvenarScene s;
    // The parent paints the same picture the faces are blended with, so a button's margin merges
    // into its surroundings.
    s.parent.background = &s.background;
    ASSERT_TRUE(s.parent.CreateParent(CRect(40, 40, 460, 220)));
    COlvenarButton b;
    ASSERT_TRUE(b.CreateButton(s.desc(301, 20, 30)));
    // The hit rectangle is in the button's own coordinates, not the parent's: it starts at (0, 0)
    // although the button sits at (20, 30).
    EXPECT_EQ(b.GetHitRect(), CRect(0, 0, 80, 60));
    const QImage up = b.GetFace(COlvenarButton::StateUp, false).image;
    // Outside the plate the face is the background under the button.
    EXPECT_EQ(up.pixel(0, 0) | 0xFF000000u, s.background.image.pixel(20, 30) | 0xFF000000u);
    // The button's offset is added: (79, 59) plus (20, 30) is (99, 89) in the background.
    EXPECT_EQ(up.pixel(79, 59) | 0xFF000000u, s.background.image.pixel(99, 89) | 0xFF000000u);
    // Inside, the blue plate mixed with the background.
    const QRgb c = up.pixel(40, 30);
    // The background at (60, 60) is (200, 218, 200), with red equal to blue. Mixing in the plate
    // at alpha 200 gives about (75, 118, 200), so the lead of blue can come only from the plate.
    EXPECT_GT(qBlue(c), qRed(c));
    EXPECT_NE(c | 0xFF000000u, s.background.image.pixel(60, 60) | 0xFF000000u);
}

// A disabled button shows its up face greyed: the plate pale and without its colour, the
// background around it as it was; enabled again, the face comes back.
TEST(COlvenarButton, DisabledButtonIsGreyed)
{
    OlvenarScene s;
    s.parent.background = &s.background;
    ASSERT_TRUE(s.parent.CreateParent(CRect(40, 40, 460, 220)));
    COlvenarButton b;
    ASSERT_TRUE(b.CreateButton(s.desc(301, 20, 30)));
    const QRgb blue = faceCentre(b, COlvenarButton::StateUp);
    // Ties the stored face to the screen first, so the later comparisons with blue are about the
    // drawn button.
    ASSERT_EQ(at(shown(&b), 40, 30), blue);
    b.EnableWindow(FALSE);
    const QImage greyed = shown(&b);
    win::grabPng(&s.parent, QStringLiteral("controls"), QStringLiteral("COlvenarButton_disabled"));
    const QRgb c = at(greyed, 40, 30);
    EXPECT_NE(c, blue);
    // Greying must at least halve the gap between red and blue. It is about 125 for the blended
    // blue plate, so roughly 62 is the limit.
    EXPECT_LT(std::abs(qRed(c) - qBlue(c)), std::abs(qRed(blue) - qBlue(blue)) / 2) << "the colour is gone";
    EXPECT_GT(qGray(c), qGray(blue)) << "paler";
    EXPECT_EQ(at(greyed, 0, 0), s.background.image.pixel(20, 30) | 0xFF000000u) << "the background stays";
    b.EnableWindow(TRUE);
    // Exact equality shows that greying worked on a separate result and did not alter the stored
    // up face.
    EXPECT_EQ(at(shown(&b), 40, 30), blue);
}

TEST(COlvenarButton, HoverPressAndReleaseInsideAndOutside)
{
    // The pressed id is shared by the whole program, so it is cleared in case an earlier test
    // ended with a button held.
    g_nPressedButtonId = 0;
    OlvenarScene s;
    s.parent.background = &s.background;
    ASSERT_TRUE(s.parent.CreateParent(CRect(40, 40, 460, 220)));
    COlvenarButton b1, b2;
    ASSERT_TRUE(b1.CreateButton(s.desc(301, 20, 30)));
    ASSERT_TRUE(b2.CreateButton(s.desc(302, 140, 30)));
    const QPoint in(40, 30);
    // Client coordinates beyond the 80 x 60 button. Events are still sent to the same button, as
    // they are while it has the mouse captured.
    const QPoint out(300, 150);

    win::move(&b1, in);
    EXPECT_EQ(b1.GetLastDrawnState(), COlvenarButton::StateHover);
    EXPECT_EQ(at(shown(&b1), 40, 30), faceCentre(b1, COlvenarButton::StateHover));
    win::grabPng(&s.parent, QStringLiteral("controls"), QStringLiteral("COlvenarButton_hover"));

    win::press(&b1, in);
    // The press stores the control id, and the buttons compare with it to decide whether a held
    // mouse belongs to them.
    EXPECT_EQ(g_nPressedButtonId, 301);
    EXPECT_EQ(at(shown(&b1), 40, 30), faceCentre(b1, COlvenarButton::StateDown));
    win::grabPng(&s.parent, QStringLiteral("controls"), QStringLiteral("COlvenarButton_pressed"));

    // The other button shows its up face while this one is held.
    win::move(&b2, in, Qt::LeftButton);
    // The pointer is over b2, but the pressed id is 301, so b2 shows neither hover nor down.
    EXPECT_EQ(b2.GetLastDrawnState(), COlvenarButton::StateUp);

    // Off the button and released there: no command.
    win::move(&b1, out, Qt::LeftButton);
    EXPECT_EQ(at(shown(&b1), 40, 30), faceCentre(b1, COlvenarButton::StateUp));
    win::release(&b1, out);
    EXPECT_EQ(commandsFrom(s.parent, 301), 0);
    // Releasing outside drops the press without a command, yet still clears the id; otherwise the
    // other buttons would go on ignoring the pointer.
    EXPECT_EQ(g_nPressedButtonId, 0);

    // Off and back on before the release: the command.
    win::move(&b1, in);
    win::press(&b1, in);
    win::move(&b1, out, Qt::LeftButton);
    win::move(&b1, in, Qt::LeftButton);
    // Leaving with the button held does not cancel the press. What counts is where the release
    // happens, so coming back makes it a click.
    win::release(&b1, in);
    EXPECT_EQ(commandsFrom(s.parent, 301), 1);
    // The pointer is still over the button after the release, so it returns to hover rather than
    // up.
    EXPECT_EQ(b1.GetLastDrawnState(), COlvenarButton::StateHover);
    EXPECT_EQ(g_nPressedButtonId, 0);
    EXPECT_FALSE(b1.IsArmed());

    // A plain click (press and release at one place) sends it too.
    win::click(&b1, in);
    // The count runs over the whole test: one command from the drag out and back, one from this
    // click.
    EXPECT_EQ(commandsFrom(s.parent, 301), 2);
    EXPECT_EQ(s.parent.countCode(WM_COMMAND, BN_CLICKED, 301), 0) << "no second notice from the control";

    win::move(&b1, out);
    EXPECT_EQ(b1.GetLastDrawnState(), COlvenarButton::StateUp);
}

TEST(COlvenarButton, AnimationShowsFramesAfterTheInterval)
{
    g_nPressedButtonId = 0;
    OlvenarScene s;
    s.parent.background = &s.background;
    ASSERT_TRUE(s.parent.CreateParent(CRect(40, 40, 460, 220)));
    OlvenarButtonDesc d = s.desc(303, 20, 30);
    d.bAnimate = TRUE;
    // Short, so the test does not wait long. The 3000 passed to runUntil is just the upper limit
    // for a slow machine.
    d.nInterval = 40;
    COlvenarButton b;
    ASSERT_TRUE(b.CreateButton(d));
    // Half the face's width and height, so a frame covers the top-left quarter only. (20, 15) then
    // lies in the frame's middle and (60, 45) in the part left uncovered.
    KitBitmap frame1 = face(40, 30, QColor(250, 200, 0));
    KitBitmap frame2 = face(40, 30, QColor(120, 0, 160));
    EXPECT_EQ(b.AddAnimationFrame(&frame1), 1);
    EXPECT_EQ(b.AddAnimationFrame(&frame2), 1);

    win::move(&b, QPoint(60, 45));
    EXPECT_TRUE(b.IsAnimationRunning());
    // Index 0 means that no frame has come yet, and it is also the value reached again after the
    // last frame.
    EXPECT_EQ(b.GetFrameIndex(), 0) << "no frame before the first interval";
    ASSERT_TRUE(win::runUntil([&] { return b.GetFrameIndex() == 1; }, 3000));
    QImage img = shown(&b);
    // The first frame lies over the hover face's top-left quarter.
    EXPECT_NE(at(img, 20, 15), faceCentre(b, COlvenarButton::StateHover));
    // Frame 1 is yellow, with red far above blue. The green hover plate and the violet frame 2
    // both lean towards blue, so this holds for frame 1 alone.
    EXPECT_GT(qRed(at(img, 20, 15)), qBlue(at(img, 20, 15)));
    EXPECT_EQ(at(img, 60, 45), b.GetFace(COlvenarButton::StateHover, false).image.pixel(60, 45) | 0xFF000000u);
    win::grabPng(&s.parent, QStringLiteral("controls"), QStringLiteral("COlvenarButton_frame1"));
    ASSERT_TRUE(win::runUntil([&] { return b.GetFrameIndex() == 0; }, 3000)) << "wraps after the last frame";

    win::move(&b, QPoint(300, 150));
    // Leaving the button stops the animation as well as restoring the up face.
    EXPECT_FALSE(b.IsAnimationRunning());
    EXPECT_EQ(b.GetLastDrawnState(), COlvenarButton::StateUp);
    // The frames are declared after the button and so are destroyed before it. Clearing the list
    // first means the button refers to no frame once they are gone.
    b.ClearAnimationFrames();
}

TEST(COlvenarButton, PinMenuPinsAndUnpins)
{
    g_nPressedButtonId = 0;
    CString saved = g_strProgDir;
    // The folder has to be set while CreateButton runs, since the pinned faces are composed with
    // the pin picture at that point. It is put back straight afterwards.
    g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
    OlvenarScene s;
    s.parent.background = &s.background;
    ASSERT_TRUE(s.parent.CreateParent(CRect(40, 40, 460, 220)));
    OlvenarButtonDesc d = s.desc(304, 20, 30);
    d.bPinMenu = TRUE;
    COlvenarButton b;
    ASSERT_TRUE(b.CreateButton(d));
    g_strProgDir = saved;
    ASSERT_TRUE(b.GetFace(COlvenarButton::StateUp, true).IsAllocated());
    // The pin lies over the top-left corner of the pinned faces only.
    EXPECT_NE(b.GetFace(COlvenarButton::StateUp, true).image.pixel(12, 8),
              b.GetFace(COlvenarButton::StateUp, false).image.pixel(12, 8));
    EXPECT_EQ(b.GetFace(COlvenarButton::StateUp, true).image.pixel(60, 45),
              b.GetFace(COlvenarButton::StateUp, false).image.pixel(60, 45));

    QString offered;
    UINT offeredId = 0;
    // Stands in for the modal menu, which would wait for a user. The hook records the first item
    // and returns its id, as if that item had been chosen. It captures locals by reference, so it
    // has to be removed before the test ends.
    CMenu::TrackHook previous = CMenu::SetTrackHook([&](CMenu* pPopup, POINT) -> UINT {
        offeredId = pPopup->GetMenuItemID(0);
        CString text;
        pPopup->GetMenuString(0, text, MF_BYPOSITION);
        offered = text;
        return offeredId;
    });
    win::press(&b, QPoint(30, 30), Qt::RightButton);
    // Pending messages are run before the results are read, so the choice has been carried out by
    // then.
    win::settle();
    EXPECT_EQ(offered, QStringLiteral("釘圖釘"));
    EXPECT_EQ(offeredId, COlvenarButton::ID_PIN);
    EXPECT_EQ(b.IsPinned(), 1);

    win::move(&b, QPoint(30, 30));
    // Pinning does not replace the button's states: hover still has a face of its own, with the
    // pin on it.
    EXPECT_EQ(at(shown(&b), 12, 8), b.GetFace(COlvenarButton::StateHover, true).image.pixel(12, 8) | 0xFF000000u);
    win::grabPng(&s.parent, QStringLiteral("controls"), QStringLiteral("COlvenarButton_pinned_hover"));

    win::press(&b, QPoint(30, 30), Qt::RightButton);
    win::settle();
    // The menu offers the opposite of the current state, so choosing its first item a second time
    // removes the pin.
    EXPECT_EQ(offered, QStringLiteral("拔除圖釘"));
    EXPECT_EQ(b.IsPinned(), 0);

    // Outside the hit rectangle no menu opens.
    offered.clear();
    // The button is 80 wide, so x = 85 misses it. The recorded text was cleared just before,
    // because a leftover from the last menu would look like a new one.
    win::press(&b, QPoint(85, 30), Qt::RightButton);
    win::settle();
    EXPECT_TRUE(offered.isEmpty());
    // Puts the earlier hook back while the captured locals still exist.
    CMenu::SetTrackHook(previous);
}

TEST(COlvenarButton, TooltipPrefersTheStringId)
{
    OlvenarScene s;
    ASSERT_TRUE(s.parent.CreateParent(CRect(40, 40, 460, 220)));
    struct Case {
        const char* name;
        UINT id;
        const char16_t* text;
        const char* expected; // null: no tooltip
    };
    // An id of 0 and a null text each mean that the source is absent. When both are given the id
    // wins: the first case shows the resource string, not the literal text.
    const Case cases[] = {{"both", 62489, u"文字", "釘圖釘"},
                          {"textOnly", 0, u"文字", "文字"},
                          {"idOnly", 62490, nullptr, "拔除圖釘"},
                          {"neither", 0, nullptr, nullptr}};
    UINT nextId = 310;
    for (const Case& c : cases) {
        // A new button for each case, destroyed at the end of the pass, so no tooltip carries over
        // to the next one.
        COlvenarButton b;
        OlvenarButtonDesc d = s.desc(nextId++, 20, 30);
        d.nToolTipId = c.id;
        d.lpszToolTip = c.text;
        ASSERT_TRUE(b.CreateButton(d)) << c.name;
        if (!c.expected) {
            EXPECT_EQ(b.GetToolTip(), nullptr) << c.name;
            continue;
        }
        ASSERT_TRUE(b.GetToolTip()) << c.name;
        CString tip;
        // This button's tool is looked up under the fixed id 100 instead of the control id, which
        // changes with every case.
        b.GetToolTip()->GetText(tip, &b, 100);
        // The expected text is a narrow string, so it is decoded as UTF-8 before the comparison.
        EXPECT_EQ(QString(tip), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(COlvenarButton, DibButtonIsSizedToItsPicture)
{
    g_nPressedButtonId = 0;
    SkinApp skin;
    PictureParent parent;
    ASSERT_TRUE(parent.CreateParent(CRect(40, 40, 240, 140)));
    COlvenarButton b;
    // The file names come in the order up, down, hover, and are found in the skin folder set by
    // SkinApp.
    ASSERT_TRUE(b.CreateDIBButton(&parent, 320, 0, 10, 10, 200, 200, CString(u"BtU-B.bmp"), CString(u"BtD-B.bmp"),
                                  CString(u"BtF-B.bmp"), 0x5000000B));
    CRect rc;
    b.GetClientRect(&rc);
    // The rectangle asked for reaches from 10 to 200, yet the window shrinks to the 7 x 24
    // picture; only the top-left corner of the rectangle is kept.
    EXPECT_EQ(rc.Width(), 7);
    EXPECT_EQ(rc.Height(), 24);
    win::move(&b, QPoint(3, 12));
    EXPECT_EQ(at(shown(&b), 0, 12), kBorderFocused) << "the hover picture";
    win::press(&b, QPoint(3, 12));
    EXPECT_EQ(at(shown(&b), 0, 12), kBorderPressed) << "the down picture";
    win::release(&b, QPoint(3, 12));
    EXPECT_EQ(commandsFrom(parent, 320), 1);

    COlvenarButton missing;
    // A failed load returns false without undoing the window. The caller therefore cannot take
    // false to mean that no window exists.
    EXPECT_FALSE(missing.CreateDIBButton(&parent, 321, 0, 10, 50, 60, 80, CString(u"NoSuch.bmp"), CString(),
                                         CString(), 0x5000000B));
    EXPECT_TRUE(missing.m_hWnd) << "the window is made all the same";
    missing.GetClientRect(&rc);
    // With no picture to take a size from, the requested width stays: 60 - 10 = 50.
    EXPECT_EQ(rc.Width(), 50);
}

// ---- CSearchButton -----------------------------------------------------------------------------------

TEST(CSearchButton, CaptionOverFacesAndRepeatedHoverSkipped)
{
    // Search buttons keep a pressed id separate from that of COlvenarButton, so it is cleared on
    // its own.
    g_nPressedSearchButtonId = 0;
    KitBitmap background = backgroundPicture(420, 180);
    KitBitmap up = face(220, 80, QColor(90, 140, 210));
    KitBitmap down = face(220, 80, QColor(200, 90, 80));
    KitBitmap hover = face(220, 80, QColor(90, 200, 120));
    PictureParent parent;
    parent.background = &background;
    ASSERT_TRUE(parent.CreateParent(CRect(40, 40, 460, 220)));
    SearchButtonDesc d;
    d.lpszCaption = u"搜尋範例";
    d.pParent = &parent;
    d.left = 20;
    d.top = 20;
    d.right = 240;
    d.bottom = 100;
    d.pBackground = &background;
    d.pUp = &up;
    d.pDown = &down;
    d.pHover = &hover;
    d.nID = 401;
    d.dwStyle = 0x5000000B;
    CSearchButton b;
    ASSERT_TRUE(b.CreateButton(d));
    EXPECT_EQ(b.GetToolTip(), nullptr);

    win::move(&b, QPoint(50, 20));
    EXPECT_EQ(b.GetLastDrawnState(), CSearchButton::StateHover);
    // Read and compared with no grab in between, since grabbing the button could paint it and
    // change the count.
    const int paints = b.GetPaintCount();
    win::move(&b, QPoint(51, 21));
    // The second move goes to a different point on purpose: it is a new mouse event, but the state
    // is still hover and the face is already on screen.
    EXPECT_EQ(b.GetPaintCount(), paints) << "the same hover face is not drawn again";
    QImage img = shown(&b);
    EXPECT_GT(countColour(img.copy(90, 45, 130, 35), qRgb(15, 80, 90)), 0) << "the caption in its colour";
    // The crop is x 90 to 219 and y 45 to 79, the lower right part of the 220 x 80 face. The
    // background's red stops at 230, so pixels near white can come only from the shadow.
    EXPECT_GT(countColour(img.copy(90, 45, 130, 35), qRgb(255, 255, 255)), 0) << "with a white shadow on hover";
    win::grabPng(&parent, QStringLiteral("controls"), QStringLiteral("CSearchButton_hover"));

    win::press(&b, QPoint(51, 21));
    EXPECT_EQ(b.GetLastDrawnState(), CSearchButton::StateDown);
    win::grabPng(&parent, QStringLiteral("controls"), QStringLiteral("CSearchButton_pressed"));
    win::release(&b, QPoint(51, 21));
    EXPECT_EQ(commandsFrom(parent, 401), 1);

    win::move(&b, QPoint(300, 150));
    const int afterUp = b.GetPaintCount();
    win::move(&b, QPoint(301, 151));
    // Unlike hover, the up state has no check for a repeat, so every move outside paints once
    // more.
    EXPECT_EQ(b.GetPaintCount(), afterUp + 1) << "the up face is always drawn";
    img = shown(&b);
    EXPECT_EQ(countColour(img.copy(90, 45, 130, 35), qRgb(255, 255, 255)), 0) << "no white shadow when up";
    win::grabPng(&parent, QStringLiteral("controls"), QStringLiteral("CSearchButton_up"));

    // Pressed, dragged off and released there: nothing.
    win::move(&b, QPoint(50, 20));
    win::press(&b, QPoint(50, 20));
    win::move(&b, QPoint(300, 150), Qt::LeftButton);
    win::release(&b, QPoint(300, 150));
    // Still the one command from the earlier click; the release outside added none.
    EXPECT_EQ(commandsFrom(parent, 401), 1);
    EXPECT_EQ(g_nPressedSearchButtonId, 0);
}

// ---- CDtpButton2 and CDtpButton ------------------------------------------------------------------------

TEST(CDtpButton2, PicturesForStatesAndHover)
{
    SkinApp skin;
    PictureParent parent;
    ASSERT_TRUE(parent.CreateParent(CRect(40, 40, 240, 120)));
    // The names are for the normal, pressed, hover and disabled pictures, in that order.
    // GetPicture uses the same order from 0, so the empty fourth name is index 3.
    CDtpButton2 b(CString(u"BtU-S-256.bmp"), CString(u"BtD-S-256.bmp"), CString(u"BtF-S-256.bmp"), CString());
    ASSERT_TRUE(b.Create(u"放大", kOwnerDrawChild, CRect(10, 10, 50, 34), &parent, 501));
    // Borrows the pressed picture as the disabled one, so the border colour proves that the fourth
    // name was used and not the first.
    CDtpButton2 off(CString(u"BtU-S-256.bmp"), CString(), CString(), CString(u"BtD-S-256.bmp"));
    ASSERT_TRUE(off.Create(u"縮小", kOwnerDrawChild | WS_DISABLED, CRect(60, 10, 100, 34), &parent, 502));
    EXPECT_EQ(b.GetPicture(3), nullptr) << "an empty name gives no picture";
    ASSERT_TRUE(b.GetToolTip());
    CString tip;
    // The tool id is 0 for this class, and the text is the caption given to Create.
    b.GetToolTip()->GetText(tip, &b, 0);
    EXPECT_EQ(QString(tip), QStringLiteral("放大"));

    EXPECT_EQ(at(shown(&b), 20, 0), kBorderNormal);
    EXPECT_EQ(at(shown(&off), 20, 0), kBorderPressed) << "the disabled picture";
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(shown(&parent), QStringLiteral("controls"), QStringLiteral("CDtpButton2_normal_disabled")));

    win::move(&b, QPoint(20, 12));
    EXPECT_TRUE(b.IsTracking());
    // Tracking starts with the move itself, but hovering is reported later by an event, so the
    // test has to wait for it.
    ASSERT_TRUE(win::runUntil([&] { return b.IsHovering() != FALSE; }, 2000));
    EXPECT_EQ(at(shown(&b), 20, 0), kBorderFocused) << "the hover picture over the normal one";
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(shown(&parent), QStringLiteral("controls"), QStringLiteral("CDtpButton2_hover")));

    win::press(&b, QPoint(20, 12));
    EXPECT_EQ(at(shown(&b), 20, 0), kBorderPressed);
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(shown(&parent), QStringLiteral("controls"), QStringLiteral("CDtpButton2_pressed")));
    // The press ends hovering although the pointer has not moved.
    EXPECT_FALSE(b.IsHovering()) << "pressed never shows the hover picture";
    win::release(&b, QPoint(20, 12));
    EXPECT_EQ(parent.countCode(WM_COMMAND, BN_CLICKED, 501), 1);

    QEvent leave(QEvent::Leave);
    // sendEvent delivers at once, so the flags can be checked on the following lines without
    // letting events run.
    QApplication::sendEvent(b.GetClientWidget(), &leave);
    EXPECT_FALSE(b.IsTracking());
    EXPECT_FALSE(b.IsHovering());
    EXPECT_EQ(at(shown(&b), 20, 0), kBorderNormal);
}

TEST(CDtpButton, UpAndDownPictures)
{
    SkinApp skin;
    PictureParent parent;
    ASSERT_TRUE(parent.CreateParent(CRect(40, 40, 240, 120)));
    // The second name is written in another letter case than the file name used above, so the
    // lookup must ignore case.
    CDtpButton b(CString(u"BtU-S-256.bmp"), CString(u"btd-s-256.BMP"));
    // The constructor loads the pictures, so they are there before any window has been created.
    ASSERT_TRUE(b.GetUpPicture());
    ASSERT_TRUE(b.GetDownPicture());
    ASSERT_TRUE(b.Create(u"列印", kOwnerDrawChild, CRect(10, 10, 50, 34), &parent, 601));
    CString tip;
    ASSERT_TRUE(b.GetToolTip());
    b.GetToolTip()->GetText(tip, &b, 601);
    EXPECT_EQ(QString(tip), QStringLiteral("列印"));

    EXPECT_EQ(at(shown(&b), 20, 0), kBorderNormal);
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(shown(&parent), QStringLiteral("controls"), QStringLiteral("CDtpButton_normal")));
    win::press(&b, QPoint(20, 12));
    EXPECT_EQ(at(shown(&b), 20, 0), kBorderPressed);
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(shown(&parent), QStringLiteral("controls"), QStringLiteral("CDtpButton_pressed")));
    win::move(&b, QPoint(150, 60), Qt::LeftButton);
    win::release(&b, QPoint(150, 60));
    EXPECT_EQ(at(shown(&b), 20, 0), kBorderNormal);
    EXPECT_EQ(parent.countCode(WM_COMMAND, BN_CLICKED, 601), 0);

    // Disabled, the up picture greyed: another picture, with no dark pixel left.
    const QImage enabled = shown(&b);
    b.EnableWindow(FALSE);
    const QImage disabled = shown(&b);
    // Compares whole images. This alone would pass for any change, so the next check adds that
    // nothing dark is left.
    EXPECT_NE(disabled, enabled);
    EXPECT_EQ(countDark(disabled), 0);
    b.EnableWindow(TRUE);
    EXPECT_EQ(at(shown(&b), 20, 0), kBorderNormal);

    CDtpButton none(CString(u"NoSuch.bmp"), CString());
    ASSERT_TRUE(none.Create(u"無", kOwnerDrawChild, CRect(60, 10, 100, 34), &parent, 602));
    // A picture that is not found stays null, and creating the window succeeds regardless.
    EXPECT_EQ(none.GetUpPicture(), nullptr);
}

// ---- the dialogs' tiled background ----------------------------------------------------------------------

TEST(PaintTiledBackground, TilesThePatternOverTheClientArea)
{
    SkinApp skin;
    ASSERT_TRUE(skin.app().m_hPatternDib);
    PictureParent parent; // no picture of its own: the pattern
    // The client area is 200 x 150. With 64 pixel tiles the rows begin at 0, 64 and 128, so the
    // last row has space for 22 lines only.
    ASSERT_TRUE(parent.CreateParent(CRect(40, 40, 240, 190)));
    const QImage img = shown(&parent);
    const PackedDib* pattern = skin.app().m_hPatternDib;
    ASSERT_EQ(DIBWidth(skin.app().m_hPatternDib), 64);
    // Tiles start at the corner; a tile cut at the bottom shows the picture's lowest rows.
    for (const QPoint p : {QPoint(0, 0), QPoint(70, 5), QPoint(63, 63), QPoint(130, 140), QPoint(199, 149)}) {
        const int tileTop = p.y() / 64 * 64;
        const int rows = std::min(64, 150 - tileTop);
        // For (130, 140) the tile starts at 128 and shows 150 - 128 = 22 rows, so the pattern
        // pixel is x = 130 % 64 = 2, y = 64 - 22 + 12 = 54. A full tile shows all 64 rows and the
        // first terms cancel: (70, 5) maps to (6, 5).
        const QRgb want = pattern->GetPixel(p.x() % 64, 64 - rows + p.y() - tileTop) | 0xFF000000u;
        EXPECT_EQ(at(img, p.x(), p.y()), want) << p.x() << "," << p.y();
    }
    win::grabPng(&parent, QStringLiteral("controls"), QStringLiteral("PaintTiledBackground"));
}

// ---- the application's button pictures ------------------------------------------------------------------

TEST(CDtpApp, ButtonFacesLoadedFlagsAndFree)
{
    skintest::FolderGuard folders;
    // Built after the guard has switched the program folder, so the files are written to the
    // test's own folder.
    const QString skin = g_strProgDir + QStringLiteral("skin/");
    // Only the pressed left cap (in another letter case) and the focused middle exist.
    ASSERT_TRUE(skintest::writeFile(skin + QStringLiteral("btd-b.BMP"), skintest::solidBmp(5, 20, 1, 2, 3)));
    // The widths 5, 6 and 9 all differ, so a width read back later tells which file landed in
    // which place.
    ASSERT_TRUE(skintest::writeFile(skin + QStringLiteral("BtF-S-256.bmp"), skintest::solidBmp(6, 20, 1, 2, 3)));
    ASSERT_TRUE(skintest::writeFile(skin + QStringLiteral("PATTERN.BMP"), skintest::solidBmp(9, 9, 200, 190, 180)));
    CDtpApp app;
    // One missing picture is enough for a false result, but the pictures that were found are kept
    // and stay usable.
    EXPECT_FALSE(app.LoadButtonFaces());
    // Flags in the order pressed, normal, focused; pictures in the order normal, pressed, focused.
    EXPECT_EQ(app.m_bButtonLeftLoaded[0], 1);
    EXPECT_EQ(app.m_bButtonLeftLoaded[1], 0);
    EXPECT_EQ(app.m_bButtonLeftLoaded[2], 0);
    // The pressed left cap has flag 0 but picture 1. Code that uses a flag to guard a picture must
    // translate between the two orders.
    ASSERT_TRUE(app.m_bmpButtonLeft[1]);
    EXPECT_EQ(app.m_bmpButtonLeft[1]->Width(), 5);
    EXPECT_EQ(app.m_bmpButtonLeft[0], nullptr);
    EXPECT_EQ(app.m_bmpButtonRight[1], nullptr);
    EXPECT_EQ(DIBWidth(app.m_hButtonMiddle[2]), 6);
    EXPECT_EQ(app.m_hButtonMiddle[0], nullptr);

    // Loads the pattern as well, and runs over faces already loaded by the call above, so loading
    // twice has to work.
    app.LoadSkinPictures();
    EXPECT_EQ(DIBWidth(app.m_hPatternDib), 9);
    app.FreeSkinPictures();
    // Freeing also resets the pointers to null and the flags to 0, so later drawing sees missing
    // pictures rather than stale ones.
    EXPECT_EQ(app.m_hPatternDib, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(app.m_bmpButtonLeft[i], nullptr);
        EXPECT_EQ(app.m_hButtonMiddle[i], nullptr);
        EXPECT_EQ(app.m_bButtonLeftLoaded[i], 0);
    }
}
