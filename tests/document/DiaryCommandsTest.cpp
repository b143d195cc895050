// The e-diary commands: a new entry after the last page, an entry's properties over all its
// pages, the entry list's edit codes applied to the pages, and the password set and changed.
#include "PageCommandsTestSupport.h"

#include "document/CDiaryIndexDlg.h"
#include "document/CDiaryPropertyDlg.h"
#include "document/CDlgPassword.h"
#include "document/DiaryDialogRunner.h"
#include "document/DiaryNode.h"
#include "pictures/CDrawImage.h"
#include "support/TestPaths.h"
#include "text/CDrawText.h"
#include "document/CCommandProcessor.h"
#include "view/PositionCommand.h"
#include "framework/core/Seam.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace {

using pagetest::PageFixture;

// Document kind that BuildDiary passes to Build. The password test switches to kind 5 at its end
// to see the command disabled there.
constexpr int kEDiary = 13;
// Command ids handed to Run, so each test goes through the command itself and not through the
// document's methods.
constexpr UINT kNewDiary = 32928, kDiaryProperties = 32929, kDiaryList = 32903, kDiaryPassword = 32905;

// Runs whole commands while a DiaryDialogRun hook plays the user. The hook gets the dialog that
// would be shown, reads and fills its members, and returns the id of the button pressed.
class DiaryCommands : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        // Read before the next line replaces it. The seam's value outlives this test, so TearDown
        // has to put the old count back for whatever runs next.
        m_nIterations = CDtpDocument::PasswordIterations();
        Seam<CDtpDocument::PasswordWork>::Set(1000);
    }
    void TearDown() override
    {
        // The hooks capture locals of the test body by reference. They must be gone once the body
        // has returned, or a later dialog would reach through dead references.
        Seam<DiaryDialogRun>::Set({});
        Seam<CDtpDocument::PasswordWork>::Set(m_nIterations);
        PageFixture::TearDown();
    }

    // nPages e-diary pages; each page of starts begins an entry with a header titled by its
    // number; page nCur on show; the index rebuilt.
    void BuildDiary(int nPages, std::initializer_list<int> starts, int nCur = 0)
    {
        // Page numbers count from zero and an entry runs up to the next start: five pages with
        // starts 0 and 3 give one entry on pages 0 to 2 and another on pages 3 and 4.
        Build(kEDiary, nPages, nCur);
        for (int n : starts) {
            DiaryNode header;
            header.m_pDateText->m_position = CRect(50, 30, 250, 70);
            header.m_pDateText->m_strText = CString(u"2013-08-01");
            header.m_pTitleText->m_position = CRect(300, 30, 700, 70);
            // The page number serves as title, so a test can tell from a title alone which of the
            // original entries it is looking at.
            header.m_pTitleText->m_strText = CString(QString::number(n));
            header.m_pTitleText->m_nAlign = TEXT_HALIGN_LEFT;
            header.m_strWeatherIcon = CString(u"WEATHER01.PNG");
            header.m_strMoodIcon = CString(u"MOOD01.PNG");
            // A failed ASSERT leaves only this helper, before the index is rebuilt; the calling
            // test would still go on.
            ASSERT_TRUE(Page(n)->ApplyDiaryHeader(&header));
            // Only the starting pages get a header here. When a test later finds a title on a
            // following page of the entry, a command has put it there.
            Page(n)->SetDiaryEntryStart(TRUE);
        }
        // The index is rebuilt after all starts are marked, and the modified flag is cleared last,
        // so that a set flag later on comes from what the test did.
        m_doc->RebuildPageIndex();
        m_doc->SetModifiedFlag(FALSE);
    }

    // Gives an empty string for a page that carries no title text, so callers can compare without
    // a null check.
    CString Title(int nPage) { return Page(nPage)->m_pHeaderText2 ? Page(nPage)->m_pHeaderText2->m_strText : CString(); }

    // Titles of the index records, in order.
    std::vector<CString> IndexTitles()
    {
        std::vector<CString> titles;
        for (const DiaryNode* pNode : m_doc->m_diaryIndex)
            titles.push_back(pNode->m_pTitleText->m_strText);
        return titles;
    }

    int m_nIterations = 0;
};

// One hook serves two runs and tells them apart by nRuns: the first is cancelled and must change
// nothing, the second is confirmed. Page 1 of 0 to 2 is on show, so an entry placed after the
// shown page instead of the last one would fail the check on page 3.
TEST_F(DiaryCommands, NewEntryStartsOnANewPageAfterTheLastWhateverPageIsShown)
{
    BuildDiary(3, {0, 1}, 1);
    int nRuns = 0;
    Seam<DiaryDialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pDlg = dynamic_cast<CDiaryPropertyDlg*>(&d);
        // EXPECT and a separate null check, because the ASSERT macros return without a value and
        // cannot be used in a lambda that returns one.
        EXPECT_NE(pDlg, nullptr);
        if (!pDlg)
            return IDCANCEL;
        ++nRuns;
        // The header of the page on show, its texts emptied, places and fonts kept.
        EXPECT_TRUE(pDlg->m_bNewEntry);
        EXPECT_TRUE(pDlg->m_record.m_pDateText->m_strText.isEmpty());
        EXPECT_TRUE(pDlg->m_record.m_pTitleText->m_strText.isEmpty());
        EXPECT_EQ(pDlg->m_record.m_pTitleText->m_position, CRect(300, 30, 700, 70));
        if (nRuns == 1)
            return IDCANCEL;
        // Date, title and weather icon all differ from what BuildDiary wrote, so finding them on
        // the new page shows that they came through the dialog.
        pDlg->m_record.m_pDateText->m_strText = CString(u"2013.08.02");
        pDlg->m_record.m_pTitleText->m_strText = CString(u"新的一天");
        pDlg->m_record.m_strWeatherIcon = CString(u"WEATHER03.PNG");
        return IDOK;
    });
    Run(kNewDiary);
    // State after the cancelled run: the three pages and two index records of BuildDiary.
    EXPECT_EQ(m_doc->GetPageCount(), 3);
    EXPECT_EQ(m_doc->m_diaryIndex.size(), 2u);

    Run(kNewDiary);
    ASSERT_EQ(nRuns, 2);
    // Must hold before Page(3) is used below, hence ASSERT.
    ASSERT_EQ(m_doc->GetPageCount(), 4);
    CDtpPage* pNew = Page(3);
    EXPECT_TRUE(pNew->IsDiaryEntryStart());
    EXPECT_TRUE(pNew->m_bDiaryPage);
    ASSERT_NE(pNew->m_pHeaderText1, nullptr);
    EXPECT_EQ(pNew->m_pHeaderText1->m_strText, CString(u"2013.08.02"));
    EXPECT_EQ(Title(3), CString(u"新的一天"));
    ASSERT_NE(pNew->m_pHeaderPicture2, nullptr);
    EXPECT_EQ(pNew->m_pHeaderPicture2->m_strFileName, CString(u"WEATHER03.PNG"));
    EXPECT_EQ(View()->m_nCurPage, 3);
    EXPECT_TRUE(View()->m_selection.IsEmpty());
    ASSERT_EQ(m_doc->m_diaryIndex.size(), 3u);
    // The test has not rebuilt the index since BuildDiary, so the command itself has to add the
    // third record and point it at the new page.
    EXPECT_EQ(m_doc->m_diaryIndex[2]->m_pFirstPage, pNew);
    EXPECT_EQ(Title(0), CString(u"0"));
    EXPECT_EQ(Title(1), CString(u"1"));
}

// Page 4 is on show but its entry starts on page 3, so the command has to find the start by going
// back from the shown page, then write to both pages 3 and 4.
TEST_F(DiaryCommands, PropertiesOfTheShownEntryReachEachOfItsPages)
{
    BuildDiary(5, {0, 3}, 4);
    // Comes after BuildDiary and affects just the first run of the command; the second must open
    // the dialog as for an ordinary entry.
    m_doc->MarkNewFromTemplate();
    int nRuns = 0;
    Seam<DiaryDialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pDlg = dynamic_cast<CDiaryPropertyDlg*>(&d);
        if (!pDlg)
            return IDCANCEL;
        ++nRuns;
        // A document just made from a template starts on today, once.
        EXPECT_EQ(bool(pDlg->m_bNewEntry), nRuns == 1);
        // Checked on the first run only, since that run renames the entry.
        if (nRuns == 1)
            EXPECT_EQ(pDlg->m_record.m_pTitleText->m_strText, CString(u"3"));
        pDlg->m_record.m_pTitleText->m_strText = CString(u"改過");
        return IDOK;
    });
    Run(kDiaryProperties);
    ASSERT_EQ(nRuns, 1);
    EXPECT_EQ(Title(3), CString(u"改過"));
    EXPECT_EQ(Title(4), CString(u"改過"));   // every page of the entry carries its header
    EXPECT_EQ(Title(0), CString(u"0"));
    // Record 1 belongs to the entry starting on page 3; the command has to refresh the index as
    // well as the pages.
    EXPECT_EQ(m_doc->m_diaryIndex[1]->m_pTitleText->m_strText, CString(u"改過"));
    Run(kDiaryProperties);
    EXPECT_EQ(nRuns, 2);

    // A page before the first entry has no entry: nothing is asked.
    BuildDiary(3, {1}, 0);
    // The hook is still in place, so a property dialog opened here would raise nRuns to 3.
    Run(kDiaryProperties);
    EXPECT_EQ(nRuns, 2);
}

// The codes stand for 0 unchanged, 1 changed, 2 deleted and 3 added. There is one for each
// original entry in order, then one for each added entry. Deleted entries have a code but no
// record, so codes and records do not line up by position: {2, 0} comes with the single record
// "2".
TEST_F(DiaryCommands, EntryListEditCodesAreAppliedToThePages)
{
    struct Case {
        const char* name;
        std::vector<int> codes;             // as the dialog leaves them
        std::vector<const char16_t*> kept;  // titles of the dialog's remaining records
        std::vector<const char16_t*> titles;
        int nPages;
    };
    // Each case starts from two entries of two pages. Deleting the first leaves 4 - 2 = 2 pages;
    // adding one gives 4 + 1 = 5, as a new entry takes one page. With {2, 2, 3} all four old pages
    // go and one new page remains.
    const Case cases[] = {
        {"nothing changed", {0, 0}, {u"0", u"2"}, {u"0", u"2"}, 4},
        {"the first changed", {1, 0}, {u"零", u"2"}, {u"零", u"2"}, 4},
        {"the first deleted", {2, 0}, {u"2"}, {u"2"}, 2},
        // Deleting every entry keeps the last.
        {"every entry deleted", {2, 2}, {}, {u"2"}, 2},
        // ... unless one is added: then only the added one is left.
        {"every entry deleted, one added", {2, 2, 3}, {u"新"}, {u"新"}, 1},
        {"one added", {0, 0, 3}, {u"0", u"2", u"新"}, {u"0", u"2", u"新"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildDiary(4, {0, 2}, 1);
        // Puts a command into the history first; otherwise the count of 0 at the end would prove
        // nothing.
        m_doc->GetCommandProcessor()->Submit(new PositionCommand(&Page(0)->m_objects, nullptr, 0), TRUE);
        Seam<DiaryDialogRun>::Set([&](CDialog& d) -> std::intptr_t {
            auto* pDlg = dynamic_cast<CDiaryIndexDlg*>(&d);
            if (!pDlg)
                return IDCANCEL;
            EXPECT_EQ(pDlg->m_records.size(), 2u);
            // The list holds plain pointers, so the old records are deleted before it is cleared.
            // The replacements are made with new and left in the list when the hook returns.
            for (DiaryNode* pNode : pDlg->m_records)
                delete pNode;
            pDlg->m_records.clear();
            for (const char16_t* title : c.kept) {
                auto* pNode = new DiaryNode;
                pNode->m_pTitleText->m_strText = CString(title);
                pNode->m_pTitleText->m_position = CRect(300, 30, 700, 70);
                pNode->m_pDateText->m_position = CRect(50, 30, 250, 70);
                pDlg->m_records.push_back(pNode);
            }
            pDlg->m_editCodes = c.codes;
            // Counted from the resulting titles, not from the kept records: when every entry is
            // deleted no record is kept, yet one entry survives and index 0 is meant.
            pDlg->m_nSelected = int(c.titles.size()) - 1;
            return IDOK;
        });
        Run(kDiaryList);
        std::vector<CString> expected;
        for (const char16_t* title : c.titles)
            expected.push_back(CString(title));
        EXPECT_EQ(IndexTitles(), expected);
        EXPECT_EQ(m_doc->GetPageCount(), c.nPages);
        // The index still matches the pages; the view shows the selected entry.
        m_doc->RebuildPageIndex();
        // Rebuilding from the pages must give the same titles, which shows that the command left
        // index and pages in step.
        EXPECT_EQ(IndexTitles(), expected);
        EXPECT_EQ(View()->m_nCurPage, m_doc->IndexOfPage(m_doc->m_diaryIndex.back()->m_pFirstPage));
        // The undo history is emptied.
        EXPECT_EQ(m_doc->GetCommandProcessor()->GetCount(), 0);
    }
}

// Plays a list of typed answers against the password command. A refused answer must bring one
// message and the dialog again, so each case has one message fewer than it has entries.
TEST_F(DiaryCommands, PasswordIsSetChangedAndRefusedUntilTheEntriesAgree)
{
    struct Entry {
        // In layout 0, a and b are the new password and its repeat, and c stays unused. In layout
        // 1, a is the old password, b the new one and c its repeat.
        const char16_t *a, *b, *c;
        int nAnswer;
    };
    struct Case {
        const char* name;
        const char16_t* before;      // null: no password
        std::vector<Entry> entries;  // what the user types at each showing
        // 32886 follows new passwords that differ, 32887 a wrong old one. In the longest case "x"
        // is not "old" and gives 32887, then "n1" against "n2" gives 32886, and the third answer
        // passes.
        std::vector<UINT> messages;  // the messages shown between them
        const char16_t* after;       // the password that passes afterwards (null: as before)
        int nLayout;
    };
    const Case cases[] = {
        {"set", nullptr, {{u"秘密", u"秘密", u"", IDOK}}, {}, u"秘密", 0},
        {"set, mismatch first", nullptr, {{u"a", u"b", u"", IDOK}, {u"c", u"c", u"", IDOK}}, {32886}, u"c", 0},
        {"set empty", nullptr, {{u"", u"", u"", IDOK}}, {}, u"", 0},
        {"set cancelled", nullptr, {{u"a", u"b", u"", IDOK}, {u"a", u"a", u"", IDCANCEL}}, {32886}, nullptr, 0},
        {"change", u"old", {{u"old", u"new", u"new", IDOK}}, {}, u"new", 1},
        {"change, wrong old then mismatch",
         u"old",
         {{u"x", u"new", u"new", IDOK}, {u"old", u"n1", u"n2", IDOK}, {u"old", u"n3", u"n3", IDOK}},
         {32887, 32886},
         u"n3",
         1},
        {"change cancelled", u"old", {{u"x", u"n", u"n", IDOK}, {u"old", u"n", u"n", IDCANCEL}}, {32887}, u"old", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildDiary(1, {0});
        // Every case starts with no password; those with a before value set it through the
        // document just below.
        m_doc->m_strPassword.clear();
        m_doc->m_bNoPassword = TRUE;
        if (c.before)
            ASSERT_TRUE(m_doc->SetDiaryPassword(CString(c.before)));
        // Taken after the old password is set, so a cancelled change can be checked against the
        // exact stored string.
        const CString storedBefore = m_doc->GetStoredPassword();
        // Setting the old password is preparation; clearing the flag here makes IsModified speak
        // for the command alone.
        m_doc->SetModifiedFlag(FALSE);
        AnswerBoxes(IDOK);
        std::size_t nShown = 0;
        Seam<DiaryDialogRun>::Set([&](CDialog& d) -> std::intptr_t {
            auto* pDlg = dynamic_cast<CDlgPassword*>(&d);
            // A showing beyond the listed answers is cancelled, which ends the command's repeat
            // loop instead of reading past the end of entries.
            if (!pDlg || nShown >= c.entries.size())
                return IDCANCEL;
            EXPECT_EQ(pDlg->m_nLayout, c.nLayout);
            // Shown again, the dialog holds what was typed before.
            if (nShown > 0)
                EXPECT_EQ(pDlg->m_strPassword1, CString(c.entries[nShown - 1].a));
            // The counter moves on only after the check above, which needs nShown - 1 to be the
            // previous answer.
            const Entry& e = c.entries[nShown++];
            pDlg->m_strPassword1 = CString(e.a);
            pDlg->m_strPassword2 = CString(e.b);
            pDlg->m_strPassword3 = CString(e.c);
            return e.nAnswer;
        });
        Run(kDiaryPassword);
        EXPECT_EQ(nShown, c.entries.size());
        std::vector<CString> shown;
        for (const auto& call : m_boxes->Calls())
            shown.push_back(call.text);
        std::vector<CString> expected;
        for (UINT id : c.messages) {
            CString text;
            text.LoadString(id);
            expected.push_back(text);
        }
        // Compares texts in order, so a missing, extra or swapped message fails.
        EXPECT_EQ(shown, expected);
        if (c.after) {
            EXPECT_FALSE(m_doc->m_bNoPassword);
            EXPECT_TRUE(m_doc->CheckDiaryPassword(CString(c.after)));
            // A first password always modifies the document; a change does so only if the password
            // ends up different. "old" to "new" sets the flag, while the cancelled change stays at
            // "old" and leaves it clear.
            EXPECT_EQ(bool(m_doc->IsModified()), !c.before || QString::fromUtf16(c.before) != QString::fromUtf16(c.after));
        } else {
            EXPECT_TRUE(m_doc->m_bNoPassword);
            EXPECT_FALSE(m_doc->IsModified());
        }
        if (!c.after || (c.before && QString::fromUtf16(c.before) == QString::fromUtf16(c.after)))
            EXPECT_EQ(m_doc->GetStoredPassword(), storedBefore);
    }
    // Another kind has no password command.
    Build(5, 1);
    EXPECT_FALSE(Enabled(kDiaryPassword));
}

// Sets a password through the command, saves, searches the file's bytes for the typed text, then
// opens the file in a second document to see that the password still works.
TEST_F(DiaryCommands, TheSavedDiaryHoldsNoClearPassword)
{
    BuildDiary(2, {0});
    Seam<DiaryDialogRun>::Set([](CDialog& d) -> std::intptr_t {
        auto* pDlg = dynamic_cast<CDlgPassword*>(&d);
        if (!pDlg)
            return IDCANCEL;
        // Both fields must agree, or the command would ask again.
        pDlg->m_strPassword1 = pDlg->m_strPassword2 = CString(u"Pw日記9");
        return IDOK;
    });
    Run(kDiaryPassword);
    // Without a password set, the searches below would succeed for no reason; the check for an
    // empty file guards against the same.
    ASSERT_FALSE(m_doc->m_bNoPassword);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + QStringLiteral("/diary.KVXX");
    ASSERT_TRUE(m_doc->OnSaveDocument(CString(file)));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    ASSERT_FALSE(bytes.isEmpty());
    const QString clear = QStringLiteral("Pw日記9");
    // Searches the UTF-16 form as it lies in memory: five characters, so ten bytes. The next line
    // looks for the UTF-8 form, nine bytes because the two Chinese characters take three each.
    EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char*>(clear.utf16()), clear.size() * 2)));
    EXPECT_FALSE(bytes.contains(clear.toUtf8()));

    CDtpDocument back{CDtpDocument::Scratch{}};
    ASSERT_TRUE(back.OnOpenDocument(CString(file)));
    EXPECT_TRUE(back.CheckDiaryPassword(CString(clear)));
    // One character short of the real password must be refused, so a match on the beginning is not
    // enough.
    EXPECT_FALSE(back.CheckDiaryPassword(CString(u"Pw日記")));
}

} // namespace
