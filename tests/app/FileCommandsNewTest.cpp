// File > New through the kind chooser and the template browser, File > Samples, the template
// browser's preselection, and applying a template file to the document with the follow-up
// commands of each kind.
#include "FileCommandsTestSupport.h"
#include "catalogue/CDocNewDlg.h"
#include "catalogue/CDocTypeDlg.h"
#include "document/CDrawRect.h"
#include "document/DiaryNode.h"
#include "document/CSetPageSize.h"
#include "pictures/CGifSetPageSize.h"
#include "framework/core/Seam.h"
#include "framework/profile/ProfileFile.h"
#include "framework/wnd/CCmdTarget.h"
#include "resources/FileDialogs.h"
#include "pictures/CDrawImage.h"
#include "publishing/CDlgStick.h"
#include "support/ModalAnswer.h"
#include "text/CSchedule.h"
#include "settings/CatalogueChoices.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"

#include <algorithm>

namespace {

using filetest::ClickId;
using filetest::FileCommandsTest;
using filetest::ModalScript;
using filetest::RecordingFrame;

// The visible backdrop, or null.
CDocNewDlg* VisibleBackdrop()
{
    // CWnd::FromWidget maps each top-level Qt widget to its window object, and the cast drops
    // those of another class. A hidden backdrop counts as none, so a null result means closed or
    // merely hidden.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* pDlg = dynamic_cast<CDocNewDlg*>(CWnd::FromWidget(w)); pDlg && w->isVisible())
            return pDlg;
    }
    return nullptr;
}

// Page sizes of a document, in order.
std::vector<std::pair<int, int>> PageSizes(CDtpDocument* pDoc)
{
    std::vector<std::pair<int, int>> sizes;
    // GetNext returns the page at pos and moves pos on, and it becomes null after the last page. A
    // document without pages gives an empty list.
    for (POSITION pos = pDoc->m_pages.GetHeadPosition(); pos;) {
        auto* pPage = static_cast<CDtpPage*>(pDoc->m_pages.GetNext(pos));
        sizes.emplace_back(pPage->m_nWidth, pPage->m_nHeight);
    }
    return sizes;
}

// Null when the index is past the last page. Callers use the result without a check, so a test
// should assert the page count first.
CDtpPage* PageAt(CDtpDocument* pDoc, int index)
{
    POSITION pos = pDoc->m_pages.FindIndex(index);
    return pos ? static_cast<CDtpPage*>(pDoc->m_pages.GetAt(pos)) : nullptr;
}

// The pages a blank document of the kind gets.
std::vector<std::pair<int, int>> BlankPages(int nKind)
{
    // The kind and the layout variant are globals that decide what a new document looks like. They
    // are saved here and put back below, because the tests call this helper in the middle of their
    // own checks on g_nDocType.
    const int savedKind = g_nDocType, savedVariant = g_nLayoutVariant;
    g_nDocType = nKind;
    g_nLayoutVariant = 0;
    CDtpDocument ref;
    // The document lives on the stack, so the framework must not delete it when it closes.
    ref.m_bAutoDelete = FALSE;
    // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a function
    // that returns one.
    EXPECT_TRUE(ref.OnNewDocument());
    // The sizes come from the program's own page building, not from a table, so the tests prove
    // that the command path ends in the same pages, not that a size has a certain value.
    ref.BuildInitialPages(TRUE, 1);
    g_nDocType = savedKind;
    g_nLayoutVariant = savedVariant;
    return PageSizes(&ref);
}

} // namespace

// Runs File > New once for each row in the same program, so every round also starts from the
// document the previous one left. Each round goes from the chooser to the browser and, for kind 8,
// on to the timetable dialog.
TEST_F(FileCommandsTest, NewThroughTheKindChooserAndABlankTemplate)
{
    struct Case {
        UINT button;
        int kind;
        std::vector<UINT> commands; // sent to the main window for a blank document
    };
    // Only kinds 7 and 8 expect a command. The whole list is compared at the end of the round, so
    // a command too many fails just like a missing one.
    const Case cases[] = {
        {1020, 14, {}}, {1007, 1, {}}, {1011, 5, {}}, {1013, 7, {32826}}, {1014, 8, {32875}}, {1021, 12, {}},
    };
    // The blank sticker sheet's label-sheet dialog answers Cancel without showing.
    struct SheetDialogCancels {
        // Set in the constructor and cleared in the destructor, so the hook is also removed when
        // an ASSERT leaves the test early. An empty answer takes the hook away.
        SheetDialogCancels() { velmet::test::AnswerModal<CDlgStick>([](CDlgStick&) -> INT_PTR { return IDCANCEL; }); }
        ~SheetDialogCancels() { velmet::test::AnswerModal<CDlgStick>({}); }
    } sheetDialogCancels;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The record is static and outlives a round, so without this the commands of earlier kinds
        // would be compared too.
        RecordingFrame::s_sent.clear();
        bool backdropShown = false, stayedOpen = false;
        // A value the browser would not hold: the check for an empty code below fails if the
        // browser step never ran.
        CString presetCode(u"?");
        {
            // The steps run in order, one for each modal window that opens inside OnFileNew. They
            // write to locals of the round, which the checks after this block read.
            ModalScript script;
            script
                .Then([&](QWidget* w) {
                    auto* pChooser = ModalScript::As<CDocTypeDlg>(w);
                    // An ASSERT inside a step leaves only that step, not the test.
                    ASSERT_NE(pChooser, nullptr);
                    backdropShown = VisibleBackdrop() != nullptr;
                    // OK without a kind keeps the chooser open.
                    pChooser->SendMessage(WM_COMMAND, IDOK);
                    stayedOpen = w->isVisible();
                    // The kind button alone ends the chooser, with no further OK: the next window
                    // the script meets is the browser.
                    pChooser->SendMessage(WM_COMMAND, WPARAM(c.button));
                })
                .Then([&](QWidget* w) {
                    auto* pBrowser = ModalScript::As<CDocReadyDlg1>(w);
                    ASSERT_NE(pBrowser, nullptr);
                    // The global points at the browser only while it runs. It is checked here, and
                    // again for null after the command.
                    EXPECT_EQ(g_pDocReadyDlg, pBrowser);
                    presetCode = pBrowser->m_strSubKindCode;
                    // With no own templates the Open button is off; Enter still gives a blank.
                    if (c.kind == 14) {
                        EXPECT_FALSE(pBrowser->GetDlgItem(IDOK)->IsWindowEnabled());
                        // The command is sent straight to the dialog, since a click on a disabled
                        // button would do nothing.
                        pBrowser->SendMessage(WM_COMMAND, IDOK);
                    } else {
                        velmet::test::win::clickItem(pBrowser, IDOK);
                    }
                });
            // A blank timetable starts with a timetable through its dialog.
            if (c.kind == 8)
                script.Then([&](QWidget* w) {
                    auto* pSchedule = ModalScript::As<CSchedule>(w);
                    ASSERT_NE(pSchedule, nullptr);
                    // Both fields are read before anything is entered, so these are the dialog's
                    // own starting values, and OK accepts them unchanged.
                    EXPECT_EQ(QString(pSchedule->GetDlgItemText(1120)), QStringLiteral("6"));
                    EXPECT_EQ(QString(pSchedule->GetDlgItemText(1121)), QStringLiteral("7"));
                    pSchedule->SendMessage(WM_COMMAND, IDOK);
                });
            app->OnFileNew();
            // Done tells that each step met its window, and a zero from Unexpected that no window
            // opened without a step.
            EXPECT_TRUE(script.Done());
            EXPECT_EQ(script.Unexpected(), 0);
        }
        EXPECT_TRUE(backdropShown);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(presetCode, CString());
        EXPECT_EQ(VisibleBackdrop(), nullptr);
        EXPECT_EQ(g_pDocReadyDlg, nullptr);
        CDtpDocument* pDoc = app->GetCurrentDocument();
        ASSERT_NE(pDoc, nullptr);
        // The kind is held in three places, the global, the application's start kind and the
        // document itself, and they must agree after New.
        EXPECT_EQ(g_nDocType, c.kind);
        EXPECT_EQ(app->m_nStartKind, c.kind);
        EXPECT_EQ(pDoc->m_nDocKind, c.kind);
        EXPECT_EQ(PageSizes(pDoc), BlankPages(c.kind));
        // Only kind 8 ends up modified, because its dialog has already put a timetable on the
        // blank page.
        EXPECT_EQ(pDoc->IsModified() != FALSE, c.kind == 8);
        // The next New asks nothing about the timetable.
        pDoc->SetModifiedFlag(FALSE);
        EXPECT_EQ(RecordingFrame::Commands(), c.commands);
        ASSERT_NE(app->m_pMainWnd, nullptr);
        EXPECT_TRUE(app->m_pMainWnd->IsWindowVisible());
    }
}

// The script walks from the chooser to the browser, back to the chooser after Cancel, and out
// through Exit, all within a single OnFileNew call.
TEST_F(FileCommandsTest, CancellingTheBrowserReturnsToTheChooserAndItsExitEndsTheProgram)
{
    // Both start at -1, a value that neither check accepts, so they fail if the second chooser
    // never opens.
    int variantAtSecondChooser = -1;
    int kindAtSecondChooser = -1;
    {
        ModalScript script;
        script.Then(filetest::SendCommandId(1015))
            .Then([](QWidget* w) {
                // Changed while the browser is open, so that the 0 seen at the second chooser
                // proves a reset and is not just the old value. The kind goes the other way and
                // keeps the 9 chosen first.
                g_nLayoutVariant = 3;
                velmet::test::win::clickItem(CWnd::FromWidget(w), IDCANCEL);
            })
            .Then([&](QWidget* w) {
                variantAtSecondChooser = g_nLayoutVariant;
                kindAtSecondChooser = g_nDocType;
                CWnd::FromWidget(w)->SendMessage(WM_COMMAND, CDocTypeDlg::kIdExit);
            });
        app->OnFileNew();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Unexpected(), 0);
    }
    EXPECT_EQ(variantAtSecondChooser, 0);
    EXPECT_EQ(kindAtSecondChooser, 9); // the last choice stays
    EXPECT_EQ(RecordingFrame::Count(WM_CLOSE), 1);
    EXPECT_EQ(app->m_pMainWnd, nullptr); // the main window closed
    EXPECT_EQ(VisibleBackdrop(), nullptr);
}

// The document is modified, so New has to ask before it does anything. Cancel must leave the path,
// the pages and the modified flag as they were.
TEST_F(FileCommandsTest, NewDoesNothingWhenTheSaveQuestionIsCancelled)
{
    const QString path = Path(QStringLiteral("card.KVGX"));
    CDtpDocument* pDoc = WriteAndOpen(path, 2, 3);
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag(TRUE);
    AfxMessageBoxHook cancel(IDCANCEL);
    // A script without steps: any modal window would count as unexpected, so the zero below shows
    // that the chooser never opened.
    ModalScript script;
    app->OnFileNew();
    EXPECT_EQ(cancel.Calls().size(), 1u);
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_EQ(app->GetCurrentDocument(), pDoc);
    EXPECT_EQ(pDoc->GetPathName(), path);
    EXPECT_EQ(pDoc->GetPageCount(), 3);
    EXPECT_TRUE(pDoc->IsModified());
    // Cleared so that closing the document later has no reason to ask about saving.
    pDoc->SetModifiedFlag(FALSE);
}

TEST_F(FileCommandsTest, TheFileCommandsReachTheirHandlers)
{
    struct Case {
        UINT command;
        const char* first; // the first modal window
    };
    // Three commands lead to the kind chooser, two to the template browser and one to the file
    // dialog. Several identifiers share a destination, so each is sent on its own.
    const Case cases[] = {{57600, "chooser"}, {1267, "chooser"}, {32805, "chooser"},
                          {32790, "browser"}, {1016, "browser"}, {57601, "file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A round can end without a main window, as leaving through the chooser's Exit does in the
        // test above. A new document with its view brings one back for the next command.
        if (!app->m_pMainWnd)
            NewDocWithView();
        // A kind other than 0, so the 0 expected at the chooser shows that the command reset it: 5
        // before, 0 when the chooser is up.
        g_nDocType = 5;
        std::string seen;
        int kindSeen = -1;
        {
            ModalScript script;
            script.Then([&](QWidget* w) {
                // Read while the window is open, because the value after the command could already
                // be a different one.
                kindSeen = g_nDocType;
                if (ModalScript::As<CDocTypeDlg>(w))
                    seen = "chooser";
                else if (ModalScript::As<CDocReadyDlg1>(w))
                    seen = "browser";
                else if (qobject_cast<QFileDialog*>(w))
                    seen = "file";
                filetest::RejectDialog()(w);
            });
            // Sent through command routing and not by calling the handler, so the message map
            // entry is tested as well. TRUE means that a handler was found.
            EXPECT_TRUE(app->OnCmdMsg(c.command, CN_COMMAND, nullptr, nullptr));
            EXPECT_TRUE(script.Done());
        }
        EXPECT_EQ(seen, c.first);
        if (seen == "chooser") {
            EXPECT_EQ(kindSeen, 0);
        }
    }
}

TEST_F(FileCommandsTest, SamplesRunsTheBrowserForTheStartKindAndMakesANewDocument)
{
    const QString path = Path(QStringLiteral("calendar.KVCX"));
    WriteDoc(path, 5, 2);
    // Cancel comes first and OK second, and each round opens the file afresh, so both begin with
    // the same document of kind 5.
    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        CDtpDocument* pDoc = dynamic_cast<CDtpDocument*>(app->OpenDocumentFile(CString(path)));
        ASSERT_NE(pDoc, nullptr);
        // Differs from the document's kind on purpose. The global must go from 5 to 6 while the
        // browser runs and back to 5 afterwards, and equal kinds would hide a missing switch.
        app->m_nStartKind = 6;
        // Also serves as a marker: it is still set after Cancel, which keeps the document, and
        // gone after OK, which makes a new one.
        pDoc->m_bWebPrint = TRUE;
        pDoc->m_strSubKindCode = CString(u"RDMC_002");
        pDoc->m_strTemplateFile = CString(u"C1.KVCX");
        pDoc->m_strListCode = CString(u"L9");
        CString code, file, list;
        int kindDuring = -1;
        bool registered = false, plainBackdrop = false;
        {
            ModalScript script;
            script.Then([&](QWidget* w) {
                auto* pBrowser = ModalScript::As<CDocReadyDlg1>(w);
                ASSERT_NE(pBrowser, nullptr);
                code = pBrowser->m_strSubKindCode;
                file = pBrowser->m_strTemplateFile;
                list = pBrowser->m_strListCode;
                kindDuring = g_nDocType;
                // The registration and the backdrop exist only while the browser runs, so they are
                // noted here and checked once it has closed.
                registered = g_pDocReadyDlg == pBrowser;
                CDocNewDlg* pBackdrop = VisibleBackdrop();
                plainBackdrop = pBackdrop && pBackdrop->m_bPlain;
                velmet::test::win::clickItem(pBrowser, answer);
            });
            app->OnFileSamples();
            EXPECT_TRUE(script.Done());
        }
        EXPECT_EQ(code, CString(u"RDMC_002"));
        EXPECT_EQ(file, CString(u"C1.KVCX"));
        // Kind 6 has no sub-kinds in this catalogue: the browser keeps the presets it was given.
        EXPECT_EQ(list, CString(u"L9"));
        EXPECT_EQ(kindDuring, 6);
        EXPECT_TRUE(registered);
        EXPECT_TRUE(plainBackdrop);
        EXPECT_EQ(g_nDocType, 5);
        EXPECT_EQ(g_pDocReadyDlg, nullptr);
        EXPECT_EQ(VisibleBackdrop(), nullptr);
        CDtpDocument* pAfter = app->GetCurrentDocument();
        ASSERT_NE(pAfter, nullptr);
        if (answer == IDCANCEL) {
            EXPECT_EQ(pAfter->GetPathName(), path);
            EXPECT_TRUE(pAfter->m_bWebPrint);
        } else {
            // A blank document of the restored kind.
            EXPECT_EQ(pAfter->GetPathName(), CString());
            // The new document takes the restored kind 5, not the 6 the browser was run for.
            EXPECT_EQ(pAfter->m_nDocKind, 5);
            EXPECT_EQ(PageSizes(pAfter), BlankPages(5));
            EXPECT_FALSE(pAfter->m_bWebPrint);
            EXPECT_FALSE(pAfter->IsModified());
        }
    }
}

TEST_F(FileCommandsTest, TheBrowserTakesThePreselectedCodeOnce)
{
    CDtpDocument* pDoc = NewDocWithView();
    ASSERT_NE(pDoc, nullptr);
    // Cancel must come first. The document is shared by both rounds, and its page count is
    // expected to be 0 after Cancel, which would fail if OK had already built pages.
    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        g_nDocType = 6;
        // Given in lower case and expected as RDMB_004 in the browser. It is set again in each
        // round because the browser empties it before its first window step, so a later run does
        // not pick it up.
        g_strPreselectTemplate = CString(u"rdmb_004");
        CString code;
        bool emptied = false;
        ModalScript script;
        script.Then([&](QWidget* w) {
            auto* pBrowser = ModalScript::As<CDocReadyDlg1>(w);
            ASSERT_NE(pBrowser, nullptr);
            code = pBrowser->m_strSubKindCode;
            emptied = g_strPreselectTemplate.isEmpty();
            velmet::test::win::clickItem(pBrowser, answer);
        });
        // The return value is TRUE only for OK, and the blank pages of kind 6 are built only then.
        EXPECT_EQ(app->RunTemplateBrowser(pDoc) != FALSE, answer == IDOK);
        EXPECT_EQ(code, CString(u"RDMB_004"));
        EXPECT_TRUE(emptied);
        EXPECT_EQ(g_pDocReadyDlg, nullptr);
        EXPECT_EQ(pDoc->GetPageCount(), answer == IDOK ? int(BlankPages(6).size()) : 0);
    }
}

// ---- applying a template file --------------------------------------------------------------------

TEST_F(FileCommandsTest, ATemplateGivesItsPagesObjectsAndCodes)
{
    // Found in any letter case; the add-in folder is the second place.
    WriteDoc(Path(QStringLiteral("ready/Poster1.kvsx")), 1, 2, 0, 0, nullptr, [](CDtpDocument& doc) {
        // The file has two pages, so the head is page 0 and the tail page 1. They get two objects
        // and one, which the table below expects as {2, 1}.
        CDtpPage* p0 = static_cast<CDtpPage*>(doc.m_pages.GetHead());
        CDtpPage* p1 = static_cast<CDtpPage*>(doc.m_pages.GetTail());
        p0->AddObject(new CDrawRect(CRect(100, 100, 300, 300)));
        p0->AddObject(new CDrawRect(CRect(10, 10, 50, 50)));
        p1->AddObject(new CDrawRect(CRect(0, 0, 20, 20)));
    });
    WriteDoc(Path(QStringLiteral("addin/Extra.KVLX")), 3, 1);
    struct Case {
        const char16_t* file;
        int kind;
        std::vector<int> objects;
    };
    // The object list also gives the expected page count: {2, 1} means two pages, {0} one page
    // with nothing on it. The names differ in letter case from the files written above.
    const Case cases[] = {{u"POSTER1.KVSX", 1, {2, 1}}, {u"extra.kvlx", 3, {0}}};
    CDtpDocument* pDoc = NewDocWithView();
    ASSERT_NE(pDoc, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.file).toStdString());
        // An empty path starts a new document in the same document object, so pDoc stays valid and
        // the pages of the previous row are gone.
        pTemplate->OpenDocumentFile(CString());
        // The browser is never shown. It only carries the three strings that ApplyTemplate reads
        // from it.
        CDocReadyDlg1 browser;
        browser.m_strTemplateFile = CString(c.file);
        browser.m_strSubKindCode = CString(u"RDMS_003");
        browser.m_strListCode = CString(u"LIST7");
        // Both values are set to what must not remain: the flag has to be cleared, and the kind
        // has to come from the template file.
        pDoc->m_bCarryPictures = TRUE;
        g_nDocType = 0;
        app->ApplyTemplate(pDoc, &browser);
        EXPECT_EQ(g_nDocType, c.kind);
        EXPECT_EQ(pDoc->m_nDocKind, c.kind);
        ASSERT_EQ(pDoc->GetPageCount(), int(c.objects.size()));
        for (int i = 0; i < int(c.objects.size()); ++i)
            EXPECT_EQ(PageAt(pDoc, i)->m_objects.GetCount(), c.objects[std::size_t(i)]) << i;
        // The name is kept as the browser spelled it, not as it is spelled on disk.
        EXPECT_EQ(pDoc->m_strTemplateFile, CString(c.file));
        EXPECT_EQ(pDoc->m_strSubKindCode, CString(u"RDMS_003"));
        EXPECT_EQ(pDoc->m_strListCode, CString(u"LIST7"));
        EXPECT_FALSE(pDoc->m_bCarryPictures);
        EXPECT_FALSE(pDoc->IsModified());
        EXPECT_TRUE(PageAt(pDoc, 0)->IsDiaryEntryStart());
    }
}

TEST_F(FileCommandsTest, ATemplateGivesItsPagesTheirOwnFields)
{
    // Each kind stores its own page and document fields: frame delays in a GIF banner, cover
    // marks in a comic book, the kind option in a calendar.
    WriteDoc(Path(QStringLiteral("ready/GIF1.KVKX")), 26, 2, 0, 0, nullptr, [](CDtpDocument& doc) {
        auto* p1 = static_cast<CDtpPage*>(doc.m_pages.GetTail());
        // Set on the second page only, so the check on page 1 shows that the fields are read for
        // each page.
        p1->m_fFrameDelay = 0.5f;
        p1->m_wAttribute = 7;
    });
    WriteDoc(Path(QStringLiteral("ready/COMIC1.KVKX")), 17, 3, 0, 0, nullptr, [](CDtpDocument& doc) {
        static_cast<CDtpPage*>(doc.m_pages.GetTail())->m_nCover = 1;
        doc.m_nCoverPages = 1;
    });
    WriteDoc(Path(QStringLiteral("ready/CAL1.KVCX")), 5, 1, 0, 4);
    CDtpDocument* pDoc = NewDocWithView();
    ASSERT_NE(pDoc, nullptr);
    // Each template is applied to a fresh document, so a field cannot pass a check by being left
    // over from the previous template.
    auto apply = [&](const char16_t* file) {
        pTemplate->OpenDocumentFile(CString());
        CDocReadyDlg1 browser;
        browser.m_strTemplateFile = CString(file);
        browser.m_strSubKindCode = CString(u"RDMZ_001");
        app->ApplyTemplate(pDoc, &browser);
    };
    apply(u"GIF1.KVKX");
    ASSERT_EQ(pDoc->GetPageCount(), 2);
    EXPECT_FLOAT_EQ(PageAt(pDoc, 1)->m_fFrameDelay, 0.5f);
    EXPECT_EQ(PageAt(pDoc, 1)->m_wAttribute, 7);
    apply(u"COMIC1.KVKX");
    ASSERT_EQ(pDoc->GetPageCount(), 3);
    EXPECT_EQ(PageAt(pDoc, 2)->m_nCover, 1);
    // The mark was written on the third page alone, so the first must still have 0.
    EXPECT_EQ(PageAt(pDoc, 0)->m_nCover, 0);
    apply(u"CAL1.KVCX");
    EXPECT_EQ(pDoc->m_nKindOption, 4);
    EXPECT_EQ(g_nDocType, 5);
}

TEST_F(FileCommandsTest, AMissingOrOutsideTemplateLeavesTheDocumentUnread)
{
    WriteDoc(Path(QStringLiteral("outside.KVSX")), 1, 2);
    CDtpDocument* pDoc = NewDocWithView();
    ASSERT_NE(pDoc, nullptr);
    // One name that does not exist, one that climbs out of the template folder to a file that does
    // exist, and one absolute path. All three must end alike, with nothing read and no message.
    for (const char16_t* file : {u"NOFILE.KVSX", u"../outside.KVSX", u"/etc/passwd"}) {
        SCOPED_TRACE(QString::fromUtf16(file).toStdString());
        RecordingFrame::s_sent.clear();
        g_nDocType = 4;
        CDocReadyDlg1 browser;
        browser.m_strTemplateFile = CString(file);
        // Set so that the check below proves ApplyTemplate clears the flag even when it reads no
        // file.
        pDoc->SetModifiedFlag(TRUE);
        app->ApplyTemplate(pDoc, &browser);
        EXPECT_EQ(g_nDocType, 4);
        EXPECT_EQ(pDoc->GetPageCount(), 0);
        EXPECT_FALSE(pDoc->IsModified());
        EXPECT_TRUE(RecordingFrame::Commands().empty());
        EXPECT_TRUE(Boxes().empty());
    }
}

TEST_F(FileCommandsTest, EachKindGetsItsFollowUpAfterATemplate)
{
    struct Case {
        int kind;
        const char16_t* subKind;
        int option;
        std::vector<UINT> commands;
    };
    // Rows of one kind differ in what decides the command. Kind 7 sends 32776 with option 1 and
    // nothing with option 0. Kind 5 sends nothing for RDMZ_001 in either letter case, while kind
    // 13 sends 32929 for that code too.
    const Case cases[] = {
        {5, u"RDMC_001", 0, {32951}},
        {5, u"RDMZ_001", 0, {}},
        {5, u"rdmz_001", 0, {}},
        {7, u"RDMK_001", 1, {32776}},
        {7, u"RDMK_001", 0, {}},
        {15, u"RDMN_001", 0, {33261}},
        {16, u"RDMQ_001", 1, {32776}},
        {29, u"RDMW_001", 1, {32776}},
        {29, u"RDMW_001", 0, {}},
        {19, u"RDMH_001", 0, {33264}},
        {21, u"RDMB_009", 0, {33936}},
        {26, u"RDMI_001", 0, {33261}},
        {13, u"RDMX_001", 0, {32929}},
        {13, u"RDMZ_001", 0, {32929}},
        {2, u"RDMG_001", 0, {}},
        {1, u"RDMS_001", 0, {}},
    };
    // (Pages holding a picture are left out: picture objects are not stored in files yet.)
    // The banner's size dialog that the follow-up opens is cancelled at once.
    int sizeDialogs = 0, gifSizeDialogs = 0;
    // The comma expression counts the call and then yields IDCANCEL, so the dialog never shows and
    // its size is not applied.
    velmet::test::AnswerModal<CSetPageSize>([&](CSetPageSize&) -> INT_PTR { return ++sizeDialogs, IDCANCEL; });
    velmet::test::AnswerModal<CGifSetPageSize>([&](CGifSetPageSize&) -> INT_PTR { return ++gifSizeDialogs, IDCANCEL; });
    // The picture-file and photo dialogs the follow-ups open are cancelled at once.
    int pictureDialogs = 0;
    Seam<CDtpView::PictureFileChooser>::Set([&](UINT, BOOL, std::vector<CString>&) -> std::intptr_t {
        return ++pictureDialogs, IDCANCEL;
    });
    // The destructor clears all three hooks, also when an ASSERT ends the test early. Their
    // lambdas refer to counters in this function and must not outlive it.
    struct ResetRun {
        ~ResetRun()
        {
            velmet::test::AnswerModal<CSetPageSize>({});
            velmet::test::AnswerModal<CGifSetPageSize>({});
            Seam<CDtpView::PictureFileChooser>::Set({});
        }
    } resetRun;
    CDtpDocument* pDoc = NewDocWithView();
    ASSERT_NE(pDoc, nullptr);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << QString::fromUtf16(c.subKind).toStdString() << " "
                                          << c.option);
        // A name of its own for each row, T0.KVSX, T1.KVSX and so on. The extension is the same
        // for all kinds, so the kind has to come from the file's contents.
        const QString name = QStringLiteral("T%1.KVSX").arg(n++);
        WriteDoc(Path(QStringLiteral("ready/") + name), c.kind, 2, 0, c.option);
        pTemplate->OpenDocumentFile(CString());
        // Cleared after the new document is made, so that only messages sent by ApplyTemplate are
        // counted.
        RecordingFrame::s_sent.clear();
        CDocReadyDlg1 browser;
        browser.m_strTemplateFile = CString(name);
        browser.m_strSubKindCode = CString(c.subKind);
        app->ApplyTemplate(pDoc, &browser);
        EXPECT_EQ(RecordingFrame::Commands(), c.commands);
        // The page tabs are rebuilt for every template; the banner frames for a GIF banner
        // (twice when the follow-up ran).
        EXPECT_GE(RecordingFrame::Count(WM_PAGETABS_REBUILD), 1);
        // Compared without regard to case, like the code itself. The row for kind 26 uses
        // RDMI_001, so this is true and two rebuilds are expected, and every other kind expects 0.
        const bool followUp = QString::fromUtf16(c.subKind).compare(QStringLiteral("RDMZ_001"), Qt::CaseInsensitive) != 0;
        EXPECT_EQ(RecordingFrame::Count(WM_GIFFRAMES_REBUILD), c.kind == 26 ? (followUp ? 2 : 1) : 0);
        // A calendar's template flag lasts only while the refresh command (32951) runs.
        EXPECT_FALSE(pDoc->m_bCalendarTemplateApplied);
        // The two pages form a single diary entry: page 0 starts it, and the index holds one item
        // with a page count of 2.
        if (c.kind == 13) {
            EXPECT_TRUE(PageAt(pDoc, 0)->IsDiaryEntryStart());
            EXPECT_TRUE(PageAt(pDoc, 0)->m_bDiaryPage);
            ASSERT_EQ(pDoc->m_diaryIndex.size(), 1u);
            EXPECT_EQ(pDoc->m_diaryIndex[0]->m_nPageCount, 2);
        }
        if (c.kind == 2) {
            EXPECT_EQ(pDoc->m_nMarginX, 0);
            EXPECT_EQ(pDoc->m_nMarginY, 0);
        }
        EXPECT_FALSE(pDoc->IsModified());
        // The check above does not stop the test when it fails, so the flag is cleared by hand to
        // keep one failing row from affecting the next.
        pDoc->m_bCalendarTemplateApplied = FALSE;
    }
    // Once for the banner, once (in pixels) for the GIF banner.
    EXPECT_EQ(sizeDialogs, 1);
    // Kinds 15 and 26 send the same command, 33261, but each opens its own size dialog, hence two
    // counters.
    EXPECT_EQ(gifSizeDialogs, 1);
    // The three picture-file follow-ups and the photo book's.
    EXPECT_EQ(pictureDialogs, 4);
}

TEST_F(FileCommandsTest, ABusinessCardTemplateTakesItsCellSize)
{
    // A 90 by 54 millimetre cell: pages of 354 by 213 hundredths of an inch, objects rescaled.
    WriteDoc(Path(QStringLiteral("ready/CARD.KVBX")), 6, 2, 0, 0, nullptr, [](CDtpDocument& doc) {
        // Millimetres become hundredths of an inch, rounded to the nearest: 90 / 25.4 * 100 =
        // 354.3 gives 354, and 54 / 25.4 * 100 = 212.6 gives 213.
        doc.m_paperStyle.m_fCellWidth = 90.0f;
        doc.m_paperStyle.m_fCellHeight = 54.0f;
        // The rectangle is 827 by 1169, A4 in hundredths of an inch. Filling the old page, it must
        // fill the new one: the width shrinks to 354 and the height to 213, so each axis has its
        // own factor.
        static_cast<CDtpPage*>(doc.m_pages.GetHead())->AddObject(new CDrawRect(CRect(0, 0, 827, 1169)));
    });
    CDtpDocument* pDoc = NewDocWithView();
    ASSERT_NE(pDoc, nullptr);
    CDocReadyDlg1 browser;
    browser.m_strTemplateFile = CString(u"card.kvbx");
    browser.m_strSubKindCode = CString(u"RDMB_001");
    app->ApplyTemplate(pDoc, &browser);
    EXPECT_EQ(pDoc->m_nPageWidth, 354);
    EXPECT_EQ(pDoc->m_nPageHeight, 213);
    EXPECT_TRUE(pDoc->m_bPaperStyleInUse);
    EXPECT_EQ(pDoc->m_nMarginX, 0);
    EXPECT_EQ(PageSizes(pDoc), (std::vector<std::pair<int, int>>{{354, 213}, {354, 213}}));
    auto* pRect = dynamic_cast<CDtpObj*>(PageAt(pDoc, 0)->m_objects.GetHead());
    ASSERT_NE(pRect, nullptr);
    EXPECT_EQ(pRect->m_position.Width(), 354);
    EXPECT_EQ(pRect->m_position.Height(), 213);
}

TEST_F(FileCommandsTest, ABannerTemplatesSizeDialogStartsFromTheTemplatesOwnSize)
{
    // A banner of 900 by 300 millimetres with margins: the new document's pages are first built
    // on the printable size (the page less its margins), then take the template's size.
    WriteDoc(Path(QStringLiteral("ready/BANNER.KVNX")), CDtpDocument::kindBanner, 1, 0, 0, nullptr,
             [](CDtpDocument& doc) {
                 // 900 mm / 25.4 * 100 = 3543.3 and 300 mm / 25.4 * 100 = 1181.1, stored as 3543
                 // and 1181. The page below gets the same size as the document.
                 doc.m_nPageWidth = 3543;
                 doc.m_nPageHeight = 1181;
                 doc.m_nMarginX = 25;
                 doc.m_nMarginY = 50;
                 auto* pPage = static_cast<CDtpPage*>(doc.m_pages.GetHead());
                 pPage->m_nWidth = 3543;
                 pPage->m_nHeight = 1181;
                 pPage->UpdateCenter();
                 // Inset by 100 on all four sides (3543 - 100 = 3443, 1181 - 100 = 1081), so a
                 // shift or a rescale of the page's contents changes the rectangle.
                 pPage->AddObject(new CDrawRect(CRect(100, 100, 3443, 1081)));
             });
    UINT offeredWidth = 0, offeredHeight = 0;
    velmet::test::AnswerModal<CSetPageSize>([&](CSetPageSize& dlg) -> INT_PTR {
        // The dialog works in millimetres. 3543 converts back to 899.9 and 1181 to 299.97, so the
        // expected 900 and 300 also need rounding rather than cutting off.
        offeredWidth = dlg.m_nWidth;
        offeredHeight = dlg.m_nHeight;
        return IDOK;
    });
    struct ResetRun {
        ~ResetRun() { velmet::test::AnswerModal<CSetPageSize>({}); }
    } resetRun;
    CDtpDocument* pDoc = NewDocWithView();
    ASSERT_NE(pDoc, nullptr);
    g_nDocType = CDtpDocument::kindBanner;
    CDocReadyDlg1 browser;
    browser.m_strTemplateFile = CString(u"banner.kvnx");
    browser.m_strSubKindCode = CString(u"RDMN_001");
    app->ApplyTemplate(pDoc, &browser);
    EXPECT_EQ(offeredWidth, 900u);
    EXPECT_EQ(offeredHeight, 300u);
    // OK as offered keeps the template's page and what lies on it.
    EXPECT_EQ(PageSizes(pDoc), (std::vector<std::pair<int, int>>{{3543, 1181}}));
    auto* pRect = dynamic_cast<CDtpObj*>(PageAt(pDoc, 0)->m_objects.GetHead());
    ASSERT_NE(pRect, nullptr);
    EXPECT_EQ(pRect->m_position, CRect(100, 100, 3443, 1081));
}

// ---- the start screen's ring of kinds ----

namespace {

// What the browser hook finds each time it is called. The kind starts at -1, which no button
// stands for.
struct SeenInBrowser {
    int kind = -1;
    QString code;
    bool backdrop = false;
};

} // namespace

// Every kind button of the ring opens the template browser with its kind and sub-kind;
// cancelling the browser brings the chooser back with the chosen code in front, and its Exit
// ends the program. The chooser and the browser run through their run hooks.
TEST_F(FileCommandsTest, EachKindButtonOfTheRingOpensTheBrowserForItsSubKind)
{
    // The program folder's button pictures, so the buttons have faces to click on.
    const CString savedProg = g_strProgDir;
    g_strProgDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/"));
    std::vector<QString> clicked; // the code on the button each chooser run used
    std::vector<SeenInBrowser> seen;
    int runs = 0;
    // The hook stands in for the whole modal run: it creates the dialog, clicks one button, reads
    // the result and destroys the window. The chooser and browser hooks alternate until the
    // chooser returns Exit.
    velmet::test::AnswerModal<CDocTypeDlg>([&](CDocTypeDlg& dlg) -> INT_PTR {
        const int n = runs++;
        EXPECT_TRUE(dlg.Create(IDD_DOC_TYPE, nullptr));
        dlg.ShowWindow(SW_SHOW);
        if (n < CDocTypeDlg::kKindButtons) {
            // seen.back() is read only from the second run on, when the browser hook has already
            // added an entry.
            EXPECT_EQ(g_nDocType, n == 0 ? 0 : seen.back().kind) << "the last choice stays";
            // Read before the click, which moves the chosen code to the front. Clicking position n
            // in run n still reaches each code once: from A B C, position 0 keeps A B C, position
            // 1 gives B A C, and position 2 is still C.
            clicked.push_back(dlg.GetCodes().at(n));
            velmet::test::win::clickItem(&dlg, int(CDocTypeDlg::kFirstKindId) + n);
        } else {
            // The extra run after the last kind button. Without it, each cancelled browser would
            // bring the chooser back again.
            velmet::test::win::clickItem(&dlg, int(CDocTypeDlg::kIdExit));
        }
        // The result must be read before the window is destroyed on the next line.
        const int result = dlg.GetEndResult();
        dlg.DestroyWindow();
        return result;
    });
    velmet::test::AnswerModal<CDocReadyDlg1>([&](CDocReadyDlg1& browser) -> std::intptr_t {
        SeenInBrowser s;
        s.kind = g_nDocType;
        s.code = browser.m_strSubKindCode;
        s.backdrop = VisibleBackdrop() != nullptr;
        seen.push_back(s);
        return IDCANCEL;
    });
    app->OnFileNew();
    // The hooks and the program folder are put back before the first ASSERT below, so a failure
    // there cannot carry them into other tests.
    velmet::test::AnswerModal<CDocTypeDlg>({});
    velmet::test::AnswerModal<CDocReadyDlg1>({});
    g_strProgDir = savedProg;

    // One run for each kind button and one for Exit. These two checks stop the test before the
    // loop uses the same index in both lists.
    ASSERT_EQ(runs, CDocTypeDlg::kKindButtons + 1);
    ASSERT_EQ(seen.size(), size_t(CDocTypeDlg::kKindButtons));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(clicked[i].toStdString());
        EXPECT_EQ(seen[i].code, clicked[i].toUpper());
        EXPECT_EQ(seen[i].kind, CDocTypeDlg::CodeLetterKind(clicked[i]));
        EXPECT_NE(seen[i].kind, 0);
        EXPECT_TRUE(seen[i].backdrop);
    }
    // Eleven kinds, each the one of its button.
    const std::vector<int> kinds = {1, 2, 5, 6, 7, 3, 4, 8, 12, 10, 13};
    std::vector<int> got;
    for (const SeenInBrowser& s : seen)
        got.push_back(s.kind);
    // The order of the buttons comes from a stored list, so both sides are sorted. A kind that is
    // missing or appears twice still makes the lists differ.
    std::sort(got.begin(), got.end());
    std::vector<int> want = kinds;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    // Each choice went to the front: the last one chosen leads the list.
    const QString ini = CDocTypeDlg::SkinIniPath();
    // Key 0 holds the head of the stored list. The default is an empty string, so a missing entry
    // fails the comparison.
    EXPECT_EQ(GetPrivateProfileStringW(QStringLiteral("button"), QStringLiteral("0"), QString(), ini, 255),
              clicked.back());
    // Exit ends the program.
    EXPECT_EQ(RecordingFrame::Count(WM_CLOSE), 1);
    EXPECT_EQ(VisibleBackdrop(), nullptr);
}
