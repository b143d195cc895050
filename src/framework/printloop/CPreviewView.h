#pragma once
// The print preview: a window that takes the place of a view in its frame and shows the
// document's printed sheets, one or two at a time, on a grey ground, each sheet white at the
// paper's size and proportions with the printable area where the printer puts it. Every page is
// drawn by the view's OnPrepareDC and OnPrint on a CPreviewDC, a DC of the job's printer at its
// resolution, and the picture is then scaled to the screen, so the preview shows what prints.
//
// Open (called by CView::DoPrintPreview) runs the view's OnPreparePrinting and OnBeginPrinting
// and puts the preview in the view's place: in a frame it becomes the central widget and the
// active view while the frame's tool bars, dock windows and menu bar are hidden; elsewhere it
// covers the view. The toolbar (CPreviewBar) sends the preview commands: print, next and
// previous page, one or two pages, zoom in and out (three steps: the sheets fitting the
// window, twice and four times that, one sheet, with scroll bars), and close. The page
// description ("第 1 頁", "第 1-2 頁") goes to the frame's status line.
//
// Close runs the view's OnEndPrintPreview, whose default (OnEndPrinting, then EndPreview) gives
// the view its place back; the preview window is then destroyed and the object deleted with it.
#include "framework/docview/CView.h"

#include <QImage>
#include <QPointer>

#include <memory>
#include <vector>

class CPreviewBar;
class CPreviewDC;
class CPrintInfo;
class QScrollArea;
class QWidget;

class CPreviewView : public CView {
    DECLARE_DYNAMIC(CPreviewView)
public:
    CPreviewView();
    ~CPreviewView() override;

    // Opens the preview of pPrintView and returns it, taking over pInfo (deleted with the
    // preview, or at once when it cannot open). Null when the view's OnPreparePrinting
    // declines, there is no printer, or the window cannot be made; then nothing changed.
    static CPreviewView* Open(CView* pPrintView, CPrintInfo* pInfo);
    // Gives the print view its place back and destroys the preview window soon after (not at
    // once, so that it may be called from the preview's own handlers).
    void EndPreview();

    void OnDraw(CDC* pDC) override;
    // Esc closes the preview, as its close button does.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The first page shown, from 1, and how many pages are shown (1 or 2).
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    UINT GetPagesShown() const { return m_nPages; }
    // Shows nPage first when it exists; FALSE otherwise.
    BOOL SetCurrentPage(UINT nPage);
    // 0: the sheets fit the window; 1 and 2: zoomed in (one sheet).
    int GetZoomState() const { return m_nZoomState; }
    // Whether the document has page nPage (the view's OnPrepareDC may end it early).
    BOOL PageExists(UINT nPage);

    CView* GetPrintView() const { return m_pPrintView; }
    CPrintInfo* GetPrintInfo() const { return m_pPreviewInfo.get(); }
    CPreviewDC* GetPreviewDC() const { return m_pPreviewDC.get(); }
    CPreviewBar* GetToolBar() const { return m_pToolBar.get(); }
    // The page as drawn on the preview DC, at the printer's resolution (slot 0 or 1 of the
    // pages shown; a null image for an empty slot).
    QImage GetPageImage(int nSlot) const;
    // The current page description.
    CString GetPageDescription() const;

    // Preview commands.
    void OnPreviewClose();
    void OnPreviewPrint();
    void OnNextPage();
    void OnPrevPage();
    void OnNumPageChange();
    void OnZoomIn();
    void OnZoomOut();

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void OnIgnoreCommand() {}

    DECLARE_MESSAGE_MAP()

private:
    struct Slot {
        UINT nPage = 0;
        QImage image;  // the printable area at the printer's resolution
        QImage scaled; // the same at the size last shown
    };

    void renderPages();
    QImage renderPage(UINT nPage, bool* pExists);
    void updateView();
    void updateBar();
    void layoutChildren();
    void paintSheets(QWidget* pCanvas);
    double fitScale() const;
    // Hides the frame's bars while the preview shows (only the floating ones, which would
    // cover the preview's toolbar, when the preview covers a view inside the frame).
    void hideFrameBars(bool bFloatingOnly);
    void restoreFrameBars();

    CView* m_pPrintView = nullptr;
    std::unique_ptr<CPrintInfo> m_pPreviewInfo;
    std::unique_ptr<CPreviewDC> m_pPreviewDC;
    std::unique_ptr<CPreviewBar> m_pToolBar;
    QPointer<QScrollArea> m_pScrollArea; // Qt child of the window
    QWidget* m_pCanvas = nullptr;         // inside the scroll area
    UINT m_nCurrentPage = 1;
    UINT m_nPages = 1;
    int m_nZoomState = 0;
    Slot m_slots[2];
    bool m_bBegun = false;     // OnBeginPrinting ran
    bool m_bEnded = false;     // EndPreview ran
    bool m_bInFrame = false;   // the preview is the frame's central widget
    std::vector<QPointer<QWidget>> m_hiddenBars;
};
