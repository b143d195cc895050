// Background removal: the dialog over a small two-colour picture, selections by rectangle,
// ellipse, free-hand outline and colour with the mouse, erasing, undo and redo, the keys, the
// image reset, the tolerance controls, OK's result and Cancel, and a picture of the dialog.
#include "adapters/imaging/KitRegion.h"
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDlgImageTouch.h"
#include "pictures/CLeadTool.h"
#include "pictures/CTouchPreview.h"
#include "pictures/TouchSnapshot.h"
#include "resources/StringResources.h"
#include "resources/TouchDialog.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace win = velmet::test::win;

namespace {

// Twice as wide as high; the colour border lies between columns 19 and 20. The counts and sample
// points in the tests rest on these sizes.
constexpr int kW = 40;
constexpr int kH = 20;
const QRgb kRed = qRgb(220, 30, 30);
const QRgb kBlue = qRgb(30, 30, 220);
// The colour the preview shows where the picture has been erased. It differs from both halves, so
// one pixel tells erased from kept.
const QRgb kGrey = qRgb(120, 120, 120);

// Left half red, right half blue.
KitBitmap TwoColours()
{
    KitBitmap bitmap;
    bitmap.image = QImage(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            bitmap.image.setPixel(x, y, x < kW / 2 ? kRed : kBlue);
    bitmap.nBitsPerPixel = 24;
    return bitmap;
}

// A mask that keeps the right half: transparent black left, opaque white right.
KitBitmap RightHalfMask()
{
    KitBitmap mask;
    mask.image = QImage(kW, kH, QImage::Format_ARGB32);
    // Starts fully opaque; the loop then clears columns 0 to 19 only.
    mask.image.fill(qRgba(255, 255, 255, 255));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW / 2; ++x)
            mask.image.setPixel(x, y, qRgba(0, 0, 0, 0));
    mask.nBitsPerPixel = 32;
    mask.bAlpha = true;
    return mask;
}

// Gives each test an app object with its own settings file, the skin pictures and a small source
// picture. Open() then puts the dialog over that source, and the other helpers work on this
// dialog, so a test calls Open() before them.
class ImageTouch : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        RegisterImageTouchDialog();
        // Index 0 is the program folder and index 1 the libs folder; TearDown restores them by
        // these positions.
        m_saved = {g_strProgDir, g_strLibsDir};
        g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
        g_strLibsDir = velmet::test::sourceDir() + QStringLiteral("/data/Libs/");
        ASSERT_TRUE(m_dir.isValid());
        const QString cfg = QStringLiteral("[CTGY_001]\r\n\r\n");
        QFile file(m_dir.path() + QStringLiteral("/VELMETU.CFG"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The byte order mark of little-endian UTF-16. The text follows as raw 16-bit units, which
        // is why its size is doubled on the next line.
        file.write("\xFF\xFE");
        file.write(reinterpret_cast<const char*>(cfg.utf16()), cfg.size() * 2);
        // Closing writes out what is still buffered, so the file is complete on disk before the
        // app is pointed at it.
        file.close();
        m_app.m_strCfgPath = file.fileName();
        m_app.CreateProfiles();
        m_app.LoadSkinPictures();
        m_source = std::make_unique<CLeadTool>(TwoColours());
        ASSERT_TRUE(m_source->IsLoaded());
    }
    void TearDown() override
    {
        // The dialog goes first: it was given a bare pointer to m_source, and the skin pictures
        // and profiles are released right after.
        m_dlg.reset();
        m_app.FreeSkinPictures();
        m_app.DeleteProfiles();
        g_strProgDir = m_saved[0];
        g_strLibsDir = m_saved[1];
    }

    // The dialog made modeless over the source.
    CDlgImageTouch& Open()
    {
        // Modeless, so the test keeps control and can send input between its checks, which DoModal
        // would not allow.
        m_dlg = std::make_unique<CDlgImageTouch>(nullptr, m_source.get());
        EXPECT_TRUE(m_dlg->Create(IDD_IMAGE_TOUCH));
        m_dlg->ShowWindow(SW_SHOW);
        win::settle();
        return *m_dlg;
    }
    CTouchPreview& Preview() { return m_dlg->m_preview; }
    // Dereferences without a check. The state is null when the dialog has no source, so a test
    // without one must ask GetState() itself.
    TouchState& State() { return *m_dlg->m_preview.GetState(); }

    // The preview point over picture pixel (x, y) (its middle).
    QPoint At(double x, double y)
    {
        // The half aims at the middle of the enlarged pixel, so rounding can't slip into its
        // neighbour. With a picture 200 wide at left 0, a pixel is 5 wide and column 2 gives
        // int(2.5 * 200 / 40) = 12, inside 10 to 14.
        const CRect r = Preview().FitPictureRect();
        return QPoint(r.left + int((x + 0.5) * r.Width() / kW), r.top + int((y + 0.5) * r.Height() / kH));
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers m = {})
    {
        // One move between press and release is enough for the rectangle and the ellipse, which
        // two corners define. A free-hand shape needs more points, so its test sends the moves
        // itself.
        win::press(&Preview(), from, Qt::LeftButton, m);
        win::move(&Preview(), to, Qt::LeftButton, m);
        win::release(&Preview(), to, Qt::LeftButton, m);
    }
    // Picture pixels inside the selection.
    qint64 Selected() { return KitRegion::Area(State().picture); }
    // IsPointInRegion takes the row before the column, so x and y change places here.
    bool IsSelected(int x, int y) { return KitRegion::IsPointInRegion(State().picture, y, x); }
    // Includes the snapshot taken when the dialog opens, so an untouched dialog has 1.
    int Snapshots() { return State().history.Count(); }
    // A click on a dialog button; the pointer then leaves it, so the button lets go of the mouse.
    void ClickButton(UINT nID)
    {
        CWnd* pButton = m_dlg->GetDlgItem(int(nID));
        ASSERT_NE(pButton, nullptr);
        win::clickItem(m_dlg.get(), int(nID));
        win::move(pButton, QPoint(-30, -30));
        // A button still holding the capture would get the mouse input meant for the preview in
        // the next step.
        ASSERT_EQ(CWnd::GetCapture(), nullptr);
    }
    void Key(UINT vk, bool bDown)
    {
        MSG msg{};
        msg.hwnd = m_dlg->GetSafeHwnd();
        msg.message = bDown ? WM_KEYDOWN : WM_KEYUP;
        msg.wParam = vk;
        // Hands the message straight to the dialog's key filter, whatever has the focus. True
        // means the dialog used the key itself and it would not travel on to a control.
        EXPECT_TRUE(m_dlg->PreTranslateMessage(&msg));
    }

    QTemporaryDir m_dir;
    std::vector<CString> m_saved;
    CDtpApp m_app;
    std::unique_ptr<CLeadTool> m_source;
    // Declared last and so destroyed first, before the source it points to.
    std::unique_ptr<CDlgImageTouch> m_dlg;
};

} // namespace

TEST_F(ImageTouch, OpensWithTheColourToolTheToleranceAndOneSnapshot)
{
    CDlgImageTouch& dlg = Open();
    ASSERT_NE(Preview().GetState(), nullptr);
    EXPECT_EQ(dlg.m_nTool, TouchState::kToolColour);
    EXPECT_EQ(State().nTool, TouchState::kToolColour);
    EXPECT_EQ(State().nTolerance, 25);
    EXPECT_EQ(State().nCombineMode, KitRegion::kSet);
    EXPECT_EQ(Snapshots(), 1);
    EXPECT_EQ(win::text(&dlg, int(IDC_TOUCH_TOLERANCE)), CString(u"25"));
    EXPECT_EQ(dlg.m_slider.GetPos(), 25);
    EXPECT_EQ(dlg.m_comboMode.GetCurSel(), 0);
    EXPECT_TRUE(dlg.m_slider.IsWindowEnabled());
    EXPECT_EQ(dlg.GetWindowText(), CString(u"去背"));
    EXPECT_EQ(win::text(&dlg, int(IDC_TOUCH_NOTICE)),
              CString(u"圖片裁切/遮罩與去背無法同時並存，\n如要恢復原遮罩效果請選擇圖像重置。"));
    for (UINT id : {IDC_TOUCH_RECTANGLE, IDC_TOUCH_ELLIPSE, IDC_TOUCH_FREEHAND, IDC_TOUCH_COLOUR, IDC_TOUCH_CLEAN,
                    IDC_TOUCH_ERASE, IDC_TOUCH_UNDO, IDC_TOUCH_REDO}) {
        CWnd* pButton = dlg.GetDlgItem(int(id));
        ASSERT_NE(pButton, nullptr) << id;
        CRect rc;
        pButton->GetWindowRect(&rc);
        EXPECT_EQ(rc.Width(), 19) << id;
        EXPECT_EQ(rc.Height(), 19) << id;
    }
    // The picture fills the preview's width, centred, keeping its proportions.
    const CRect fit = Preview().FitPictureRect();
    CRect client;
    Preview().GetClientRect(&client);
    EXPECT_EQ(fit.Width(), client.Width());
    // The picture is 2:1, so its height is half the width; one pixel is allowed for rounding.
    EXPECT_NEAR(fit.Height(), client.Width() / 2, 1);
}

TEST_F(ImageTouch, TheToolButtonsChooseTheToolAndOnlyColourHasATolerance)
{
    CDlgImageTouch& dlg = Open();
    // Plain numbers rather than the TouchState constants, so the test also notices if the values
    // behind the buttons change.
    const struct {
        UINT nID;
        int nTool;
    } cases[] = {{IDC_TOUCH_RECTANGLE, 1}, {IDC_TOUCH_ELLIPSE, 2}, {IDC_TOUCH_FREEHAND, 3}, {IDC_TOUCH_COLOUR, 4}};
    for (const auto& c : cases) {
        ClickButton(c.nID);
        EXPECT_EQ(dlg.m_nTool, c.nTool);
        EXPECT_EQ(State().nTool, c.nTool);
        // The radio group remembers the control's ID, not the tool number.
        EXPECT_EQ(dlg.m_radio.m_nCurrent, int(c.nID));
        EXPECT_EQ(dlg.m_slider.IsWindowEnabled(), c.nTool == 4) << c.nTool;
        EXPECT_EQ(dlg.GetDlgItem(int(IDC_TOUCH_TOLERANCE))->IsWindowEnabled(), c.nTool == 4) << c.nTool;
    }
}

TEST_F(ImageTouch, ARectangleDragSelectsAndPushesASnapshot)
{
    CDlgImageTouch& dlg = Open();
    dlg.SetTool(TouchState::kToolRectangle);
    Drag(At(2, 2), At(12, 10));
    EXPECT_TRUE(IsSelected(2, 2));
    EXPECT_TRUE(IsSelected(11, 9));
    EXPECT_FALSE(IsSelected(13, 11));
    // From column 2 to 12 and row 2 to 10 is 10 by 8 picture pixels. Whether the edge pixels count
    // depends on rounding: one more row and column would give 11 * 9 = 99, still within the margin
    // of 25.
    EXPECT_NEAR(double(Selected()), 10.0 * 8.0, 25.0);
    // The opening snapshot and the one for this drag.
    EXPECT_EQ(Snapshots(), 2);
    EXPECT_EQ(State().nPictureMemory, TouchState::kOwnMemory);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_TRUE(Preview().GetDragPoints().empty());
}

TEST_F(ImageTouch, AClickWithoutDraggingRemovesTheSelectionAndStillPushesASnapshot)
{
    CDlgImageTouch& dlg = Open();
    for (int nTool : {TouchState::kToolRectangle, TouchState::kToolEllipse, TouchState::kToolFreeHand}) {
        dlg.SetTool(TouchState::kToolRectangle);
        Drag(At(2, 2), At(12, 10));
        ASSERT_GT(Selected(), 0);
        dlg.SetTool(nTool);
        // Taken after the drag, which pushes a snapshot of its own; only the click is measured.
        const int nBefore = Snapshots();
        win::click(&Preview(), At(30, 5));
        EXPECT_EQ(Selected(), 0) << nTool;
        // The history has a fixed depth. Once it is full a push no longer raises the count, so the
        // expected value is capped.
        EXPECT_EQ(Snapshots(), std::min(nBefore + 1, kTouchHistoryDepth)) << nTool;
    }
}

TEST_F(ImageTouch, AnEllipseAndAFreeHandOutlineSelectTheirShapes)
{
    CDlgImageTouch& dlg = Open();
    dlg.SetTool(TouchState::kToolEllipse);
    Drag(At(0, 0), At(19, 19));
    EXPECT_TRUE(IsSelected(10, 10));
    EXPECT_FALSE(IsSelected(0, 0));   // a corner lies outside the ellipse
    dlg.SetTool(TouchState::kToolFreeHand);
    // The points (22,2), (38,2) and (38,18) make a triangle, closed from the last point to the
    // first. Its long side runs along y = x - 20: (35,6) lies above it since 6 < 15, and (24,15)
    // below it since 15 > 4.
    win::press(&Preview(), At(22, 2));
    win::move(&Preview(), At(38, 2), Qt::LeftButton);
    win::move(&Preview(), At(38, 18), Qt::LeftButton);
    win::release(&Preview(), At(38, 18));
    EXPECT_EQ(Preview().GetDragPoints().size(), 0u);
    EXPECT_TRUE(IsSelected(35, 6));    // inside the triangle
    EXPECT_FALSE(IsSelected(24, 15));  // below its long side
    EXPECT_FALSE(IsSelected(10, 10));  // the ellipse was replaced
}

TEST_F(ImageTouch, TheColourToolUsesTheReleasePointAndTheTolerance)
{
    Open();
    // Pressed on blue, released on red: the red half is selected.
    Drag(At(30, 10), At(5, 10));
    EXPECT_TRUE(IsSelected(0, 0));
    EXPECT_TRUE(IsSelected(19, 19));
    EXPECT_FALSE(IsSelected(20, 0));
    // Exactly the red half, 20 * 20 = 400 pixels, with none of the blue at the default tolerance.
    EXPECT_EQ(Selected(), qint64(kW / 2 * kH));
    // With the highest tolerance every colour is near enough.
    m_dlg->m_slider.SetPos(255);
    // Setting the position from code isn't reported as a user's move, so the handler is called by
    // hand to carry the value into the state.
    m_dlg->OnSliderMoved();
    EXPECT_EQ(State().nTolerance, 255);
    win::click(&Preview(), At(5, 5));
    EXPECT_EQ(Selected(), qint64(kW * kH));
}

TEST_F(ImageTouch, InAddModeTheFirstSelectionIsSetAndTheNextOnesAdd)
{
    CDlgImageTouch& dlg = Open();
    dlg.m_comboMode.SetCurSel(1);
    // SetCurSel sends no CBN_SELCHANGE, so the notification is made here as the control would send
    // it: ID in the low word, code in the high word, the combo's handle as LPARAM.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TOUCH_MODE, CBN_SELCHANGE), LPARAM(dlg.m_comboMode.GetSafeHwnd().toParam()));
    EXPECT_EQ(State().nCombineMode, KitRegion::kOr);
    dlg.SetTool(TouchState::kToolRectangle);
    Drag(At(2, 2), At(6, 6));
    const qint64 nFirst = Selected();
    EXPECT_GT(nFirst, 0);
    // About 4 by 4 pixels are expected. The limit rules out that "nothing selected" was taken as
    // the whole picture and added to, which would give 800.
    EXPECT_LT(nFirst, 40);
    Drag(At(30, 10), At(34, 14));
    EXPECT_TRUE(IsSelected(3, 3));
    EXPECT_TRUE(IsSelected(31, 11));
}

TEST_F(ImageTouch, ErasingTwiceKeepsBothAreasAndUndoBringsBackTheFirstOnly)
{
    CDlgImageTouch& dlg = Open();
    dlg.SetTool(TouchState::kToolRectangle);
    Drag(At(0, 0), At(10, 10));
    ClickButton(IDC_TOUCH_ERASE);
    // Erasing uses up the selection, so the next drag starts with none.
    EXPECT_EQ(Selected(), 0);
    // The mask drops the top byte, leaving red, green and blue to compare.
    EXPECT_EQ(State().picture.image.pixel(1, 1) & 0xFFFFFF, kGrey & 0xFFFFFF);
    // A copy, kept to compare with after the second erase and after the undo.
    const QRegion first = State().erased;
    EXPECT_FALSE(first.isEmpty());
    Drag(At(25, 5), At(35, 15));
    ClickButton(IDC_TOUCH_ERASE);
    // Uniting a region with one it already contains changes nothing, so equality holds only if the
    // first area is still wholly inside.
    EXPECT_EQ(State().erased, first.united(State().erased));
    EXPECT_TRUE(State().erased.contains(QPoint(30, 10)));
    EXPECT_TRUE(State().erased.contains(QPoint(1, 1)));
    EXPECT_EQ(State().picture.image.pixel(30, 10) & 0xFFFFFF, kGrey & 0xFFFFFF);
    // Undo after the second erase: back to its selection, with the first erase only.
    ClickButton(IDC_TOUCH_UNDO);
    // The steps so far are open, select, erase, select, erase. One undo returns to the fourth,
    // which has the second selection and only the first erase.
    EXPECT_EQ(State().erased, first);
    EXPECT_TRUE(IsSelected(30, 10));
    EXPECT_EQ(State().picture.image.pixel(30, 10) & 0xFFFFFF, kBlue & 0xFFFFFF);
    EXPECT_EQ(State().picture.image.pixel(1, 1) & 0xFFFFFF, kGrey & 0xFFFFFF);
    EXPECT_EQ(State().nPictureMemory, TouchState::kOwnMemory);
    ClickButton(IDC_TOUCH_REDO);
    EXPECT_TRUE(State().erased.contains(QPoint(30, 10)));
    EXPECT_EQ(Selected(), 0);
    // Erasing with nothing selected does nothing.
    const int nSnapshots = Snapshots();
    // The redo has just left the selection empty, so this erase has nothing to work on and must
    // not add an undo step either.
    ClickButton(IDC_TOUCH_ERASE);
    EXPECT_EQ(Snapshots(), nSnapshots);
}

TEST_F(ImageTouch, TheOutlineRunsWhileThereIsASelection)
{
    Open();
    win::click(&Preview(), At(5, 5));
    ASSERT_GT(Selected(), 0);
    const int nStep = State().nOutlineStep;
    // Only the passing of time moves the step here; events are run until it changes, for 3 seconds
    // at most.
    EXPECT_TRUE(win::runUntil([&] { return State().nOutlineStep != nStep; }, 3000));
    // Undo to the state without a selection stops it; redo starts it again.
    ClickButton(IDC_TOUCH_UNDO);
    EXPECT_EQ(Selected(), 0);
    win::settle();
    // Read after settle(), so that a tick already waiting when the selection went away is not
    // taken for a running outline.
    const int nStopped = State().nOutlineStep;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
    // The condition is never true, so this waits out the full 300 ms and gives a running timer
    // time to show itself.
    win::runUntil([] { return false; }, 300);
    EXPECT_EQ(State().nOutlineStep, nStopped);
    ClickButton(IDC_TOUCH_REDO);
    ASSERT_GT(Selected(), 0);
    const int nAgain = State().nOutlineStep;
    EXPECT_TRUE(win::runUntil([&] { return State().nOutlineStep != nAgain; }, 3000));
}

TEST_F(ImageTouch, TheFreeHandOutlineKeepsAtMost16384Points)
{
    CDlgImageTouch& dlg = Open();
    dlg.SetTool(TouchState::kToolFreeHand);
    win::press(&Preview(), At(1, 1));
    // Goes five moves past the limit. The point changes with each step, running through 30 columns
    // and then going one row down, so none is a repeat of the one before.
    for (int i = 0; i < CTouchPreview::kMaxOutlinePoints + 5; ++i)
        win::move(&Preview(), At(1 + (i % 30), 1 + (i / 30) % 15), Qt::LeftButton);
    // At the limit further points are dropped, while the drag itself goes on until the release.
    EXPECT_EQ(int(Preview().GetDragPoints().size()), CTouchPreview::kMaxOutlinePoints);
    win::release(&Preview(), At(5, 5));
    EXPECT_TRUE(Preview().GetDragPoints().empty());
}

TEST_F(ImageTouch, TheKeysEraseUndoRedoAndHoldAddMode)
{
    CDlgImageTouch& dlg = Open();
    win::click(&Preview(), At(5, 5));
    ASSERT_GT(Selected(), 0);
    Key(VK_DELETE, true);
    Key(VK_DELETE, false);
    EXPECT_TRUE(State().erased.contains(QPoint(5, 5)));
    const QRegion erased = State().erased;
    // Ctrl+Z and Ctrl+R.
    win::keyDown(&dlg, VK_CONTROL, Qt::ControlModifier);
    Key('Z', true);
    EXPECT_TRUE(State().erased.isEmpty());
    Key('R', true);
    EXPECT_EQ(State().erased, erased);
    win::keyUp(&dlg, VK_CONTROL);
    // Shift holds add mode; in single selection its release goes back to replace.
    Key(VK_SHIFT, true);
    EXPECT_TRUE(Preview().IsShiftHeld());
    EXPECT_EQ(State().nCombineMode, KitRegion::kOr);
    Key(VK_SHIFT, false);
    EXPECT_FALSE(Preview().IsShiftHeld());
    // The mode list still shows its first item, so letting go of Shift returns to what the list
    // says.
    EXPECT_EQ(State().nCombineMode, KitRegion::kSet);
    // With "複選" shown add mode stays after Shift is let go.
    dlg.m_comboMode.SetCurSel(1);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TOUCH_MODE, CBN_SELCHANGE), LPARAM(dlg.m_comboMode.GetSafeHwnd().toParam()));
    Key(VK_SHIFT, true);
    Key(VK_SHIFT, false);
    EXPECT_EQ(State().nCombineMode, KitRegion::kOr);
}

TEST_F(ImageTouch, TheToleranceEditTakesItsOwnKeysAndEscCancels)
{
    CDlgImageTouch& dlg = Open();
    win::click(&Preview(), At(5, 5));
    ASSERT_GT(Selected(), 0);
    CWnd* pEdit = dlg.GetDlgItem(int(IDC_TOUCH_TOLERANCE));
    ASSERT_NE(pEdit, nullptr);
    pEdit->SetFocus();
    win::settle();
    ASSERT_EQ(CWnd::GetFocus(), pEdit);
    // Delete in the edit deletes text, not the selection.
    win::pressKey(&dlg, VK_END);
    win::pressKey(&dlg, VK_BACK);
    win::pressKey(&dlg, VK_BACK);
    win::typeKeys(&dlg, QStringLiteral("60"));
    win::pressKey(&dlg, VK_HOME);
    win::pressKey(&dlg, VK_DELETE);
    EXPECT_EQ(win::text(&dlg, int(IDC_TOUCH_TOLERANCE)), CString(u"0"));
    EXPECT_TRUE(State().erased.isEmpty());
    EXPECT_GT(Selected(), 0);
    // Typed at the caret, before the 0, which makes 90. The state and the slider follow the edit
    // without OK being pressed.
    win::typeKeys(&dlg, QStringLiteral("9"));
    EXPECT_EQ(win::text(&dlg, int(IDC_TOUCH_TOLERANCE)), CString(u"90"));
    EXPECT_EQ(State().nTolerance, 90);
    EXPECT_EQ(dlg.m_slider.GetPos(), 90);
    win::pressKey(&dlg, VK_ESCAPE);
    win::settle();
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.m_result.IsNull());
}

TEST_F(ImageTouch, TheSliderWritesTheToleranceIntoTheEdit)
{
    CDlgImageTouch& dlg = Open();
    dlg.m_slider.SetPos(130);
    // The message a slider sends when its thumb is put down, with the position in the high word.
    // SetPos alone moves the thumb but doesn't tell the dialog.
    dlg.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 130), LPARAM(dlg.m_slider.GetSafeHwnd().toParam()));
    EXPECT_EQ(win::text(&dlg, int(IDC_TOUCH_TOLERANCE)), CString(u"130"));
    EXPECT_EQ(State().nTolerance, 130);
}

TEST_F(ImageTouch, OKWithoutEditsGivesAnEmptyResult)
{
    CDlgImageTouch& dlg = Open();
    // Filled beforehand, so an empty result proves that OK cleared it and not that it was never
    // set.
    dlg.m_result = RightHalfMask();
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(dlg.m_result.IsNull());
}

TEST_F(ImageTouch, OKMakesTheErasedPartTransparent)
{
    CDlgImageTouch& dlg = Open();
    win::click(&Preview(), At(5, 5));
    ClickButton(IDC_TOUCH_ERASE);
    // A selection left standing at OK is dropped, not erased.
    dlg.SetTool(TouchState::kToolRectangle);
    // Lies in the blue half and covers (30,5), the pixel that must come out opaque below.
    Drag(At(25, 2), At(35, 12));
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    const KitBitmap& result = dlg.m_result;
    ASSERT_FALSE(result.IsNull());
    ASSERT_EQ(result.image.size(), QSize(kW, kH));
    EXPECT_EQ(qAlpha(result.image.pixel(5, 5)), 0);
    EXPECT_EQ(qAlpha(result.image.pixel(30, 5)), 255);
    // The colours are the picture's own, not the erase grey.
    EXPECT_EQ(result.image.pixel(30, 5) & 0xFFFFFF, kBlue & 0xFFFFFF);
    // Only the alpha of an erased pixel changes; its red is still there underneath.
    EXPECT_EQ(result.image.pixel(5, 5) & 0xFFFFFF, kRed & 0xFFFFFF);
    // The result also carries a region, and it marks the erased part: row 5, column 5 is in it,
    // row 5, column 30 is not.
    EXPECT_TRUE(KitRegion::IsPointInRegion(result, 5, 5));
    EXPECT_FALSE(KitRegion::IsPointInRegion(result, 5, 30));
}

TEST_F(ImageTouch, OKOutOfRangeToleranceStaysOpen)
{
    CDlgImageTouch& dlg = Open();
    // Above 255, the highest tolerance used by the slider.
    dlg.SetDlgItemText(int(IDC_TOUCH_TOLERANCE), CString(u"300"));
    AfxMessageBoxHook hook(IDOK);
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(hook.Calls().size(), 1u);
    EXPECT_TRUE(dlg.IsWindowVisible());
}

TEST_F(ImageTouch, APictureWithAMaskOpensWithTheOutsideErasedAndOKKeepsTheMaskArea)
{
    const KitBitmap mask = RightHalfMask();
    // Set before Open(), because the dialog turns the mask into erased area while it is being
    // created.
    m_source->SetMask(&mask);
    CDlgImageTouch& dlg = Open();
    EXPECT_EQ(State().picture.image.pixel(5, 5) & 0xFFFFFF, kGrey & 0xFFFFFF);
    EXPECT_EQ(State().picture.image.pixel(30, 5) & 0xFFFFFF, kBlue & 0xFFFFFF);
    EXPECT_EQ(State().erased, QRegion(0, 0, kW / 2, kH));
    // The area taken over from the mask belongs to the opening state and can't be undone as a
    // step.
    EXPECT_EQ(Snapshots(), 1);
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    // Unlike a picture without a mask, this one gives a result although nothing was edited,
    // because the area erased at opening counts as well.
    ASSERT_FALSE(dlg.m_result.IsNull());
    for (int x : {0, 10, 19})
        EXPECT_EQ(qAlpha(dlg.m_result.image.pixel(x, 10)), 0) << x;
    for (int x : {20, 30, 39})
        EXPECT_EQ(qAlpha(dlg.m_result.image.pixel(x, 10)), 255) << x;
}

TEST_F(ImageTouch, ImageResetDropsTheEditsTheHistoryAndTheOldMask)
{
    const KitBitmap mask = RightHalfMask();
    m_source->SetMask(&mask);
    CDlgImageTouch& dlg = Open();
    win::click(&Preview(), At(30, 5));
    ClickButton(IDC_TOUCH_ERASE);
    ASSERT_GT(Snapshots(), 1);
    // Counts live snapshot objects, so the check after the reset shows that the old steps were
    // freed and not merely dropped from the list.
    const int nAlive = TouchSnapshotsAlive();
    ClickButton(IDC_TOUCH_RESET);
    EXPECT_EQ(Snapshots(), 1);
    EXPECT_LT(TouchSnapshotsAlive(), nAlive);
    EXPECT_TRUE(State().erased.isEmpty());
    // This pixel was erased by the mask at opening; its red is back, so the reset goes further
    // than undoing the user's own edits.
    EXPECT_EQ(State().picture.image.pixel(5, 5) & 0xFFFFFF, kRed & 0xFFFFFF);
    EXPECT_EQ(State().nTool, dlg.m_nTool);
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(dlg.m_result.IsNull());   // the picture loses its mask
}

TEST_F(ImageTouch, TheCleanButtonTakesTheColourToolAndDropsTheSelectionWithoutAStep)
{
    CDlgImageTouch& dlg = Open();
    dlg.SetTool(TouchState::kToolRectangle);
    Drag(At(2, 2), At(12, 10));
    const int nSnapshots = Snapshots();
    ClickButton(IDC_TOUCH_CLEAN);
    EXPECT_EQ(dlg.m_nTool, TouchState::kToolColour);
    EXPECT_EQ(Selected(), 0);
    // The selection is gone but no snapshot was pushed, unlike a plain click with a shape tool.
    EXPECT_EQ(Snapshots(), nSnapshots);
}

TEST_F(ImageTouch, DestroyingTheDialogFreesEverySnapshot)
{
    // The counter is shared by all dialogs in the process, so the test compares with its value at
    // the start instead of with 0.
    const int nBefore = TouchSnapshotsAlive();
    Open();
    // Alternates between column 5 in the red half and column 25 in the blue. Each click pushes a
    // snapshot, which with the opening one makes five.
    for (int i = 0; i < 4; ++i)
        win::click(&Preview(), At(5 + 20 * (i % 2), 5));
    EXPECT_EQ(TouchSnapshotsAlive(), nBefore + 5);
    m_dlg.reset();
    EXPECT_EQ(TouchSnapshotsAlive(), nBefore);
}

TEST_F(ImageTouch, WithoutASourceThePreviewIsEmptyAndRefusesTheMouse)
{
    // Created here by hand, since Open() hands over m_source.
    m_dlg = std::make_unique<CDlgImageTouch>(nullptr, nullptr);
    ASSERT_TRUE(m_dlg->Create(IDD_IMAGE_TOUCH));
    win::settle();
    EXPECT_EQ(Preview().GetState(), nullptr);
    win::click(&Preview(), QPoint(20, 20));
    // A press that the preview accepts would take the capture.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    m_dlg->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(m_dlg->m_result.IsNull());
}

TEST_F(ImageTouch, PictureOfTheDialog)
{
    CDlgImageTouch& dlg = Open();
    dlg.SetTool(TouchState::kToolEllipse);
    // The middle of this ellipse is near (9,10), the pixel checked for grey at the end.
    Drag(At(2, 2), At(16, 17));
    ClickButton(IDC_TOUCH_ERASE);
    dlg.SetTool(TouchState::kToolRectangle);
    // Left selected so that the picture shows an outline; (38,18), checked for blue, lies outside
    // it and is not touched by the line.
    Drag(At(24, 4), At(36, 15));
    win::settle();
    const QString path = win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("image-touch-dialog"));
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // The erased grey and the kept blue are on screen.
    CRect preview;
    Preview().GetWindowRect(&preview);
    // GetWindowRect gives screen coordinates, while the shot is read relative to the dialog.
    dlg.ScreenToClient(&preview);
    const CRect fit = Preview().FitPictureRect();
    const QPoint origin(preview.left + fit.left + 1, preview.top + fit.top + 1);
    // Finds the middle of a picture pixel as At() does, but in the coordinates of the screenshot
    // instead of the preview.
    const auto shown = [&](double x, double y) {
        return shot.pixel(origin + QPoint(int((x + 0.5) * fit.Width() / kW), int((y + 0.5) * fit.Height() / kH)));
    };
    EXPECT_EQ(shown(9, 10) & 0xFFFFFF, kGrey & 0xFFFFFF);
    EXPECT_EQ(shown(38, 18) & 0xFFFFFF, kBlue & 0xFFFFFF);
}
