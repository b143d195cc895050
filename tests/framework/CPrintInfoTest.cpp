// The print information of a job and its print dialog: page ranges, the page description,
// copies and collation, and the dialog's printer.
#include "framework/print/CDevMode.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrinterModel.h"
#include "framework/printloop/CPrintDialog.h"
#include "framework/printloop/CPrintInfo.h"
#include "framework/wnd/WinMessages.h"

#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Puts the current printer back at the end of a test.
class CurrentPrinterGuard {
public:
    CurrentPrinterGuard() : m_saved(PrinterModel::Current()) {}
    ~CurrentPrinterGuard()
    {
        PrinterModel::SetCurrent(m_saved);
        CPrintDialog::SetModalHook(nullptr);
    }

private:
    PrinterModel m_saved;
};

} // namespace

TEST(CPrintInfo, PageRangeStaysWithinTheDocument)
{
    struct Case {
        const char* name;
        UINT min, max, from, to;
        UINT first, last;
    };
    const Case cases[] = {
        {"defaults", 1, 0xFFFF, 1, 0xFFFF, 1, 0xFFFF},
        {"whole document", 1, 3, 1, 0xFFFF, 1, 3},
        {"from below the minimum", 2, 5, 1, 4, 2, 4},
        {"to past the end", 1, 3, 2, 9, 2, 3},
        {"from past the end", 1, 3, 7, 9, 3, 3},
        {"backwards range prints nothing", 1, 9, 5, 3, 5, 3},
        {"maximum below minimum", 4, 2, 1, 9, 4, 4},
    };
    for (const Case& c : cases) {
        CPrintInfo info;
        info.SetMinPage(c.min);
        info.SetMaxPage(c.max);
        info.m_pPD->m_pd.nFromPage = WORD(c.from);
        info.m_pPD->m_pd.nToPage = WORD(c.to);
        EXPECT_EQ(info.GetFromPage(), c.from) << c.name;
        EXPECT_EQ(info.GetFirstPageToPrint(), c.first) << c.name;
        EXPECT_EQ(info.GetLastPageToPrint(), c.last) << c.name;
    }
    CPrintInfo info;
    EXPECT_EQ(info.GetMinPage(), 1u);
    EXPECT_EQ(info.GetMaxPage(), 0xFFFFu);
    EXPECT_EQ(info.m_nCurPage, 1u);
    EXPECT_TRUE(info.m_bContinuePrinting);
    EXPECT_FALSE(info.m_bPreview);
    EXPECT_FALSE(info.m_bDirect);
    EXPECT_EQ(info.m_nJobNumber, -1);
    info.SetMaxPage(100000); // kept to the dialog's 16 bits
    EXPECT_EQ(info.GetMaxPage(), 0xFFFFu);
}

TEST(CPrintInfo, PageDescription)
{
    CPrintInfo info;
    EXPECT_EQ(info.FormatPageDesc(3, 1), CString("第 3 頁"));
    EXPECT_EQ(info.FormatPageDesc(3, 2), CString("第 3-4 頁"));
    // A view may give its own texts.
    info.m_strPageDesc = CString("Sheet %1\nSheets %1 to %2\n");
    EXPECT_EQ(info.FormatPageDesc(1, 2), CString("Sheets 1 to 2"));
    info.m_strPageDesc = CString("Sheet %1");
    EXPECT_EQ(info.FormatPageDesc(5, 2), CString("Sheet 5")); // no two-page form: the first serves
}

// Copies and collation come from the printer's settings with PD_USEDEVMODECOPIES (a print job's
// default), else from the dialog's own fields.
TEST(CPrintDialog, CopiesAndCollation)
{
    struct Case {
        const char* name;
        DWORD flags;
        short dmCopies;
        short dmCollate;
        WORD nCopies;
        int copies;
        BOOL collate;
    };
    const Case cases[] = {
        {"settings: 3 collated", PD_USEDEVMODECOPIES, 3, DMCOLLATE_TRUE, 7, 3, TRUE},
        {"settings: 2 not collated", PD_USEDEVMODECOPIES | PD_COLLATE, 2, DMCOLLATE_FALSE, 7, 2, FALSE},
        {"settings: 0 copies count as 1", PD_USEDEVMODECOPIES, 0, DMCOLLATE_FALSE, 7, 1, FALSE},
        {"dialog: 4 collated", PD_COLLATE, 2, DMCOLLATE_FALSE, 4, 4, TRUE},
        {"dialog: 0 copies count as 1", 0, 2, DMCOLLATE_TRUE, 0, 1, FALSE},
    };
    for (const Case& c : cases) {
        CPrintDialog dlg(FALSE, c.flags);
        dlg.SetPrinter(PrinterModel::ModelA4());
        dlg.GetDevMode()->dmCopies = c.dmCopies;
        dlg.GetDevMode()->dmCollate = c.dmCollate;
        dlg.m_pd.nCopies = c.nCopies;
        EXPECT_EQ(dlg.GetCopies(), c.copies) << c.name;
        EXPECT_EQ(dlg.PrintCollate(), c.collate) << c.name;
    }
}

// The dialog works on the current printer, so a choice stays for later jobs; a private printer
// leaves the current one alone. Its DC prints one copy of the settings as they are.
TEST(CPrintDialog, PrinterAndDC)
{
    CurrentPrinterGuard guard;
    PrinterModel::SetCurrent(PrinterModel::ModelA4());
    {
        CPrintDialog dlg;
        ASSERT_TRUE(dlg.GetDefaults());
        EXPECT_EQ(dlg.GetPrinterDC(), nullptr); // no PD_RETURNDC
        EXPECT_EQ(dlg.GetDeviceName(), CString("Model A4"));
        dlg.GetDevMode()->dmOrientation = DMORIENT_LANDSCAPE;
        dlg.GetDevMode()->dmCopies = 3;
        CPrinterDC* pDC = dlg.CreatePrinterDC();
        ASSERT_NE(pDC, nullptr);
        EXPECT_EQ(dlg.m_pd.hDC, pDC);
        EXPECT_EQ(pDC->GetDeviceCaps(HORZRES), 3390);
        EXPECT_EQ(pDC->GetPrinter().GetDevMode()->dmCopies, 1);
        EXPECT_EQ(dlg.GetCopies(), 3);
    }
    EXPECT_EQ(PrinterModel::Current().GetOrientation(), DMORIENT_LANDSCAPE);

    CPrintDialog own(FALSE, PD_ALLPAGES | PD_RETURNDC);
    own.SetPrinter(PrinterModel::ModelA3Landscape());
    ASSERT_TRUE(own.GetDefaults());
    ASSERT_NE(own.GetPrinterDC(), nullptr);
    EXPECT_EQ(own.GetPrinterDC()->GetDeviceCaps(HORZRES), 4784);
    own.GetDevMode()->dmOrientation = DMORIENT_PORTRAIT;
    EXPECT_EQ(PrinterModel::Current().GetName(), QStringLiteral("Model A4"));
    EXPECT_EQ(PrinterModel::Current().GetOrientation(), DMORIENT_LANDSCAPE);

    // Without a printer there are no defaults and no DC.
    PrinterModel::SetCurrent(PrinterModel::NoPrinter());
    CPrintDialog none(FALSE, PD_RETURNDC);
    EXPECT_FALSE(none.GetDefaults());
    EXPECT_EQ(none.CreatePrinterDC(), nullptr);
    EXPECT_EQ(none.GetDevMode(), nullptr);
}

// DoModal through the test hook: the answer, the DC on PD_RETURNDC, and Cancel.
TEST(CPrintDialog, ModalHookAnswers)
{
    CurrentPrinterGuard guard;
    PrinterModel::SetCurrent(PrinterModel::ModelA4());
    int calls = 0;
    CPrintDialog::SetModalHook([&](CPrintDialog& dlg) {
        ++calls;
        dlg.m_pd.Flags |= PD_PAGENUMS;
        dlg.m_pd.nFromPage = 2;
        dlg.m_pd.nToPage = 4;
        return INT_PTR(calls == 1 ? IDOK : IDCANCEL);
    });
    CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_RETURNDC);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.PrintRange());
    EXPECT_FALSE(dlg.PrintAll());
    EXPECT_EQ(dlg.GetFromPage(), 2);
    EXPECT_EQ(dlg.GetToPage(), 4);
    EXPECT_NE(dlg.GetPrinterDC(), nullptr);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.GetPrinterDC(), nullptr);
    EXPECT_EQ(calls, 2);

    // An OK that leaves no printer is a Cancel.
    PrinterModel::SetCurrent(PrinterModel::NoPrinter());
    CPrintDialog::SetModalHook([](CPrintDialog&) { return INT_PTR(IDOK); });
    CPrintDialog empty;
    EXPECT_EQ(empty.DoModal(), IDCANCEL);
}

// The real dialog: a page range typed by the user comes back as PD_PAGENUMS with the pages.
TEST(CPrintDialog, QtDialogReturnsThePageRange)
{
    CurrentPrinterGuard guard;
    PrinterModel::SetCurrent(PrinterModel::ModelA4());
    CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION);
    dlg.m_pd.nMinPage = 1;
    dlg.m_pd.nMaxPage = 5;
    bool ran = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* pDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!pDlg)
            return;
        timer.stop();
        ran = true;
        auto* pRange = pDlg->findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* pFrom = pDlg->findChild<QSpinBox*>(QStringLiteral("from"));
        auto* pTo = pDlg->findChild<QSpinBox*>(QStringLiteral("to"));
        if (pRange && pFrom && pTo) {
            pRange->click();
            pTo->setValue(4);
            pFrom->setValue(2);
            pDlg->accept();
        } else {
            pDlg->reject();
        }
    });
    timer.start(10);
    const INT_PTR result = dlg.DoModal();
    EXPECT_TRUE(ran);
    ASSERT_EQ(result, IDOK) << "the dialog's range controls were not found";
    EXPECT_TRUE(dlg.PrintRange());
    EXPECT_EQ(dlg.GetFromPage(), 2);
    EXPECT_EQ(dlg.GetToPage(), 4);
    EXPECT_FALSE(dlg.PrintSelection());
}
