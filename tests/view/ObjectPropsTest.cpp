// The view's open, hyperlink and picture commands, restoring a picture's proportions and
// selecting pictures by kind; the shading command's undo over several objects.
#include "ViewTestSupport.h"

#include "settings/CurrentDocumentKind.h"
#include "settings/UndoLabels.h"
#include "document/CDtpClientItem.h"
#include "document/COleObj.h"
#include "document/CDrawRect.h"
#include "document/CGraphPropertyDlg.h"
#include "controls/FillPatterns.h"
#include "framework/core/Seam.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDlgLeadEffect.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImageCropDlg.h"
#include "pictures/CImageEffectDlg.h"
#include "pictures/CLeadTool.h"
#include "publishing/CObjHyperLinkDlg.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "document/CCommandProcessor.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <vector>

using namespace viewtest;

namespace {

// The tests reach the view through these command numbers instead of calling its handlers, so each
// number has to match the one the view answers to.
constexpr UINT ID_OPEN = 32795;
constexpr UINT ID_SHADING = 32788;
constexpr UINT ID_HYPERLINK = 32945;
constexpr UINT ID_ANIMATION = 32796;
constexpr UINT ID_IMAGE_EFFECTS = 32893;
constexpr UINT ID_FILTERS = 33979;
constexpr UINT ID_REMOVE_BACKGROUND = 33980;
constexpr UINT ID_CROP_MASK = 33912;
constexpr UINT ID_CROP_MASK_SECOND = 33929;
constexpr UINT ID_COLOR_MAPPING = 2040;
constexpr UINT ID_HUE_SATURATION = 2043;
constexpr UINT ID_RESTORE_RATIO = 1008;
constexpr UINT ID_SELECT_CLIP_ART = 32785;
constexpr UINT ID_SELECT_PICTURE_FILES = 32789;
constexpr UINT ID_SELECT_DAY_PICTURES = 32801;

// Each test gets a fresh document with one blank page, shown by a view inside a real frame window.
// Tests put objects on the page, write the view's selection directly, send a command and then look
// at the objects, the selection, the modified flag and the undo list.
class ObjectPropsTest : public ::testing::Test {
protected:
    // String and undo name tables are loaded once, ahead of the first test of the suite, because
    // several tests compare message texts with the loaded strings.
    static void SetUpTestSuite()
    {
        InstallStrings();
        LoadUndoNames();
    }
    void SetUp() override
    {
        // This is a global, so it is reset here and again in TearDown; otherwise a value left by
        // one test would carry over into the next.
        g_nDocType = 0;
        // The document is a member of the fixture. With auto-delete on, the framework would delete
        // it when its last view closes, and the fixture would then destroy it a second time.
        doc.m_bAutoDelete = FALSE;
        doc.m_nDocKind = CDtpDocument::kindPoster;
        page = AddBlankPage(doc, 827, 1169);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        // A failure here skips the test body, but TearDown still runs, which is why TearDown has
        // to cope with a half-built fixture.
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // Handlers installed by the tests capture locals of the test body by reference. One left
        // in place would outlive those locals, so it is taken out before anything else is torn
        // down.
        Seam<CDtpView::DialogRun>::Set(nullptr);
        // The frame is created with new and, as usual for a CFrameWnd, goes away through
        // DestroyWindow and not through delete. The view goes with it.
        if (pFrame)
            pFrame->DestroyWindow();
        g_nDocType = 0;
    }
    // Returns the object with its own type, so a caller can go on setting fields without a cast.
    // Without pTo the object lands on the first page.
    template <class T>
    T* Add(T* pObj, CDtpPage* pTo = nullptr)
    {
        (pTo ? pTo : page)->AddObject(pObj);
        return pObj;
    }
    // A picture with a raster source of w by h pixels.
    CDrawImage* AddPicture(const CRect& r, int w = 200, int h = 100, BOOL bFixed = FALSE, CDtpPage* pTo = nullptr)
    {
        auto* p = new CDrawImage(r, bFixed, 0);
        KitBitmap bitmap;
        bitmap.image = QImage(w, h, QImage::Format_RGB32);
        // A QImage built from a size has undefined pixels, so it is filled to give the source a
        // known content.
        bitmap.image.fill(Qt::red);
        // Format_RGB32 takes 32 bits in memory but carries only 24 bits of colour, and the bitmap
        // is labelled with the latter.
        bitmap.nBitsPerPixel = 24;
        p->SetSource(CreateRasterSourceFromBitmap(bitmap));
        return Add(p, pTo);
    }
    // Writes the selection list itself, without mouse input, and keeps the order given. An empty
    // list clears the selection.
    void SelectOnly(std::initializer_list<CDtpObj*> objs)
    {
        view->m_selection.RemoveAll();
        for (CDtpObj* p : objs)
            view->m_selection.AddTail(p);
    }
    // Asks the view's update handler through a stand-alone CCmdUI, without a menu. Passing FALSE
    // keeps DoUpdate from greying a command merely because nobody handles it.
    bool Enabled(UINT nID)
    {
        CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(view, FALSE);
        return ui.m_bEnabled;
    }
    // Checks only that the view handled the command; it doesn't ask Enabled first. The assertion
    // leaves just this helper, so after a failure the calling test still goes on.
    void Run(UINT nID) { ASSERT_TRUE(view->OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr)) << nID; }
    BOOL CanUndo() { return doc.GetCommandProcessor()->CanUndo(); }

    // Members are destroyed after TearDown has run, so the document outlives the frame and view
    // that point to it.
    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

} // namespace

// ---- open -----------------------------------------------------------------------------------------

// A comic book of two layout pages of 2 x 2 cells, each cell a page after the layout pages:
// the third frame of the second layout page shows page 2 + 4 + 3 - 1 = 8.
TEST_F(ObjectPropsTest, OpeningAComicFrameShowsThePageItPictures)
{
    doc.m_nDocKind = CDtpDocument::kindComicBook;
    doc.m_paperStyle.m_nRows = 2;
    doc.m_paperStyle.m_nColumns = 2;
    doc.m_nCoverPages = 2;
    // Becomes page index 1, since the fixture's own page is index 0. The eight pages added next
    // take indices 2 to 9.
    CDtpPage* layout2 = AddBlankPage(doc, 827, 1169);
    for (int i = 0; i < 8; ++i)
        AddBlankPage(doc, 827, 1169);
    ASSERT_EQ(doc.GetPageCount(), 10);
    Add(new CDrawRect(CRect(0, 0, 10, 10)), layout2); // not fixed: not counted
    std::vector<CDrawImage*> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(AddPicture(CRect(20 + 200 * i, 20, 180 + 200 * i, 200), 200, 100, TRUE, layout2));
    // The current page is part of the calculation: the same frame opened from layout page 0 would
    // lead to a page four lower.
    view->m_nCurPage = 1;
    SelectOnly({frames[2]});
    EXPECT_TRUE(Enabled(ID_OPEN));
    Run(ID_OPEN);
    EXPECT_EQ(view->m_nCurPage, 8);
    // Opening moves to another page, so the selected frame of the page left behind must not stay
    // selected.
    EXPECT_TRUE(view->m_selection.IsEmpty());

    // The last frame of the second layout page would show page 9, which exists; the fourth of
    // a layout page beyond the cells' pages would not.
    view->m_nCurPage = 1;
    SelectOnly({frames[3]});
    Run(ID_OPEN);
    EXPECT_EQ(view->m_nCurPage, 9);

    // 3 + 4 + 4 - 1 = 10 equals the page count, one past the last index 9, so this checks the
    // exact upper bound.
    doc.m_nCoverPages = 3;   // now the fourth frame would show page 10, which does not exist
    view->m_nCurPage = 1;
    SelectOnly({frames[3]});
    Run(ID_OPEN);
    EXPECT_EQ(view->m_nCurPage, 1);
    EXPECT_EQ(view->m_selection.GetCount(), 1) << "nothing moves when the page does not exist";
}

// Both dialogs answer Cancel, so the remembered values can only have been copied from the picture
// itself and not from a choice the user made.
TEST_F(ObjectPropsTest, OpeningAPictureRemembersWhereItCameFrom)
{
    CDrawImage* p = AddPicture(CRect(10, 10, 210, 110));
    p->m_nSourceKind = 3;
    p->m_strFileName = CString(u"/tmp/photo.png");
    p->m_strCategory = CString(u"CTGY_003");
    p->m_strDetailCategory = CString(u"02");
    SelectOnly({p});
    // The picture's editor is its picture-file chooser; the user cancels it.
    Seam<CDtpView::DialogRun>::Set([](CDialog&) -> std::intptr_t { return IDCANCEL; });
    Seam<CDtpView::PictureFileChooser>::Set(
        [](UINT, BOOL, std::vector<CString>&) -> std::intptr_t { return IDCANCEL; });
    Run(ID_OPEN);
    // TearDown resets only the DialogRun seam, so this one has to be cleared by the test that set
    // it.
    Seam<CDtpView::PictureFileChooser>::Set(nullptr);
    EXPECT_EQ(view->m_rememberedPicture.nSourceKind, 3);
    EXPECT_EQ(view->m_rememberedPicture.strFileName, CString(u"/tmp/photo.png"));
    EXPECT_EQ(view->m_rememberedPicture.strCategory, CString(u"CTGY_003"));
    EXPECT_EQ(view->m_rememberedPicture.strDetailCategory, CString(u"02"));
}

TEST_F(ObjectPropsTest, OpenIsOfferedForSingleGraphicObjectsButNotGroups)
{
    auto* a = Add(new CDrawRect(CRect(10, 10, 50, 50)));
    auto* b = Add(new CDrawRect(CRect(60, 10, 90, 50)));
    EXPECT_FALSE(Enabled(ID_OPEN));
    SelectOnly({a});
    EXPECT_TRUE(Enabled(ID_OPEN));
    SelectOnly({a, b});
    // Grouping leaves a single selected object, the group. The selection count alone therefore
    // can't decide whether open is offered; the kind of object has to count as well.
    ASSERT_TRUE(view->OnCmdMsg(32844, CN_COMMAND, nullptr, nullptr)); // group them
    ASSERT_EQ(view->m_selection.GetCount(), 1);
    EXPECT_FALSE(Enabled(ID_OPEN)) << "a group is opened by a double click only";
}

// ---- hyperlink ------------------------------------------------------------------------------------

TEST_F(ObjectPropsTest, HyperlinkIsOfferedForOneTitleOrPictureInTheLinkingKinds)
{
    auto* title = Add(new CDrawTitle(CRect(10, 10, 300, 80)));
    CDrawImage* picture = AddPicture(CRect(10, 100, 210, 200));
    auto* text = Add(new CDrawText(CRect(10, 300, 300, 400)));
    // Needs three things at once: exactly one object, a title or picture, and a document kind that
    // supports links. The refused rows each break one of them.
    struct Case {
        const char* what;
        int nKind;
        std::vector<CDtpObj*> selection;
        bool bEnabled;
    } cases[] = {
        {"a title in a poster", CDtpDocument::kindPoster, {title}, true},
        {"a picture in a greeting card", CDtpDocument::kindGreetingCard, {picture}, true},
        {"a picture in a comic book", CDtpDocument::kindComicBook, {picture}, true},
        {"a picture in a business card", CDtpDocument::kindBusinessCard, {picture}, false},
        {"a title in a business card", CDtpDocument::kindBusinessCard, {title}, false},
        {"a text box in a poster", CDtpDocument::kindPoster, {text}, false},
        {"two objects", CDtpDocument::kindPoster, {title, picture}, false},
        {"nothing", CDtpDocument::kindPoster, {}, false},
    };
    for (const Case& c : cases) {
        // The kind is switched on the same document, so the objects stay put and only the rule
        // under test changes.
        doc.m_nDocKind = c.nKind;
        view->m_selection.RemoveAll();
        for (CDtpObj* p : c.selection)
            view->m_selection.AddTail(p);
        EXPECT_EQ(Enabled(ID_HYPERLINK), c.bEnabled) << c.what;
    }
}

TEST_F(ObjectPropsTest, AChangedHyperlinkIsStoredWithoutUndoAndMarksTheDocument)
{
    CDrawImage* picture = AddPicture(CRect(10, 100, 210, 200));
    picture->m_strHyperlink = CString(u"https://old.example/");
    // Gives the document its second page, which the dialog must be told about; the handler below
    // expects a page count of 2.
    AddBlankPage(doc, 827, 1169);
    SelectOnly({picture});
    doc.SetModifiedFlag(FALSE);
    int nRuns = 0;
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* dlg = dynamic_cast<CObjHyperLinkDlg*>(&d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return IDCANCEL;
        EXPECT_EQ(dlg->m_strLink, CString(u"https://old.example/"));
        EXPECT_EQ(dlg->m_nPageCount, 2);
        // The link is changed on both runs, also on the one answered with Cancel. That second run
        // thus shows that an edited value is thrown away, not merely that nothing was edited.
        dlg->m_strLink = CString(u"mailto:someone@velmet.example");
        // One handler serves two runs: the first call raises nRuns to 1 and answers OK, the second
        // raises it to 2 and answers Cancel.
        return ++nRuns == 1 ? IDOK : IDCANCEL;
    });
    Run(ID_HYPERLINK);
    EXPECT_EQ(picture->m_strHyperlink, CString(u"mailto:someone@velmet.example"));
    EXPECT_TRUE(doc.IsModified()) << "the link is saved with the document";
    EXPECT_FALSE(CanUndo());
    {
        // Closing now asks whether to save (answered "no", so nothing is written).
        AfxMessageBoxHook hook(IDNO);
        EXPECT_TRUE(doc.SaveModified());
        EXPECT_EQ(hook.Calls().size(), 1u) << "closing did not ask to save the changed link";
    }
    // Cancel keeps the link and the mark.
    doc.SetModifiedFlag(FALSE);
    // Puts the old link back so that the handler's check of the incoming link holds for the second
    // run too.
    picture->m_strHyperlink = CString(u"https://old.example/");
    Run(ID_HYPERLINK);
    EXPECT_EQ(picture->m_strHyperlink, CString(u"https://old.example/"));
    EXPECT_FALSE(doc.IsModified());
    // OK with the same link changes nothing.
    Seam<CDtpView::DialogRun>::Set([&](CDialog&) -> std::intptr_t { return IDOK; });
    // The handler leaves the dialog's link as it came in. The view has to compare the links, since
    // OK on its own must not mark the document.
    Run(ID_HYPERLINK);
    EXPECT_EQ(picture->m_strHyperlink, CString(u"https://old.example/"));
    EXPECT_FALSE(doc.IsModified());
}

// The scheme is matched without regard to case and must be followed by something: the bare web and
// mail prefixes are refused, as are other schemes, a host without a scheme and empty text.
TEST(ObjHyperLinkDlg, OnlyWebAndMailLinksCountAsAddresses)
{
    const std::pair<const char16_t*, bool> cases[] = {
        {u"http://www.velmet.example/", true},
        {u"https://www.velmet.example/a?b=c", true},
        {u"HTTPS://WWW.VELMET.EXAMPLE", true},
        {u"mailto:someone@velmet.example", true},
        {u"http://", false},
        {u"file:///etc/passwd", false},
        {u"javascript:alert(1)", false},
        {u"app:open", false},
        {u"www.velmet.example", false},
        {u"mailto:", false},
        {u"", false},
    };
    for (const auto& [link, bOpenable] : cases)
        EXPECT_EQ(CObjHyperLinkDlg::IsOpenableLink(CString(link)), bOpenable) << QString::fromUtf16(link).toStdString();
}

TEST(ObjHyperLinkDlg, PageNamesStandForThePageLinks)
{
    // Plain TEST cases don't run the fixture's suite setup, so the strings holding the page names
    // are installed here.
    StringResources::Install();
    EXPECT_EQ(CObjHyperLinkDlg::LinkForText(CString(u"上一頁")), CString(u"${{DEF_PAGE_PREV}}$"));
    EXPECT_EQ(CObjHyperLinkDlg::LinkForText(CString(u"下一頁")), CString(u"${{DEF_PAGE_NEXT}}$"));
    // Text that is no page name passes through unchanged.
    EXPECT_EQ(CObjHyperLinkDlg::LinkForText(CString(u"https://a.example/")), CString(u"https://a.example/"));
}

// The dialog offers the page links only in a document of two pages or more, shows a stored
// page link by its name, and stores the page link for a typed page name.
TEST(ObjHyperLinkDlg, PageLinksAreOfferedByName)
{
    StringResources::Install();
    // With one page the list has a single entry, the address. From two pages on the two page names
    // are offered: a stored page link is one of them, giving 2 entries, while a stored address
    // adds its own, giving 3. An empty link shows the web prefix to type after.
    struct Case {
        const char16_t* link;
        int nPages;
        int nItems;
        const char16_t* shown;
    } cases[] = {
        {u"", 1, 1, u"http://"},
        {u"https://a.example/", 1, 1, u"https://a.example/"},
        {u"${{DEF_PAGE_NEXT}}$", 2, 2, u"下一頁"},
        {u"${{DEF_PAGE_PREV}}$", 3, 2, u"上一頁"},
        {u"https://a.example/", 2, 3, u"https://a.example/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.link).toStdString());
        CObjHyperLinkDlg dlg;
        // Link and page count must be set before Create, because the list is checked straight
        // after it, with no other call to fill it.
        dlg.m_strLink = CString(c.link);
        dlg.m_nPageCount = c.nPages;
        ASSERT_TRUE(dlg.Create(CObjHyperLinkDlg::IDD));
        EXPECT_EQ(dlg.m_comboLink.GetCount(), c.nItems);
        EXPECT_EQ(dlg.m_comboLink.GetWindowText(), CString(c.shown));
        dlg.DestroyWindow();
    }
    // A typed page name becomes the page link; an address that is no web or mail link is
    // stored only when the user goes on.
    CObjHyperLinkDlg dlg;
    dlg.m_nPageCount = 2;
    ASSERT_TRUE(dlg.Create(CObjHyperLinkDlg::IDD));
    dlg.m_comboLink.SetWindowText(CString(u"上一頁"));
    // Sends what a click on OK would send. The window remains usable afterwards, so the same
    // dialog takes the next entries too.
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dlg.m_strLink, CString(u"${{DEF_PAGE_PREV}}$"));
    dlg.m_comboLink.SetWindowText(CString(u"ftp://files.example/"));
    {
        // The block ends this hook before the one answering Yes is installed, so each answer
        // applies to one attempt only.
        AfxMessageBoxHook no(IDNO);
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        ASSERT_EQ(no.Calls().size(), 1u);
        EXPECT_EQ(no.Calls()[0].text, CString(u"網址無效，是否要繼續？"));
        // Answering No keeps the link stored by the previous OK; the refused text stays in the
        // combo box, ready for the second attempt.
        EXPECT_EQ(dlg.m_strLink, CString(u"${{DEF_PAGE_PREV}}$"));
    }
    AfxMessageBoxHook yes(IDYES);
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dlg.m_strLink, CString(u"ftp://files.example/"));
    dlg.DestroyWindow();
}

// ---- picture commands -----------------------------------------------------------------------------

TEST_F(ObjectPropsTest, PictureCommandsAreOfferedForTheirPictures)
{
    CDrawImage* raster = AddPicture(CRect(10, 10, 210, 110));
    CDrawImage* fixed = AddPicture(CRect(10, 200, 210, 300), 200, 100, TRUE);
    auto* empty = Add(new CDrawImage(CRect(300, 10, 400, 110), FALSE, 0));   // no source
    auto* shape = Add(new CDrawRect(CRect(300, 200, 400, 300)));
    // The columns show which conditions each command adds. All need a picture with a source; crop
    // and restoring proportions also need one that isn't fixed. The colour commands alone accept a
    // mixed selection, as the row with a shape and a picture shows.
    struct Case {
        const char* what;
        std::vector<CDtpObj*> selection;
        bool bAnimation, bEffects, bRaster, bCrop, bColour, bRatio;
    } cases[] = {
        {"a free raster picture", {raster}, true, true, true, true, true, true},
        {"a fixed raster picture", {fixed}, true, true, true, false, true, false},
        {"a picture without a source", {empty}, false, false, false, false, false, false},
        {"a shape", {shape}, false, false, false, false, false, false},
        {"a shape and a picture", {shape, raster}, false, false, false, false, true, false},
        {"nothing", {}, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        view->m_selection.RemoveAll();
        for (CDtpObj* p : c.selection)
            view->m_selection.AddTail(p);
        EXPECT_EQ(Enabled(ID_ANIMATION), c.bAnimation) << c.what;
        EXPECT_EQ(Enabled(ID_IMAGE_EFFECTS), c.bEffects) << c.what;
        EXPECT_EQ(Enabled(ID_FILTERS), c.bRaster) << c.what;
        EXPECT_EQ(Enabled(ID_REMOVE_BACKGROUND), c.bRaster) << c.what;
        EXPECT_EQ(Enabled(ID_CROP_MASK), c.bCrop) << c.what;
        EXPECT_EQ(Enabled(ID_CROP_MASK_SECOND), c.bCrop) << c.what;
        EXPECT_EQ(Enabled(ID_COLOR_MAPPING), c.bColour) << c.what;
        EXPECT_EQ(Enabled(ID_HUE_SATURATION), c.bColour) << c.what;
        EXPECT_EQ(Enabled(ID_RESTORE_RATIO), c.bRatio) << c.what;
    }
    // The cartoon-figure kind has no animation.
    doc.m_nDocKind = CDtpDocument::kindCartoonFigure;
    SelectOnly({raster});
    // The same picture was offered animation in the poster kind in the first row, so only the
    // document kind can make the difference here.
    EXPECT_FALSE(Enabled(ID_ANIMATION));
}

// The colour-effect commands run their dialogs on the selected picture.
TEST_F(ObjectPropsTest, ColourEffectCommandsRunTheirDialogs)
{
    CDrawImage* raster = AddPicture(CRect(10, 10, 210, 110));
    SelectOnly({raster});
    const std::pair<UINT, const char*> commands[] = {{ID_IMAGE_EFFECTS, "CColoringBook"},
                                                     {ID_COLOR_MAPPING, "CColorMappingDlg"},
                                                     {2041, "CShadingDlg"},
                                                     {2042, "CBrightnessDlg"},
                                                     {ID_HUE_SATURATION, "CHueSaturationDlg"}};
    for (const auto& [nID, name] : commands) {
        // Starts empty for each command, so a command that opens no dialog fails the comparison
        // instead of passing on the name seen before.
        std::string seen;
        Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
            // The name comes from the dialog's runtime class, so the test needs no header for each
            // dialog class.
            seen = d.GetRuntimeClass()->m_lpszClassName;
            return IDCANCEL;
        });
        ASSERT_TRUE(Enabled(nID)) << nID;
        Run(nID);
        EXPECT_EQ(seen, name) << nID;
        // The dialog was cancelled, so the command must not leave an undo step behind.
        EXPECT_FALSE(CanUndo()) << nID;
    }
}

// ---- filter gallery ----------------------------------------------------------------------------

TEST_F(ObjectPropsTest, FiltersOpenTheGalleryOnTheSelectedPicture)
{
    CDrawImage* raster = AddPicture(CRect(10, 10, 210, 110));
    SelectOnly({raster});
    ASSERT_TRUE(Enabled(ID_FILTERS));
    // Building the page may already have marked the document. Clearing the flag here ties the
    // later check to the command alone.
    doc.SetModifiedFlag(FALSE);
    // Three outcomes stay apart: -1 when the gallery never ran, 0 when its bitmap was null, 1 when
    // it had one.
    int nListed = -1;
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pGallery = dynamic_cast<CDlgLeadEffect*>(&d);
        EXPECT_NE(pGallery, nullptr);
        if (!pGallery)
            return IDCANCEL;
        nListed = pGallery->GetUnfilteredBitmap().IsNull() ? 0 : 1;
        pGallery->m_nFilterId = 33971;
        return IDOK;
    });
    Run(ID_FILTERS);
    EXPECT_EQ(nListed, 1) << "the gallery works on the picture's own bitmap";
    EXPECT_EQ(raster->m_nFilterId, 33971);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(CanUndo());
    view->OnEditUndo();
    // Undo has to bring back the value from before the command, 0, which the picture had without
    // any filter chosen.
    EXPECT_EQ(raster->m_nFilterId, 0);
}

// ---- crop and mask ---------------------------------------------------------------------------------

// The crop and mask dialog works on a copy; OK gives the picture the dialog's crop and mask and
// the cropped part's proportions about its centre, as one undo step. Cancel changes nothing.
TEST_F(ObjectPropsTest, CropAndMaskAppliesTheDialogsResultAsOneUndoStep)
{
    CDrawImage* p = AddPicture(CRect(100, 100, 300, 300), 200, 100);
    SelectOnly({p});
    ASSERT_TRUE(Enabled(ID_CROP_MASK));
    doc.SetModifiedFlag(FALSE);
    int runs = 0;
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        ++runs;
        auto* pDlg = dynamic_cast<CImageCropDlg*>(&d);
        EXPECT_NE(pDlg, nullptr);
        pDlg->m_fLeft = 0.5f;   // 100 x 100 of the picture's 200 x 100 pixels: a square
        return IDCANCEL;
    });
    Run(ID_CROP_MASK);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(doc.IsModified());
    // Crop values are fractions of the picture: left and top of the part kept, then its width and
    // height. An uncropped picture reads 0, 0, 1, 1.
    float l, t, w, h;
    p->GetCropRatio(&l, &t, &w, &h);
    EXPECT_EQ(l, 0.f);

    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        // A cast to a reference throws std::bad_cast for a dialog of another type, so no null
        // check follows.
        auto& dlg = dynamic_cast<CImageCropDlg&>(d);
        EXPECT_EQ(dlg.m_fWidth, 1.f) << "the picture's own crop comes in";
        dlg.m_fLeft = 0.5f;
        dlg.m_fTop = 0.f;
        dlg.m_fWidth = 0.5f;
        dlg.m_fHeight = 1.f;
        dlg.m_strMaskName = CString(u"HEART.MSK");
        return IDOK;
    });
    Run(ID_CROP_MASK);
    p->GetCropRatio(&l, &t, &w, &h);
    EXPECT_EQ(l, 0.5f);
    EXPECT_EQ(w, 0.5f);
    EXPECT_EQ(QString(p->m_strMaskName), QStringLiteral("HEART.MSK"));
    // The mask name is held by the picture and by its source; both must be changed together, here
    // and when the mask is cleared.
    EXPECT_EQ(QString(p->GetSource()->m_strMaskName), QStringLiteral("HEART.MSK"));
    // The part is 0.5 x 200 = 100 by 1 x 100 = 100 pixels. The frame's longer side is 200, so a
    // 200 x 200 square about the centre (200, 200) is the old rectangle again.
    EXPECT_EQ(p->m_position, CRect(100, 100, 300, 300)) << "a square part in a square about the same centre";
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(CanUndo());

    // A wide part: the square of the longer side shrunk to 2 : 1, centred.
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto& dlg = dynamic_cast<CImageCropDlg&>(d);
        dlg.m_fLeft = 0.f;
        dlg.m_fTop = 0.25f;
        dlg.m_fWidth = 1.f;
        dlg.m_fHeight = 0.5f;   // 200 x 50 pixels
        dlg.m_strMaskName.Empty();
        return IDOK;
    });
    Run(ID_CROP_MASK);
    // The part is 200 x 50 pixels, so the width stays 200 and the height becomes 200 x 50 / 200 =
    // 50. About the centre at y = 200 that runs from 175 to 225.
    EXPECT_EQ(p->m_position, CRect(100, 175, 300, 225));
    EXPECT_TRUE(p->m_strMaskName.IsEmpty());
    EXPECT_TRUE(p->GetSource()->m_strMaskName.IsEmpty());

    // Undone step by step: the heart and the square part, then the whole picture.
    view->OnEditUndo();
    EXPECT_EQ(p->m_position, CRect(100, 100, 300, 300));
    EXPECT_EQ(QString(p->m_strMaskName), QStringLiteral("HEART.MSK"));
    p->GetCropRatio(&l, &t, &w, &h);
    // The full height tells this state from the wide crop just undone, which had a height of 0.5.
    EXPECT_EQ(h, 1.f);
    EXPECT_EQ(l, 0.5f);
    view->OnEditUndo();
    p->GetCropRatio(&l, &t, &w, &h);
    EXPECT_EQ(l, 0.f);
    EXPECT_EQ(w, 1.f);
    EXPECT_TRUE(p->m_strMaskName.IsEmpty());
    // Two undos empty the list, so the two confirmed runs made one step each and the cancelled run
    // made none.
    EXPECT_FALSE(CanUndo());
}

// A picture fixed in its frame keeps its place; only its crop and mask change.
TEST_F(ObjectPropsTest, CropAndMaskLeavesAFixedPictureInPlace)
{
    CDrawImage* p = AddPicture(CRect(100, 100, 300, 200), 200, 100, TRUE);
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto& dlg = dynamic_cast<CImageCropDlg&>(d);
        dlg.m_fWidth = 0.5f;
        return IDOK;
    });
    SelectOnly({p});
    EXPECT_FALSE(Enabled(ID_CROP_MASK)) << "not offered for a fixed picture";
    // The handler is called directly because the command is grey for this picture; the handler has
    // to respect the fixed frame by itself.
    view->OnCropMask();
    float l, t, w, h;
    p->GetCropRatio(&l, &t, &w, &h);
    EXPECT_EQ(w, 0.5f);
    // For a free picture the 100 x 100 pixel part would have made the frame a 200 x 200 square;
    // here it keeps its 200 x 100.
    EXPECT_EQ(p->m_position, CRect(100, 100, 300, 200));
}

// ---- restore proportions --------------------------------------------------------------------------

TEST_F(ObjectPropsTest, RestoringProportionsFitsThePictureAndUndoes)
{
    CDrawImage* p = AddPicture(CRect(100, 100, 300, 300), 200, 100);
    SelectOnly({p});
    ASSERT_TRUE(Enabled(ID_RESTORE_RATIO));
    Run(ID_RESTORE_RATIO);
    // The source is 200 x 100 pixels and the frame 200 x 200: the width is kept and the height
    // becomes 200 x 100 / 200 = 100. Only the size is checked, not where the smaller picture sits.
    EXPECT_EQ(p->m_position.Width(), 200);
    EXPECT_EQ(p->m_position.Height(), 100) << "a 2:1 picture in a square frame";
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(CanUndo());
    view->OnEditUndo();
    EXPECT_EQ(p->m_position, CRect(100, 100, 300, 300));
}

// ---- select pictures by kind ----------------------------------------------------------------------

TEST_F(ObjectPropsTest, PicturesAreSelectedByTheirKind)
{
    CDrawImage* clip = AddPicture(CRect(10, 10, 110, 110));
    clip->m_nSourceKind = 0;
    CDrawImage* file = AddPicture(CRect(120, 10, 220, 110));
    file->m_nSourceKind = 3;
    CDrawImage* day = AddPicture(CRect(230, 10, 330, 110));
    day->m_nSourceKind = 3;
    // The picture keeps source kind 3 and gains a calendar role on top, so it must answer to two
    // commands: picture files and day pictures.
    day->m_nCalendarRole = 5;
    CDrawImage* backdrop = AddPicture(CRect(340, 10, 440, 110));
    backdrop->m_nSourceKind = 1;
    Add(new CDrawRect(CRect(10, 200, 110, 300)));

    // Nothing is selected at this point, so the command doesn't depend on an existing selection.
    EXPECT_TRUE(Enabled(ID_SELECT_CLIP_ART));
    Run(ID_SELECT_CLIP_ART);
    EXPECT_EQ(view->m_selection.GetCount(), 1);
    EXPECT_EQ(view->m_selection.GetHead(), clip);
    Run(ID_SELECT_PICTURE_FILES);
    // The clip-art picture selected before is gone: each command replaces the selection. The
    // pictures found come in the order they were added to the page.
    ASSERT_EQ(view->m_selection.GetCount(), 2);
    EXPECT_EQ(view->m_selection.GetHead(), file);
    EXPECT_EQ(view->m_selection.GetTail(), day);

    doc.m_nDocKind = CDtpDocument::kindCalendar;
    EXPECT_TRUE(Enabled(ID_SELECT_DAY_PICTURES));
    Run(ID_SELECT_DAY_PICTURES);
    ASSERT_EQ(view->m_selection.GetCount(), 1);
    EXPECT_EQ(view->m_selection.GetHead(), day);
    doc.m_nDocKind = CDtpDocument::kindPoster;
    EXPECT_FALSE(Enabled(ID_SELECT_DAY_PICTURES)) << "day pictures belong to calendars";
}

// ---- shading and border ---------------------------------------------------------------------------

TEST_F(ObjectPropsTest, ShadingThreeObjectsIsUndoneInOneStep)
{
    std::vector<CDrawRect*> shapes;
    for (int i = 0; i < 3; ++i) {
        auto* p = Add(new CDrawRect(CRect(10 + 120 * i, 10, 110 + 120 * i, 90)));
        FillBlock fill;
        fill.nKind = 0;
        // Each shape gets its own colour, red 0, 10 and 20, so an undo that restored one shape's
        // fill to all three would be noticed.
        fill.crBack = RGB(10 * i, 20, 30);
        p->SetFillBlock(fill);
        shapes.push_back(p);
    }
    SelectOnly({shapes[0], shapes[1], shapes[2]});
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* dlg = dynamic_cast<CGraphPropertyDlg*>(&d);
        if (!dlg)
            return IDCANCEL;
        dlg->m_nGradient = 0;   // "無漸層"
        dlg->m_nPattern = 0;    // no pattern
        // An index into the dialog's list of widths, not a width: entry 21 comes out as a pen
        // width of 24 in the check below.
        dlg->m_nWidthIndex = 21;
        return IDOK;
    });
    Run(ID_SHADING);
    for (CDrawRect* p : shapes) {
        EXPECT_EQ(p->GetFillBlock()->nKind, 1) << "no gradient and pattern 0 is no fill";
        EXPECT_EQ(p->GetBorderBlock()->pen.lopnWidth.x, 24);
    }
    // A single undo, after which all three shapes must have their own former fill and nothing may
    // be left to undo.
    view->OnEditUndo();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shapes[i]->GetFillBlock()->nKind, 0) << i;
        EXPECT_EQ(shapes[i]->GetFillBlock()->crBack, RGB(10 * i, 20, 30)) << i;
    }
    EXPECT_FALSE(CanUndo()) << "the three changes were one step";
}

// ---- OLE objects ----------------------------------------------------------------------------------

// No program can open an OLE object here: the open command is grey for it, and a double click
// on it says why instead of doing nothing.
TEST_F(ObjectPropsTest, AnOleObjectIsNotOpenedAndADoubleClickSaysWhy)
{
    auto* pOle = Add(new COleObj(CRect(100, 100, 300, 200)));
    // The object and its client item are linked by hand. Constructing the item with the document
    // also registers it there, which the item count at the end relies on.
    pOle->m_pDocument = &doc;
    pOle->m_pClientItem = new CDtpClientItem(&doc, pOle);
    SelectOnly({pOle});
    EXPECT_FALSE(Enabled(ID_OPEN));

    AfxMessageBoxHook boxes(IDOK);
    // The centre of the object in document coordinates. The mouse handler takes client
    // coordinates, so DocToClient converts the point in place first.
    CPoint point(200, 150);
    view->DocToClient(point);
    view->OnLButtonDblClk(0, point);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, CString(u"此版本不支援OLE物件。\r\n"));
    // The refused double click must neither drop the item nor add another.
    EXPECT_EQ(doc.GetItemCount(), 1);
}

// The animation settings dialog writes the picture's animation; a change is one undo step and
// marks the document, Cancel or an unchanged OK leaves both alone.
TEST_F(ObjectPropsTest, AnimationSettingsChangeIsOneUndoStepAndMarksTheDocument)
{
    CDrawImage* p = AddPicture(CRect(100, 100, 300, 200));
    p->m_effect = CEffect(1, 1.f);
    SelectOnly({p});
    ASSERT_TRUE(Enabled(ID_ANIMATION));
    // The middle step confirms the dialog with the kind the picture already has, so OK alone must
    // not count as a change.
    struct Step {
        std::intptr_t answer;
        int nKind;
        bool bChanged;
    } steps[] = {{IDCANCEL, 1, false}, {IDOK, 1, false}, {IDOK, 3, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.answer << " kind " << s.nKind);
        doc.SetModifiedFlag(FALSE);
        // Flag and undo list are cleared for each step, so each one is judged by its own effect
        // only.
        doc.GetCommandProcessor()->ClearAll();
        Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
            auto* dlg = dynamic_cast<CImageEffectDlg*>(&d);
            EXPECT_NE(dlg, nullptr);
            if (dlg && s.answer == IDOK)
                dlg->m_pImage->m_effect.m_nKind = s.nKind; // as its OK writes it
            return s.answer;
        });
        Run(ID_ANIMATION);
        EXPECT_EQ(p->m_effect.m_nKind, s.nKind);
        EXPECT_EQ(doc.IsModified() != FALSE, s.bChanged);
        EXPECT_EQ(CanUndo() != FALSE, s.bChanged);
    }
    // Undo brings the former animation back.
    doc.GetCommandProcessor()->Undo();
    // ClearAll ran before the last step, so its change from 1 to 3 was the only one left to undo.
    EXPECT_EQ(p->m_effect.m_nKind, 1);
}
