#pragma once
// A combo box ("ComboBox"): a selection field over a list. CBS_SIMPLE shows an edit field
// and the list below it; CBS_DROPDOWN an edit field and a button that drops the list down;
// CBS_DROPDOWNLIST a static field showing the selected item. The list is a CListBox that
// belongs to the combo box: owner-drawn items (CBS_OWNERDRAWFIXED / VARIABLE) reach the combo
// box's parent as WM_MEASUREITEM / WM_DRAWITEM with ODT_COMBOBOX and the combo box's id, and
// the selection field of an owner-drawn drop-down list is drawn the same way with
// ODS_COMBOBOXEDIT (itemID -1 when nothing is selected).
//
// Notifications (WM_COMMAND to the parent): CBN_DROPDOWN before the list shows, on a choice
// CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE; on cancel (Escape, a click elsewhere, focus lost)
// CBN_SELENDCANCEL, CBN_CLOSEUP; arrow keys on the closed field CBN_SELCHANGE; typing into the
// edit field CBN_EDITUPDATE then CBN_EDITCHANGE; CBN_SETFOCUS, CBN_KILLFOCUS. Selections made by
// the program send nothing. Every CB_* message is answered through SendMessage too.
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/CWndT.h"

#include <memory>
#include <optional>

class CDC;
class CListBox;
class QLineEdit;

class CComboBox : public CWndT<QWidget> {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox();
    ~CComboBox() override;

    // rect's height includes the dropped list (as in a dialog template).
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // ---- items (as CListBox) ----------------------------------------------------------------------
    int AddString(LPCTSTR lpszString);
    int AddString(const CString& str) { return AddString(str.GetString()); }
    int InsertString(int nIndex, LPCTSTR lpszString);
    int InsertString(int nIndex, const CString& str) { return InsertString(nIndex, str.GetString()); }
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    int GetLBText(int nIndex, LPTSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, DWORD_PTR(pData)); }
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszString);

    int GetCurSel() const;
    // -1 clears (the edit field too); CB_ERR for a bad index.
    int SetCurSel(int nSelect);

    // ---- drop-down -------------------------------------------------------------------------------
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    void GetDroppedControlRect(LPRECT lprect) const;
    int SetDroppedWidth(UINT nWidth);
    int GetDroppedWidth() const;
    // Field (nIndex -1) or item height.
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);

    // ---- edit field ------------------------------------------------------------------------------
    BOOL LimitText(int nMaxChars);
    DWORD GetEditSel() const;
    BOOL SetEditSel(int nStartChar, int nEndChar);

    // ---- owner draw (reached through reflection) -------------------------------------------------
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

    // The list part and the edit field (null for a drop-down list).
    CListBox* GetListBox() const;
    QLineEdit* GetEditWidget() const;

    static void RegisterClass();

protected:
    friend class CListBox;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // From the list: its notification codes, a mouse choice, keys while dropped.
    void ListNotify(UINT nCode);
    void ListChosen(bool bOk);
    bool ListKey(UINT nChar);

private:
    struct Data;
    UINT kind() const;
    bool ownerDraw() const;
    bool hasStrings() const;
    CRect fieldRect() const;
    CRect buttonRect() const;
    void layout();
    void paint();
    void drawField(CDC* pDC);
    void redrawField();
    void notify(UINT nCode);
    void dropDown();
    void rollUp(bool bOk);
    void selectByKey(int nIndex);
    void syncEditFromSel();
    void onEditEdited();
    int fieldHeight() const;
    // A message for the list; CB_ERR while there is none.
    LRESULT toList(UINT lbMessage, WPARAM wParam, LPARAM lParam);
    // The groups of messages DefWindowProc hands on; nullopt for a message not in the group.
    std::optional<LRESULT> windowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> inputMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> itemMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> dropMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> editMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onCreate(const CREATESTRUCT* cs);
    int measureHeights();
    bool createList(const CREATESTRUCT* cs, int field, int listItemHeight);
    void createEdit();
    void onSetFont(WPARAM wParam, LPARAM lParam);
    // A drop-down combo box is as tall as its field (the list height is kept for dropping).
    void fitHeightToField();

    std::unique_ptr<Data> m_c;
};
