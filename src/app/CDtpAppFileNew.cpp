// File > New (the start screen), File > Samples, the template browser and applying a template.
#include "app/CDtpApp.h"

#include "catalogue/TemplateCatalogue.h"

#include "settings/CatalogueChoices.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/StartupWork.h"
#include "catalogue/CDocNewDlg.h"
#include "catalogue/CDocReadyDlg1.h"
#include "catalogue/CDocTypeDlg.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/RebuildPageIndex.h"
#include "framework/commondlg/CFileDialog.h"
#include "framework/core/HeapTrim.h"
#include "framework/docview/CDocTemplate.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/AfxIds.h"
#include "mainframe/CMainFrame.h"
#include "pictures/CDrawImage.h"
#include "view/CDtpView.h"
#include "document/ViewHints.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Commands the follow-up steps send to the main window.
constexpr UINT ID_SET_PAPER_STYLE = 32826;
// A blank timetable document starts with a timetable (its weekday header and period numbers).
constexpr UINT ID_INSERT_TIMETABLE = 32875;
constexpr UINT ID_INSERT_PICTURE_FILE = 32776;
constexpr UINT ID_CHANGE_YEAR_MONTH_TEMPLATE = 32951;
constexpr UINT ID_SET_DOCUMENT_SIZE = 33261;
constexpr UINT ID_LOAD_PHOTOS = 33264;
constexpr UINT ID_CARD3D_PRINT_OPTION = 33936;
constexpr UINT ID_DIARY_PROPERTIES = 32929;
// How long a follow-up dialog waits at most for the main window to come on the screen.
constexpr int kShowMainWaitMs = 2000;

// The sub-kind code of the user's own templates: they get no per-kind follow-up.
const QString kOwnTemplatesCode = QStringLiteral("rdmz_001");

CMainFrame* MainFrame()
{
    auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return pMain && pMain->GetSafeHwnd() ? pMain : nullptr;
}

CWnd* MainWnd()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain && pMain->GetSafeHwnd() ? pMain : nullptr;
}

void SendToMain(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    if (CWnd* pMain = MainWnd())
        pMain->SendMessage(message, wParam, lParam);
}

void SendCommand(UINT nID)
{
    SendToMain(WM_COMMAND, nID);
}

// The character-parts bar shows for a cartoon figure only.
void FollowPartsBar(int nKind)
{
    if (CMainFrame* pFrame = MainFrame())
        pFrame->ShowPartsBar(nKind == CDtpDocument::kindCartoonFigure);
}

void ShowIdlePrompt()
{
    if (CMainFrame* pFrame = MainFrame())
        pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
}

// A new document's follow-up command: its dialog shows over the main window with the document
// in it. While the start screen runs, the main window is still hidden behind its backdrop, so it
// is shown first.
void SendFollowUp(CDtpDocument* pDoc, UINT nID)
{
    CWnd* pMain = MainWnd();
    if (pMain && !pMain->IsWindowVisible()) {
        if (pDoc)
            pDoc->UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
        ShowIdlePrompt();
        pMain->ShowWindow(SW_SHOWMAXIMIZED);
        FollowPartsBar(g_nDocType);
        // The window system shows the window and has it painted before the dialog comes over
        // it (a short wait at most).
        const QWindow* pWindow = pMain->GetWidget() ? pMain->GetWidget()->windowHandle() : nullptr;
        const QDeadlineTimer deadline(kShowMainWaitMs);
        while (pWindow && !pWindow->isExposed() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        pMain->UpdateWindow();
    }
    SendCommand(nID);
}

CDtpPage* PageAt(CDtpDocument* pDoc, int index)
{
    POSITION pos = pDoc->m_pages.FindIndex(index);
    return pos ? static_cast<CDtpPage*>(pDoc->m_pages.GetAt(pos)) : nullptr;
}

bool HoldsPicture(CDtpPage* pPage)
{
    if (!pPage)
        return false;
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;) {
        if (dynamic_cast<CDrawImage*>(pPage->m_objects.GetNext(pos)))
            return true;
    }
    return false;
}

CDocTemplate* FirstTemplate(const CWinApp& app)
{
    POSITION pos = app.GetFirstDocTemplatePosition();
    return pos ? app.GetNextDocTemplate(pos) : nullptr;
}

// Millimetres to hundredths of an inch, rounded.
int MmToPageUnits(float mm)
{
    return int(double(mm) * 1000.0 / 254.0 + 0.5);
}

} // namespace

// ---- File > New -------------------------------------------------------------------------------------

void CDtpApp::OnFileNewDocument()
{
    g_nDocType = 0;
    OnFileNew();
}

void CDtpApp::OnFileNew()
{
    CDocTemplate* pTemplate = FirstTemplate(*this);
    if (!pTemplate)
        return;
    // When the program starts, the start screen shows before the main window and its blank
    // document are made: they are made once the start screen has been drawn (the chooser's
    // clicks wait in the queue meanwhile), and at the latest when the chooser closes.
    const bool bMakeFrameLater = m_bStartMainWindow && !MainWnd();
    // The framework asks to save the current document first; Cancel ends here.
    if (!bMakeFrameLater && !pTemplate->OpenDocumentFile(CString(), FALSE))
        return;

    // What the start screen decoded (backdrop, skin buttons and their hover frames, the template
    // browser's thumbnails) goes back to the system once its windows are gone.
    struct TrimWhenGone {
        ~TrimWhenGone() { HeapTrim::ReleaseFreePagesSoon(); }
    } trimAfterStartScreen;
    CDocNewDlg backdrop(nullptr);
    CDocTypeDlg chooser(MainWnd());
    g_nDocType = 0;
    // The skin may have changed since the view was made: the backdrop shows its picture.
    if (auto* pFrame = dynamic_cast<CFrameWnd*>(MainWnd()))
        if (auto* pView = dynamic_cast<CDtpView*>(pFrame->GetActiveView()))
            pView->LoadWorkspaceBackground();
    backdrop.ShowWindow(SW_SHOW);

    CDtpDocument* pDoc = nullptr;
    // The blank document in the main window, which stays out of sight while the start screen runs.
    auto openBlank = [&] {
        pDoc = dynamic_cast<CDtpDocument*>(pTemplate->OpenDocumentFile(CString(), TRUE));
        if (CWnd* pMain = MainWnd())
            pMain->ShowWindow(SW_HIDE);
    };
    if (bMakeFrameLater) {
        StartupWork::Add([&] {
            if (pTemplate->OpenDocumentFile(CString(), FALSE))
                openBlank();
            chooser.SetOwner(MainWnd());
        });
    } else {
        openBlank();
        if (!pDoc)
            return;
    }

    auto chooseKind = [&] {
        const INT_PTR result = chooser.DoModal();
        StartupWork::RunPending();
        return result;
    };
    bool bDone = false;
    // Without the main window (it could not be made) the start screen ends the program.
    if (chooseKind() == IDOK && pDoc) {
        for (;;) {
            m_nStartKind = g_nDocType;
            backdrop.Invalidate();
            backdrop.UpdateWindow();
            if (g_nDocType == 0) {
                CString path;
                if (DoPromptFileName(path, 0, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) {
                    OpenDocumentFile(path);
                    bDone = true;
                    break;
                }
            } else if (RunTemplateBrowser(pDoc)) {
                bDone = true;
                break;
            }
            backdrop.m_bPlain = FALSE;
            backdrop.Invalidate();
            backdrop.UpdateWindow();
            g_nLayoutVariant = 0;
            if (chooseKind() != IDOK)
                break;
        }
    }

    backdrop.DestroyWindow();
    CWnd* pMain = MainWnd();
    if (!bDone) {
        // Leaving the start screen ends the program.
        if (pMain) {
            pMain->ShowWindow(SW_SHOW);
            pMain->SendMessage(WM_CLOSE);
        }
        return;
    }
    ShowIdlePrompt();
    if (pMain)
        pMain->ShowWindow(SW_SHOWMAXIMIZED);
    const CDtpDocument* pCurrent = GetCurrentDocument();
    FollowPartsBar(pCurrent ? pCurrent->m_nDocKind : 0);
    if ((pMain = MainWnd()))
        pMain->Invalidate();
}

// ---- File > Samples --------------------------------------------------------------------------------

void CDtpApp::OnFileSamples()
{
    CMainFrame* pFrame = MainFrame();
    bool bToolbarHidden = false;
    if (pFrame) {
        CMainToolbar& toolbar = pFrame->GetMainToolbar();
        if (toolbar.GetSafeHwnd() && toolbar.IsFloating() && toolbar.IsVisible()) {
            pFrame->ShowControlBar(&toolbar, FALSE, FALSE);
            bToolbarHidden = true;
        }
    }
    auto showToolbarAgain = [&]() {
        if (CMainFrame* pMain = MainFrame(); pMain && bToolbarHidden)
            pMain->ShowControlBar(&pMain->GetMainToolbar(), TRUE, FALSE);
    };

    CDocReadyDlg1 browser(nullptr);
    if (const CDtpDocument* pDoc = GetCurrentDocument()) {
        browser.m_strSubKindCode = pDoc->m_strSubKindCode;
        browser.m_strTemplateFile = pDoc->m_strTemplateFile;
        browser.m_strListCode = pDoc->m_strListCode;
    }
    const int nSavedKind = g_nDocType;
    g_nDocType = m_nStartKind;

    CDocNewDlg backdrop(nullptr);
    backdrop.ShowWindow(SW_SHOWNOACTIVATE);
    backdrop.m_bPlain = TRUE;
    backdrop.Invalidate();
    backdrop.UpdateWindow();

    const INT_PTR result = browser.DoModal();
    backdrop.DestroyWindow();
    g_nDocType = nSavedKind;
    g_pDocReadyDlg = nullptr;
    if (result != IDOK) {
        showToolbarAgain();
        return;
    }

    CDocTemplate* pTemplate = FirstTemplate(*this);
    auto* pDoc = pTemplate ? dynamic_cast<CDtpDocument*>(pTemplate->OpenDocumentFile(CString(), TRUE)) : nullptr;
    if (!pDoc)
        return;
    ApplyTemplate(pDoc, &browser);
    ShowIdlePrompt();
    showToolbarAgain();
    FollowPartsBar(pDoc->m_nDocKind);
    pDoc->m_bWebPrint = FALSE;
}

// ---- the template browser --------------------------------------------------------------------------

BOOL CDtpApp::RunTemplateBrowser(CDtpDocument* pDoc)
{
    CDocReadyDlg1 browser(nullptr);
    if (!g_strPreselectTemplate.isEmpty()) {
        browser.m_strSubKindCode = g_strPreselectTemplate.toUpper();
        g_strPreselectTemplate.Empty();
    }
    const INT_PTR result = browser.DoModal();
    g_pDocReadyDlg = nullptr;
    if (result != IDOK)
        return FALSE;

    ApplyTemplate(pDoc, &browser);
    if (browser.m_strTemplateFile.isEmpty()) {
        if (g_nDocType == CDtpDocument::kindSticker)
            SendFollowUp(pDoc, ID_SET_PAPER_STYLE);
        else if (g_nDocType == CDtpDocument::kindTimetable)
            SendFollowUp(pDoc, ID_INSERT_TIMETABLE);
        if (pDoc)
            pDoc->UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
    }
    if (pDoc)
        pDoc->m_bWebPrint = FALSE;
    return TRUE;
}

// ---- applying a template ---------------------------------------------------------------------------

void CDtpApp::ApplyTemplate(CDtpDocument* pDoc, CDocReadyDlg1* pBrowser)
{
    if (!pDoc || !pBrowser)
        return;
    const CString file = pBrowser->m_strTemplateFile;
    // Every way out leaves the page tabs and page buttons in step with the pages made, a blank
    // document's too.
    auto finish = [pDoc]() {
        pDoc->UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
        pDoc->SetModifiedFlag(FALSE);
        SendToMain(WM_PAGETABS_REBUILD);
    };
    if (file.isEmpty()) {
        pDoc->BuildInitialPages(TRUE, 1);
        finish();
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    CDtpDocument* pTemplateDoc = new CDtpDocument(CDtpDocument::Scratch{});
    // The browser has reported a missing template already: the new document stays as it was made.
    const QString path = ResolveTemplatePath(CString(file), FALSE);
    const bool bRead = !path.isEmpty() && pTemplateDoc->OnOpenDocument(CString(path));
    QApplication::restoreOverrideCursor();
    if (!bRead) {
        delete pTemplateDoc;
        finish();
        return;
    }
    const CDtpDocument& t = *pTemplateDoc;
    const int nKind = t.m_nDocKind;
    g_nDocType = nKind;
    g_nLayoutVariant = t.m_nLayoutVariant;

    // Page size and margins; an odd variant of the sheet-like kinds stands upright.
    const bool bUpright = (t.m_nLayoutVariant % 2) != 0 &&
                          (nKind == 7 || nKind == 16 || nKind == 17 || nKind == 18);
    if (bUpright) {
        pDoc->m_nPageWidth = std::min(t.m_nPageWidth, t.m_nPageHeight);
        pDoc->m_nPageHeight = std::max(t.m_nPageWidth, t.m_nPageHeight);
        pDoc->m_nMarginX = t.m_nMarginY;
        pDoc->m_nMarginY = t.m_nMarginX;
    } else {
        pDoc->m_nPageWidth = t.m_nPageWidth;
        pDoc->m_nPageHeight = t.m_nPageHeight;
        pDoc->m_nMarginX = t.m_nMarginX;
        pDoc->m_nMarginY = t.m_nMarginY;
    }
    if (pTemplateDoc->IsSheetKind() || nKind == CDtpDocument::kindBusinessCard || nKind == CDtpDocument::kindGifBanner) {
        pDoc->m_nMarginX = pDoc->m_nMarginY = 0;
        pDoc->m_paperStyle.CopyFrom(t.m_paperStyle);
        pDoc->m_bPaperStyleInUse = TRUE;
    } else if (nKind == CDtpDocument::kindGreetingCard || nKind == CDtpDocument::kindInvitation) {
        pDoc->m_nMarginX = pDoc->m_nMarginY = 0;
    }

    pDoc->BuildInitialPages(FALSE, t.GetPageCount());
    pDoc->UpdateCdLabelCircles();

    const int nPages = std::min(pDoc->GetPageCount(), t.GetPageCount());
    for (int i = 0; i < nPages; ++i) {
        CDtpPage* pFrom = PageAt(pTemplateDoc, i);
        CDtpPage* pTo = PageAt(pDoc, i);
        for (POSITION pos = pFrom->m_objects.GetHeadPosition(); pos;)
            static_cast<CDtpObj*>(pFrom->m_objects.GetNext(pos))->Clone(pTo);
        if (nKind == CDtpDocument::kindEDiary) {
            if (pFrom->IsDiaryEntryStart())
                pTo->SetDiaryEntryStart(TRUE);
            pTo->m_bDiaryPage = TRUE;
            pTo->FindHeaderObjects();
        }
        pTo->m_nCover = pFrom->m_nCover;
        pTo->m_nWidth = pFrom->m_nWidth;
        pTo->m_nHeight = pFrom->m_nHeight;
        pTo->UpdateCenter();
        pTo->m_wAttribute = pFrom->m_wAttribute;
        pTo->m_fFrameDelay = pFrom->m_fFrameDelay;
        pTo->TakeBitmapFrom(pFrom);
    }

    pDoc->m_strSubKindCode = pBrowser->m_strSubKindCode;
    pDoc->m_strTemplateFile = file;
    pDoc->m_strListCode = pBrowser->m_strListCode;
    pDoc->m_nKindOption = t.m_nKindOption;
    pDoc->m_nCoverPages = t.m_nCoverPages;
    pDoc->m_bCarryPictures = FALSE;
    if (CWnd* pMain = MainWnd()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect desk = screen->geometry();
            pMain->MoveWindow(desk.x(), desk.y(), desk.width(), desk.height());
        }
    }

    if (pBrowser->m_strSubKindCode.compare(kOwnTemplatesCode, Qt::CaseInsensitive) != 0) {
        CDtpPage* pFirst = PageAt(pDoc, 0);
        switch (nKind) {
        case CDtpDocument::kindCalendar:
            pDoc->UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
            pDoc->m_bCalendarTemplateApplied = TRUE;
            SendFollowUp(pDoc, ID_CHANGE_YEAR_MONTH_TEMPLATE);
            break;
        case CDtpDocument::kindBusinessCard: {
            const int cx = MmToPageUnits(pDoc->m_paperStyle.m_fCellWidth);
            const int cy = MmToPageUnits(pDoc->m_paperStyle.m_fCellHeight);
            pDoc->m_nPageWidth = cx;
            pDoc->m_nPageHeight = cy;
            if (pFirst && (pFirst->m_nWidth != cx || pFirst->m_nHeight != cy)) {
                for (POSITION pos = pDoc->m_pages.GetHeadPosition(); pos;) {
                    auto* pPage = static_cast<CDtpPage*>(pDoc->m_pages.GetNext(pos));
                    const int oldCx = pPage->m_nWidth, oldCy = pPage->m_nHeight;
                    pPage->m_nWidth = cx;
                    pPage->m_nHeight = cy;
                    pPage->UpdateCenter();
                    pPage->RescaleObjects(oldCx, oldCy, cx, cy);
                }
            }
            break;
        }
        case CDtpDocument::kindSticker:
            if (pDoc->m_nKindOption == 1)
                SendFollowUp(pDoc, ID_INSERT_PICTURE_FILE);
            break;
        case CDtpDocument::kindBanner:
            // The pages were built on the printable size and then took the template's own:
            // the size dialog starts from the template's size and its sheets.
            pDoc->UpdatePrinterMetrics(FALSE);
            pDoc->UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
            SendFollowUp(pDoc, ID_SET_DOCUMENT_SIZE);
            break;
        case CDtpDocument::kindCartoonFigure:
        case CDtpDocument::kindPhotoRetouch:
            if ((pDoc->m_nKindOption == 1 && !HoldsPicture(pFirst)) || !pFirst)
                SendFollowUp(pDoc, ID_INSERT_PICTURE_FILE);
            break;
        case 19:
            SendFollowUp(pDoc, ID_LOAD_PHOTOS);
            break;
        case CDtpDocument::kindCard3D:
            SendCommand(ID_CARD3D_PRINT_OPTION);
            break;
        case CDtpDocument::kindGifBanner: {
            const bool bBannerPicture = HoldsPicture(pFirst);
            if (CMainFrame* pFrame = MainFrame())
                pFrame->RecalcLayout();
            if (!bBannerPicture)
                SendFollowUp(pDoc, ID_SET_DOCUMENT_SIZE);
            SendToMain(WM_GIFFRAMES_REBUILD);
            break;
        }
        default:
            break;
        }
    }

    CDtpPage* pFirst = PageAt(pDoc, 0);
    if (nKind == CDtpDocument::kindEDiary) {
        pDoc->UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
        if (pFirst)
            pFirst->SetDiaryEntryStart(TRUE);
        RebuildPageIndex(pDoc);
        pDoc->MarkNewFromTemplate();
        SendFollowUp(pDoc, ID_DIARY_PROPERTIES);
    } else if (nKind == CDtpDocument::kindGifBanner) {
        SendToMain(WM_GIFFRAMES_REBUILD);
    } else {
        if (pFirst)
            pFirst->SetDiaryEntryStart(TRUE);
        RebuildPageIndex(pDoc);
    }
    pDoc->ClearNameList();
    SendToMain(WM_PAGETABS_REBUILD);
    delete pTemplateDoc;
    finish();
}
