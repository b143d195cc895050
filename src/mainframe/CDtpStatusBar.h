#pragma once
// The main window's status bar: the message pane, the zoom pane (133) and three page buttons
// (front 129, inside 130, back 131) that the editing view shows for kinds with such pages.
//
// The page buttons stand over the three narrow panes at the right that carry their ids, each
// as large as its picture and centred in its pane. A click shows that page of the document in
// the editing view, as picking its page tab does.
#include "controls/CDtpButton.h"
#include "framework/frame/CStatusBar.h"

class CDtpStatusBar : public CStatusBar {
    DECLARE_DYNAMIC(CDtpStatusBar)
public:
    static constexpr UINT kZoomPane = 133;
    static constexpr UINT kFrontButton = 129;
    static constexpr UINT kInsideButton = 130;
    static constexpr UINT kBackButton = 131;

    // Loads the buttons' up and down skin pictures.
    CDtpStatusBar();
    ~CDtpStatusBar() override;

    // Always WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP and id 59393, whatever
    // is passed; then the three page buttons. FALSE when the bar cannot be made.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0, UINT nID = 0);
    // The indicators and the page panes' widths.
    BOOL SetupPanes();
    // Shows the page buttons the active document's kind has pages for (front, inside and back
    // for greeting cards and wedding invitations; front and back for business cards and
    // postcards; none for the other kinds), or hides all three.
    void ShowPageButtons(BOOL bShow);

    // The page index a button shows for a document kind; -1 when the kind has no such page.
    static int PageOfButton(UINT nID, int nDocKind);

    CDtpButton m_btnFront;
    CDtpButton m_btnInside;
    CDtpButton m_btnBack;

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    // Puts each page button over its pane.
    void PlacePageButtons();
    void OnPageButton(UINT nID);

    DECLARE_MESSAGE_MAP()
};
