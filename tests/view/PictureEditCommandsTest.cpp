// The view's picture edit commands: background removal (33980) through its dialog and colour
// fade (2041) with their enabling rules, each edit one undo step, Cancel and the dialog not in
// this version changing nothing.
#include "ViewTestSupport.h"

#include "document/CDrawRect.h"
#include "framework/core/Seam.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDlgImageTouch.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "pictures/CLeadTool.h"
#include "pictures/CShadingDlg.h"
#include "pictures/CTouchPreview.h"
#include "support/WinTestKit.h"
#include "resources/MainMenu.h"
#include "resources/ObjectMenu.h"
#include "resources/TouchDialog.h"
#include "support/TestPaths.h"
#include "document/CCommandProcessor.h"
#include "document/CloneCommand.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace viewtest;

namespace {

constexpr UINT ID_REMOVE_BACKGROUND = 33980;
constexpr UINT ID_COLOR_FADE = 2041;

// Each test gets its own document with one 827 x 1169 page shown in a frame window, and a solid
// blue 80 x 40 PNG that AddPicture loads. The commands run through the view as usual; only the
// modal run of their dialogs is replaced, by a handler set in the DialogRun seam, whose return
// value the view takes as the dialog's answer.
class PictureEditCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallStrings(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        QImage image(80, 40, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 255));
        m_file = m_tmp.path() + QStringLiteral("/picture.png");
        ASSERT_TRUE(image.save(m_file, "PNG"));

        // The document is a member of the fixture, so the framework must not delete it when its
        // frame closes.
        doc.m_bAutoDelete = FALSE;
        page = AddBlankPage(doc, 827, 1169);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        // A fatal failure here skips the test body, but TearDown still runs. That is why TearDown
        // tests pFrame before it uses it.
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The seam is static and outlives the test, while several handlers capture the test's
        // locals by reference. Left set, such a handler would point at dead variables in the next
        // test.
        Seam<CDtpView::DialogRun>::Set(nullptr);
        if (pFrame)
            pFrame->DestroyWindow();
    }
    // With bLoad false the picture gets neither a file name nor a source, which is the empty
    // picture of the enabling rules. The page takes the object into its list; callers keep only a
    // pointer for their checks.
    CDrawImage* AddPicture(const CRect& r, bool bLoad = true)
    {
        auto* picture = new CDrawImage(r, FALSE, 0);
        picture->m_pDocument = &doc;
        if (bLoad) {
            picture->m_strFileName = CString(m_file);
            EXPECT_TRUE(picture->ReloadSource());
        }
        page->AddObject(picture);
        return picture;
    }
    // Asks the view for the command's state the way a menu does before it opens. The FALSE means
    // that a command is not disabled merely for want of a handler, so a disabled answer comes from
    // the view's update rule.
    bool Enabled(UINT nID)
    {
        CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(view, FALSE);
        return ui.m_bEnabled;
    }
    // Builds the result the dialog would hand back for the fixture's 80 x 40 picture: alpha 0 in
    // columns 0 to 39 and 255 in columns 40 to 79. Its size has to follow the image made in SetUp.
    static KitBitmap LeftHalfMask()
    {
        KitBitmap mask;
        mask.image = QImage(80, 40, QImage::Format_ARGB32);
        mask.image.fill(qRgba(255, 255, 255, 255));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                mask.image.setPixel(x, y, qRgba(0, 0, 0, 0));
        mask.nBitsPerPixel = 32;
        mask.bAlpha = true;
        return mask;
    }

    // The picture drawn on a white 100 x 60 page, kept as name.png in the test output.
    static QImage Drawn(CDrawImage* picture, const char* name)
    {
        QImage drawn(100, 60, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            // The inner block ends the CDC before the image is saved and returned, so nothing is
            // still drawing on it then.
            CDC dc(&drawn);
            picture->Draw(&dc, nullptr, 0);
        }
        const QString dir = velmet::test::outputDir(QStringLiteral("view"));
        QDir().mkpath(dir);
        EXPECT_TRUE(drawn.save(dir + u'/' + QLatin1String(name) + QStringLiteral(".png")));
        return drawn;
    }

    // The real background-removal dialog as a user works it: the picture's left half selected
    // with the rectangle tool and erased, then nAnswer (OK or Cancel).
    static std::intptr_t EraseLeftHalf(CDialog& d, int nAnswer)
    {
        // A dialog of another type, or one that can't be created, answers Cancel. The test then
        // fails on its expectations instead of crashing on a null pointer.
        auto* pDlg = dynamic_cast<CDlgImageTouch*>(&d);
        if (!pDlg || !pDlg->Create(CDlgImageTouch::IDD))
            return IDCANCEL;
        const CRect fit = pDlg->m_preview.FitPictureRect();
        pDlg->SetTool(TouchState::kToolRectangle);
        CWnd* pPreview = &pDlg->m_preview;
        // The points are relative to the preview, where the picture may be scaled, so they are
        // worked out from the fitted rectangle. The drag starts one pixel inside the corner and
        // ends at half the width; tests should probe well away from that middle edge.
        const QPoint from(fit.left + 1, fit.top + 1);
        const QPoint to(fit.left + fit.Width() / 2, fit.bottom - 1);
        velmet::test::win::press(pPreview, from);
        velmet::test::win::move(pPreview, to, Qt::LeftButton);
        velmet::test::win::release(pPreview, to);
        pDlg->SendMessage(WM_COMMAND, IDC_TOUCH_ERASE, 0);
        // No modal loop runs here, so the OK or Cancel command is sent to let the dialog's own
        // handler act. The same value is then returned by hand, because the view sees only the
        // return value.
        pDlg->SendMessage(WM_COMMAND, UINT(nAnswer), 0);
        return nAnswer;
    }

    // Declared first and so destroyed last: the folder and its picture files are still there while
    // the document goes away.
    QTemporaryDir m_tmp;
    QString m_file;
    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

} // namespace

TEST_F(PictureEditCommands, EnablingRules)
{
    CDrawImage* picture = AddPicture(CRect(10, 10, 90, 50));
    CDrawImage* other = AddPicture(CRect(100, 10, 180, 50));
    CDrawImage* empty = AddPicture(CRect(200, 10, 280, 50), false);
    auto* box = new CDrawRect(CRect(300, 10, 380, 50));
    page->AddObject(box);

    struct Case {
        std::vector<CDtpObj*> selection;
        bool bRemoveBackground;
        bool bColourFade;
    } cases[] = {
        {{}, false, false},
        {{picture}, true, true},
        {{picture, other}, false, true},   // removal wants exactly one picture
        {{box}, false, false},
        {{box, picture}, false, true},     // the fade wants some picture with a source
        {{empty}, false, false},
    };
    for (const Case& c : cases) {
        // Clearing first keeps the cases apart, since Select with TRUE adds to what is already
        // selected.
        view->OnDeselectAll();
        for (CDtpObj* p : c.selection)
            view->Select(p, TRUE);
        EXPECT_EQ(Enabled(ID_REMOVE_BACKGROUND), c.bRemoveBackground) << c.selection.size();
        EXPECT_EQ(Enabled(ID_COLOR_FADE), c.bColourFade) << c.selection.size();
    }
}

TEST_F(PictureEditCommands, RemovingTheBackgroundIsOneUndoStep)
{
    CDrawImage* picture = AddPicture(CRect(10, 10, 90, 50));
    view->Select(picture, FALSE);
    // Stands in for the user's work: it checks that the dialog was given the picture's present
    // source, then leaves a finished mask in m_result and answers OK. What follows therefore tests
    // the view's part alone.
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pDlg = dynamic_cast<CDlgImageTouch*>(&d);
        EXPECT_NE(pDlg, nullptr);
        if (!pDlg)
            return IDCANCEL;
        EXPECT_EQ(pDlg->GetSource(), picture->GetSource());
        pDlg->m_result = LeftHalfMask();
        return IDOK;
    });
    ASSERT_TRUE(view->OnCmdMsg(ID_REMOVE_BACKGROUND, CN_COMMAND, nullptr, nullptr));
    ASSERT_NE(picture->GetSource(), nullptr);
    EXPECT_TRUE(picture->GetSource()->HasMask());
    EXPECT_EQ(picture->m_bPrepareAgain, 1);
    CCommandProcessor* pHistory = doc.GetCommandProcessor();
    ASSERT_EQ(pHistory->GetCount(), 1);
    EXPECT_EQ(pHistory->GetCurrent()->GetName(), CString(u"圖像效果"));
    // The masked half lets the page show through.
    const QImage drawn = Drawn(picture, "picture-background-removed");
    // The picture is drawn at its own size from x 10, so page x is source column plus 10. Here 30
    // is column 20, in the masked half, and 70 is column 60, in the kept half.
    EXPECT_EQ(drawn.pixel(30, 30), qRgb(255, 255, 255));
    EXPECT_EQ(drawn.pixel(70, 30), qRgb(0, 0, 255));

    // GetSource is asked again after each step rather than kept in a variable, since undo and redo
    // may give the picture another CImage.
    view->OnEditUndo();
    ASSERT_NE(picture->GetSource(), nullptr);
    EXPECT_FALSE(picture->GetSource()->HasMask());
    view->OnEditRedo();
    EXPECT_TRUE(picture->GetSource()->HasMask());
}

// The real dialog, made and driven inside the modal runner: the left half of the picture is
// selected with the rectangle tool and erased, then OK (or Cancel).
TEST_F(PictureEditCommands, TheDialogsErasedPartBecomesThePicturesMaskAndCancelKeepsIt)
{
    CDrawImage* picture = AddPicture(CRect(10, 10, 90, 50));
    view->Select(picture, FALSE);
    // Cancel has to come first: the OK pass then starts from a picture without a mask and an empty
    // history, so the expected counts are 0 and then 1.
    for (const int nAnswer : {IDCANCEL, IDOK}) {
        Seam<CDtpView::DialogRun>::Set([nAnswer](CDialog& d) { return EraseLeftHalf(d, nAnswer); });
        ASSERT_TRUE(view->OnCmdMsg(ID_REMOVE_BACKGROUND, CN_COMMAND, nullptr, nullptr));
        ASSERT_NE(picture->GetSource(), nullptr);
        EXPECT_EQ(picture->GetSource()->HasMask(), nAnswer == IDOK);
        EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), nAnswer == IDOK ? 1 : 0);
    }
    const QImage drawn = Drawn(picture, "picture-background-erased");
    EXPECT_EQ(drawn.pixel(20, 30), qRgb(255, 255, 255));
    EXPECT_EQ(drawn.pixel(75, 30), qRgb(0, 0, 255));
}

// A picture with black in it: after its left half is removed, its whole right half still
// shows and is hit, not only its black pixels.
TEST_F(PictureEditCommands, ARemovedBackgroundKeepsTheRestOfAPictureWithBlackInIt)
{
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    // The stripe fills source columns 56 to 59, inside the half that is kept. Black there must not
    // be taken for the removed part.
    for (int y = 0; y < 40; ++y)
        for (int x = 56; x < 60; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    // AddPicture loads whatever m_file names, so it is changed before the picture is added.
    m_file = m_tmp.path() + QStringLiteral("/striped.png");
    ASSERT_TRUE(image.save(m_file, "PNG"));
    CDrawImage* picture = AddPicture(CRect(10, 10, 90, 50));
    view->Select(picture, FALSE);
    Seam<CDtpView::DialogRun>::Set([](CDialog& d) { return EraseLeftHalf(d, IDOK); });
    ASSERT_TRUE(view->OnCmdMsg(ID_REMOVE_BACKGROUND, CN_COMMAND, nullptr, nullptr));
    ASSERT_TRUE(picture->GetSource()->HasMask());
    const QImage drawn = Drawn(picture, "picture-with-black-background-erased");
    EXPECT_EQ(drawn.pixel(20, 30), qRgb(255, 255, 255));
    EXPECT_EQ(drawn.pixel(75, 30), qRgb(0, 0, 255));
    EXPECT_EQ(drawn.pixel(67, 30), qRgb(0, 0, 0));   // the stripe, drawn from x 66
    const CRect frame(0, 0, 80, 40);
    CImage* pSource = picture->GetSource();
    // Sizing the source to an 80 x 40 frame at the origin makes hit points equal source pixels: 70
    // is kept blue, 58 lies in the black stripe and 10 in the erased half.
    pSource->SetSize(frame);
    EXPECT_TRUE(pSource->HitTest(frame, CPoint(70, 20)));
    EXPECT_TRUE(pSource->HitTest(frame, CPoint(58, 20)));
    EXPECT_FALSE(pSource->HitTest(frame, CPoint(10, 20)));
}

TEST_F(PictureEditCommands, CancelledDialogsChangeNothing)
{
    CDrawImage* picture = AddPicture(CRect(10, 10, 90, 50));
    view->Select(picture, FALSE);
    doc.SetModifiedFlag(FALSE);
    // Kept to compare pointers: after Cancel the picture must still hold this very CImage, not an
    // equal copy.
    const CImage* pSource = picture->GetSource();
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        // The handler leaves a complete mask behind and still answers Cancel, so the test fails if
        // the command looks at the result without looking at the answer. The fade dialog passes
        // through the same handler and just gets the Cancel.
        if (auto* pDlg = dynamic_cast<CDlgImageTouch*>(&d))
            pDlg->m_result = LeftHalfMask();
        return IDCANCEL;
    });
    view->OnCmdMsg(ID_REMOVE_BACKGROUND, CN_COMMAND, nullptr, nullptr);
    view->OnCmdMsg(ID_COLOR_FADE, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(picture->GetSource(), pSource);
    EXPECT_FALSE(pSource->HasMask());
    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), 0);
}

TEST_F(PictureEditCommands, ColourFadeRecordsTheFirstSelectedPicture)
{
    CDrawImage* picture = AddPicture(CRect(10, 10, 90, 50));
    auto* box = new CDrawRect(CRect(300, 10, 380, 50));
    page->AddObject(box);
    // The box is selected first, so the head of the selection is no picture. The command has to
    // search on for the first one that is.
    view->Select(box, FALSE);
    view->Select(picture, TRUE);
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pDlg = dynamic_cast<CShadingDlg*>(&d);
        if (!pDlg || !pDlg->GetPicture() || !pDlg->GetPicture()->GetSource())
            return IDCANCEL;
        // Only the source's fade is set here. That the picture's own m_nFade reads 25 afterwards
        // is the work of the command, and undo has to bring both values back to 0.
        pDlg->GetPicture()->GetSource()->m_nFade = 25;
        return IDOK;
    });
    ASSERT_TRUE(view->OnCmdMsg(ID_COLOR_FADE, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(picture->m_nFade, 25);
    ASSERT_EQ(doc.GetCommandProcessor()->GetCount(), 1);
    EXPECT_TRUE(doc.IsModified());
    view->OnEditUndo();
    EXPECT_EQ(picture->m_nFade, 0);
    EXPECT_EQ(picture->GetSource()->m_nFade, 0);
}

// The background removal stands in the menu bar's and the object pop-up's "圖像" pop-ups.
TEST(PictureEditMenus, BackgroundRemovalHasItsItems)
{
    RegisterMainMenu();
    CMenu bar, popup;
    ASSERT_TRUE(bar.LoadMenu(IDR_MAINMENU));
    ASSERT_TRUE(popup.LoadMenu(IDR_OBJECT_MENU));
    for (CMenu* pMenu : {&bar, &popup}) {
        CString text;
        // MF_BYCOMMAND searches the nested pop-ups too, so the item may stand at any depth. The
        // result is the length of the text, and 0 would mean that the item was not found.
        EXPECT_GT(pMenu->GetMenuString(ID_REMOVE_BACKGROUND, text, MF_BYCOMMAND), 0);
        EXPECT_EQ(text, CString(u"去背(&T)...\t"));
    }
}

// A picture edit of three selected pictures is one step that undoes all three; one picture is
// recorded straight into the history.
TEST_F(PictureEditCommands, SelectedPicturesAreRecordedAsOneStep)
{
    // The replacement is 30 x 60 where the first picture is 80 x 40, so the source's width alone
    // tells which file is loaded.
    QImage image(30, 60, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    const QString other = m_tmp.path() + QStringLiteral("/other.png");
    ASSERT_TRUE(image.save(other, "PNG"));

    std::vector<CDrawImage*> pictures;
    // The frames lie 100 units apart. The first Select passes FALSE and starts a new selection;
    // the other two pass TRUE and extend it.
    for (int i = 0; i < 3; ++i) {
        pictures.push_back(AddPicture(CRect(10 + 100 * i, 10, 90 + 100 * i, 50)));
        view->Select(pictures.back(), i > 0);
    }
    // The rectangle is selected before it is on the page, and no variable holds it, so the next
    // line fetches it back from the tail of the selection.
    view->Select(new CDrawRect(CRect(0, 300, 50, 350)), TRUE);   // not a picture: not recorded
    page->AddObject(static_cast<CDtpObj*>(view->m_selection.GetTail()));
    // Recording comes before the change, since undo needs the pictures as they were before
    // ReplaceFromFile. The number picks the step's name, checked below.
    CDrawImage::RecordSelectedPictures(view, 33177);
    for (CDrawImage* p : pictures)
        ASSERT_EQ(p->ReplaceFromFile(view, CString(other)), 1);
    CCommandProcessor* pHistory = doc.GetCommandProcessor();
    ASSERT_EQ(pHistory->GetCount(), 1);
    EXPECT_EQ(pHistory->GetCurrent()->GetName(), CString(u"圖庫選取"));

    view->OnEditUndo();
    // The same CDrawImage pointers are read after undo and after redo, so the step has to change
    // the pictures in place and not put new objects on the page.
    for (CDrawImage* p : pictures) {
        EXPECT_EQ(QString(p->m_strFileName), m_file);
        ASSERT_NE(p->GetSource(), nullptr);
        EXPECT_EQ(p->GetSource()->GetWidth(), 80);
    }
    view->OnEditRedo();
    for (CDrawImage* p : pictures) {
        EXPECT_EQ(QString(p->m_strFileName), other);
        EXPECT_EQ(p->GetSource()->GetWidth(), 30);
    }

    view->OnDeselectAll();
    view->Select(pictures[0], FALSE);
    CDrawImage::RecordSelectedPictures(view, 33198);
    ASSERT_EQ(pHistory->GetCount(), 2);
    // With one picture the history entry is the CloneCommand itself, with no grouping command
    // around it. No edit follows the recording, so the count of 2 comes from
    // RecordSelectedPictures alone.
    EXPECT_NE(dynamic_cast<CloneCommand*>(pHistory->GetCurrent()), nullptr);
    EXPECT_EQ(pHistory->GetCurrent()->GetName(), CString(u"圖像效果"));
}
