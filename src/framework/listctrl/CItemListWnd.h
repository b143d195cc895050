#pragma once
// The window code the list box, the list view and the tree view share: a scroll area whose bars
// only report their moves, its frame from the styles, a first visible row (m_top) kept in step
// with the vertical bar, wheel and keyboard steps through the rows, the focus state and the
// colours of a selected row. The list view and the tree view also take their common window
// messages (create, paint, size, focus with NM_SETFOCUS / NM_KILLFOCUS, the wheel) from
// DefWindowProc here.
#include "framework/wnd/CWndT.h"

#include <QAbstractScrollArea>

class CDC;

class CItemListWnd : public CWndT<QAbstractScrollArea> {
public:
    ~CItemListWnd() override;

    // The row a navigation key leads to from cur among count rows: the arrows across by
    // nAcrossStep (0: not handled) and up and down by nDownStep, Page Up and Down by nPage
    // (0: not handled), Home and End. -1 for any other key.
    static int KeyRow(UINT nChar, int cur, int count, int nDownStep, int nAcrossStep, int nPage);
    // Copies an item's text into a caller's buffer of nCap characters, cut to fit and ended with 0.
    static void CopyItemText(const QString& text, LPWSTR pBuffer, int nCap);

protected:
    // bBarAsNeeded: the vertical bar shows when the rows need it (else it starts hidden).
    explicit CItemListWnd(bool bBarAsNeeded);

    QWidget* CreateWidget(QWidget* pParent) override;
    QWidget* GetClientWidget() const override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Draws the whole client area (WM_PAINT).
    virtual void paint() = 0;
    // The largest first visible row the rows allow.
    virtual int maxTop() const = 0;
    // Brings the vertical bar in step with m_top (clamped to maxTop()).
    virtual void updateScrollBar();
    // A bar moved by the user: m_top follows the vertical bar and the rows are drawn again.
    virtual void barScrolled();
    // Settings of the bars made while updateScrollBar keeps them from reporting.
    virtual void adjustBars(QAbstractScrollArea* pArea);

    // The colours of a row: its fill when shown selected, and its text. The selection is bright
    // while the control is active (focused, or marking a drop target), grey otherwise.
    struct RowColors {
        COLORREF fill;
        COLORREF text;
    };
    static RowColors rowColors(bool bShownSelected, bool bActive);

    // The frame WS_EX_CLIENTEDGE or WS_BORDER asks for.
    void applyBorder();
    void selectFont(CDC* pDC) const;
    // Scrolls by the wheel, three rows a notch.
    void wheelRows(short zDelta);
    // Scrolls so that a row shows in a page of nPage rows.
    void scrollRowIntoView(int nRow, int nPage);

    int m_top = 0; // the first visible row
    bool m_hasFocus = false;
    bool m_syncing = false; // the bars are being set by the control

private:
    bool m_barAsNeeded;
};
