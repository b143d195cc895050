// The character-parts bar: the category id table, the categories and parts it lists from the
// main CFG profile for each mode and gender, the gender buttons, the combo box, a picked
// thumbnail handed to the main window's active editing view (the part lands on the view's
// page, a second part of the same type replaces it, nothing is sent without an active view or
// a part), the reload when the main window changes the mode, and the bar as it looks with the
// shipped parts.
#include "MainFrameTestSupport.h"
#include "pictures/CThumbItem.h"
#include "settings/ProgramFolders.h"
#include "settings/CMProfile.h"
#include "document/CDtpPage.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDrawImage.h"
#include "pictures/CFeatureItem.h"
#include "pictures/CQPeoplePropertyBar.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using mftest::MainFrameTest;

namespace {

// Gives the main window's document one page and makes it the view's current page, so that a part
// sent through the active view has somewhere to land. The tests then look at that page's object
// list to see what arrived.
class CharacterPartsBarTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        // A fatal failure inside the base SetUp returns from that function only, so it has to be
        // asked for here before m_doc is used.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_parts.isValid());
        m_page = new CDtpPage(m_doc->m_nPageWidth, m_doc->m_nPageHeight, 0, 0, FALSE);
        m_page->m_pDocument = m_doc;
        m_doc->m_pages.AddTail(m_page);
        ASSERT_NE(View(), nullptr);
        View()->m_nCurPage = 0;
    }
    CString MakePart(const QString& name)
    {
        // Writes a real picture, because the test expects the object on the page to have loaded
        // its source. The path returned is absolute, so this fixture needs no library folder.
        const QString path = m_parts.filePath(name);
        QImage image(30, 60, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        EXPECT_TRUE(image.save(path, "PNG"));
        return CString(path);
    }
    // Gives null when the page holds no object, more than one, or one that is not a picture. A
    // single call therefore also shows that a replacement left no second object behind.
    CDrawImage* OnlyPicture()
    {
        if (m_page->m_objects.GetCount() != 1)
            return nullptr;
        return dynamic_cast<CDrawImage*>(static_cast<CDtpObj*>(m_page->m_objects.GetHead()));
    }

    QTemporaryDir m_parts;
    CDtpPage* m_page = nullptr;
};

} // namespace

TEST_F(CharacterPartsBarTest, APickedPartReachesTheActiveViewsPage)
{
    CQPeoplePropertyBar& bar = m_frame->GetPartsBar();
    const CString first = MakePart(QStringLiteral("001.png"));
    const CString second = MakePart(QStringLiteral("002.png"));

    // An empty file name is refused before anything is added to the page.
    EXPECT_FALSE(bar.SendPart(CString(u"HAIR1003"), 22, CString()));
    EXPECT_EQ(m_page->m_objects.GetCount(), 0);

    ASSERT_TRUE(bar.SendPart(CString(u"HAIR1003"), 22, first));
    CDrawImage* pPart = OnlyPicture();
    ASSERT_NE(pPart, nullptr);
    EXPECT_EQ(pPart->m_nSourceKind, 22);
    EXPECT_EQ(QString(pPart->m_strFileName), QString(first));
    EXPECT_NE(pPart->GetSource(), nullptr);

    // The same part type again: the picture takes the new part.
    ASSERT_TRUE(bar.SendPart(CString(u"HAIR1003"), 22, second));
    // The pointer is the same as before: the object already on the page is changed in place, not
    // deleted and made again.
    ASSERT_EQ(OnlyPicture(), pPart);
    EXPECT_EQ(QString(pPart->m_strFileName), QString(second));

    // No active view: nothing is sent.
    CView* pView = m_frame->GetActiveView();
    // The active view is taken away just for this call and put back before the count, so the frame
    // is left as the fixture set it up.
    m_frame->SetActiveView(nullptr, FALSE);
    EXPECT_FALSE(bar.SendPart(CString(u"HAIR1003"), 23, first));
    m_frame->SetActiveView(pView, FALSE);
    EXPECT_EQ(m_page->m_objects.GetCount(), 1);
}

// ---- the category id table ----------------------------------------------------------------------

TEST(CharacterPartsCategories, TheIdComesFromTheKeysLastFourCharactersByMode)
{
    // In mode 1 the endings 2001 to 2008 give 30 to 37, so MP2008 is 37; in the other modes listed
    // 1001 to 1006 give 20 to 25, so F1003 is 22. The prefix and its case do not matter. Anything
    // else gives -1: a number outside the range, the other mode's number, a key too short, or a
    // letter O in place of a zero.
    struct Case {
        int mode;
        const char16_t* key;
        int id;
    };
    const Case cases[] = {
        {0, u"M1001", 20}, {0, u"F1003", 22}, {0, u"hair1006", 25}, {0, u"1004", 23}, {0, u"M1007", -1},
        {0, u"M1000", -1}, {0, u"M2001", -1}, {0, u"abc", -1}, {0, u"", -1},       {-1, u"M1002", 21},
        {2, u"X1005", 24}, {1, u"MP2001", 30}, {1, u"fp2005", 34}, {1, u"2008", 37}, {1, u"MP2009", -1},
        {1, u"M1001", -1}, {1, u"P200", -1},  {0, u"M10O1", -1}, {0, u"M1101", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFeatureItem::CategoryIdFor(c.mode, CString(c.key)), c.id)
            << c.mode << " " << QString::fromUtf16(c.key).toStdString();
}

TEST(CharacterPartsCategories, TheGenderSectionFollowsModeAndGender)
{
    // A mode other than 0 or 1 gives CharaM whatever the gender, as the row with mode -1 and
    // gender 1 shows. The gender counts only within the two known modes.
    const std::tuple<int, int, const char16_t*> cases[] = {{0, 0, u"CharaM"},  {0, 1, u"CharaF"},  {1, 0, u"PCharaM"},
                                                           {1, 1, u"PCharaF"}, {-1, 1, u"CharaM"}, {3, 0, u"CharaM"}};
    for (const auto& [mode, gender, section] : cases)
        EXPECT_EQ(QString(CQPeoplePropertyBar::GenderSection(mode, gender)), QString::fromUtf16(section));
}

TEST(CharacterPartsCategories, PartsAreNumberedFromOneAndWaitForTheirPictures)
{
    // Neither file is created here. Adding a part just records its path and a three-digit label
    // taken from its position, and leaves the picture to be loaded later.
    CFeatureItem item;
    item.AddPart(CString(u"A.PNG"));
    item.AddPart(CString(u"B.PNG"));
    ASSERT_EQ(item.m_parts.size(), 2u);
    EXPECT_EQ(QString(item.m_parts[1]->m_strPath), QStringLiteral("B.PNG"));
    EXPECT_EQ(QString(item.m_parts[0]->m_strLabel), QStringLiteral("001"));
    EXPECT_EQ(QString(item.m_parts[1]->m_strLabel), QStringLiteral("002"));
    EXPECT_TRUE(item.m_parts[1]->IsToLoad());
}

// ---- the bar with a profile ---------------------------------------------------------------------

namespace {

// The bar of a running main window over a small profile of our own and a library folder with
// the part pictures it names.
class PartsBarProfileTest : public mftest::MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_dir.isValid());
        // The library folder is a global shared with other tests, so its old value is kept before
        // it is replaced and put back in TearDown.
        m_savedLibs = g_strLibsDir;
        g_strLibsDir = CString(m_dir.path() + QLatin1Char('/'));
        m_page = new CDtpPage(m_doc->m_nPageWidth, m_doc->m_nPageHeight, 0, 0, FALSE);
        m_page->m_pDocument = m_doc;
        m_doc->m_pages.AddTail(m_page);
        ASSERT_NE(View(), nullptr);
        View()->m_nCurPage = 0;
    }
    void TearDown() override
    {
        // The window is taken down first, so the folder does not change under a bar that is still
        // alive.
        MainFrameTest::TearDown();
        g_strLibsDir = m_savedLibs;
    }
    // Installs the profile text as the main CFG profile (UTF-16 with its mark).
    void UseProfile(const QString& text)
    {
        // Replaces the application's profile but does not refresh the bar: a test must call Reload
        // or ShowPartsBar afterwards. The old profile is deleted here because the application
        // holds it by a plain pointer.
        const QString path = m_dir.filePath(QStringLiteral("test.cfg"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("\xFF\xFE", 2);
        // The size counts UTF-16 units, so the byte count is twice that. The units are written in
        // the host's byte order, which agrees with the FF FE mark on a little-endian machine.
        file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        // Closed before the profile opens the same path, so that all the text has reached the
        // file.
        file.close();
        delete m_app->m_pCfgProfile;
        m_app->m_pCfgProfile = new CMProfile(CString(path), FALSE);
    }
    void MakePart(const QString& name, Qt::GlobalColor colour)
    {
        // The picture goes into the folder set as the library folder, so a part can be found by
        // its bare name, such as APPLE.PNG.
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(m_dir.filePath(name), "PNG"));
    }
    QStringList ComboTexts()
    {
        QStringList texts;
        CComboBox& combo = Bar().GetCategoryCombo();
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            texts << QString(text);
        }
        return texts;
    }
    QStringList ListedPaths()
    {
        // Each row's item data is a pointer to its CThumbItem, so the cast holds for rows the bar
        // filled in. The paths come back as the bar stores them, in upper case and without a
        // folder.
        QStringList paths;
        CPreviewList& list = Bar().GetPartList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            paths << QString(reinterpret_cast<CThumbItem*>(list.GetItemData(i))->m_strPath);
        return paths;
    }
    // A notification as its control sends it.
    void Notify(CWnd& control, UINT nID, UINT nCode)
    {
        // Goes through WM_COMMAND, with the id in the low word and the code in the high word, so
        // the bar's message routing is tested along with its handlers.
        Bar().SendMessage(WM_COMMAND, MAKEWPARAM(nID, nCode), LPARAM(control.GetSafeHwnd().toParam()));
    }
    void Click(UINT nID)
    {
        // Any id other than the female button's uses the male button as the sender.
        Notify(nID == CQPeoplePropertyBar::kFemaleButton ? Bar().GetFemaleButton() : Bar().GetMaleButton(), nID,
               BN_CLICKED);
    }
    void ChooseCategory(int nIndex)
    {
        // Setting the selection from code does not make a combo box send CBN_SELCHANGE, so the
        // notification is sent by hand. An index of -1 clears the selection.
        Bar().GetCategoryCombo().SetCurSel(nIndex);
        Notify(Bar().GetCategoryCombo(), CQPeoplePropertyBar::kCategoryCombo, CBN_SELCHANGE);
    }
    CQPeoplePropertyBar& Bar() { return m_frame->GetPartsBar(); }

    QTemporaryDir m_dir;
    CString m_savedLibs;
    CDtpPage* m_page = nullptr;
};

// Two genders in each mode; the key cases, an empty key and a category without a section.
const QString kProfile = QStringLiteral(
    "[CharaM]\r\nm1002=髮型\r\nM1001=臉型\r\nM9999=其他\r\n"
    "[CharaF]\r\nF1001=臉型\r\n"
    "[PCharaM]\r\nMP2001=頭\r\nMP2008=手持物\r\n"
    "[PCharaF]\r\n"
    "[M1002]\r\nhair_b.png=捲髮\r\nHAIR_A.PNG=短髮\r\n"
    "[M1001]\r\nFACE_A.PNG=圓臉\r\n=空\r\nFACE_B.PNG=長臉\r\n"
    "[M9999]\r\nODD.PNG=其他\r\n"
    "[F1001]\r\nFFACE.PNG=圓臉\r\n"
    "[MP2001]\r\nHEAD.PNG=熊頭\r\n"
    "[MP2008]\r\nBALLOON.PNG=氣球\r\nAPPLE.PNG=蘋果\r\n");

} // namespace

TEST_F(PartsBarProfileTest, FillCategoriesListsTheGenderSectionInOrderWithUpperCaseKeys)
{
    UseProfile(kProfile);
    // Reload fills the bar for the mode it finds, so the mode has to be set first.
    Bar().m_nMode = 0;
    Bar().Reload();
    EXPECT_EQ(ComboTexts(), (QStringList{QStringLiteral("髮型"), QStringLiteral("臉型"), QStringLiteral("其他")}));
    EXPECT_EQ(Bar().GetCategoryCombo().GetCurSel(), 0);
    EXPECT_EQ(Bar().GetCategoryIndex(), 0);

    // What one category should become. The profile writes the first key as m1002; it is listed as
    // M1002, and its ending 1002 gives id 21.
    struct Expected {
        const char16_t* key;
        int id;
        QStringList parts;
    };
    const Expected expected[] = {
        {u"M1002", 21, {QStringLiteral("HAIR_B.PNG"), QStringLiteral("HAIR_A.PNG")}},
        // The empty key adds no part, and the numbering counts only the parts added.
        {u"M1001", 20, {QStringLiteral("FACE_A.PNG"), QStringLiteral("FACE_B.PNG")}},
        // A key matching no row gets -1; its parts are still listed.
        {u"M9999", -1, {QStringLiteral("ODD.PNG")}},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CFeatureItem* pItem = Bar().GetCategoryItem(i);
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(QString(pItem->m_strKey), QString::fromUtf16(expected[i].key));
        EXPECT_EQ(pItem->m_nCategoryId, expected[i].id);
        QStringList parts, labels;
        for (const auto& part : pItem->m_parts) {
            parts << QString(part->m_strPath);
            labels << QString(part->m_strLabel);
        }
        EXPECT_EQ(parts, expected[i].parts);
        // The last label equals the number of parts: FACE_A and FACE_B give 002, although their
        // section has three lines.
        EXPECT_EQ(labels.last(), QString::asprintf("%03d", int(labels.size())));
    }
    // The first category is shown.
    EXPECT_EQ(ListedPaths(), expected[0].parts);
    // The list carries the id of the category it shows. A picked part takes that id to the page as
    // its source kind.
    EXPECT_EQ(Bar().GetPartList().GetPartCategory(), 21);

    // Choosing a category shows its parts; choosing it again changes nothing.
    ChooseCategory(1);
    EXPECT_EQ(Bar().GetCategoryIndex(), 1);
    EXPECT_EQ(ListedPaths(), expected[1].parts);
    EXPECT_EQ(Bar().GetPartList().GetPartCategory(), 20);
    // The rows are removed behind the bar's back as a probe. If choosing the same category filled
    // the list again they would return, so a count of 0 shows that the second choice did nothing.
    Bar().GetPartList().DeleteAllItems();
    ChooseCategory(1);
    EXPECT_EQ(Bar().GetPartList().GetItemCount(), 0);
}

TEST_F(PartsBarProfileTest, TheGenderButtonsChangeTheListOnlyWhenTheGenderChanges)
{
    UseProfile(kProfile);
    Bar().m_nMode = 0;
    Bar().Reload();
    ASSERT_EQ(Bar().m_nGender, 0);
    ASSERT_TRUE(Bar().GetMaleButton().GetSafeHwnd());
    EXPECT_EQ(Bar().GetMaleButton().GetDlgCtrlID(), int(CQPeoplePropertyBar::kMaleButton));
    // The idle update finds the buttons' handlers and leaves them enabled.
    Bar().OnUpdateCmdUI(m_frame, TRUE);
    // The TRUE passed above asks for controls without a handler to be disabled, so a missing
    // handler would show up here as a disabled button.
    EXPECT_TRUE(Bar().GetMaleButton().IsWindowEnabled());
    EXPECT_TRUE(Bar().GetFemaleButton().IsWindowEnabled());
    EXPECT_TRUE(Bar().GetCategoryCombo().IsWindowEnabled());
    // Filling the categories again selects the first one, so an index of 2 that survives the next
    // click proves that no refill took place.
    ChooseCategory(2);

    // Male while male: the categories are not filled again.
    Click(CQPeoplePropertyBar::kMaleButton);
    EXPECT_EQ(Bar().GetCategoryIndex(), 2);
    EXPECT_EQ(ListedPaths(), QStringList{QStringLiteral("ODD.PNG")});

    Click(CQPeoplePropertyBar::kFemaleButton);
    EXPECT_EQ(Bar().m_nGender, 1);
    EXPECT_EQ(ComboTexts(), QStringList{QStringLiteral("臉型")});
    EXPECT_EQ(ListedPaths(), QStringList{QStringLiteral("FFACE.PNG")});
    // The female list has a single category, so index 0 would look the same before and after a
    // refill. Clearing the choice to -1 makes a refill visible.
    ChooseCategory(-1);
    Click(CQPeoplePropertyBar::kFemaleButton);  // female again: nothing changes
    EXPECT_EQ(Bar().GetCategoryIndex(), -1);

    Click(CQPeoplePropertyBar::kMaleButton);
    EXPECT_EQ(Bar().m_nGender, 0);
    EXPECT_EQ(ComboTexts().size(), 3);
    EXPECT_EQ(Bar().GetCategoryIndex(), 0);
}

TEST_F(PartsBarProfileTest, TheMainWindowReloadsTheBarWhenTheSheetModeChangesTheMode)
{
    UseProfile(kProfile);
    m_doc->m_nDocKind = CDtpDocument::kindCartoonFigure;
    m_doc->m_nKindOption = 1;
    // No direct Reload here: ShowPartsBar takes the mode from the document's kind option and fills
    // the bar itself.
    ASSERT_EQ(m_frame->ShowPartsBar(TRUE), 1);
    EXPECT_EQ(Bar().m_nMode, 1);
    EXPECT_EQ(ComboTexts(), (QStringList{QStringLiteral("頭"), QStringLiteral("手持物")}));
    ASSERT_NE(Bar().GetCategoryItem(1), nullptr);
    // Mode 1 has its own id range, so the key ending 2001 gives 30 and 2008 gives 37.
    EXPECT_EQ(Bar().GetCategoryItem(0)->m_nCategoryId, 30);
    EXPECT_EQ(Bar().GetCategoryItem(1)->m_nCategoryId, 37);
    EXPECT_EQ(ListedPaths(), QStringList{QStringLiteral("HEAD.PNG")});

    // Mode 1 for a woman: an empty section gives an empty combo and an empty list.
    Click(CQPeoplePropertyBar::kFemaleButton);
    EXPECT_TRUE(ComboTexts().isEmpty());
    EXPECT_EQ(Bar().GetPartList().GetItemCount(), 0);
    // An index past the last category gives null, so a caller must test the result even for index
    // 0.
    EXPECT_EQ(Bar().GetCategoryItem(0), nullptr);

    // Back to sheet mode 0: the character parts of the gender chosen.
    m_doc->m_nKindOption = 0;
    // The counter separates one reload from two: it rises by one when the mode changes from 1 to 0
    // and stays put when the bar is shown again in the same mode. The gender outlives the change,
    // so CharaF's single category appears and not CharaM's three.
    const int reloads = Bar().m_nReloads;
    m_frame->ShowPartsBar(TRUE);
    EXPECT_EQ(Bar().m_nMode, 0);
    EXPECT_EQ(Bar().m_nReloads, reloads + 1);
    EXPECT_EQ(ComboTexts(), QStringList{QStringLiteral("臉型")});
    m_frame->ShowPartsBar(TRUE);
    EXPECT_EQ(Bar().m_nReloads, reloads + 1);
}

TEST_F(PartsBarProfileTest, SelectingAThumbnailSendsThePartWithItsCategoryToTheView)
{
    UseProfile(kProfile);
    // Both files of category MP2008 must exist before a part is picked, since the picture on the
    // page is expected to load its source.
    MakePart(QStringLiteral("BALLOON.PNG"), Qt::red);
    MakePart(QStringLiteral("APPLE.PNG"), Qt::green);
    m_doc->m_nDocKind = CDtpDocument::kindCartoonFigure;
    m_doc->m_nKindOption = 1;
    m_frame->ShowPartsBar(TRUE);
    ChooseCategory(1);
    ASSERT_EQ(ListedPaths(), (QStringList{QStringLiteral("BALLOON.PNG"), QStringLiteral("APPLE.PNG")}));

    CPreviewList& list = Bar().GetPartList();
    // Selecting the row through its state makes the list report the pick to the bar. The messages
    // are then left to run before the page is looked at.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    velmet::test::win::settle();
    ASSERT_EQ(m_page->m_objects.GetCount(), 1);
    auto* pPart = dynamic_cast<CDrawImage*>(static_cast<CDtpObj*>(m_page->m_objects.GetHead()));
    ASSERT_NE(pPart, nullptr);
    EXPECT_EQ(QString(pPart->m_strCategory), QStringLiteral("MP2008"));
    EXPECT_EQ(pPart->m_nSourceKind, 37);
    // The object keeps the bare name, yet its source is loaded, so the name was resolved against
    // the library folder.
    EXPECT_EQ(QString(pPart->m_strFileName), QStringLiteral("APPLE.PNG"));
    EXPECT_NE(pPart->GetSource(), nullptr);

    // An index of -1 sends nothing; nor does a pick without an active view.
    Bar().SendMessage(CPreviewList::kSelectedMessage, WPARAM(-1), 0);
    CView* pView = m_frame->GetActiveView();
    m_frame->SetActiveView(nullptr, FALSE);
    // Row 0 was not selected before, so this is a real change and the list has a pick to report.
    // The count stays at 1 because there is no view to take it.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    velmet::test::win::settle();
    m_frame->SetActiveView(pView, FALSE);
    EXPECT_EQ(m_page->m_objects.GetCount(), 1);
    // Stops the loading of thumbnails before the fixture takes down the window and removes the
    // folder they are read from.
    list.StopLoading();
}

TEST_F(PartsBarProfileTest, TheBarWithTheShippedPartsLooksRight)
{
    const QString data = velmet::test::sourceDir() + QStringLiteral("/data/");
    // The profile and the library folder are changed together and before the bar is shown, because
    // the names in the one are looked up in the other.
    delete m_app->m_pCfgProfile;
    m_app->m_pCfgProfile = new CMProfile(CString(data + QStringLiteral("VELMETU.CFG")), FALSE);
    g_strLibsDir = CString(data + QStringLiteral("Libs/"));
    m_doc->m_nDocKind = CDtpDocument::kindCartoonFigure;
    m_doc->m_nKindOption = 0;
    m_frame->ShowWindow(SW_SHOW);
    m_frame->ShowPartsBar(TRUE);
    ASSERT_TRUE(Bar().IsVisible());

    // Faces picked one after another: the page keeps one face, the last picked, in its own
    // category (a female face replaces a male one and is listed under the female category).
    struct Pick {
        UINT button;
        int index;
        const char16_t* category;
        const char16_t* file;
    };
    // No category is chosen, so the picks come from the first one, the faces. List indexes start
    // at 0 and the file numbers at 1, hence index 2 for M1001_3.PNG. M1001 and F1001 both have id
    // 20, so the female face replaces the male one although the category keys differ.
    for (const Pick& p : {Pick{CQPeoplePropertyBar::kMaleButton, 0, u"M1001", u"M1001_1.PNG"},
                          Pick{CQPeoplePropertyBar::kMaleButton, 2, u"M1001", u"M1001_3.PNG"},
                          Pick{CQPeoplePropertyBar::kFemaleButton, 1, u"F1001", u"F1001_2.PNG"}}) {
        SCOPED_TRACE(QString::fromUtf16(p.file).toStdString());
        Click(p.button);
        Bar().GetPartList().SetItemState(p.index, LVIS_SELECTED, LVIS_SELECTED);
        velmet::test::win::settle();
        ASSERT_EQ(m_page->m_objects.GetCount(), 1);
        auto* pFace = dynamic_cast<CDrawImage*>(static_cast<CDtpObj*>(m_page->m_objects.GetHead()));
        ASSERT_NE(pFace, nullptr);
        EXPECT_EQ(pFace->m_nSourceKind, 20);
        EXPECT_EQ(QString(pFace->m_strCategory), QString::fromUtf16(p.category));
        EXPECT_EQ(QString(pFace->m_strFileName), QString::fromUtf16(p.file));
        EXPECT_NE(pFace->GetSource(), nullptr);
    }

    // The gender, mode and category index to show, the name of the image to save, and the number
    // of categories the combo must hold. The counts of 6 and 8 match the id ranges 20 to 25 and 30
    // to 37.
    struct Shot {
        int gender, mode, category;
        const char16_t* name;
        int categories;
    };
    for (const Shot& s : {Shot{0, 0, 1, u"parts-bar-male-hair", 6}, Shot{1, 0, 4, u"parts-bar-female-clothes", 6},
                          Shot{0, 1, 1, u"parts-bar-animal-ears", 8}}) {
        SCOPED_TRACE(QString::fromUtf16(s.name).toStdString());
        // The mode is set on the bar directly, so the bar must be reloaded by hand. For the last
        // shot this first fills the female list of mode 1, as the gender is still 1; the click
        // that follows switches to the male one.
        if (Bar().m_nMode != s.mode) {
            Bar().m_nMode = s.mode;
            Bar().Reload();
        }
        Click(s.gender == 1 ? CQPeoplePropertyBar::kFemaleButton : CQPeoplePropertyBar::kMaleButton);
        EXPECT_EQ(ComboTexts().size(), s.categories);
        ChooseCategory(s.category);
        CPreviewList& list = Bar().GetPartList();
        // Besides checking the shipped data, this keeps the wait below from passing at once on an
        // empty list.
        ASSERT_GE(list.GetItemCount(), 2);
        // Every shipped part is read.
        ASSERT_TRUE(velmet::test::win::runUntil([&list] {
            // Thumbnails are loaded after the list is filled, so the wait asks again until no row
            // lacks a picture. A shipped file that cannot be read makes the wait fail.
            for (int i = 0; i < list.GetItemCount(); ++i)
                if (!reinterpret_cast<CThumbItem*>(list.GetItemData(i))->GetPicture())
                    return false;
            return true;
        }, 20000));
        // Both windows are redrawn once the pictures are in, so the image taken next does not show
        // rows painted before their thumbnails arrived.
        Bar().Invalidate(TRUE);
        list.Invalidate(TRUE);
        velmet::test::win::settle();
        const QString png = velmet::test::win::grabPng(&Bar(), QStringLiteral("mainframe"), QString::fromUtf16(s.name));
        // Reading the file back shows that it was written and is a valid image. Its contents are
        // not compared with a stored one; just the width is checked.
        const QImage shot(png);
        ASSERT_FALSE(shot.isNull());
        EXPECT_GE(shot.width(), 150);
    }
}
