#pragma once
// The object panel: a small modeless tool window beside the editing view, made by the view's
// command 32913 and shown or hidden by it. It lists the objects of the view's current page
// (CDtpListBox) and offers eight skin buttons: stacking order (bottom, down, up, top) above
// the list, picture effects, lock or unlock, hyperlink and delete below it. It never changes
// the document itself: the buttons send the view's own commands.
#include "controls/COlvenarButton.h"
#include "framework/dialog/CDialog.h"
#include "view/CDtpListBox.h"

#include <array>

class CDtpView;

class CObjControlDlg : public CDialog {
    DECLARE_DYNAMIC(CObjControlDlg)
public:
    // The list's control id.
    static constexpr UINT IDC_OBJECT_LIST = 33870;
    // The buttons, in the order their places are listed in the template.
    static constexpr UINT kButtonIds[8] = {1013, 1336, 1335, 1058, 32766, 1351, 1369, 1010};

    // The view is the parent window and the panel's view.
    explicit CObjControlDlg(CDtpView* pView);
    ~CObjControlDlg() override;
    CObjControlDlg(const CObjControlDlg&) = delete;
    CObjControlDlg& operator=(const CObjControlDlg&) = delete;

    // The modeless window from template 390; FALSE when it could not be made.
    BOOL CreatePanel();
    // Rebuilds the list from the view's current page.
    void RefillList();

    CDtpListBox& GetList() { return m_list; }
    // The skin button of a command id, or none.
    COlvenarButton* GetButton(UINT nID);

    CDtpListBox m_list;
    CDtpView* m_pView; // not owned
    std::array<COlvenarButton, 8> m_buttons;

protected:
    // Placed at screen x 8, 185 x 355 pixels, its bottom 68 pixels above the screen's; the
    // buttons and the list are laid over the template's placeholders.
    BOOL OnInitDialog() override;
    // Enter and Delete go to the view (so they open and delete the selected objects there);
    // with Ctrl, Shift or Alt down the view takes the focus.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The close box hides the panel; the view keeps it.
    void OnClose() override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    void OnToBack();
    void OnBackward();
    void OnForward();
    void OnToFront();
    void OnEffects();
    void OnLockButton();
    void OnLink();
    void OnDelete();

private:
    void sendToView(UINT nCommand);

    DECLARE_MESSAGE_MAP()
};
