#pragma once
// The status bar along the bottom of the frame: a row of text panes.
//
// SetIndicators makes one pane per id: ID_SEPARATOR in the first place is the message pane,
// which stretches over the width the other panes leave and shows the frame's messages (the
// idle message to begin with); any other id's pane is as wide as its string-table text and
// shows that text until an update handler sets another. Pane styles: SBPS_NORMAL (sunken),
// SBPS_NOBORDERS, SBPS_POPOUT (raised), SBPS_DISABLED (the text is not drawn), SBPS_STRETCH,
// SBPS_OWNERDRAW (DrawItem paints the pane).
//
// At idle the panes with an id are updated through the command update handlers (the status-
// pane kind of CCmdUI: Enable shows or hides the text, SetCheck makes the pane pop out,
// SetText sets the pane's text); a pane without a handler stays as it is.
#include "framework/frame/CControlBar.h"
#include "framework/wnd/AfxIds.h"

#include <vector>

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);

    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    int GetCount() const override { return int(m_panes.size()); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // The pane's rectangle in the bar's client coordinates (borders included).
    void GetItemRect(int nIndex, LPRECT lpRect) const;

    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    // cxWidth: the width of the pane's text area (a stretching pane takes at least that).
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    BOOL SetPaneText(int nIndex, const CString& text, BOOL bUpdate = TRUE);

    // The pane that shows the frame's messages: the first ID_SEPARATOR pane (else pane 0).
    int GetMessagePane() const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    UINT HitTestCommand(CPoint) const override { return 0; }

    // Paints an SBPS_OWNERDRAW pane: itemID is its index, rcItem its inside, hDC the bar's DC.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    void DoPaint(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    // WM_SETTEXT sets the message pane.
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    struct Pane {
        UINT nID = 0;
        UINT nStyle = 0;
        int cxText = 0;
        CString text;
        CRect rect;
    };
    void LayoutPanes();
    int TextHeight() const;

    std::vector<Pane> m_panes;
};
