#pragma once
// The entry chooser before an e-diary or a comic book is exported ("匯出", template 368): every
// entry on the left, the chosen ones on the right in the order chosen, with ">" (the selected
// entry), ">>" (all), "<" and "<<" between them. The records are borrowed; nothing is changed.
#include "controls/CBaseDlg.h"
#include "framework/listctrl/CListBox.h"

#include <vector>

class CDtpDocument;
class DiaryNode;

class CDlgExport : public CBaseDlg {
    DECLARE_DYNAMIC(CDlgExport)
public:
    static constexpr UINT IDS_COMIC_COVER = 62453;   // "漫畫頁"
    static constexpr UINT IDS_COMIC_INNER = 62454;   // "單元格頁"

    CDlgExport(CDtpDocument* pDocument, CWnd* pParent = nullptr);
    ~CDlgExport() override;

    // Appends line nIndex of the all-entries box (and its record) to the chosen ones, unless
    // it is chosen already; both selections are cleared.
    void AddEntry(int nIndex);
    // Removes line nIndex of the chosen box and its record; both selections are cleared.
    void RemoveEntry(int nIndex);

    void OnAdd();
    void OnAddAll();
    void OnRemove();
    void OnRemoveAll();

    CListBox m_listChosen, m_listAll;
    std::vector<DiaryNode*> m_offered;   // not owned
    std::vector<DiaryNode*> m_chosen;    // not owned, in the order chosen
    CDtpDocument* m_pDocument = nullptr;
    CDtpButton1 m_btnAdd, m_btnAddAll, m_btnRemove, m_btnRemoveAll;

protected:
    BOOL OnInitDialog() override;

    DECLARE_MESSAGE_MAP()

private:
    static void UpdateHorizontalExtent(CListBox& list);
};
