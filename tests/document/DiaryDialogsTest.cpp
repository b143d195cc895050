// The e-diary dialogs: the entry properties (date reading and writing, layout, reset), the icon
// grid, the entry list's edit codes, the entry chooser, and a picture of each in the skin.
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "document/CDiaryIndexDlg.h"
#include "document/CDiaryPropertyDlg.h"
#include "document/CDlgExport.h"
#include "document/CImgBtnDlg.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/DiaryDialogRunner.h"
#include "document/DiaryNode.h"
#include "framework/core/Seam.h"
#include "framework/ctrl/CButton.h"
#include "framework/ctrl/CDateTimeCtrl.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/wnd/WinMessages.h"
#include "resources/DiaryDialogs.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "text/CDrawText.h"
#include "text/CTextDlg.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// A record with the given date and title texts.
std::unique_ptr<DiaryNode> Record(const char16_t* date, const char16_t* title, int nAlign = TEXT_HALIGN_LEFT)
{
    // The caller owns the record. Tests either copy it into a dialog with CopyFrom or release it
    // into a dialog's list of plain pointers. The date style is left at the node's own default.
    auto node = std::make_unique<DiaryNode>();
    node->m_pDateText->m_strText = CString(date);
    node->m_pTitleText->m_strText = CString(title);
    node->m_pTitleText->m_nAlign = nAlign;
    node->m_strWeatherIcon = CString(u"WEATHER02.PNG");
    node->m_strMoodIcon = CString(u"MOOD01.PNG");
    return node;
}

// The program folder's data, a main CFG with a five-icon category and the shipped icon
// categories, and the skin's pattern for the backgrounds.
class DiaryDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Strings and dialog layouts are registered before any test creates a dialog from its id.
        StringResources::Install();
        RegisterDiaryDialogs();
        // Program folder first, libraries folder second; TearDown reads them back by these
        // positions.
        m_saved = {g_strProgDir, g_strLibsDir};
        g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
        g_strLibsDir = velmet::test::sourceDir() + QStringLiteral("/data/Libs/");
        ASSERT_TRUE(m_dir.isValid());
        // CTGY_T5 has five icons, so the grid shows six cells with the "none" picture. Its third
        // name is in lower case on purpose of the upper-casing check. The cell numbers used in the
        // tests follow this order: 0 to 2 are the weather icons, 3 and 4 the moods.
        const QString cfg = QStringLiteral(
            "[CTGY_T5]\r\nWEATHER01.PNG=a\r\nWEATHER02.PNG=b\r\nweather03.png=c\r\nMOOD01.PNG=d\r\nMOOD02.PNG=e\r\n\r\n"
            "[ctgy_440]\r\nWEATHER01.PNG=晴天\r\nWEATHER02.PNG=晴時多雲\r\n\r\n"
            "[ctgy_441]\r\nMOOD01.PNG=開心\r\nMOOD02.PNG=愉快\r\n\r\n");
        QFile file(m_dir.path() + QStringLiteral("/VELMETU.CFG"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The byte order mark of little-endian UTF-16; the text follows as raw 16-bit units in the
        // same order.
        file.write("\xFF\xFE");
        file.write(reinterpret_cast<const char*>(cfg.utf16()), cfg.size() * 2);
        // Closed before the profiles are created, so that the whole text is on disk when the file
        // is read.
        file.close();
        m_app.m_strCfgPath = file.fileName();
        m_app.CreateProfiles();
        m_app.LoadSkinPictures();
    }
    void TearDown() override
    {
        // The hooks hold references to locals of the finished test, so they go first. Pictures and
        // profiles are freed while m_app and the temporary folder still exist, as members are
        // destroyed after TearDown.
        Seam<DiaryDialogRun>::Set({});
        m_app.FreeSkinPictures();
        m_app.DeleteProfiles();
        g_strProgDir = m_saved[0];
        g_strLibsDir = m_saved[1];
    }

    // The dialog's picture, written to the test output for looking at.
    static void SavePicture(CDialog& dlg, const char* name)
    {
        velmet::test::win::settle();
        const QImage shot = dlg.GetWidget()->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(velmet::test::outputDir(QStringLiteral("diary")) + u'/' + QLatin1String(name) +
                              QStringLiteral(".png")));
    }

    // False for a disabled control and also for an id the dialog does not have.
    static bool Enabled(CDialog& dlg, UINT nID)
    {
        CWnd* pCtl = dlg.GetDlgItem(int(nID));
        return pCtl && pCtl->IsWindowEnabled();
    }

    // Holds the CFG file, so it has to last as long as the profiles; the icon grid test also uses
    // it as the parent of a folder that does not exist.
    QTemporaryDir m_dir;
    std::vector<CString> m_saved;
    CDtpApp m_app;
};

// Each text is read twice, by the static parser and by a dialog opened on a record holding it, and
// both must agree. The separator need not match the style: "2013/08/01" gives the same day under
// styles 0, 1 and 2.
TEST_F(DiaryDialogs, DateTextsReadAsTheirDayWhateverTheStyle)
{
    struct Case {
        const char16_t* text;
        int nStyle;
        // A default QDate is invalid and stands for a text that gives no day. "2013-8-1" has only
        // eight characters, so there is nothing at the ninth place to read.
        QDate expected;
    };
    const Case cases[] = {
        {u"2013/08/01", 0, QDate(2013, 8, 1)},
        {u"2013/08/01", 1, QDate(2013, 8, 1)},
        {u"2013/08/01", 2, QDate(2013, 8, 1)},
        {u"2013-8-1", 0, QDate()},           // the day is read from the ninth character
        {u"2013.12.31", 2, QDate(2013, 12, 31)},
        {u"2013-02-30", 0, QDate()},         // no such day
        {u"", 0, QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString() + " style " + std::to_string(c.nStyle));
        EXPECT_EQ(CDiaryPropertyDlg::ParseDateText(CString(c.text)), c.expected);
        CDiaryPropertyDlg dlg;
        auto record = Record(c.text, u"題");
        dlg.m_record.CopyFrom(record.get());
        // Text and style go into m_record before Create, since the controls take their first
        // values from it there.
        dlg.m_record.m_nDateStyle = c.nStyle;
        ASSERT_TRUE(dlg.Create(IDD_DIARY_PROPERTY));
        EXPECT_EQ(dlg.m_date, c.expected);
        ASSERT_NE(dlg.DatePicker(), nullptr);
        // An unreadable text leaves the picker without a valid date too; it does not fall back to
        // today.
        EXPECT_EQ(dlg.DatePicker()->GetTime(), c.expected);
        EXPECT_EQ(dlg.DatePicker()->GetFormat(), CDiaryPropertyDlg::PickerFormat(c.nStyle));
        EXPECT_EQ(dlg.m_comboDateStyle.GetCurSel(), c.nStyle);
        dlg.DestroyWindow();
    }
    // A new entry opens on today.
    CDiaryPropertyDlg dlg;
    auto record = Record(u"2013/08/01", u"題");
    dlg.m_record.CopyFrom(record.get());
    // The flag wins over the record, whose text still says 2013/08/01.
    dlg.m_bNewEntry = TRUE;
    ASSERT_TRUE(dlg.Create(IDD_DIARY_PROPERTY));
    EXPECT_EQ(dlg.DatePicker()->GetTime(), QDate::currentDate());
    dlg.DestroyWindow();
}

// The same day is written in three styles. The controls are changed while the dialog is open, and
// the record is read after OK, when it must hold all of them.
TEST_F(DiaryDialogs, OkWritesTheDateInTheChosenStyleWithTitleLayoutAndFont)
{
    struct Case {
        int nStyle;
        const char16_t* expected;
    };
    for (const Case& c : {Case{0, u"2013-08-01"}, Case{1, u"2013/08/01"}, Case{2, u"2013.08.01"}}) {
        SCOPED_TRACE(c.nStyle);
        CDiaryPropertyDlg dlg;
        auto record = Record(u"2013/08/01", u"舊標題");
        dlg.m_record.CopyFrom(record.get());
        ASSERT_TRUE(dlg.Create(IDD_DIARY_PROPERTY));
        dlg.m_comboDateStyle.SetCurSel(c.nStyle);
        // Setting a combo box selection from code sends no CBN_SELCHANGE, so the test sends the
        // notification that makes the dialog switch the picker's format.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DIARY_DATE_STYLE, CBN_SELCHANGE),
                        LPARAM(dlg.m_comboDateStyle.m_hWnd.toParam()));
        EXPECT_EQ(dlg.DatePicker()->GetDisplayText(), CString(c.expected));
        // The layout box lists the alignments in the order of their values, so the constant serves
        // as the line index.
        dlg.m_comboLayout.SetCurSel(TEXT_HALIGN_RIGHT);
        // The title box keeps 34 characters.
        dlg.SetDlgItemText(IDC_DIARY_TITLE, CString(QString(40, QChar(u'字'))));
        // Set directly, as if the font dialog had been used; the way through that dialog has its
        // own test at the end.
        dlg.m_pFontHolder->m_crText = RGB(10, 20, 30);
        dlg.m_pFontHolder->m_nVAlign = TEXT_VALIGN_BOTTOM;
        dlg.m_btnWeather.m_strIcon = CString(u"WEATHER01.PNG");
        // OK moves the values from the controls to the record. The dialog was opened with Create,
        // so it still has to be destroyed by the test.
        dlg.SendMessage(WM_COMMAND, IDOK);
        EXPECT_EQ(dlg.m_record.m_pDateText->m_strText, CString(c.expected));
        EXPECT_EQ(dlg.m_record.m_nDateStyle, c.nStyle);
        // Of the 40 characters put in, the last six are cut.
        EXPECT_EQ(dlg.m_record.m_pTitleText->m_strText, CString(QString(34, QChar(u'字'))));
        EXPECT_EQ(dlg.m_record.m_pTitleText->m_nAlign, TEXT_HALIGN_RIGHT);
        // Colour and vertical alignment go to both texts, while the alignment from the layout box
        // is checked on the title alone.
        for (CDrawText* pText : {dlg.m_record.m_pDateText, dlg.m_record.m_pTitleText}) {
            EXPECT_EQ(pText->m_crText, RGB(10, 20, 30));
            EXPECT_EQ(pText->m_nVAlign, TEXT_VALIGN_BOTTOM);
        }
        EXPECT_EQ(dlg.m_record.m_strWeatherIcon, CString(u"WEATHER01.PNG"));
        // The mood button was not touched, so its icon from the record must come through OK
        // unchanged.
        EXPECT_EQ(dlg.m_record.m_strMoodIcon, CString(u"MOOD01.PNG"));
        dlg.DestroyWindow();
    }
}

// Every control is moved away from its value, then the reset command is sent. It works because
// edits stay in the controls and the font holder until OK, leaving m_record as the source to go
// back to.
TEST_F(DiaryDialogs, ResetReturnsEveryControlToTheRecord)
{
    CDiaryPropertyDlg dlg;
    auto record = Record(u"2013.08.01", u"標題", TEXT_HALIGN_CENTER);
    dlg.m_record.CopyFrom(record.get());
    dlg.m_record.m_nDateStyle = 2;
    CDtpPage page(827, 1169, 0, 0, FALSE);
    // A first page in the record marks an entry that already exists in a document, so the date has
    // to return to the record's day.
    dlg.m_record.m_pFirstPage = &page;   // an existing entry
    ASSERT_TRUE(dlg.Create(IDD_DIARY_PROPERTY));
    dlg.m_comboDateStyle.SetCurSel(0);
    dlg.m_comboLayout.SetCurSel(0);
    dlg.DatePicker()->SetTime(QDate(2020, 1, 2));
    dlg.SetDlgItemText(IDC_DIARY_TITLE, CString(u"別的"));
    dlg.m_btnMood.m_strIcon = CString(u"MOOD02.PNG");
    dlg.m_pFontHolder->m_crText = RGB(1, 2, 3);
    dlg.SendMessage(WM_COMMAND, IDC_DIARY_RESET);
    EXPECT_EQ(dlg.m_comboDateStyle.GetCurSel(), 2);
    EXPECT_EQ(dlg.m_comboLayout.GetCurSel(), TEXT_HALIGN_CENTER);
    // The day comes from reading the text "2013.08.01" again, not from what the picker held.
    EXPECT_EQ(dlg.DatePicker()->GetTime(), QDate(2013, 8, 1));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_DIARY_TITLE), CString(u"標題"));
    EXPECT_EQ(dlg.m_btnMood.m_strIcon, CString(u"MOOD01.PNG"));
    // Compared with the local record, which the dialog has only been copied from.
    EXPECT_EQ(dlg.m_pFontHolder->m_crText, record->m_pTitleText->m_crText);
    dlg.DestroyWindow();
}

// Covers the grid as a plain window: reading the category, the size and places of the cells, the
// pressed cell, and choosing by number. The pointer and the mouse capture are left to the popup
// test.
TEST_F(DiaryDialogs, IconGridOfFiveIconsIsTwoRowsWithNoneLast)
{
    CImgBtnDlg dlg;
    dlg.m_strCategory = CString(u"CTGY_T5");
    // Spelled in lower case as in the CFG, while the loaded names are in capitals; cell 2 must
    // still be found as the current one.
    dlg.m_strIcon = CString(u"weather03.png");
    dlg.m_bPopup = FALSE;
    ASSERT_TRUE(dlg.Create(IDD_DIARY_ICON_GRID));
    // Five icons from the category and the "none" picture added at the end.
    ASSERT_EQ(dlg.m_icons.size(), 6);
    EXPECT_EQ(dlg.m_icons[2], QStringLiteral("WEATHER03.PNG"));   // upper-cased
    EXPECT_EQ(dlg.m_icons.back(), QStringLiteral("NoneSel.png"));
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(130, 70));
    // Four cells to a row, each 25 wide on a step of 30, with a first margin of 5. The size is 4 *
    // 30 + 10 = 130 across and rows * 30 + 10 down: six icons need two rows and 70, twelve need
    // three rows and 100.
    EXPECT_EQ(CImgBtnDlg::GridSize(12), CSize(130, 100));
    // All cell controls exist whatever the category holds; those past the last icon are just
    // hidden.
    for (int n = 0; n < kDiaryIconCells; ++n) {
        CWnd* pCell = dlg.GetDlgItem(int(IDC_DIARY_ICON_FIRST) + n);
        ASSERT_NE(pCell, nullptr);
        EXPECT_EQ((pCell->GetStyle() & WS_VISIBLE) != 0, n < 6) << n;
    }
    CRect cell;
    dlg.GetDlgItem(int(IDC_DIARY_ICON_FIRST) + 5)->GetWindowRect(&cell);
    // GetWindowRect gives screen coordinates. Cell 5 is column 1 of row 1, so both its left and
    // its top are 5 + 30 = 35 in the client area.
    dlg.ScreenToClient(&cell);
    EXPECT_EQ(cell, CRect(35, 35, 60, 60));
    // The current icon's cell is pressed; every picture was read.
    EXPECT_EQ(dlg.m_nHighlight, 2);
    EXPECT_TRUE(dlg.m_bPicturesLoaded);
    EXPECT_TRUE(dlg.m_bitmaps[5].IsAllocated());
    dlg.ShowWindow(SW_SHOW);
    SavePicture(dlg, "dialog-106-icon-grid");
    // Cell 4 is the fifth icon of the category.
    dlg.OnIconButton(4);
    EXPECT_EQ(dlg.m_strIcon, CString(u"MOOD02.PNG"));
    dlg.DestroyWindow();

    // Without a category nothing is loaded; a missing picture leaves framed cells.
    CImgBtnDlg empty;
    EXPECT_EQ(empty.LoadIcons(), 0);
    // Changes the global folder for the rest of this test; TearDown puts the saved one back.
    g_strLibsDir = m_dir.path() + QStringLiteral("/nothing/");
    CImgBtnDlg blank;
    blank.m_strCategory = CString(u"CTGY_T5");
    blank.m_bPopup = FALSE;
    ASSERT_TRUE(blank.Create(IDD_DIARY_ICON_GRID));
    EXPECT_FALSE(blank.m_bPicturesLoaded);
    // The names come from the CFG and only the pictures from the libraries folder, so the list is
    // complete although no picture could be read.
    EXPECT_EQ(blank.m_icons.size(), 6);
    blank.DestroyWindow();
}

// Follows the code list through a series of edits. The page command relies on its shape: first one
// code for each entry the dialog was given, even if deleted since, then one for each added entry.
TEST_F(DiaryDialogs, EntryListKeepsOneCodePerGivenEntryThenOnePerAddedEntry)
{
    // Answers OK to the question asked before a deletion and keeps the texts for the check below.
    AfxMessageBoxHook boxes(IDOK);
    CDiaryIndexDlg dlg;
    for (const char16_t* title : {u"一", u"二"}) {
        auto record = Record(u"2013-08-01", title);
        // The dialog's list holds plain pointers, so the unique_ptr has to let go of the record or
        // it would delete it at the end of the turn.
        dlg.m_records.push_back(record.release());
    }
    // The property dialogs of new and modify: the title typed, then OK.
    CString typed;
    // typed is captured by reference, so each step sets the title for the next property dialog by
    // assigning to it.
    Seam<DiaryDialogRun>::Set([&typed](CDialog& d) -> std::intptr_t {
        auto* pDlg = dynamic_cast<CDiaryPropertyDlg*>(&d);
        if (!pDlg)
            return IDCANCEL;
        pDlg->m_record.m_pTitleText->m_strText = typed;
        return IDOK;
    });
    ASSERT_TRUE(dlg.Create(IDD_DIARY_INDEX));
    EXPECT_EQ(dlg.m_editCodes, (std::vector<int>{0, 0}));
    // The last line is selected when the dialog opens.
    EXPECT_EQ(dlg.GetSelectedIndex(), 1);
    EXPECT_EQ(dlg.m_list.GetText(0), CString(u"2013-08-01 一"));
    EXPECT_TRUE(Enabled(dlg, IDC_DIARY_INDEX_DELETE));

    typed = CString(u"改");
    dlg.m_list.SetCurSel(0);
    dlg.OnModify();
    // Modifying a given line turns its code from 0 to 1 and leaves the others alone.
    EXPECT_EQ(dlg.m_editCodes, (std::vector<int>{1, 0}));
    EXPECT_EQ(dlg.m_list.GetText(0), CString(u"2013-08-01 改"));

    typed = CString(u"新");
    dlg.OnNew();
    // The new line gets code 3 at the end of the list and becomes the selected one, which the next
    // two steps depend on.
    EXPECT_EQ(dlg.m_editCodes, (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(dlg.m_list.GetCurSel(), 2);
    // Modifying an added line keeps it added; deleting it takes its code away.
    typed = CString(u"新二");
    dlg.OnModify();
    // Still 3: turned into 1, the code would speak of a given entry, and there are only two of
    // those.
    EXPECT_EQ(dlg.m_editCodes, (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(dlg.m_records.back()->m_pTitleText->m_strText, CString(u"新二"));
    dlg.OnDelete();
    // An added entry was never in the document, so nothing is left to report about it. The
    // selection moves to the line that is now last.
    EXPECT_EQ(dlg.m_editCodes, (std::vector<int>{1, 0}));
    EXPECT_EQ(dlg.m_list.GetCurSel(), 1);
    EXPECT_EQ(boxes.Calls().back().text, CString(u"刪除目前選定的日誌？"));
    // Deleting a given line marks it; with one line left delete is disabled.
    dlg.m_list.SetCurSel(0);
    dlg.OnDelete();
    EXPECT_EQ(dlg.m_editCodes, (std::vector<int>{2, 0}));
    EXPECT_EQ(dlg.m_records.size(), 1u);
    EXPECT_FALSE(Enabled(dlg, IDC_DIARY_INDEX_DELETE));
    // Cancelled question: nothing happens.
    AfxMessageBoxHook no(IDCANCEL);
    dlg.OnDelete();
    EXPECT_EQ(dlg.m_records.size(), 1u);
    dlg.DestroyWindow();

    // No entries: OK and modify are off.
    CDiaryIndexDlg none;
    ASSERT_TRUE(none.Create(IDD_DIARY_INDEX));
    EXPECT_FALSE(Enabled(none, IDOK));
    EXPECT_FALSE(Enabled(none, IDC_DIARY_INDEX_MODIFY));
    none.DestroyWindow();
}

// Checks the two lists of the chooser by entry and by order; an entry that is already chosen is
// not added again.
TEST_F(DiaryDialogs, ChooserAddsEachEntryOnceInTheOrderChosen)
{
    // The records stay owned here and the dialog is lent plain pointers, so this vector is
    // declared first and outlives the dialog.
    std::vector<std::unique_ptr<DiaryNode>> records;
    for (const char16_t* title : {u"甲", u"乙", u"丙"})
        records.push_back(Record(u"2013-08-01", title));
    CDlgExport dlg(nullptr);
    for (auto& record : records)
        dlg.m_offered.push_back(record.get());
    ASSERT_TRUE(dlg.Create(IDD_DIARY_EXPORT));
    ASSERT_EQ(dlg.m_listAll.GetCount(), 3);
    EXPECT_EQ(dlg.m_listAll.GetCurSel(), -1);
    dlg.SendMessage(WM_COMMAND, IDC_DIARY_EXPORT_ADD_ALL);
    // The second "add all" finds every entry chosen already and must leave the count at three.
    dlg.SendMessage(WM_COMMAND, IDC_DIARY_EXPORT_ADD_ALL);
    EXPECT_EQ(dlg.m_chosen.size(), 3u);
    EXPECT_EQ(dlg.m_listChosen.GetCount(), 3);
    // The chosen list goes from 甲 乙 丙 to 乙 丙. Adding 甲 again puts it at the end, not back in its
    // old place, which gives records 1, 2, 0.
    dlg.RemoveEntry(0);
    dlg.m_listAll.SetCurSel(0);
    dlg.SendMessage(WM_COMMAND, IDC_DIARY_EXPORT_ADD);
    ASSERT_EQ(dlg.m_chosen.size(), 3u);
    EXPECT_EQ(dlg.m_chosen[0], records[1].get());
    EXPECT_EQ(dlg.m_chosen[2], records[0].get());
    EXPECT_EQ(dlg.m_listChosen.GetText(2), CString(u"2013-08-01 甲"));
    dlg.m_listChosen.SetCurSel(1);
    dlg.SendMessage(WM_COMMAND, IDC_DIARY_EXPORT_REMOVE);
    EXPECT_EQ(dlg.m_chosen.size(), 2u);
    // Only 0 to 2 are offered; an index below or above that range is ignored.
    dlg.AddEntry(-1);
    dlg.AddEntry(7);
    EXPECT_EQ(dlg.m_chosen.size(), 2u);
    dlg.SendMessage(WM_COMMAND, IDC_DIARY_EXPORT_REMOVE_ALL);
    EXPECT_TRUE(dlg.m_chosen.empty());
    EXPECT_EQ(dlg.m_listChosen.GetCount(), 0);
    dlg.DestroyWindow();

    // A comic book offers its two parts.
    CDtpDocument doc{CDtpDocument::Scratch{}};
    doc.m_nDocKind = CDtpDocument::kindComicBook;
    CDlgExport comic(&doc);
    comic.m_offered.push_back(records[0].get());
    comic.m_offered.push_back(records[1].get());
    ASSERT_TRUE(comic.Create(IDD_DIARY_EXPORT));
    ASSERT_EQ(comic.m_listAll.GetCount(), 2);
    // For this document kind the lines are fixed names of the two parts and do not come from the
    // date and title of the offered records.
    EXPECT_EQ(comic.m_listAll.GetText(0), CString(u"漫畫頁"));
    EXPECT_EQ(comic.m_listAll.GetText(1), CString(u"單元格頁"));
    comic.DestroyWindow();
}

// Writes one picture of each dialog and checks a few button sizes and captions. Each block
// destroys its dialog before the next one opens.
TEST_F(DiaryDialogs, PicturesOfTheDialogsInTheSkin)
{
    {
        CDiaryPropertyDlg dlg;
        auto record = Record(u"2013/08/01", u"去動物園");
        dlg.m_record.CopyFrom(record.get());
        dlg.m_record.m_nDateStyle = 1;
        ASSERT_TRUE(dlg.Create(IDD_DIARY_PROPERTY));
        dlg.ShowWindow(SW_SHOW);
        // The buttons must have real windows before their rectangles can be read; all four are 22
        // high.
        for (CDtpButton1* pButton : {&dlg.m_btnFont, &dlg.m_btnReset, &dlg.m_btnOK, &dlg.m_btnCancel}) {
            ASSERT_TRUE(pButton->GetSafeHwnd());
            CRect rect;
            pButton->GetWindowRect(&rect);
            EXPECT_EQ(rect.Height(), 22);
        }
        EXPECT_EQ(dlg.m_btnFont.GetCaption(), CString(u"T"));
        SavePicture(dlg, "dialog-366-properties");
        dlg.DestroyWindow();
    }
    {
        CDiaryIndexDlg dlg;
        for (const char16_t* title : {u"去動物園", u"下雨天"})
            dlg.m_records.push_back(Record(u"2013/08/01", title).release());
        ASSERT_TRUE(dlg.Create(IDD_DIARY_INDEX));
        dlg.ShowWindow(SW_SHOW);
        EXPECT_EQ(dlg.m_btnNew.GetCaption(), CString(u"新增"));
        SavePicture(dlg, "dialog-402-list");
        dlg.DestroyWindow();
    }
    {
        // Declared before the dialog, which keeps only pointers to them.
        auto a = Record(u"2013/08/01", u"去動物園");
        auto b = Record(u"2013/08/02", u"下雨天");
        CDlgExport dlg(nullptr);
        dlg.m_offered = {a.get(), b.get()};
        ASSERT_TRUE(dlg.Create(IDD_DIARY_EXPORT));
        dlg.ShowWindow(SW_SHOW);
        // Puts the second entry in the chosen list so that the picture shows both lists filled.
        dlg.AddEntry(1);
        SavePicture(dlg, "dialog-368-export");
        dlg.DestroyWindow();
    }
}

} // namespace

namespace {

// Drives the grid with simulated mouse input, with m_bPopup left at its default. The first block
// moves and clicks inside the grid, the second clicks outside; both must end with the mouse
// capture released.
TEST_F(DiaryDialogs, PopupGridOpensBelowItsButtonFollowsThePointerAndChoosesTheClickedIcon)
{
    CDiaryPropertyDlg owner;
    auto record = Record(u"2013/08/01", u"題");
    owner.m_record.CopyFrom(record.get());
    ASSERT_TRUE(owner.Create(IDD_DIARY_PROPERTY));
    // The grid takes its place from the button's rectangle on the screen, so the owner has to be
    // there first.
    owner.ShowWindow(SW_SHOW);
    {
        CImgBtnDlg grid(&owner.m_btnMood);
        grid.m_strCategory = CString(u"CTGY_T5");
        grid.m_strIcon = CString(u"mood01.png");
        ASSERT_TRUE(grid.Create(IDD_DIARY_ICON_GRID, &owner));
        grid.ShowWindow(SW_SHOW);
        CRect button, self;
        owner.m_btnMood.GetWindowRect(&button);
        grid.GetWindowRect(&self);
        EXPECT_EQ(self.TopLeft(), CPoint(button.left, button.bottom));
        // With the capture the grid also receives clicks outside its window, which the second
        // block depends on.
        EXPECT_EQ(CWnd::GetCapture(), &grid);
        EXPECT_EQ(grid.m_nHighlight, 3);

        // The pressed look follows the pointer.
        auto centre = [](int n) {
            const CRect rc = CImgBtnDlg::CellRect(n);
            return QPoint(rc.left + rc.Width() / 2, rc.top + rc.Height() / 2);
        };
        // Reads the state of the cell's button itself, so the drawn look is checked apart from
        // m_nHighlight.
        auto pressed = [&grid](int n) {
            auto* pCell = dynamic_cast<CButton*>(grid.GetDlgItem(int(IDC_DIARY_ICON_FIRST) + n));
            return pCell && (pCell->GetState() & BST_PUSHED) != 0;
        };
        EXPECT_TRUE(pressed(3));
        velmet::test::win::move(&grid, centre(1));
        EXPECT_EQ(grid.m_nHighlight, 1);
        EXPECT_TRUE(pressed(1));
        // The cell pressed before must be let up, or two icons would look chosen.
        EXPECT_FALSE(pressed(3));
        // A click on a cell chooses its icon and lets the mouse go.
        velmet::test::win::press(&grid, centre(4));
        // The choice is looked at only after the full click, press and release on the same cell.
        velmet::test::win::release(&grid, centre(4));
        EXPECT_EQ(grid.m_strIcon, CString(u"MOOD02.PNG"));
        EXPECT_NE(CWnd::GetCapture(), &grid);
        grid.DestroyWindow();
    }
    {
        // A click outside the grid chooses nothing.
        CImgBtnDlg grid(&owner.m_btnMood);
        grid.m_strCategory = CString(u"CTGY_T5");
        grid.m_strIcon = CString(u"MOOD01.PNG");
        ASSERT_TRUE(grid.Create(IDD_DIARY_ICON_GRID, &owner));
        grid.ShowWindow(SW_SHOW);
        // Left of and above the client area. The press alone has to let the capture go; no release
        // is sent.
        velmet::test::win::press(&grid, QPoint(-20, -20));
        EXPECT_EQ(grid.m_strIcon, CString(u"MOOD01.PNG"));
        EXPECT_NE(CWnd::GetCapture(), &grid);
        grid.DestroyWindow();
    }
    owner.DestroyWindow();
}

// Follows the font settings in two steps: the font dialog fills m_pFontHolder, and only OK of the
// property dialog carries them into the record's two texts.
TEST_F(DiaryDialogs, TitleFontDialogGivesBothTextsItsColourVerticalAlignmentAndFont)
{
    CDiaryPropertyDlg dlg;
    auto record = Record(u"2013/08/01", u"標題", TEXT_HALIGN_CENTER);
    dlg.m_record.CopyFrom(record.get());
    ASSERT_TRUE(dlg.Create(IDD_DIARY_PROPERTY));
    int nRuns = 0;
    Seam<DiaryDialogRun>::Set([&nRuns](CDialog& d) -> std::intptr_t {
        auto* pText = dynamic_cast<CTextDlg*>(&d);
        if (!pText)
            return IDCANCEL;
        ++nRuns;
        // The font dialog opens with the entry's own title and layout.
        EXPECT_EQ(pText->m_strText, CString(u"標題"));
        EXPECT_EQ(pText->m_nHAlign, TEXT_HALIGN_CENTER);
        // Changed on purpose although the layout box stays at centre: the value reaches the font
        // holder but must not reach the title.
        pText->m_nHAlign = TEXT_HALIGN_RIGHT;
        pText->m_nVAlign = TEXT_VALIGN_MIDDLE;
        pText->m_btnColor.SetColor(RGB(200, 0, 0));
        // A negative lfHeight asks for a character height rather than a cell height.
        pText->m_logFont.lfHeight = -30;
        pText->m_logFont.lfWeight = 700;
        return IDOK;
    });
    dlg.SendMessage(WM_COMMAND, IDC_DIARY_TITLE_FONT);
    ASSERT_EQ(nRuns, 1);
    EXPECT_EQ(dlg.m_pFontHolder->m_crText, RGB(200, 0, 0));
    EXPECT_EQ(dlg.m_pFontHolder->m_nAlign, TEXT_HALIGN_RIGHT);
    // Read before OK is sent, because OK rewrites the fonts in the record.
    const LONG nDateHeight = dlg.m_record.m_pDateText->m_logFont.lfHeight;
    dlg.SendMessage(WM_COMMAND, IDOK);
    for (CDrawText* pText : {dlg.m_record.m_pDateText, dlg.m_record.m_pTitleText}) {
        EXPECT_EQ(pText->m_crText, RGB(200, 0, 0));
        EXPECT_EQ(pText->m_nVAlign, TEXT_VALIGN_MIDDLE);
        // The weight goes to both texts; the height set along with it is checked separately for
        // title and date below.
        EXPECT_EQ(pText->m_logFont.lfWeight, 700);
    }
    EXPECT_EQ(dlg.m_record.m_pTitleText->m_logFont.lfHeight, -30);
    // The date keeps its own size (its place beside the weather icon is made for it), when it
    // has one.
    EXPECT_EQ(dlg.m_record.m_pDateText->m_logFont.lfHeight, nDateHeight != 0 ? nDateHeight : -30);
    // The layout comes from the layout box, not from the font dialog.
    EXPECT_EQ(dlg.m_record.m_pTitleText->m_nAlign, TEXT_HALIGN_CENTER);
    dlg.DestroyWindow();
}

} // namespace
