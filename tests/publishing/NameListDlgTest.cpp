// The name-list editor: the empty-list state, adding, updating and deleting rows, the captions,
// the controls each kind offers, address-book imports, opening and saving list files, fields
// too long, the editor command keeping what was stored, and pictures of the editor.
#include "framework/core/Seam.h"
#include "framework/CtrlTestSupport.h"
#include "settings/PictureFileTypes.h"
#include "settings/PrintState.h"
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "document/CDtpDocument.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/wnd/WinMessages.h"
#include "publishing/CNameListDlg.h"
#include "resources/NameListDialogs.h"
#include "resources/StringResources.h"
#include "support/ModalAnswer.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "view/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace win = velmet::test::win;

namespace {

CString S(const char16_t* s) { return CString(s); }

// The module's list the import tests hand over.
std::vector<CNameListDlg::MailBookEntry> g_entries;
// Points into g_entries, so that vector is filled first and must not be resized while these
// pointers are in use.
std::vector<CNameListDlg::MailBookEntry*> g_entryPointers;
CNameListDlg::MailBookList g_list;

// Takes no arguments, so the data comes from the globals. The list is rebuilt on each call, which
// lets a test change g_entryPointers between two imports.
CNameListDlg::MailBookList* FakeExport()
{
    g_list.nReserved = 0;
    g_list.ppEntries = g_entryPointers.data();
    g_list.nCount = std::uint32_t(g_entryPointers.size());
    return &g_list;
}

// Opens the editor on a document and drives it by window messages. The rows live in
// doc.m_nameList, so a test can prepare them before the editor opens and check there what the
// editor stored.
class NameListDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StringResources::Install(); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        m_savedProg = g_strProgDir;
        // The program folder is a global; the old value is kept for TearDown, and the test data is
        // in place before the skin pictures are loaded.
        g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
        m_app.LoadSkinPictures();
        ASSERT_TRUE(owner.CreateParent(CRect(20, 20, 900, 700)));
        doc.m_nDocKind = CDtpDocument::kindBusinessCard;
        // The default captions depend on the document kind, so the kind is set before the list is
        // cleared. Tests that change the kind repeat both steps in this order.
        doc.ClearNameList();
    }
    void TearDown() override
    {
        // These answers outlast a test, and some hold references to its locals or to the fixture,
        // so they are emptied here.
        Seam<CDtpDocument::NameListFileChooser>::Set({});
        Seam<CNameListDlg::MailBook>::Set({});
        velmet::test::AnswerModal<CNameListDlg>({});
        m_app.FreeSkinPictures();
        g_strProgDir = m_savedProg;
        win::settle();
    }

    // Creates the dialog without a modal loop, so the test keeps control and has to call
    // DestroyWindow itself.
    void Open(CNameListDlg& dlg)
    {
        ASSERT_TRUE(dlg.Create(CNameListDlg::IDD, &owner));
        dlg.ShowWindow(SW_SHOW);
        win::settle();
    }
    // Sends only the click notification. Unlike a real click it moves no focus and flips no check
    // box, so a test that needs the box checked sets it first.
    static void Press(CNameListDlg& dlg, UINT id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static void Type(CNameListDlg& dlg, UINT id, const char16_t* text) { dlg.SetDlgItemText(int(id), S(text)); }
    // Reads the control's own visible style, whatever the state of its parents; a control that
    // does not exist counts as not shown.
    static bool Shown(CNameListDlg& dlg, UINT id)
    {
        CWnd* p = dlg.GetDlgItem(int(id));
        return p && (p->GetStyle() & WS_VISIBLE);
    }
    // SetCurSel does not notify the parent, so the selection change is sent by hand; otherwise the
    // editor would keep the fields of the earlier row.
    static void Select(CNameListDlg& dlg, int index)
    {
        dlg.m_comboRows.SetCurSel(index);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NL_ROWS, CBN_SELCHANGE),
                        LPARAM(dlg.m_comboRows.GetSafeHwnd().toParam()));
    }
    // Writes straight to the document, giving each row 電話 in column 1 and 地址 in column 2. Call it
    // before the editor opens.
    void AddRows(std::initializer_list<const char16_t*> names)
    {
        for (const char16_t* n : names)
            doc.m_nameList.AddRow(S(n), {S(u"電話"), S(u"地址")}, CString());
    }
    QString PictureFile()
    {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor(250, 220, 120));
        QPainter p(&image);
        p.setBrush(QColor(40, 90, 200));
        // The ellipse is centred on the picture: 20 + 80/2 = 60 of 120 across and 10 + 60/2 = 40
        // of 80 down. The preview test relies on the middle being blue.
        p.drawEllipse(20, 10, 80, 60);
        p.end();
        const QString path = dir.filePath(QStringLiteral("face.png"));
        image.save(path);
        return path;
    }

    QTemporaryDir dir;
    CString m_savedProg;
    CDtpApp m_app;
    ctrltest::CtrlParent owner;
    CDtpDocument doc;
};

} // namespace

TEST_F(NameListDlgTest, AnEmptyListWaitsForANewRowAndAnEmptyNameAddsNothing)
{
    CNameListDlg dlg(&doc, &owner);
    Open(dlg);
    // In the new-row state the name is typed into an edit; once stored rows are being shown, the
    // row chooser takes its place.
    EXPECT_EQ(dlg.m_bNewRow, 1);
    EXPECT_TRUE(Shown(dlg, IDC_NL_NAME));
    EXPECT_FALSE(Shown(dlg, IDC_NL_ROWS));
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_NL_NAME));
    // The captions of the kind stand in their edits; the nine buttons are skinned.
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NL_CAPTION_FIRST), S(u"姓名"));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NL_CAPTION_LAST), S(u"第五欄"));
    EXPECT_EQ(dlg.m_btnExit.GetCaption(), S(u"離開"));
    EXPECT_EQ(dlg.m_btnNew.GetCaption(), S(u"開新檔案"));
    win::grabPng(&dlg, QStringLiteral("publishing"), QStringLiteral("name-list-editor-empty"));

    // Every field but the name is filled in. Without a name the entry is dropped and the typed
    // field is emptied too.
    Type(dlg, IDC_NL_EXTRA_FIRST, u"沒有名字");
    Press(dlg, IDC_NL_UPDATE);
    EXPECT_EQ(doc.m_nameList.GetRowCount(), 0);
    EXPECT_EQ(dlg.m_bNewRow, 1);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NL_EXTRA_FIRST), CString());
    dlg.DestroyWindow();
}

TEST_F(NameListDlgTest, AddStoresTheRowAndClearsTheFieldsForTheNext)
{
    CNameListDlg dlg(&doc, &owner);
    Open(dlg);
    Type(dlg, IDC_NL_NAME, u"王小明");
    Type(dlg, IDC_NL_EXTRA_FIRST, u"02-1234");
    Type(dlg, IDC_NL_EXTRA_LAST, u"五");
    Type(dlg, IDC_NL_PICTURE_PATH, u"/pics/a.png");
    // Add stores the pending row and at once starts another blank one, so m_bNewRow stays 1.
    // Update, used further down, stores the row and leaves the new-row state.
    Press(dlg, IDC_NL_ADD);
    ASSERT_EQ(doc.m_nameList.GetRowCount(), 1);
    EXPECT_EQ(doc.m_nameList.GetValue(0, 0), S(u"王小明"));
    EXPECT_EQ(doc.m_nameList.GetValue(0, 1), S(u"02-1234"));
    // The last extra edit belongs to column 5, so a row has the name in column 0 and five more
    // fields.
    EXPECT_EQ(doc.m_nameList.GetValue(0, 5), S(u"五"));
    EXPECT_EQ(doc.m_nameList.GetPicture(0), S(u"/pics/a.png"));
    EXPECT_EQ(dlg.m_bNewRow, 1);
    EXPECT_TRUE(Shown(dlg, IDC_NL_NAME));
    for (UINT id : {IDC_NL_NAME, IDC_NL_EXTRA_FIRST, IDC_NL_EXTRA_LAST, IDC_NL_PICTURE_PATH})
        EXPECT_EQ(dlg.GetDlgItemText(int(id)), CString()) << id;

    // The second row is stored by "更新": the chooser shows it selected.
    Type(dlg, IDC_NL_NAME, u"李大同");
    Press(dlg, IDC_NL_UPDATE);
    ASSERT_EQ(doc.m_nameList.GetRowCount(), 2);
    EXPECT_EQ(dlg.m_bNewRow, 0);
    EXPECT_TRUE(Shown(dlg, IDC_NL_ROWS));
    EXPECT_EQ(dlg.m_comboRows.GetCount(), 2);
    EXPECT_EQ(dlg.m_comboRows.GetCurSel(), 1);

    // Changing a selected row replaces it in place.
    Select(dlg, 0);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NL_EXTRA_FIRST), S(u"02-1234"));
    Type(dlg, IDC_NL_EXTRA_FIRST, u"02-9999");
    Press(dlg, IDC_NL_UPDATE);
    // A count still at 2 shows that the update did not append a row.
    EXPECT_EQ(doc.m_nameList.GetRowCount(), 2);
    EXPECT_EQ(doc.m_nameList.GetValue(0, 1), S(u"02-9999"));
    dlg.DestroyWindow();
}

TEST_F(NameListDlgTest, DeletingRows)
{
    struct Case {
        int rows;
        int selected;
        int selectedAfter;   // -1: the empty-list state
    };
    // The selection keeps its index unless the last row was removed, when it moves up by one. Of
    // three rows, deleting index 2 selects 1, while deleting index 1 selects 1 again, which is now
    // the former row 2. Deleting the only row brings back the empty-list state.
    const Case cases[] = {{1, 0, -1}, {3, 2, 1}, {3, 1, 1}, {3, 0, 0}};
    for (const Case& c : cases) {
        doc.ClearNameList();
        for (int r = 0; r < c.rows; ++r)
            doc.m_nameList.AddRow(CString(QString::number(r)), {}, CString());
        CNameListDlg dlg(&doc, &owner);
        Open(dlg);
        Select(dlg, c.selected);
        Press(dlg, IDC_NL_DELETE);
        EXPECT_EQ(doc.m_nameList.GetRowCount(), c.rows - 1);
        if (c.selectedAfter < 0) {
            EXPECT_EQ(dlg.m_bNewRow, 1);
            EXPECT_TRUE(Shown(dlg, IDC_NL_NAME));
        } else {
            EXPECT_EQ(dlg.m_comboRows.GetCurSel(), c.selectedAfter) << c.rows << "/" << c.selected;
            // The fields show the row now selected.
            EXPECT_EQ(dlg.GetDlgItemText(IDC_NL_NAME), doc.m_nameList.GetValue(c.selectedAfter, 0));
        }
        // The removed row is gone, the others keep their order.
        for (int r = 0, kept = 0; r < c.rows; ++r)
            if (r != c.selected)
                EXPECT_EQ(doc.m_nameList.GetValue(kept++, 0), CString(QString::number(r)));
        dlg.DestroyWindow();
    }
    // Deleting while a new row is pending only drops that row.
    doc.ClearNameList();
    AddRows({u"甲"});
    CNameListDlg dlg(&doc, &owner);
    Open(dlg);
    // Add first stores the row shown, here unchanged, and then opens a blank one, so the list
    // still holds one row when the pending entry is dropped.
    Press(dlg, IDC_NL_ADD);
    Type(dlg, IDC_NL_NAME, u"未存");
    Press(dlg, IDC_NL_DELETE);
    EXPECT_EQ(doc.m_nameList.GetRowCount(), 1);
    EXPECT_EQ(dlg.m_bNewRow, 0);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NL_NAME), S(u"甲"));
    dlg.DestroyWindow();
}

TEST_F(NameListDlgTest, EachKindOffersItsControls)
{
    struct Case {
        int kind;
        bool pictures;
        bool addressBook;
    };
    const Case cases[] = {{CDtpDocument::kindGreetingCard, false, true},
                          {CDtpDocument::kindInvitation, false, true},
                          {CDtpDocument::kindBusinessCard, true, false}};
    for (const Case& c : cases) {
        doc.m_nDocKind = c.kind;
        doc.ClearNameList();
        CNameListDlg dlg(&doc, &owner);
        Open(dlg);
        for (UINT id : {IDC_NL_PICTURE_PATH, IDC_NL_BROWSE, IDC_NL_PREVIEW_CHECK})
            EXPECT_EQ(bool(dlg.GetDlgItem(int(id))->IsWindowEnabled()), c.pictures) << c.kind << " " << id;
        // The picture controls are only disabled for the card and invitation kinds, whereas the
        // address-book button is hidden altogether for business cards.
        EXPECT_EQ(bool(dlg.m_btnAddressBook.GetStyle() & WS_VISIBLE), c.addressBook) << c.kind;
        // The card kinds name senders and recipients.
        EXPECT_EQ(dlg.GetDlgItemText(IDC_NL_CAPTION_FIRST),
                  c.kind == CDtpDocument::kindBusinessCard ? S(u"姓名") : S(u"收件者名稱"));
        if (c.kind == CDtpDocument::kindGreetingCard)
            win::grabPng(&dlg, QStringLiteral("publishing"), QStringLiteral("name-list-editor-card"));
        dlg.DestroyWindow();
    }
}

TEST_F(NameListDlgTest, TheAddressBookButtonIsGreyWithoutTheModule)
{
    doc.m_nDocKind = CDtpDocument::kindGreetingCard;
    doc.ClearNameList();
    // The first round runs with no module set and the second with one that answers every export
    // name. The seam is set before the dialog is created.
    for (const bool bModule : {false, true}) {
        if (bModule)
            Seam<CNameListDlg::MailBook>::Set([](const char*) -> CNameListDlg::MailBookExportFn { return &FakeExport; });
        CNameListDlg dlg(&doc, &owner);
        Open(dlg);
        // The greeting card kind shows the button in both rounds; the module decides only whether
        // it is enabled.
        EXPECT_TRUE(dlg.m_btnAddressBook.GetStyle() & WS_VISIBLE);
        EXPECT_EQ(bool(dlg.m_btnAddressBook.IsWindowEnabled()), bModule);
        if (!bModule)
            win::grabPng(&dlg, QStringLiteral("publishing"), QStringLiteral("name-list-editor-no-address-book"));
        dlg.DestroyWindow();
    }
}

TEST_F(NameListDlgTest, ACaptionClearedKeepsItsTokenAndATypedOneReplacesIt)
{
    AddRows({u"甲"});
    CNameListDlg dlg(&doc, &owner);
    Open(dlg);
    // Update stores the captions along with the row. An emptied caption leaves the token of column
    // 1 as it was, and a typed one is wrapped in angle brackets, so 公司 becomes <公司>.
    Type(dlg, IDC_NL_CAPTION_FIRST + 1, u"");
    Type(dlg, IDC_NL_CAPTION_FIRST + 2, u"公司");
    Press(dlg, IDC_NL_UPDATE);
    EXPECT_EQ(doc.m_nameList.m_columnTokens[1], S(u"<第一欄>"));
    EXPECT_EQ(doc.m_nameList.m_columnTokens[2], S(u"<公司>"));
    dlg.DestroyWindow();
}

TEST_F(NameListDlgTest, FieldsTooLongAreRefusedAndTheRowStays)
{
    AddRows({u"甲"});
    CNameListDlg dlg(&doc, &owner);
    Open(dlg);
    // One character over the limit and exactly at the limit, to pin the boundary: kMaxField itself
    // is still accepted.
    const CString tooLong(QString(CNameListDlg::kMaxField + 1, QChar(u'字')));
    const CString fits(QString(CNameListDlg::kMaxField, QChar(u'字')));
    dlg.SetDlgItemText(IDC_NL_EXTRA_FIRST, tooLong);
    {
        AfxMessageBoxHook hook(IDOK);
        Press(dlg, IDC_NL_UPDATE);
        EXPECT_EQ(hook.Calls().size(), 1u);
        // Leaving is refused too: the field keeps the focus.
        hook.Clear();
        Press(dlg, IDOK);
        EXPECT_EQ(hook.Calls().size(), 1u);
        EXPECT_TRUE(dlg.GetSafeHwnd());
    }
    // The refused update must not have touched the stored field.
    EXPECT_EQ(doc.m_nameList.GetValue(0, 1), S(u"電話"));
    dlg.SetDlgItemText(IDC_NL_EXTRA_FIRST, fits);
    Press(dlg, IDC_NL_UPDATE);
    EXPECT_EQ(doc.m_nameList.GetValue(0, 1), fits);
    dlg.DestroyWindow();
}

TEST_F(NameListDlgTest, AddressBookImports)
{
    // Two entries, a null one, a name longer than 259 characters and one in the ANSI code page.
    const QByteArray longName(300, 'x');
    const QByteArray big5("\xA4\xFD\xA4\x70\xA9\xFA", 6);   // 王小明
    // The entries hold bare pointers into longName and big5, so both must live until the import
    // has run.
    g_entries = {{"Amy", "amy@x.tw"}, {longName.constData(), "long@x.tw"}, {big5.constData(), "wang@x.tw"}};
    g_entryPointers = {&g_entries[0], nullptr, &g_entries[1], &g_entries[2]};
    Seam<CNameListDlg::MailBook>::Set([](const char* pszExport) -> CNameListDlg::MailBookExportFn {
        // Only one export name is answered; the others get null, as from a module that lacks the
        // function.
        return QByteArray(pszExport) == "GetOutlookAddress" ? &FakeExport : nullptr;
    });
    AddRows({u"舊的"});
    CNameListDlg dlg(&doc, &owner);
    Open(dlg);

    // A missing export does nothing.
    dlg.SendMessage(WM_COMMAND, CNameListDlg::ID_IMPORT_OUTLOOK_EXPRESS, 0);
    EXPECT_EQ(doc.m_nameList.GetValue(0, 0), S(u"舊的"));

    dlg.SendMessage(WM_COMMAND, CNameListDlg::ID_IMPORT_OUTLOOK, 0);
    // The import replaces the list: the old row is gone, and of the four pointers the null one is
    // skipped, leaving three rows.
    ASSERT_EQ(doc.m_nameList.GetRowCount(), 3);
    EXPECT_EQ(doc.m_nameList.GetValue(0, 0), S(u"Amy"));
    EXPECT_EQ(doc.m_nameList.GetValue(0, 1), S(u"amy@x.tw"));
    // The overlong name is left empty and not cut short, but the entry keeps its row and its mail
    // address.
    EXPECT_EQ(doc.m_nameList.GetValue(1, 0), CString());
    EXPECT_EQ(doc.m_nameList.GetValue(1, 1), S(u"long@x.tw"));
    EXPECT_EQ(doc.m_nameList.GetValue(2, 0), S(u"王小明"));
    EXPECT_EQ(doc.m_nameList.GetValue(2, 2), CString());
    EXPECT_EQ(dlg.m_bNewRow, 0);
    EXPECT_EQ(dlg.m_comboRows.GetCurSel(), 0);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NL_NAME), S(u"Amy"));

    // An import without entries leaves the empty list.
    g_entryPointers.clear();
    dlg.SendMessage(WM_COMMAND, CNameListDlg::ID_IMPORT_OUTLOOK, 0);
    EXPECT_EQ(doc.m_nameList.GetRowCount(), 0);
    EXPECT_EQ(dlg.m_bNewRow, 1);
    EXPECT_TRUE(Shown(dlg, IDC_NL_NAME));
    dlg.DestroyWindow();
}

TEST_F(NameListDlgTest, SavingAndOpeningListFiles)
{
    AddRows({u"甲", u"乙"});
    CNameListDlg dlg(&doc, &owner);
    Open(dlg);
    CString chosen = CString(dir.filePath(QStringLiteral("saved.lst")));
    BOOL bAnswer = TRUE;
    std::vector<BOOL> asked;
    // Captures by reference, so changing chosen or bAnswer later changes the next answer. The path
    // is filled in even when the answer is FALSE, so the cancelled save also shows that the path
    // is then ignored.
    Seam<CDtpDocument::NameListFileChooser>::Set([&](BOOL bSave, CString& path) {
        asked.push_back(bSave);
        path = chosen;
        return bAnswer;
    });
    // Cancelled: nothing written, nothing recorded.
    bAnswer = FALSE;
    Press(dlg, IDC_NL_SAVE);
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_TRUE(doc.m_strNameListFile.IsEmpty());

    bAnswer = TRUE;
    Type(dlg, IDC_NL_EXTRA_FIRST, u"改過");   // saving stores the fields first
    Press(dlg, IDC_NL_SAVE);
    ASSERT_TRUE(QFile::exists(chosen));
    EXPECT_EQ(doc.m_strNameListFile, chosen);
    // Two save requests, the cancelled one and the one that went through.
    EXPECT_EQ(asked, (std::vector<BOOL>{TRUE, TRUE}));

    Press(dlg, IDC_NL_NEW_FILE);
    EXPECT_EQ(doc.m_nameList.GetRowCount(), 0);
    EXPECT_EQ(dlg.m_bNewRow, 1);

    // chosen still names the file saved above, so this reads back the two rows, including the
    // field changed just before saving.
    Press(dlg, IDC_NL_OPEN);
    ASSERT_EQ(doc.m_nameList.GetRowCount(), 2);
    EXPECT_EQ(dlg.m_comboRows.GetCount(), 2);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NL_EXTRA_FIRST), S(u"改過"));
    // The last request came from opening, so the chooser was asked with bSave off.
    EXPECT_EQ(asked.back(), FALSE);

    // A file that fails to load leaves the list and the editor as they were.
    chosen = CString(dir.filePath(QStringLiteral("broken.lst")));
    QFile broken(chosen);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a list\r\n");
    broken.close();
    {
        AfxMessageBoxHook hook(IDOK);
        Press(dlg, IDC_NL_OPEN);
        // The failed load is reported once.
        EXPECT_EQ(hook.Calls().size(), 1u);
    }
    EXPECT_EQ(doc.m_nameList.GetRowCount(), 2);
    EXPECT_EQ(dlg.m_comboRows.GetCount(), 2);
    dlg.DestroyWindow();
}

TEST_F(NameListDlgTest, ThePreviewShowsTheRowsPicture)
{
    const QString picture = PictureFile();
    doc.m_nameList.AddRow(S(u"王小明"), {S(u"02-1234"), S(u"台北市")}, CString(picture));
    // The second row's picture does not exist, for the failure checked at the end.
    doc.m_nameList.AddRow(S(u"李大同"), {S(u"03-5678")}, S(u"/no/such/picture.png"));
    CNameListDlg dlg(&doc, &owner);
    Open(dlg);
    // Press sends only the notification, so the box is checked first for the handler to find it
    // on.
    dlg.CheckDlgButton(IDC_NL_PREVIEW_CHECK, BST_CHECKED);
    Press(dlg, IDC_NL_PREVIEW_CHECK);
    win::settle();
    const QString shot = win::grabPng(&dlg, QStringLiteral("publishing"), QStringLiteral("name-list-editor-rows"));
    ASSERT_NE(dlg.m_pPreviewImage, nullptr);
    // The middle of the preview area shows the picture's blue.
    const QImage image = QImage(shot).convertToFormat(QImage::Format_RGB32);
    const CRect area = dlg.GetPreviewRect();
    // The screenshot may have more pixels than the widget has units, so the point is scaled. With
    // a picture 1200 wide from a widget 600 wide the ratio is 2, and the point (100, 50) is read
    // at (200, 100).
    const qreal ratio = image.width() / qreal(dlg.GetWidget()->width());
    const QColor middle = image.pixelColor(int(area.CenterPoint().x * ratio), int(area.CenterPoint().y * ratio));
    // The limits leave room for scaling around the drawn blue of 40, 90, 200. The picture's
    // background of 250, 220, 120 fails both checks.
    EXPECT_GT(middle.blue(), 150) << middle.name().toStdString();
    EXPECT_LT(middle.red(), 100) << middle.name().toStdString();

    // A picture that cannot be read empties the path field.
    Select(dlg, 1);
    win::settle();
    dlg.UpdateWindow();
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NL_PICTURE_PATH), CString());
    // The image of the earlier row must be gone too, not left standing beside an emptied path.
    EXPECT_EQ(dlg.m_pPreviewImage, nullptr);
    dlg.DestroyWindow();
}

TEST_F(NameListDlgTest, TheEditCommandChoosesEveryRowWhateverTheEditorReturns)
{
    AddRows({u"甲"});
    doc.SetChosenRows({});
    // Starts from no chosen rows and a position outside the list, so the values checked later can
    // only come from the command.
    g_nNameListRow = 5;
    // Stands in for the modal run: it creates the editor, adds a row, closes it and reports a
    // cancel. Update has already written to the document, so the cancel takes nothing back.
    velmet::test::AnswerModal<CNameListDlg>([this](CNameListDlg& dlg) -> INT_PTR {
        EXPECT_TRUE(dlg.Create(CNameListDlg::IDD, &owner));
        Press(dlg, IDC_NL_ADD);
        Type(dlg, IDC_NL_NAME, u"乙");
        Press(dlg, IDC_NL_UPDATE);
        dlg.DestroyWindow();
        return IDCANCEL;
    });
    doc.OnEditNameList();
    ASSERT_EQ(doc.m_nameList.GetRowCount(), 2);
    EXPECT_EQ(doc.GetChosenRowCount(), 2);
    // Position 1 among the chosen rows is list row 1, the one just added.
    EXPECT_EQ(doc.GetChosenRow(1), 1);
    EXPECT_EQ(g_nNameListRow, 0);
    // The position is a global; it is set again in case the check above failed, so that later
    // tests start from 0.
    g_nNameListRow = 0;
}

TEST_F(NameListDlgTest, BrowseTakesThePictureAndRemembersItsFolder)
{
    // The document is a member of the fixture, so it must not be deleted when its last view
    // closes.
    doc.m_bAutoDelete = FALSE;
    viewtest::AddBlankPage(doc, 827, 1169);
    // Allocated with new and not deleted here, since a frame window deletes itself once it is
    // destroyed, as in MFC.
    auto* pFrame = new CFrameWnd;
    ASSERT_NE(viewtest::LoadViewFrame(pFrame, doc), nullptr);
    const QString picture = PictureFile();
    Seam<CDtpView::PictureFileChooser>::Set([&](UINT, BOOL bMultiSelect, std::vector<CString>& paths) -> std::intptr_t {
        // A row holds one picture, so only a single file may be asked for.
        EXPECT_FALSE(bMultiSelect);
        paths = {CString(picture)};
        return IDOK;
    });
    const CString savedDir = g_strLastPictureDir;
    AddRows({u"甲"});
    CNameListDlg dlg(&doc, &owner);
    Open(dlg);
    Press(dlg, IDC_NL_BROWSE);
    // Browse fills only the edit and remembers the folder, with its closing slash; the row gets
    // the picture when Update is pressed.
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NL_PICTURE_PATH), CString(picture));
    EXPECT_EQ(g_strLastPictureDir, CString(dir.path() + QStringLiteral("/")));
    Press(dlg, IDC_NL_UPDATE);
    EXPECT_EQ(doc.m_nameList.GetPicture(0), CString(picture));
    dlg.DestroyWindow();
    // TearDown does not reset this chooser, and it refers to a local of this test, so it is
    // cleared here.
    Seam<CDtpView::PictureFileChooser>::Set({});
    g_strLastPictureDir = savedDir;
    pFrame->DestroyWindow();
    win::settle();
}
