// The animation settings dialogs: a picture's animation (its choices from the picture, the
// preview fitted into its frame and playing from each change, OK writing the choices and Cancel
// nothing), a banner frame's length (the list's choice or the text as given) and the banner's
// size in pixels (ranges checked on leaving a box, OK writing the paper style's cell), each
// as it looks.
#include "document/CDtpDocument.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/docview/CWinApp.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDLGGifSetting.h"
#include "pictures/CDrawImage.h"
#include "pictures/CGifSetPageSize.h"
#include "pictures/CImage.h"
#include "pictures/CImageEffectDlg.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace win = velmet::test::win;

namespace {

// Opens the real dialogs, drives them through their controls and handlers, and compares the fields
// they leave in the picture, the dialog or the document's paper style. Modal cases queue a
// zero-delay timer before DoModal; its lambda runs inside the modal loop and has to close the
// dialog, or DoModal would not return. Modeless cases use Create and ShowWindow, so the test body
// itself can act between checks, and end with DestroyWindow. Where preview timing matters, the
// dialog reads the fixture's tick counter through a lambda, so time moves only when the test adds
// to it.
CString Str(const char16_t* s) { return CString(QString::fromUtf16(s)); }

// The visible control with the id: the skinned buttons share their ids with hidden placeholders.
CWnd* visibleItem(CWnd* pDlg, int nID)
{
    // Checks visibility as well as the id, which a plain lookup by id does not do. IsWindowVisible
    // also needs visible parents, so the dialog must already be shown when this is called.
    for (CWnd* p = pDlg->GetWindow(GW_CHILD); p; p = p->GetWindow(GW_HWNDNEXT))
        if (p->GetDlgCtrlID() == nID && p->IsWindowVisible())
            return p;
    return nullptr;
}

// Gives null both when the id is missing and when the control is not a CComboBox.
CComboBox* Combo(CWnd* pDlg, UINT nID) { return dynamic_cast<CComboBox*>(pDlg->GetDlgItem(int(nID))); }

CString ComboText(CWnd* pDlg, UINT nID)
{
    CComboBox* pCombo = Combo(pDlg, nID);
    CString text;
    // A selection of -1 means that nothing is chosen. The text then stays empty, so a comparison
    // with an expected label fails instead of reading an item that does not exist.
    if (pCombo && pCombo->GetCurSel() >= 0)
        pCombo->GetLBText(pCombo->GetCurSel(), text);
    return text;
}

// Googletest builds a new fixture for each test, so the temporary folder, the document and the
// tick counter start afresh and no test depends on another's order.
class AnimationDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StringResources::Install(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        // The document is a member of the fixture, not a heap object, so it must not delete
        // itself.
        m_doc.m_bAutoDelete = FALSE;
        m_picturePath = m_tmp.path() + QStringLiteral("/scene.png");
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(QColor(120, 190, 250));
        QPainter p(&image);
        p.fillRect(0, 80, 160, 40, QColor(40, 160, 60));
        p.setBrush(QColor(220, 30, 30));
        p.drawEllipse(QPoint(110, 40), 22, 22);
        p.end();
        ASSERT_TRUE(image.save(m_picturePath, "PNG"));
    }
    void TearDown() override
    {
        win::settle();
    }

    // A picture of 400 x 300 units with the effect given; without a file it has no source.
    std::unique_ptr<CDrawImage> Picture(CEffect effect, bool bWithFile = true)
    {
        // The rectangle spans 100 to 500 and 100 to 400, so the centre is (300, 200). The picture
        // keeps a bare pointer to the fixture's document and must not outlive the fixture.
        const CRect r(100, 100, 500, 400);
        auto picture = std::make_unique<CDrawImage>(r, FALSE, 0);
        picture->m_pDocument = &m_doc;
        picture->m_ptCenter = r.CenterPoint();
        if (bWithFile) {
            picture->m_strFileName = CString(m_picturePath);
            // EXPECT is used because a fatal ASSERT returns without a value, which does not
            // compile in a function that returns the picture.
            EXPECT_TRUE(picture->ReloadSource());
        }
        picture->m_effect = effect;
        return picture;
    }

    // Declared first, so the application object exists before the document and is destroyed after
    // it.
    CWinApp m_app{u"Animation dialogs test"};
    CDtpDocument m_doc;
    QTemporaryDir m_tmp;
    QString m_picturePath;
    // The hand-moved clock in milliseconds. The dialogs' lambdas read it through the fixture, so a
    // change is seen by a dialog that is already open.
    DWORD m_tick = 5000;
};

CEffect Effect(int nKind, float fSeconds, int nRepeat)
{
    // The constructor takes only kind and length, so the repeat count is set afterwards: -1 loops
    // without end, 1 plays once.
    CEffect e(nKind, fSeconds);
    e.m_nRepeat = nRepeat;
    return e;
}

} // namespace

// ---- picture animation -----------------------------------------------------------------------------

TEST_F(AnimationDialogsTest, PictureAnimationOpensWithThePicturesChoicesAndPlaysInThePreview)
{
    auto picture = Picture(Effect(3, 3.f, -1));
    CImageEffectDlg dlg(picture.get(), nullptr, [this] { return m_tick; });
    ASSERT_TRUE(dlg.Create(CImageEffectDlg::IDD));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    EXPECT_EQ(dlg.GetWindowText(), Str(u"動畫設定"));
    EXPECT_EQ(ComboText(&dlg, CImageEffectDlg::IDC_KIND), Str(u"立體旋轉 "));
    EXPECT_EQ(ComboText(&dlg, CImageEffectDlg::IDC_SPEED), Str(u"3秒"));
    EXPECT_EQ(ComboText(&dlg, CImageEffectDlg::IDC_REPEAT), Str(u"循環播放"));
    EXPECT_EQ(Combo(&dlg, CImageEffectDlg::IDC_KIND)->GetCount(), 9);
    EXPECT_TRUE(dlg.CanAnimate());
    EXPECT_TRUE(dlg.IsPreviewRunning());
    // The copy fits half the preview, centred; the picture itself is untouched.
    const CRect fitted = CImageEffectDlg::FitIntoPreview(400, 300, dlg.m_rectPreview.Width(), dlg.m_rectPreview.Height());
    // The expected rectangle comes from the same function the preview uses, so this proves only
    // that the copy is placed by it. The function's own numbers are checked in the next test.
    EXPECT_EQ(dlg.m_pClone->m_position, fitted);
    EXPECT_EQ(picture->m_position, CRect(100, 100, 500, 400));
    win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("image-effect-start"));
    // An eighth of the period later the turning picture is narrower in the preview.
    m_tick += 375;
    dlg.Invalidate();
    win::settle();
    win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("image-effect-turning"));
    EXPECT_TRUE(dlg.IsPreviewRunning()); // looping: never stops by itself
    // 60000 ms is twenty periods of 3 seconds, far past the point where an effect played once
    // would have stopped.
    m_tick += 60000;
    dlg.Invalidate();
    win::settle();
    EXPECT_TRUE(dlg.IsPreviewRunning());
    dlg.DestroyWindow();
}

TEST_F(AnimationDialogsTest, SpeedItemForEachLengthAndThePreviewFit)
{
    // The list holds 0.5, 1 and 3 seconds as items 0, 1 and 2. Any other length here falls back to
    // item 1 and not to the nearest: 0.25 is closer to 0.5 but still gives 1.
    const struct {
        float seconds;
        int item;
    } speeds[] = {{0.5f, 0}, {1.f, 1}, {3.f, 2}, {2.f, 1}, {0.25f, 1}, {-1.f, 1}};
    for (const auto& s : speeds)
        EXPECT_EQ(CImageEffectDlg::SpeedItemFor(s.seconds), s.item) << s.seconds;
    // The limit is half the preview, here 100 x 100, and the result is centred on (100, 100). 400
    // x 200 shrinks to 100 x 50, giving 50 to 150 by 75 to 125. 100 x 400 shrinks to 25 x 100;
    // half of 25 is cut to 12, so the left edge is 87 and the right 112. The last case is wider
    // than the limit but is not scaled, so its left edge is 100 - 150 = -50.
    const struct {
        int w, h, pw, ph;
        CRect fitted;
    } fits[] = {
        {400, 200, 200, 200, CRect(50, 75, 150, 125)},  // wide: half the width
        {100, 400, 200, 200, CRect(87, 50, 112, 150)},  // tall: half the height
        {50, 20, 200, 200, CRect(75, 90, 125, 110)},    // small: kept
        {0, 10, 200, 200, CRect(100, 95, 100, 105)},    // no width: kept, no division
        {300, 0, 200, 200, CRect(-50, 100, 250, 100)},  // no height: kept
    };
    for (const auto& f : fits)
        EXPECT_EQ(CImageEffectDlg::FitIntoPreview(f.w, f.h, f.pw, f.ph), f.fitted) << f.w << "x" << f.h;
}

TEST_F(AnimationDialogsTest, ALengthNotInTheListOpensOnOneSecondAndOkStoresIt)
{
    auto picture = Picture(Effect(1, 2.f, 1));
    CImageEffectDlg dlg(picture.get(), nullptr);
    // Queued before DoModal because that call blocks. The timer fires once the modal loop runs,
    // when the controls exist, and the captured references stay valid because the locals outlive
    // the loop.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(ComboText(&dlg, CImageEffectDlg::IDC_SPEED), Str(u"1秒"));
        EXPECT_EQ(ComboText(&dlg, CImageEffectDlg::IDC_REPEAT), Str(u"播放一次"));
        win::click(visibleItem(&dlg, IDOK), QPoint(20, 11));
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The picture came in with 2 seconds. OK stores what the list shows, so the length becomes 1
    // second although nobody touched the box.
    EXPECT_FLOAT_EQ(picture->m_effect.m_fSeconds, 1.f);
    EXPECT_EQ(picture->m_effect.m_nRepeat, 1);
    EXPECT_EQ(picture->m_effect.m_nKind, 1);
}

TEST_F(AnimationDialogsTest, ChoicesChangeThePreviewAndOkWritesThemWhileCancelWritesNothing)
{
    // Both passes start from a new picture with the same effect and make the same choices, so only
    // the closing button can account for the different results.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        auto picture = Picture(Effect(2, 1.f, -1));
        CImageEffectDlg dlg(picture.get(), nullptr, [this] { return m_tick; });
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(dlg.IsPreviewRunning());
            // "無 " stops the preview and shows the still picture.
            Combo(&dlg, CImageEffectDlg::IDC_KIND)->SetCurSel(0);
            // SetCurSel does not send the selection-change notice that a user's choice would, so
            // the handler is called by hand after each selection.
            dlg.OnKindChange();
            EXPECT_FALSE(dlg.IsPreviewRunning());
            EXPECT_EQ(dlg.m_pClone->m_effect.m_nKind, 0);
            // Zoom, played once, half a second: the preview restarts and ends after one period.
            Combo(&dlg, CImageEffectDlg::IDC_KIND)->SetCurSel(5);
            dlg.OnKindChange();
            Combo(&dlg, CImageEffectDlg::IDC_REPEAT)->SetCurSel(0);
            dlg.OnRepeatChange();
            Combo(&dlg, CImageEffectDlg::IDC_SPEED)->SetCurSel(0);
            dlg.OnSpeedChange();
            // The change only marks a restart. The paint forced below clears the mark, and the new
            // period of 500 ms counts from there, so the clock must not move before that paint.
            EXPECT_EQ(dlg.m_bRestart, 1);
            EXPECT_TRUE(dlg.IsPreviewRunning());
            dlg.UpdateWindow();
            win::settle();
            EXPECT_EQ(dlg.m_bRestart, 0);
            // One millisecond short of the 500 ms period the preview still runs; the next
            // millisecond ends it. Each step repaints at once, so the state is checked after the
            // preview has seen the new time.
            m_tick += 499;
            dlg.Invalidate();
            dlg.UpdateWindow();
            EXPECT_TRUE(dlg.IsPreviewRunning());
            m_tick += 1;
            dlg.Invalidate();
            dlg.UpdateWindow();
            EXPECT_FALSE(dlg.IsPreviewRunning());
            win::click(visibleItem(&dlg, ok ? IDOK : IDCANCEL), QPoint(20, 11));
        });
        EXPECT_EQ(dlg.DoModal(), ok ? IDOK : IDCANCEL);
        if (ok) {
            // Kind 5 is the list index itself, while item 0 of the other two lists stands for a
            // repeat of 1 and a length of 0.5 seconds.
            EXPECT_EQ(picture->m_effect.m_nKind, 5);
            EXPECT_EQ(picture->m_effect.m_nRepeat, 1);
            EXPECT_FLOAT_EQ(picture->m_effect.m_fSeconds, 0.5f);
        } else {
            EXPECT_EQ(picture->m_effect.m_nKind, 2);
            EXPECT_EQ(picture->m_effect.m_nRepeat, -1);
            EXPECT_FLOAT_EQ(picture->m_effect.m_fSeconds, 1.f);
        }
    }
}

TEST_F(AnimationDialogsTest, APictureWithoutItsSourceShowsStillButOkStillWritesTheChoices)
{
    auto picture = Picture(Effect(4, 0.5f, 1), false);
    CImageEffectDlg dlg(picture.get(), nullptr);
    QTimer::singleShot(0, [&] {
        EXPECT_FALSE(dlg.CanAnimate());
        Combo(&dlg, CImageEffectDlg::IDC_KIND)->SetCurSel(6);
        dlg.OnKindChange();
        EXPECT_EQ(dlg.m_pClone->m_effect.m_nKind, 4); // the still preview ignores the change
        win::click(visibleItem(&dlg, IDOK), QPoint(20, 11));
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The copy still holds kind 4, so the 6 written here has to come from the dialog's choice and
    // not from the preview's copy.
    EXPECT_EQ(picture->m_effect.m_nKind, 6);
    EXPECT_FLOAT_EQ(picture->m_effect.m_fSeconds, 0.5f);
    EXPECT_EQ(picture->m_effect.m_nRepeat, 1);
}

// ---- banner frame length ------------------------------------------------------------------------------

TEST_F(AnimationDialogsTest, FrameLengthSelectsTheGivenLengthOrNothing)
{
    // The items are 0.1s, 0.2s and 0.3s. "0.3S" matches regardless of case and comes back in the
    // list's spelling. "0.5s" matches nothing, so the selection is -1 and the text is returned as
    // given unless an item is then chosen.
    const struct {
        const char16_t* given;
        int selected;
        int choose;            // -1: leave the list as it opened
        const char16_t* result;
    } cases[] = {
        {u"0.2s", 1, -1, u"0.2s"}, {u"0.1s", 0, -1, u"0.1s"}, {u"0.3S", 2, -1, u"0.3s"},
        {u"0.5s", -1, -1, u"0.5s"}, {u"0.5s", -1, 2, u"0.3s"}, {u"1.0s", -1, 0, u"0.1s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.given).toStdString());
        CDLGGifSetting dlg;
        dlg.m_strFrameLength = CString(c.given);
        // -2 is neither an item nor the -1 of an empty selection, so the check below fails if the
        // lambda did not run.
        int selected = -2;
        QTimer::singleShot(0, [&] {
            selected = Combo(&dlg, CDLGGifSetting::IDC_LENGTH)->GetCurSel();
            if (c.choose >= 0)
                Combo(&dlg, CDLGGifSetting::IDC_LENGTH)->SetCurSel(c.choose);
            win::click(visibleItem(&dlg, IDOK), QPoint(20, 11));
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(dlg.m_strFrameLength, CString(c.result));
    }
    // Cancel gives the text back as it was.
    CDLGGifSetting dlg;
    dlg.m_strFrameLength = CString(u"0.2s");
    QTimer::singleShot(0, [&] {
        // Item 0 would give "0.1s" on OK, so the unchanged "0.2s" below shows that the choice was
        // dropped.
        Combo(&dlg, CDLGGifSetting::IDC_LENGTH)->SetCurSel(0);
        win::click(visibleItem(&dlg, IDCANCEL), QPoint(20, 11));
    });
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_strFrameLength, Str(u"0.2s"));
}

TEST_F(AnimationDialogsTest, FrameLengthLooksAsDrawn)
{
    CDLGGifSetting dlg;
    dlg.m_strFrameLength = CString(u"0.2s");
    ASSERT_TRUE(dlg.Create(CDLGGifSetting::IDD));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    EXPECT_EQ(dlg.GetWindowText(), Str(u"影格長度設定"));
    CWnd* pOK = visibleItem(&dlg, IDOK);
    ASSERT_NE(pOK, nullptr);
    CRect rc;
    pOK->GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(60, 22));
    EXPECT_EQ(pOK->GetWindowText(), Str(u"確定"));
    win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("gif-frame-length"));
    dlg.DestroyWindow();
}

// ---- banner size ----------------------------------------------------------------------------------------

namespace {
// Replaces a box's content by key presses, as a user would. The focus stays in the box afterwards,
// so the range check on leaving has not happened until the caller moves the focus.
void TypeInto(CDialog& dlg, UINT nID, const QString& digits)
{
    CWnd* pEdit = dlg.GetDlgItem(int(nID));
    pEdit->SetFocus();
    win::pressKey(pEdit, 'A', Qt::ControlModifier);
    win::pressKey(pEdit, VK_DELETE);
    win::typeKeys(pEdit, digits);
}
} // namespace

TEST_F(AnimationDialogsTest, BannerSizeBoxesRefuseValuesOutOfRangeOnLeaving)
{
    AfxMessageBoxHook boxes(IDOK);
    CGifSetPageSize dlg;
    dlg.m_nWidth = 468;
    dlg.m_nHeight = 60;
    ASSERT_TRUE(dlg.Create(CGifSetPageSize::IDD));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    EXPECT_EQ(win::text(&dlg, CGifSetPageSize::IDC_WIDTH), Str(u"468"));
    EXPECT_EQ(win::text(&dlg, CGifSetPageSize::IDC_HEIGHT), Str(u"60"));
    win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("gif-page-size"));
    // The rows run in order on one dialog and build on each other. A refused value gives way to
    // the last accepted one: 2000 returns to 468, but 1025 returns to 1024 because that was
    // accepted just before. The rows touch both ends of the ranges, 1024 for the width and 50 and
    // 768 for the height.
    const struct {
        UINT box, other;
        const char* typed;
        const char* shown;
        bool message;
    } cases[] = {
        {CGifSetPageSize::IDC_WIDTH, CGifSetPageSize::IDC_HEIGHT, "2000", "468", true},
        {CGifSetPageSize::IDC_WIDTH, CGifSetPageSize::IDC_HEIGHT, "30", "468", true},
        {CGifSetPageSize::IDC_WIDTH, CGifSetPageSize::IDC_HEIGHT, "1024", "1024", false},
        {CGifSetPageSize::IDC_WIDTH, CGifSetPageSize::IDC_HEIGHT, "1025", "1024", true},
        {CGifSetPageSize::IDC_HEIGHT, CGifSetPageSize::IDC_WIDTH, "769", "60", true},
        {CGifSetPageSize::IDC_HEIGHT, CGifSetPageSize::IDC_WIDTH, "50", "50", false},
        {CGifSetPageSize::IDC_HEIGHT, CGifSetPageSize::IDC_WIDTH, "768", "768", false},
        {CGifSetPageSize::IDC_HEIGHT, CGifSetPageSize::IDC_WIDTH, "49", "768", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Drops the messages of the previous row, so the count below belongs to this value alone.
        boxes.Clear();
        TypeInto(dlg, c.box, QString::fromLatin1(c.typed));
        // Moving the focus to the other box is what triggers the check.
        dlg.GetDlgItem(int(c.other))->SetFocus();
        win::settle();
        EXPECT_EQ(win::text(&dlg, int(c.box)), CString(QString::fromLatin1(c.shown)));
        EXPECT_EQ(!boxes.Calls().empty(), c.message);
        if (!boxes.Calls().empty())
            EXPECT_EQ(boxes.Calls().size(), 1u);
    }
    EXPECT_EQ(dlg.m_nWidth, 1024u);
    EXPECT_EQ(dlg.m_nHeight, 768u);
    EXPECT_EQ(dlg.m_nLastWidth, 1024u);
    EXPECT_EQ(dlg.m_nLastHeight, 768u);
    dlg.DestroyWindow();
}

TEST_F(AnimationDialogsTest, BannerSizeClampsAndOkKeepsAValueOutOfRangeOpen)
{
    // 4000000000 does not fit a signed 32-bit integer and would turn negative there, ending at 50.
    // The expected 1024 x 768 holds the comparison to unsigned values.
    const struct {
        UINT w, h, cw, ch;
    } clamps[] = {{0, 0, 50, 50}, {50, 50, 50, 50}, {51, 51, 51, 51}, {1024, 768, 1024, 768},
                  {1025, 769, 1024, 768}, {4000000000u, 4000000000u, 1024, 768}};
    for (const auto& c : clamps) {
        UINT w = c.w, h = c.h;
        CGifSetPageSize::ClampSize(w, h);
        EXPECT_EQ(w, c.cw) << c.w;
        EXPECT_EQ(h, c.ch) << c.h;
    }
    AfxMessageBoxHook boxes(IDOK);
    CGifSetPageSize dlg;
    dlg.m_nWidth = 468;
    dlg.m_nHeight = 60;
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        // Typed but not left: OK reports the range and the dialog stays.
        CWnd* pEdit = dlg.GetDlgItem(int(CGifSetPageSize::IDC_HEIGHT));
        // Setting the text directly moves no focus, so the check on leaving does not step in and
        // OK has to find that 900 is above 768.
        pEdit->SetWindowText(CString(u"900"));
        dlg.SendMessage(WM_COMMAND, IDOK);
        win::settle();
        stillOpen = dlg.IsWindowVisible() != FALSE;
        EXPECT_FALSE(boxes.Calls().empty());
        pEdit->SetWindowText(CString(u"90"));
        // 90 is within range, so this second OK closes the dialog and lets DoModal return.
        dlg.SendMessage(WM_COMMAND, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dlg.m_nWidth, 468u);
    EXPECT_EQ(dlg.m_nHeight, 90u);
}

TEST_F(AnimationDialogsTest, BannerSizeGivesThePaperStyleItsCellAndKeepsTheChosenStyle)
{
    for (const BOOL bChosen : {FALSE, TRUE}) {
        SCOPED_TRACE(bChosen);
        // A new document for each pass, so the style saved in one cannot show up in the other.
        CDtpDocument doc;
        doc.m_bAutoDelete = FALSE;
        doc.m_bPaperStyleInUse = bChosen;
        doc.m_paperStyle.m_fCellWidth = 80.f;
        doc.m_paperStyle.m_fCellHeight = 40.f;
        const float paperWidth = doc.m_paperStyle.m_fPaperWidth;
        CGifSetPageSize::ApplyToPaperStyle(&doc, 468, 60);
        // Each pixel counts as 0.254 units: 468 x 0.254 = 118.872 and 60 x 0.254 = 15.24.
        EXPECT_FLOAT_EQ(doc.m_paperStyle.m_fCellWidth, 118.872f);
        EXPECT_FLOAT_EQ(doc.m_paperStyle.m_fCellHeight, 15.24f);
        EXPECT_FLOAT_EQ(doc.m_paperStyle.m_fPaperWidth, paperWidth);
        // The earlier style is saved only when a paper style was in use, hence 80 in that pass.
        // Otherwise the saved style keeps its default cell width.
        EXPECT_FLOAT_EQ(doc.m_paperStyleBefore.m_fCellWidth, bChosen ? 80.f : CPaperStyle().m_fCellWidth);
    }
    CGifSetPageSize::ApplyToPaperStyle(nullptr, 468, 60); // no document: nothing
}
