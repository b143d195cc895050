// The table and timetable dialogs from the view: inserting a timetable (days and periods, the
// Sunday column), cancelling an insertion, filling cells by clicking the preview, one undo step
// per confirmed edit; the grade and subject lists of "classinf.ini" on a file of the test's own;
// and pictures of the three dialogs.
#include "document/DocumentTestSupport.h"
#include "support/ModalAnswer.h"
#include "view/ViewTestSupport.h"
#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrintConst.h"
#include "framework/printloop/CPrintInfo.h"
#include "framework/profile/ProfileFile.h"
#include "resources/TableDialogs.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "controls/CFontSetDlg.h"
#include "text/CClassSetDlg.h"
#include "text/CDrawTable.h"
#include "text/CSchedule.h"
#include "text/CTableDlg.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "document/NestCommand.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

void ClickButton(CWnd& button)
{
    CRect rc;
    button.GetClientRect(&rc);
    win::click(&button, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
}

// A click of the dialog at the centre of preview cell (r, c).
void ClickCell(CTableDlg& dlg, int r, int c)
{
    const CRect& p = dlg.m_rectPreview;
    const int x = p.left + (2 * c + 1) * p.Width() / (2 * dlg.m_preview.m_nCols);
    const int y = p.top + (2 * r + 1) * p.Height() / (2 * dlg.m_preview.m_nRows);
    dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    dlg.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// A profile file as UTF-16LE with a byte-order mark.
void WriteFile(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("\xff\xfe");
    f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

class TableDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallStrings(); }
    void SetUp() override
    {
        ASSERT_TRUE(userDir.isValid());
        savedUserDir = g_strUserDir;
        g_strUserDir = CString(userDir.path() + QStringLiteral("/"));
        iniPath = userDir.path() + QStringLiteral("/classinf.ini");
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
        if (pFrame)
            pFrame->DestroyWindow();
        win::settle();
        g_strUserDir = savedUserDir;
    }

    // Sends command nID to the view; act runs on the dialog of type Dlg once it shows and must
    // close it. Returns whether it showed.
    template <class Dlg>
    bool RunWithDialog(UINT nID, const std::function<void(Dlg&)>& act)
    {
        return RunWithDialog<Dlg>([&] { view->SendMessage(WM_COMMAND, nID); }, act);
    }
    // The same with the dialog opened by start.
    template <class Dlg>
    bool RunWithDialog(const std::function<void()>& start, const std::function<void(Dlg&)>& act)
    {
        bool shown = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* pDlg = dynamic_cast<Dlg*>(CWnd::FromWidget(QApplication::activeModalWidget()));
            if (shown || !pDlg || !pDlg->IsWindowVisible())
                return;
            shown = true;
            win::settle();
            act(*pDlg);
        });
        timer.start();
        start();
        timer.stop();
        return shown;
    }
    CDrawTable* OnlyTable()
    {
        CDrawTable* pFound = nullptr;
        int n = 0;
        for (POSITION pos = page->m_objects.GetHeadPosition(); pos;)
            if (auto* p = dynamic_cast<CDrawTable*>(static_cast<CObject*>(page->m_objects.GetNext(pos)))) {
                pFound = p;
                ++n;
            }
        return n == 1 ? pFound : nullptr;
    }
    // The records of the document's history.
    int StepCount() { return doc.GetCommandProcessor()->GetCount(); }

    QTemporaryDir userDir;
    CString savedUserDir;
    QString iniPath;
    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

} // namespace

TEST_F(TableDlgTest, InsertedTimetableShowsDaysAndPeriodsAndTakesASunday)
{
    const bool shown = RunWithDialog<CSchedule>(32875, [&](CSchedule& dlg) {
        EXPECT_EQ(QString(dlg.GetDlgItemText(IDC_TABLE_COLS)), QStringLiteral("6"));
        EXPECT_EQ(QString(dlg.GetDlgItemText(IDC_TABLE_ROWS)), QStringLiteral("7"));
        EXPECT_EQ(dlg.m_nRows, 8);
        EXPECT_EQ(dlg.m_nCols, 7);
        // No settings file: no grades, and the subject editor is off.
        EXPECT_EQ(dlg.m_comboGrade.GetCount(), 0);
        EXPECT_FALSE(dlg.GetDlgItem(IDC_TABLE_EDIT_SUBJECTS)->IsWindowEnabled());
        win::grabPng(&dlg, QStringLiteral("text"), QStringLiteral("timetable-dialog"));
        dlg.SetDlgItemText(IDC_TABLE_COLS, CString(u"7"));
        dlg.UpdatePreview();
        EXPECT_EQ(dlg.m_preview.m_nCols, 8);
        ClickButton(dlg.m_btnOK);
    });
    ASSERT_TRUE(shown);
    CDrawTable* pTable = OnlyTable();
    ASSERT_NE(pTable, nullptr);
    EXPECT_TRUE(pTable->IsTimetable());
    EXPECT_EQ(pTable->m_nCols, 8);
    EXPECT_EQ(pTable->m_nRows, 8);
    EXPECT_EQ(pTable->CellText(7), CString(u"日"));
    EXPECT_EQ(pTable->CellText(1), CString(u"一"));
    EXPECT_EQ(pTable->CellText(8), CString(u"1"));
    // About two thirds of the 827 x 1169 page.
    EXPECT_NEAR(pTable->m_position.Width(), 550, 2);
    EXPECT_NEAR(pTable->m_position.Height(), 778, 2);
    // The insertion is the only step: a just-inserted table records no edit of its own.
    EXPECT_EQ(StepCount(), 1);
    EXPECT_TRUE(doc.IsModified());
    // The settings file remembers no grade and no subject.
    EXPECT_EQ(GetPrivateProfileStringW(QStringLiteral("Class Setting"), QStringLiteral("Class"), QString(), iniPath),
              QStringLiteral("-1"));
}

TEST_F(TableDlgTest, CancelRightAfterInsertingTakesTheTableOut)
{
    const bool shown = RunWithDialog<CTableDlg>(32825, [&](CTableDlg& dlg) {
        EXPECT_EQ(QString(dlg.GetDlgItemText(IDC_TABLE_COLS)), QStringLiteral("7"));
        EXPECT_EQ(QString(dlg.GetDlgItemText(IDC_TABLE_ROWS)), QStringLiteral("8"));
        EXPECT_FALSE(dlg.GetDlgItem(IDC_TABLE_GRADE)->IsWindowEnabled());
        win::grabPng(&dlg, QStringLiteral("text"), QStringLiteral("table-dialog"));
        ClickButton(dlg.m_btnCancel);
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(OnlyTable(), nullptr);
    EXPECT_TRUE(page->m_objects.IsEmpty());
}

TEST_F(TableDlgTest, ClickingCellsFillsThemAndOKIsOneUndoStep)
{
    CRect rect(100, 100, 400, 300);
    auto* pTable = new CDrawTable(&rect, 3, 2);
    pTable->SetTableKind(TABLE_KIND_TABLE);
    page->AddObject(pTable);
    view->Select(pTable, FALSE);
    const QByteArray before = doctest::store(*pTable, &doc);
    const bool shown = RunWithDialog<CTableDlg>(32795, [&](CTableDlg& dlg) {
        dlg.SetDlgItemText(IDC_TABLE_TEXT, CString(u"數學"));
        ClickCell(dlg, 0, 1);
        ClickCell(dlg, 1, 0);
        ClickCell(dlg, 1, 2);
        ASSERT_NE(dlg.m_pCellTexts, nullptr);
        EXPECT_EQ((*dlg.m_pCellTexts)[1], CString(u"數學"));
        EXPECT_EQ((*dlg.m_pCellTexts)[3], CString(u"數學"));
        EXPECT_EQ((*dlg.m_pCellTexts)[5], CString(u"數學"));
        // Another filled cell shows its text; clicking it again stores what was typed.
        dlg.m_strCurrentText = CString();
        dlg.SetDlgItemText(IDC_TABLE_TEXT, CString(u"國語"));
        ClickCell(dlg, 0, 1);
        EXPECT_EQ(QString(dlg.GetDlgItemText(IDC_TABLE_TEXT)), QStringLiteral("數學"));
        dlg.SetDlgItemText(IDC_TABLE_TEXT, CString(u"國語"));
        ClickCell(dlg, 0, 1);
        EXPECT_EQ((*dlg.m_pCellTexts)[1], CString(u"國語"));
        ClickCell(dlg, 0, 0);
        EXPECT_EQ((*dlg.m_pCellTexts)[0], CString(u"國語"));
        win::settle();
        win::grabPng(&dlg, QStringLiteral("text"), QStringLiteral("table-dialog-filled"));
        ClickButton(dlg.m_btnOK);
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(pTable->CellText(1), CString(u"國語"));
    EXPECT_EQ(pTable->CellText(3), CString(u"數學"));
    ASSERT_NE(pTable->CellStyle(3), nullptr);
    EXPECT_EQ(StepCount(), 1);
    EXPECT_EQ(QString(doc.GetCommandProcessor()->GetCurrent()->GetName()), QStringLiteral("表格屬性"));
    view->OnEditUndo();
    EXPECT_EQ(doctest::store(*pTable, &doc), before);
    EXPECT_EQ(pTable->m_pCellTexts, nullptr);

    // Cancel on an existing table changes neither the table nor the history.
    const int steps = StepCount();
    view->Select(pTable, FALSE);
    const bool again = RunWithDialog<CTableDlg>(32795, [&](CTableDlg& dlg) {
        dlg.SetDlgItemText(IDC_TABLE_TEXT, CString(u"x"));
        ClickCell(dlg, 0, 0);
        ClickButton(dlg.m_btnCancel);
    });
    ASSERT_TRUE(again);
    EXPECT_EQ(doctest::store(*pTable, &doc), before);
    EXPECT_EQ(StepCount(), steps);
}

TEST_F(TableDlgTest, ASizeOutOfRangeIsPromptedAndPutBack)
{
    CRect rect(0, 0, 700, 400);
    CDrawTable table(&rect, 7, 8);
    table.SetTableKind(TABLE_KIND_TABLE);
    table.CreateCellArrays();
    table.CellText(55) = CString(u"末");
    table.CellStyle(55) = new TableCellStyle{};
    CTableDlg dlg(nullptr);
    dlg.m_nRows = 8;
    dlg.m_nCols = 7;
    dlg.m_rectTable = rect;
    dlg.m_nCurrentCell = 55;
    dlg.m_nGridStyle = 6;   // no radio button shows it
    dlg.m_pCellTexts = table.m_pCellTexts;
    dlg.m_pCellStyles = table.m_pCellStyles;
    ASSERT_TRUE(dlg.Create(IDD_TABLE, nullptr));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    AfxMessageBoxHook prompts(IDOK);
    // Typing 40 columns: the range prompt comes within a second of the last change, and the
    // box shows the previous number again.
    dlg.SetDlgItemText(IDC_TABLE_COLS, CString(u"40"));
    EXPECT_TRUE(prompts.Calls().empty());
    EXPECT_TRUE(win::runUntil([&] { return !prompts.Calls().empty(); }, 3000));
    win::settle();
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(QString(dlg.GetDlgItemText(IDC_TABLE_COLS)), QStringLiteral("7"));
    EXPECT_EQ(dlg.m_preview.m_nCols, 7);
    EXPECT_EQ(dlg.m_preview.m_nGridStyle, 6);

    // Three columns on leaving the box: the cells are re-laid, the current cell now lies
    // outside the grid, and the next store makes the last cell current and stores nothing.
    dlg.SetDlgItemText(IDC_TABLE_COLS, CString(u"3"));
    dlg.UpdatePreview();
    EXPECT_EQ(dlg.m_preview.m_nCols, 3);
    dlg.m_preview.PrepareTable();
    EXPECT_EQ(dlg.m_pCellTexts->size(), 24u);
    dlg.SetDlgItemText(IDC_TABLE_TEXT, CString(u"新"));
    dlg.StoreCell(-1);
    EXPECT_EQ(dlg.m_nCurrentCell, 23);
    for (const CString& text : *dlg.m_pCellTexts)
        EXPECT_NE(text, CString(u"新"));
    dlg.DestroyWindow();
    // The table's arrays are the dialog's, re-laid in place.
    table.m_nCols = 3;
    EXPECT_EQ(table.GetCellCount(), 24);
}

TEST_F(TableDlgTest, AFilledInTimetablePrints)
{
    // A timetable made from the insert command, a subject typed and placed into two cells.
    const bool shown = RunWithDialog<CSchedule>(32875, [&](CSchedule& dlg) {
        dlg.m_crText = RGB(200, 0, 0);
        dlg.SetDlgItemText(IDC_TABLE_TEXT, CString(u"自然"));
        ClickCell(dlg, 1, 1);
        ClickCell(dlg, 3, 4);
        ClickButton(dlg.m_btnOK);
    });
    ASSERT_TRUE(shown);
    CDrawTable* pTable = OnlyTable();
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->CellText(1 * 7 + 1), CString(u"自然"));
    EXPECT_EQ(pTable->CellText(3 * 7 + 4), CString(u"自然"));

    // The insert centres the table on the window's middle; the user drags it onto the page.
    pTable->m_position = CRect(100, 150, 650, 928);
    pTable->m_ptCenter = pTable->m_position.CenterPoint();

    // The page on the A4 model printer (300 dpi), as the whole sheet.
    CPrinterDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(PrinterModel::ModelA4()));
    POINT phys{}, off{};
    dc.Escape(GETPHYSPAGESIZE, 0, nullptr, &phys);
    dc.Escape(GETPRINTINGOFFSET, 0, nullptr, &off);
    QImage sheet(phys.x, phys.y, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    dc.SetBandObserver([&](const QImage& band, const QPoint& pos) {
        QPainter painter(&sheet);
        painter.drawImage(pos, band);
    });
    const QString out = velmet::test::outputDir(QStringLiteral("text"));
    ASSERT_GT(dc.StartDoc(QStringLiteral("timetable"), out + QStringLiteral("/timetable-printed.pdf")), 0);
    CPrintInfo info;
    info.m_nCurPage = 1;
    EXPECT_GT(dc.PrintPage([&](CPrinterDC& band, const CRect&) {
        view->OnPrepareDC(&band, &info);
        view->OnPrint(&band, &info);
    }),
              0);
    EXPECT_GT(dc.EndDoc(), 0);
    sheet.save(out + QStringLiteral("/timetable-printed.png"));
    EXPECT_GT(QFile(out + QStringLiteral("/timetable-printed.pdf")).size(), 0);

    // The grid, the header and the period numbers print in black, the two subjects in red, all
    // inside the table.
    const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
    const CRect& r = pTable->m_position;
    const QRect inside(off.x + r.left * dpi / 100, off.y + r.top * dpi / 100, r.Width() * dpi / 100,
                       r.Height() * dpi / 100);
    int dark = 0, red = 0, outside = 0;
    for (int y = 0; y < sheet.height(); y += 2)
        for (int x = 0; x < sheet.width(); x += 2) {
            const QColor c(sheet.pixel(x, y));
            const bool ink = c != QColor(Qt::white);
            if (ink && !inside.adjusted(-8, -8, 8, 8).contains(x, y))
                ++outside;
            if (c.red() < 80 && c.green() < 80 && c.blue() < 80)
                ++dark;
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                ++red;
        }
    EXPECT_GT(dark, 2000);
    EXPECT_GT(red, 100);
    EXPECT_EQ(outside, 0);
    // "六" in the header row, cell (0, 6): ink in its middle.
    const int cw = r.Width() / 7, rh = r.Height() / 8;
    const QRect six(off.x + (r.left + 6 * cw + cw / 4) * dpi / 100, off.y + (r.top + rh / 4) * dpi / 100,
                    cw / 2 * dpi / 100, rh / 2 * dpi / 100);
    int inkSix = 0;
    for (int y = six.top(); y <= six.bottom(); ++y)
        for (int x = six.left(); x <= six.right(); ++x)
            if (QColor(sheet.pixel(x, y)).lightness() < 128)
                ++inkSix;
    EXPECT_GT(inkSix, 20);
}

TEST_F(TableDlgTest, FontSettingsForAllCellsAndTheClearButtons)
{
    CRect rect(100, 100, 700, 500);
    auto* pTable = new CDrawTable(&rect, 3, 2);
    pTable->SetTableKind(TABLE_KIND_TABLE);
    pTable->m_nGridStyle = 4;
    pTable->CreateCellArrays();
    for (int i : {0, 2, 4}) {
        pTable->CellText(i) = CString(u"格");
        pTable->CellStyle(i) = new TableCellStyle{RGB(0, 0, 0), 1, 1, {}};
    }
    page->AddObject(pTable);
    view->Select(pTable, FALSE);
    view->UpdateWindow();
    win::settle();
    const bool shown = RunWithDialog<CTableDlg>(32795, [&](CTableDlg& dlg) {
        // The font settings on the current cell; their apply-to-all button gives every cell
        // with a record the new colour and alignments.
        bool fontShown = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* pFont = dynamic_cast<CFontSetDlg*>(CWnd::FromWidget(QApplication::activeModalWidget()));
            if (fontShown || !pFont || !pFont->IsWindowVisible())
                return;
            fontShown = true;
            pFont->m_crText = RGB(0, 128, 0);
            pFont->m_nHAlign = 2;
            ClickButton(pFont->m_btnApplyAll);
        });
        timer.start();
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TABLE_FONT, BN_CLICKED),
                        LPARAM(dlg.GetDlgItem(IDC_TABLE_FONT)->GetSafeHwnd().toParam()));
        timer.stop();
        EXPECT_TRUE(fontShown);
        for (int i : {0, 2, 4}) {
            ASSERT_NE((*dlg.m_pCellStyles)[std::size_t(i)], nullptr);
            EXPECT_EQ((*dlg.m_pCellStyles)[std::size_t(i)]->crText, RGB(0, 128, 0));
            EXPECT_EQ((*dlg.m_pCellStyles)[std::size_t(i)]->nHAlign, 2);
        }
        // Clear the cell: its text and record go. Clear all: every text goes, records stay.
        ClickCell(dlg, 0, 2);
        ClickButton(dlg.m_btnClearCell);
        EXPECT_TRUE((*dlg.m_pCellTexts)[2].IsEmpty());
        EXPECT_EQ((*dlg.m_pCellStyles)[2], nullptr);
        ClickButton(dlg.m_btnClearAll);
        EXPECT_TRUE((*dlg.m_pCellTexts)[0].IsEmpty());
        EXPECT_TRUE((*dlg.m_pCellTexts)[4].IsEmpty());
        EXPECT_NE((*dlg.m_pCellStyles)[4], nullptr);
        // A text stored later in such a cell takes the current style.
        dlg.SetDlgItemText(IDC_TABLE_TEXT, CString(u"新"));
        ClickCell(dlg, 1, 1);
        EXPECT_EQ((*dlg.m_pCellTexts)[4], CString(u"新"));
        EXPECT_EQ((*dlg.m_pCellStyles)[4]->crText, RGB(0, 128, 0));
        ClickButton(dlg.m_btnOK);
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(pTable->CellText(4), CString(u"新"));
    // The table's own font and colour become the last edited cell's.
    EXPECT_EQ(pTable->m_crText, RGB(0, 128, 0));

    // The view shows the table: its grid in black, the cell in green.
    view->Invalidate(FALSE);
    win::settle();
    const QImage shown2 = QImage(win::grabPng(view, QStringLiteral("text"), QStringLiteral("table-on-the-view")))
                              .convertToFormat(QImage::Format_RGB32);
    int green = 0, dark = 0;
    for (int y = 0; y < shown2.height(); ++y)
        for (int x = 0; x < shown2.width(); ++x) {
            const QColor c(shown2.pixel(x, y));
            if (c.green() > 100 && c.red() < 60 && c.blue() < 60)
                ++green;
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
                ++dark;
        }
    EXPECT_GT(green, 20);
    EXPECT_GT(dark, 300);
}

TEST_F(TableDlgTest, SeveralSelectedObjectsMakeOneNestedStep)
{
    CRect a(100, 100, 400, 300), b(100, 400, 400, 600);
    auto* pFirst = new CDrawTable(&a, 2, 2);
    pFirst->SetTableKind(TABLE_KIND_TABLE);
    auto* pSecond = new CDrawTable(&b, 2, 2);
    pSecond->SetTableKind(TABLE_KIND_TABLE);
    page->AddObject(pFirst);
    page->AddObject(pSecond);
    view->Select(pFirst, FALSE);
    view->Select(pSecond, TRUE);
    const bool shown = RunWithDialog<CTableDlg>(32795, [&](CTableDlg& dlg) {
        dlg.SetDlgItemText(IDC_TABLE_TEXT, CString(u"甲"));
        ClickCell(dlg, 1, 1);
        ClickButton(dlg.m_btnOK);
    });
    ASSERT_TRUE(shown);
    // The first selected table takes the result; the edit is one step holding the record.
    EXPECT_EQ(pFirst->CellText(3), CString(u"甲"));
    EXPECT_EQ(pSecond->m_pCellTexts, nullptr);
    EXPECT_EQ(StepCount(), 1);
    CCommand* pStep = doc.GetCommandProcessor()->GetCurrent();
    ASSERT_NE(pStep, nullptr);
    EXPECT_EQ(QString(pStep->GetName()), QStringLiteral("表格屬性"));
    EXPECT_NE(dynamic_cast<NestCommand*>(pStep), nullptr);
    view->OnEditUndo();
    EXPECT_EQ(pFirst->m_pCellTexts, nullptr);
}

TEST_F(TableDlgTest, TheTimetableCommandOpensThePagesTimetable)
{
    CRect rect(100, 100, 600, 500);
    auto* pTable = new CDrawTable(&rect, 7, 8);
    pTable->FillTimetableHeader();
    page->AddObject(pTable);
    doc.m_nDocKind = CDtpDocument::kindTimetable;
    const bool shown = RunWithDialog<CSchedule>([&] { doc.OnSetTimetable(); }, [&](CSchedule& dlg) {
        EXPECT_EQ(dlg.m_pCellTexts->size(), 56u);
        EXPECT_EQ((*dlg.m_pCellTexts)[1], CString(u"一"));
        dlg.SetDlgItemText(IDC_TABLE_TEXT, CString(u"體育"));
        ClickCell(dlg, 2, 2);
        ClickButton(dlg.m_btnOK);
    });
    ASSERT_TRUE(shown);
    // No second timetable: the page's one took the subject, as one step named for timetables.
    EXPECT_EQ(OnlyTable(), pTable);
    EXPECT_EQ(pTable->CellText(2 * 7 + 2), CString(u"體育"));
    EXPECT_EQ(QString(doc.GetCommandProcessor()->GetCurrent()->GetName()), QStringLiteral("課表屬性"));
}

TEST_F(TableDlgTest, GradesAndSubjectsOfTheSettingsFile)
{
    WriteFile(iniPath, QStringLiteral("[ClassInfo]\r\n一年級=國語,數學,,\r\n二年級=\r\n三年級=\"英文\",\\,\\\\\r\n"
                                  "[Class Setting]\r\nClass=0\r\nSubClass=9\r\n"));
    CDrawTable table;
    table.FillTimetableHeader();
    CSchedule dlg(nullptr);
    dlg.m_nRows = 8;
    dlg.m_nCols = 7;
    dlg.m_rectTable = CRect(0, 0, 700, 400);
    dlg.m_pCellTexts = table.m_pCellTexts;
    dlg.m_pCellStyles = table.m_pCellStyles;
    ASSERT_TRUE(dlg.Create(IDD_TIMETABLE, nullptr));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    ASSERT_EQ(dlg.m_grades.size(), 3u);
    EXPECT_EQ(dlg.m_grades[0], CString(u"一年級"));
    // Two subjects and two commas: four subjects, the last two empty.
    ASSERT_EQ(dlg.m_subjects[0].size(), 4u);
    EXPECT_EQ(dlg.m_subjects[0][1], CString(u"數學"));
    EXPECT_TRUE(dlg.m_subjects[0][3].IsEmpty());
    // A grade without a value has the one subject "000".
    ASSERT_EQ(dlg.m_subjects[1].size(), 1u);
    EXPECT_EQ(dlg.m_subjects[1][0], CString(u"000"));
    // SubClass 9 of four subjects: the fourth is chosen and 3 written back.
    EXPECT_EQ(dlg.m_comboGrade.GetCurSel(), 0);
    EXPECT_EQ(dlg.m_comboSubject.GetCount(), 4);
    EXPECT_EQ(dlg.m_comboSubject.GetCurSel(), 3);
    EXPECT_EQ(GetPrivateProfileIntW(QStringLiteral("Class Setting"), QStringLiteral("SubClass"), 0, iniPath), 3u);
    // Choosing a subject puts it into the text box.
    dlg.m_comboSubject.SetCurSel(1);
    dlg.OnSubjectChange();
    EXPECT_EQ(QString(dlg.GetDlgItemText(IDC_TABLE_TEXT)), QStringLiteral("數學"));
    win::grabPng(&dlg, QStringLiteral("text"), QStringLiteral("timetable-dialog-subjects"));

    // The subject editor shows the grade's subjects a line each; its OK keeps the named ones
    // and the grade is written back joined by single commas.
    velmet::test::AnswerModal<CClassSetDlg>([&](CClassSetDlg& set) -> INT_PTR {
        EXPECT_EQ(QString(set.m_strSubjects), QStringLiteral("國語\r\n數學\r\n\r\n\r\n"));
        EXPECT_TRUE(set.Create(IDD_CLASS_SET, &dlg));
        set.ShowWindow(SW_SHOW);
        win::settle();
        win::grabPng(&set, QStringLiteral("text"), QStringLiteral("class-set-dialog"));
        set.m_strSubjects = CString(u"國語\r\n數學\r\n\r\n\r\n");
        set.AddSubjectLines(set.m_strSubjects);
        set.DestroyWindow();
        return IDOK;
    });
    dlg.OnEditSubjects();
    velmet::test::AnswerModal<CClassSetDlg>({});
    ASSERT_EQ(dlg.m_subjects[0].size(), 2u);
    EXPECT_EQ(GetPrivateProfileStringW(QStringLiteral("ClassInfo"), QStringLiteral("一年級"), QString(), iniPath),
              QStringLiteral("國語,數學"));

    // Another grade: its escaped subjects read back as stored.
    dlg.m_comboGrade.SetCurSel(2);
    dlg.OnGradeChange();
    ASSERT_EQ(dlg.m_subjects[2].size(), 2u);
    EXPECT_EQ(dlg.m_subjects[2][0], CString(u"\"英文\""));
    EXPECT_EQ(dlg.m_subjects[2][1], CString(u",\\"));
    dlg.DestroyWindow();
}

TEST(CScheduleSubjects, CommasQuotesAndBackslashesReadBackUnchanged)
{
    QTemporaryDir dir;
    const QString ini = dir.path() + QStringLiteral("/classinf.ini");
    const std::vector<std::vector<CString>> cases = {
        {CString(u"國語"), CString(u"數學")},
        {CString(u"a,b"), CString(u"\"c\""), CString(u"'d'")},
        {CString(u"\"整個\"")},
        {CString(u"x\\y"), CString(), CString(u"\\,")},
        {CString()},
    };
    for (const auto& subjects : cases) {
        const CString value = CSchedule::JoinSubjects(subjects);
        EXPECT_EQ(CSchedule::SplitSubjects(value), subjects);
        ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("ClassInfo"), QStringLiteral("G"), value, ini));
        const CString back(GetPrivateProfileStringW(QStringLiteral("ClassInfo"), QStringLiteral("G"), QString(), ini));
        EXPECT_EQ(CSchedule::SplitSubjects(back), subjects) << QString(value).toStdString();
    }
    // Plain subjects keep the plain form other programs read.
    EXPECT_EQ(QString(CSchedule::JoinSubjects({CString(u"國語"), CString(u"數學")})), QStringLiteral("國語,數學"));
}
