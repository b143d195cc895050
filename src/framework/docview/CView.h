#pragma once
// A view: a child window of a frame that shows one document. The document keeps the list of
// its views; the view draws it in OnDraw, which serves the screen (OnPaint) and the printer
// (OnPrint). Commands reach the view first and then its document.
#include "framework/core/WinStructs.h"
#include "framework/wnd/CWndT.h"

class CDC;
class CDocument;
class CFrameWnd;
class CPreviewView;
class CPrintInfo;

class CView : public CWndT<QWidget> {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // The frame window the view sits in (null when it sits in none).
    CFrameWnd* GetParentFrame() const;

    // Draws the document; pDC is a screen, printer or preview DC prepared by OnPrepareDC.
    virtual void OnDraw(CDC* pDC) = 0;
    // Called once after the view and document are ready; the default calls OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    // The document changed (UpdateAllViews); the default invalidates the whole view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // ---- printing (print layer) ----------------------------------------------------------------
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo); // default: OnDraw(pDC)
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    BOOL DoPrintPreview(CPrintInfo* pInfo); // opens the preview window over the frame
    void OnFilePrint();
    void OnFilePrintPreview();

protected:
    friend class CDocument;
    friend class CFrameWnd;
    CDocument* m_pDocument = nullptr;

    // Takes the document from the CCreateContext passed to Create and joins its view list.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // Leaves the document and the frame's active-view slot.
    void OnDestroy() override;
    // Views are made with new by the frame: the object ends with its window.
    void PostNcDestroy() override;
    // OnPrepareDC then OnDraw on a CPaintDC.
    void OnPaint() override;
    // A click activates the view in its frame.
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    LRESULT OnInitialUpdateMsg(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
