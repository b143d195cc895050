// The insert commands of the editing view: the default size and place of a new object per
// document kind, the shapes and the four-point star's handle, a table over two thirds of the
// page, cancelled editors taking the new object out again (nothing left to redo), titles, month
// and planner grids through the year-and-month dialog, the OLE command that this platform does
// not offer, and the QR business cards, offered in business cards only.
#include "ViewTestSupport.h"

#include "adapters/qr/QrMaker.h"
#include "settings/UndoLabels.h"
#include "document/CDrawRect.h"
#include "framework/core/Seam.h"
#include "framework/archive/CArchive.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dialog/CDialog.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/file/CMemFile.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuConst.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CCreateQRCode.h"
#include "pictures/CDrawImage.h"
#include "resources/MainMenu.h"
#include "resources/ObjectMenu.h"
#include "support/ModalAnswer.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "text/CDrawTable.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "text/CDtpCalendarDlg.h"
// The calendar properties and planner dialogs that follow a month grid's insertion.
#include "text/CCalendarStyleDlg.h"
#include "text/CMonthStyle.h"
#include "document/CCommandProcessor.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

constexpr UINT kRectangle = 32850, kFourPointStar = 32933, kText = 32771, kTitle = 32773, kTable = 32825,
               kTimetable = 32875, kMonthGrid = 32819, kPlannerGrid = 32820, kOle = 57856, kMeCard = 33278,
               kVCard = 33279;

// Ends every modal dialog that shows while it exists with nResult, after inspect (when given)
// has seen it; counts them.
class ModalAnswer {
public:
    // The timer ticks inside the modal loop of the dialog itself, which is why the object must be
    // made before the call that opens the dialog and must live until that call returns. Without it
    // DoModal() would wait for a user for ever. Destroying the object stops the timer, so later
    // dialogs are left alone.
    explicit ModalAnswer(int nResult, std::function<void(CDialog*)> inspect = {})
        : m_nResult(nResult), m_inspect(std::move(inspect))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* pDlg = dynamic_cast<CDialog*>(CWnd::FromWidget(QApplication::activeModalWidget()));
            // A dialog that was already answered can still be the active one at the next tick;
            // comparing with m_pLast keeps it from being counted and ended twice.
            if (!pDlg || !pDlg->IsWindowVisible() || pDlg == m_pLast)
                return;
            // Noted before inspect runs, since inspect may process events and let the timer tick
            // again for the same dialog.
            m_pLast = pDlg;
            ++m_nShown;
            if (m_inspect)
                m_inspect(pDlg);
            pDlg->EndDialog(m_nResult);
        });
        m_timer.start();
    }
    int Shown() const { return m_nShown; }

private:
    int m_nResult;
    std::function<void(CDialog*)> m_inspect;
    QTimer m_timer;
    // Only compared, never followed, so it may outlive the dialog it points to.
    CDialog* m_pLast = nullptr;
    int m_nShown = 0;
};

// Gives each test a blank 827 x 1169 page in a shown frame. Tests act through Command() as a menu
// would, then look at the newest object with Top(), at the history with Records() and
// LastRecordName(), and at the page as a whole with Bytes().
class InsertCommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InstallStrings();
        // The record names that LastRecordName() is compared with come from these labels.
        LoadUndoNames();
    }
    void SetUp() override
    {
        // The fixture owns the document, so closing the frame must not delete it.
        doc.m_bAutoDelete = FALSE;
        page = AddBlankPage(doc, 827, 1169);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
        win::settle();
    }
    void TearDown() override
    {
        // The replacement is shared by the whole process and usually holds references to locals of
        // the test that set it, so it has to go before another test can open a dialog.
        Seam<CDtpView::DialogRun>::Set(nullptr);
        if (pFrame)
            pFrame->DestroyWindow();
    }
    // Takes the normal command route, where a disabled command is stopped before its handler.
    void Command(UINT nId) { view->SendMessage(WM_COMMAND, nId); }
    bool Enabled(UINT nId)
    {
        CTestCmdUI ui;
        ui.m_nID = nId;
        // FALSE means, as in MFC, that a command is not greyed merely for lack of a handler; the
        // answer then comes from the view's update handlers.
        ui.DoUpdate(view, FALSE);
        return ui.m_bEnabled;
    }
    int Records() { return doc.GetCommandProcessor()->GetCount(); }
    CString LastRecordName()
    {
        CCommand* p = doc.GetCommandProcessor()->GetCurrent();
        // An empty history has no current record and gives an empty name.
        return p ? p->GetName() : CString();
    }
    // The page as it would be stored. Comparing two of these shows any change in the saved
    // content, which a count of objects would miss.
    QByteArray Bytes()
    {
        QByteArray bytes;
        CMemFile file(&bytes);
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &doc;
        page->Serialize(ar);
        // Closing the archive writes out what it still buffers; without this the bytes could be
        // incomplete.
        ar.Close();
        return bytes;
    }
    // New objects are added at the tail of the list, so this is the one inserted last, or null on
    // an empty page.
    CDtpObj* Top() { return page->m_objects.IsEmpty() ? nullptr : static_cast<CDtpObj*>(page->m_objects.GetTail()); }
    // The middle of the visible client area, in page units.
    CPoint VisibleCentre()
    {
        CRect client;
        view->GetClientRect(&client);
        CPoint c = client.CenterPoint();
        view->ClientToDoc(c);
        return c;
    }

    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

} // namespace

// The poster gets the plain 150 x 150. The CD label and the wide bookmark are filled from edge to
// edge, while the narrow bookmark is filled in height but only 90 of its 120 units in width.
TEST_F(InsertCommandsTest, NewRectangleTakesTheKindsDefaultSizeCentredInTheWindow)
{
    struct Case {
        const char* name;
        int nKind;
        CSize page;
        CSize expected;
    };
    const Case cases[] = {
        {"A4 poster", 3, {827, 1169}, {150, 150}},
        {"CD label", 10, {460, 460}, {460, 460}},
        {"bookmark", 12, {591, 197}, {591, 197}},
        {"narrow bookmark", 12, {120, 600}, {90, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same page is given a new kind and size for each case and keeps the earlier
        // rectangles, so objects and records are compared with the counts taken just before the
        // command.
        doc.m_nDocKind = c.nKind;
        page->m_nWidth = c.page.cx;
        page->m_nHeight = c.page.cy;
        const int nObjects = int(page->m_objects.GetCount());
        const int nRecords = Records();
        Command(kRectangle);
        ASSERT_EQ(int(page->m_objects.GetCount()), nObjects + 1);
        auto* pRect = dynamic_cast<CDrawRect*>(Top());
        ASSERT_NE(pRect, nullptr);
        EXPECT_EQ(pRect->m_nShape, UINT(SHAPE_RECTANGLE));
        EXPECT_EQ(pRect->m_position.Size(), c.expected);
        EXPECT_EQ(pRect->m_position.CenterPoint().x, VisibleCentre().x);
        EXPECT_LE(std::abs(pRect->m_position.CenterPoint().y - VisibleCentre().y), 1);
        // The tracking rectangle has to agree with the position from the start.
        EXPECT_EQ(pRect->m_rectTracking, pRect->m_position);
        EXPECT_TRUE(view->IsSelected(pRect));
        EXPECT_EQ(view->m_selection.GetCount(), 1);
        // Inserting and selecting together make one record, so a single undo step covers the
        // command.
        EXPECT_EQ(Records(), nRecords + 1);
        // The label means "add object".
        EXPECT_EQ(QString(LastRecordName()), QStringLiteral("加入物件"));
    }
}

TEST_F(InsertCommandsTest, ShapeCommandsMakeTheirKindAndOnlyTheStarMovesItsHandle)
{
    // Taken from a fresh rectangle, so the test follows the class's default instead of repeating
    // its number.
    const float fDefault = CDrawRect().m_fHandleParam;
    const struct {
        UINT nId;
        // Ids and shape numbers do not run in parallel: 32925 is shape 12 and 32924 is shape 14,
        // so a shape cannot be worked out from its id by subtraction.
        UINT nShape;
    } shapes[] = {{32850, 0},  {32851, 1},  {32852, 2},  {32860, 3},  {32916, 4},  {32917, 5},
                  {32918, 6},  {32919, 7},  {32920, 8},  {32921, 9},  {32922, 10}, {32923, 11},
                  {32925, 12}, {32948, 13}, {32924, 14}, {32936, 15}, {32932, 16}, {32933, 17}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.nId);
        EXPECT_TRUE(Enabled(s.nId));
        Command(s.nId);
        auto* pRect = dynamic_cast<CDrawRect*>(Top());
        ASSERT_NE(pRect, nullptr);
        EXPECT_EQ(pRect->m_nShape, s.nShape);
        EXPECT_EQ(pRect->m_fHandleParam, s.nId == kFourPointStar ? 0.41875f : fDefault);
    }
    // The page began empty and each of the 18 commands adds one object and one record.
    EXPECT_EQ(page->m_objects.GetCount(), 18);
    EXPECT_EQ(Records(), 18);
}

TEST_F(InsertCommandsTest, ObjectIndexCountsFromTheHead)
{
    Command(kRectangle);
    CDtpObj* pFirst = Top();
    Command(kRectangle);
    CDtpObj* pSecond = Top();
    EXPECT_EQ(view->GetObjectIndex(pFirst), 0);
    EXPECT_EQ(view->GetObjectIndex(pSecond), 1);
    // Never added to the page, so the search runs through both objects and ends at 2. A caller has
    // to treat an index equal to the count as "not found".
    CDrawRect stranger;
    EXPECT_EQ(view->GetObjectIndex(&stranger), 2);   // not on the page: the list's length
}

TEST_F(InsertCommandsTest, TableCoversTwoThirdsOfThePage)
{
    for (UINT nId : {kTable, kTimetable}) {
        SCOPED_TRACE(nId);
        // Confirms the dialog that the table opens on insertion; the command would not return
        // otherwise.
        ModalAnswer answer(IDOK);
        Command(nId);
        EXPECT_EQ(answer.Shown(), 1);
        auto* pTable = dynamic_cast<CDrawTable*>(Top());
        ASSERT_NE(pTable, nullptr);
        EXPECT_EQ(pTable->IsTimetable() ? kTimetable : kTable, nId);
        // From the 150 x 150 default: 200 more on the left and right, 314 at the top and bottom.
        EXPECT_EQ(pTable->m_position.Width(), 550);
        // Two thirds of 827 is 551 and of 1169 is 779. Growing from 150 by the same whole amount
        // on both sides gives 150 + 2 * 200 = 550 and 150 + 2 * 314 = 778, one unit short of each.
        EXPECT_EQ(pTable->m_position.Height(), 778);
        EXPECT_EQ(pTable->m_position.CenterPoint().x, VisibleCentre().x);
        // The stored centre has to be kept in step when the table grows from its default size.
        EXPECT_EQ(pTable->m_ptCenter, pTable->m_position.CenterPoint());
    }
}

// The new object is already on the page while its editor is open, so cancelling has to take back
// the object, the selection and the history record alike.
TEST_F(InsertCommandsTest, CancelledEditorsLeaveThePageAndTheHistoryAsTheyWere)
{
    auto* pBox = new CDrawRect(CRect(10, 10, 60, 60));
    // Added straight to the page and not by a command, so the history is still empty and any
    // record found later comes from the cancelled insertion.
    page->AddObject(pBox);
    const QByteArray before = Bytes();
    struct Case {
        UINT nId;
        const CRuntimeClass* pClass;
    };
    const Case cases[] = {{kText, RUNTIME_CLASS(CDrawText)}, {kTable, RUNTIME_CLASS(CDrawTable)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        {
            // Lives in its own block, so the timer is gone before the checks and the redo below.
            ModalAnswer answer(IDCANCEL);
            Command(c.nId);
            EXPECT_EQ(answer.Shown(), 1);
        }
        EXPECT_EQ(page->m_objects.GetCount(), 1);
        EXPECT_EQ(Bytes(), before);
        EXPECT_TRUE(view->m_selection.IsEmpty());
        // The insertion leaves the history: no Redo brings back an empty object.
        EXPECT_EQ(Records(), 0);
        EXPECT_FALSE(doc.GetCommandProcessor()->CanRedo());
        EXPECT_FALSE(doc.GetCommandProcessor()->CanUndo());
        // Called directly although there is nothing to redo; it must then leave the page alone.
        view->OnEditRedo();
        EXPECT_EQ(page->m_objects.GetCount(), 1);
        EXPECT_EQ(Bytes(), before);
    }
}

TEST_F(InsertCommandsTest, TitleIsPlacedOnTheDefaultRectangle)
{
    // How often it answers is not checked, so the test holds whether or not the title opens a
    // dialog.
    ModalAnswer answer(IDOK);   // whatever editor the new title opens
    Command(kTitle);
    auto* pTitle = dynamic_cast<CDrawTitle*>(Top());
    ASSERT_NE(pTitle, nullptr);
    EXPECT_EQ(pTitle->m_position.Size(), CSize(150, 150));
    EXPECT_EQ(pTitle->m_position.CenterPoint().x, VisibleCentre().x);
    EXPECT_EQ(pTitle->m_rectTracking, pTitle->m_position);
    EXPECT_TRUE(view->m_bNotifyFramePanel);
    EXPECT_TRUE(view->IsSelected(pTitle));
    // The insertion is the first step of the history (the editor may add its own).
    ASSERT_GE(Records(), 1);
    // The head is the oldest record. The current one would not do, as it may belong to the editor.
    auto* pFirst = static_cast<CCommand*>(doc.GetCommandProcessor()->GetRecords().GetHead());
    EXPECT_EQ(QString(pFirst->GetName()), QStringLiteral("加入物件"));
}

// Two kinds of dialog follow each other here and are answered by different means: the
// year-and-month dialog through the DialogRun seam, and the grid's own dialog through AnswerModal,
// by its type. The counters show that each was really reached.
TEST_F(InsertCommandsTest, MonthGridsTakeTheChosenYearAndMonth)
{
    struct Case {
        UINT nId;
        WORD wFlags;
        CSize size;
    };
    const Case cases[] = {{kMonthGrid, 0x27, {450, 330}}, {kPlannerGrid, 0x1003, {450, 450}}};
    // The grid's own dialog follows (calendar properties, or the planner dialog); it is
    // confirmed unchanged.
    int nStyled = 0, nPlanned = 0;
    velmet::test::AnswerModal<CCalendarStyleDlg>([&](CCalendarStyleDlg&) -> INT_PTR {
        ++nStyled;
        return IDOK;
    });
    velmet::test::AnswerModal<CMonthStyle>([&](CMonthStyle&) -> INT_PTR {
        ++nPlanned;
        return IDOK;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        int nAsked = 0;
        // Set anew in each round because it refers to that round's nAsked; it must be replaced
        // before another command runs once the round is over.
        Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
            auto* pDlg = dynamic_cast<CDtpCalendarDlg*>(&d);
            EXPECT_NE(pDlg, nullptr);
            // EXPECT_NE does not stop the function, and the ASSERT forms cannot be used where a
            // value is returned, so the null pointer is turned away here.
            if (!pDlg)
                return IDCANCEL;
            ++nAsked;
            // Offered: the grid's own year and month, the current ones.
            EXPECT_EQ(pDlg->m_nMode, 1);
            EXPECT_EQ(pDlg->m_nRequestedYear, QDate::currentDate().year());
            // The dialog counts months from 0 while QDate counts from 1, hence the subtraction.
            EXPECT_EQ(pDlg->m_nRequestedMonth, QDate::currentDate().month() - 1);
            pDlg->m_nYear = 2027;
            // Index 1 is February, which the grid stores as month 2.
            pDlg->m_nStartMonth = 1;
            return IDOK;
        });
        Command(c.nId);
        EXPECT_EQ(nAsked, 1);
        auto* pGrid = dynamic_cast<CDrawText*>(Top());
        ASSERT_NE(pGrid, nullptr);
        EXPECT_EQ(pGrid->m_nCalendarRole, int(CAL_ROLE_NEWBODY));
        EXPECT_EQ(pGrid->m_wCalendarFlags, c.wFlags);
        EXPECT_EQ(pGrid->m_wYear, 2027);
        EXPECT_EQ(pGrid->m_wMonth, 2);
        EXPECT_EQ(pGrid->m_position.Size(), c.size);
        EXPECT_EQ(pGrid->m_position.CenterPoint().x, VisibleCentre().x);
    }
    // Cancelling the year-and-month dialog keeps the current month.
    Seam<CDtpView::DialogRun>::Set([](CDialog&) -> std::intptr_t { return IDCANCEL; });
    // Unlike a cancelled text or table, this grid stays on the page: cancelling only means that no
    // other month was chosen.
    Command(kMonthGrid);
    auto* pGrid = dynamic_cast<CDrawText*>(Top());
    ASSERT_NE(pGrid, nullptr);
    EXPECT_EQ(pGrid->m_wYear, QDate::currentDate().year());
    EXPECT_EQ(pGrid->m_wMonth, QDate::currentDate().month());
    // One from the month grid in the loop and one from the grid whose month dialog was cancelled,
    // so the properties dialog follows in that case too. The planner was inserted once.
    EXPECT_EQ(nStyled, 2);
    EXPECT_EQ(nPlanned, 1);
    // The answers refer to this test's counters, so they are cleared before those go out of scope.
    velmet::test::AnswerModal<CCalendarStyleDlg>({});
    velmet::test::AnswerModal<CMonthStyle>({});
    // Deselected so that the saved picture shows the grids without selection marks.
    view->OnDeselectAll();
    view->Invalidate();
    win::settle();
    win::grabPng(view, QStringLiteral("view"), QStringLiteral("insert-month-grids"));
}

// Runs the real dialog, without the seam. DoModal() blocks, so the checks and the input happen in
// a timer that ticks in the dialog's own loop.
TEST_F(InsertCommandsTest, YearAndMonthDialogOffersTheRequestedMonth)
{
    CDtpCalendarDlg dlg(1, view);
    dlg.m_nRequestedYear = 2031;
    // Counted from 0, so 10 is November and must be the selected line of the twelve.
    dlg.m_nRequestedMonth = 10;
    bool shown = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The first ticks can come before the window exists or shows, and later ones after the
        // work was done; both are passed over.
        if (shown || !dlg.GetSafeHwnd() || !dlg.IsWindowVisible())
            return;
        // Set before anything else, since settle() processes events and the timer may tick again
        // in the middle of this.
        shown = true;
        EXPECT_EQ(QString(win::text(&dlg, 1007)), QStringLiteral("2031"));
        EXPECT_EQ(dlg.m_listMonths.GetCount(), 12);
        EXPECT_EQ(dlg.m_listMonths.GetCurSel(), 10);
        // A year beyond the range is forced into it as it is typed.
        dlg.GetDlgItem(1007)->SetWindowText(CString(u"12345"));
        EXPECT_EQ(QString(win::text(&dlg, 1007)), QStringLiteral("9999"));
        dlg.GetDlgItem(1007)->SetWindowText(CString(u"2030"));
        dlg.m_listMonths.SetCurSel(3);
        win::settle();
        win::grabPng(&dlg, QStringLiteral("view"), QStringLiteral("year-month-dialog"));
        CRect rc;
        dlg.m_btnOK.GetClientRect(&rc);
        // Clicking OK ends the dialog, so it has to be the last step.
        win::click(&dlg.m_btnOK, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    });
    timer.start();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    timer.stop();
    // The checks inside the timer count for nothing if it never found the window; this proves that
    // they ran.
    EXPECT_TRUE(shown);
    EXPECT_EQ(dlg.m_nYear, 2030);
    // The index of the selected line is handed back as it is, so 3 stands for April.
    EXPECT_EQ(dlg.m_nStartMonth, 3);
}

TEST_F(InsertCommandsTest, OleObjectsCannotBeInsertedHere)
{
    EXPECT_FALSE(Enabled(kOle));
    const QByteArray before = Bytes();
    // Answers message boxes with OK and records their text, so that none waits for a user.
    AfxMessageBoxHook hook(IDOK);
    Command(kOle);   // a disabled command does not reach its handler
    EXPECT_TRUE(hook.Calls().empty());
    // Calling the handler directly goes past the disabled state and shows what it does by itself:
    // one message, saying that this version does not provide the function, and no change to page
    // or history.
    view->OnInsertOleObject();
    ASSERT_EQ(hook.Calls().size(), 1u);
    EXPECT_EQ(QString(hook.Calls()[0].text), QStringLiteral("這個版本並不提供此項功能."));
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Records(), 0);
}

TEST_F(InsertCommandsTest, QrCardsAreOfferedInBusinessCardsOnly)
{
    for (int nKind = 0; nKind <= 30; ++nKind) {
        SCOPED_TRACE(nKind);
        doc.m_nDocKind = nKind;
        EXPECT_EQ(Enabled(kMeCard), nKind == 6);
        EXPECT_EQ(Enabled(kVCard), nKind == 6);
    }
    // Outside a business card the command does nothing, even when sent.
    doc.m_nDocKind = 3;
    int nAsked = 0;
    // The comma counts the dialog first and then returns the cancel.
    Seam<CDtpView::DialogRun>::Set([&](CDialog&) -> std::intptr_t { return ++nAsked, IDCANCEL; });
    Command(kMeCard);
    EXPECT_EQ(nAsked, 0);
}

TEST_F(InsertCommandsTest, QrCardBecomesAPictureOfTheSavedFile)
{
    // Kind 6 is the one for which the loop in the test above finds the card commands enabled.
    doc.m_nDocKind = 6;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("card.png"));
    {
        // The block ends before the QR maker runs, so the text is closed and fully written when it
        // is read.
        QFile text(dir.filePath(QStringLiteral("card.txt")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("MECARD:N:A,B;TEL:1;;");
    }
    // A real picture file is made once and serves both card kinds, because the inserted picture
    // has to load it.
    ASSERT_EQ(QrMaker::MakeQrPng(QFile::encodeName(dir.filePath(QStringLiteral("card.txt"))), QFile::encodeName(png)),
              1);
    for (UINT nId : {kMeCard, kVCard}) {
        SCOPED_TRACE(nId);
        // Takes the place of running the dialog: it is never shown, and its result is filled in as
        // if the user had saved the card to png.
        Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
            auto* pDlg = dynamic_cast<CCreateQRCode*>(&d);
            if (!pDlg)
                return IDCANCEL;   // the new picture's own editor, if it asks anything
            // One dialog class serves both commands; its mode tells them apart, 1 for MeCard and 2
            // for VCard.
            EXPECT_EQ(pDlg->m_nMode, nId == kMeCard ? 1 : 2);
            pDlg->m_strPngPath = CString(png);
            return IDOK;
        });
        const int nObjects = int(page->m_objects.GetCount());
        Command(nId);
        ASSERT_EQ(int(page->m_objects.GetCount()), nObjects + 1);
        auto* pImage = dynamic_cast<CDrawImage*>(Top());
        ASSERT_NE(pImage, nullptr);
        EXPECT_EQ(pImage->m_nSourceKind, 3);
        // The chooser is back on and the file is no longer pending.
        EXPECT_EQ(pImage->m_bAsk, 1);
        EXPECT_TRUE(pImage->m_strPendingPath.isEmpty());
        EXPECT_TRUE(view->IsSelected(pImage));
        EXPECT_EQ(QString(LastRecordName()), QStringLiteral("加入物件"));
    }
    // A file that is not there (or a cancelled dialog) inserts nothing.
    const QByteArray before = Bytes();
    const int nRecords = Records();
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pDlg = dynamic_cast<CCreateQRCode*>(&d);
        if (!pDlg)
            return IDCANCEL;
        // Nothing was written under this name, so the dialog is confirmed but there is no picture
        // to insert.
        pDlg->m_strPngPath = CString(dir.filePath(QStringLiteral("gone.png")));
        return IDOK;
    });
    Command(kMeCard);
    Seam<CDtpView::DialogRun>::Set([](CDialog&) -> std::intptr_t { return IDCANCEL; });
    Command(kVCard);
    // Covers both refusals at once, the file that is not there and the cancelled dialog; neither
    // may leave an empty picture or a record behind.
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Records(), nRecords);
}

TEST_F(InsertCommandsTest, InsertMenusHoldTheCommandsWithTheirPrompts)
{
    // The main menu has to be registered before LoadMenu() can find it by its id.
    RegisterMainMenu();
    struct Item {
        UINT nId;
        const char16_t* text;
        // True for the items that the context menu for an empty selection must leave out.
        bool bMainMenuOnly;
    };
    const Item items[] = {
        {32771, u"文字(&T)...", false},       {32773, u"標題(&C)...", false},
        {32850, u"矩形(&R)", false},          {32851, u"圓角矩形(&U)", false},   {32852, u"橢圓形(&E)", false},
        {32860, u"弧線(&A)", false},          {32916, u"三角形(&T)", false},     {32917, u"梯形(&Z)", false},
        {32918, u"平行四邊形(&P)", false},    {32919, u"菱形(&D)", false},       {32920, u"六邊形(&H)", false},
        {32921, u"八邊形(&O)", false},        {32922, u"十字形(&C)", false},     {32923, u"立體形(&B)", false},
        {32925, u"五邊形(&N)", false},        {32948, u"箭號(&W)", false},       {32924, u"汽球形(&L)", false},
        {32936, u"星形(&S)", false},          {32932, u"心形(&I)", false},       {32933, u"四角星形(&F)", false},
        {32825, u"表格(&T)...", true},
        {32875, u"課表(&T)...", true},        {32819, u"一般月曆(&C)...", true}, {32820, u"計畫型月曆(&P)...", true},
        {57856, u"OLE物件(&O)...", false},    {33278, u"名片 MeCard(&M)", true}, {33279, u"名片 VCard(&V)", true},
    };
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_MAINMENU));
    CMenu* pInsert = nullptr;
    // The insert menu is found by its caption and not by position, so other menus may be added or
    // moved around it.
    for (int i = 0; i < bar.GetMenuItemCount(); ++i) {
        CString s;
        bar.GetMenuString(UINT(i), s, MF_BYPOSITION);
        if (s == CString(u"加入(&I)"))
            pInsert = bar.GetSubMenu(i);
    }
    ASSERT_NE(pInsert, nullptr);
    CMenu context;
    ASSERT_TRUE(context.LoadMenu(IDR_OBJECT_MENU));
    CMenu* pNone = context.GetSubMenu(kObjectMenuNoSelection);
    ASSERT_NE(pNone, nullptr);
    CMenu* pNoneInsert = nullptr;
    for (int i = 0; i < pNone->GetMenuItemCount(); ++i) {
        CString s;
        pNone->GetMenuString(UINT(i), s, MF_BYPOSITION);
        if (s == CString(u"加入(&I)"))
            pNoneInsert = pNone->GetSubMenu(i);
    }
    ASSERT_NE(pNoneInsert, nullptr);
    // The main menu's items stand in this order; the first is the text item.
    EXPECT_EQ(pInsert->GetMenuItemID(0), 32771u);
    // Only moves forward, over separators and other items. An item that stands earlier than the
    // list says is therefore never met again: the search runs to the end and the check below fails
    // for it and for those after it.
    int nPosition = 0;
    for (const Item& item : items) {
        SCOPED_TRACE(item.nId);
        CString text;
        pInsert->GetMenuString(item.nId, text, MF_BYCOMMAND);
        EXPECT_EQ(QString(text), QString::fromUtf16(item.text));
        while (nPosition < pInsert->GetMenuItemCount() && pInsert->GetMenuItemID(nPosition) != item.nId)
            ++nPosition;
        EXPECT_LT(nPosition, pInsert->GetMenuItemCount());
        if (item.bMainMenuOnly) {
            // Asking for the state of an id the menu does not hold gives this value, so it proves
            // the absence of the item.
            EXPECT_EQ(pNoneInsert->GetMenuState(item.nId, MF_BYCOMMAND), kMenuNoItem);
        } else {
            pNoneInsert->GetMenuString(item.nId, text, MF_BYCOMMAND);
            EXPECT_EQ(QString(text), QString::fromUtf16(item.text));
        }
        // Each has a status-bar prompt.
        CString prompt;
        // The prompt is stored under the command's own id, so a new command needs a string with
        // the same number.
        EXPECT_TRUE(prompt.LoadString(item.nId));
        EXPECT_FALSE(prompt.isEmpty());
    }
}
