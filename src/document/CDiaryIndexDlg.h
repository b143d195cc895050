#pragma once
// The entry list ("日誌清單", template 402): one line per entry (its date, a blank, its title),
// with new, modify and delete. The dialog works on its own copies of the entries and keeps an
// edit list for the caller: one code per entry it was given, in order, then a code 3 per entry
// added, in the order added.
#include "controls/CBaseDlg.h"
#include "controls/CGroupBox.h"
#include "framework/listctrl/CListBox.h"

#include <vector>

class CDtpDocument;
class DiaryNode;

class CDiaryIndexDlg : public CBaseDlg {
    DECLARE_DYNAMIC(CDiaryIndexDlg)
public:
    enum EditCode { editUnchanged = 0, editChanged = 1, editDeleted = 2, editAdded = 3 };
    static constexpr UINT IDS_DELETE_QUESTION = 32908;

    explicit CDiaryIndexDlg(CWnd* pParent = nullptr);
    ~CDiaryIndexDlg() override;

    // The line of a record: its date text, a blank and its title text.
    static CString LineOf(const DiaryNode* pNode);
    int GetSelectedIndex() const { return m_nSelected; }

    // The buttons' work, also reached by their clicks.
    void OnNew();
    void OnModify();
    void OnDelete();

    CListBox m_list;
    int m_nSelected = -1;
    std::vector<DiaryNode*> m_records;   // owned; the caller appends copies
    std::vector<int> m_editCodes;
    CDtpButton1 m_btnDelete, m_btnModify, m_btnNew;
    CGroupBox m_group;
    // The document whose current page gives a new entry its header (may be null).
    CDtpDocument* m_pDocument = nullptr;

protected:
    BOOL OnInitDialog() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSelChange();
    void OnDblClk();

    DECLARE_MESSAGE_MAP()

private:
    // Index into the edit list of line nLine, counting only the codes other than "deleted".
    int CodeIndexOfLine(int nLine) const;
    void UpdateHorizontalExtent();
    void UpdateButtons();
    void EnableControl(UINT nID, BOOL bEnable);
};
