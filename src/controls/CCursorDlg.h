#pragma once
// The pointer picker popup (template 464) below the player's pointer button: up to 20
// pointer files (.ani, .cur) of the program's "cursor" folder as 40 by 40 cells, 5 a row. A
// click on a cell ends with IDOK and its path; a click outside ends with IDCANCEL.
#include "framework/dialog/CDialog.h"

#include <vector>

class CCursorStatic;

class CCursorDlg : public CDialog {
    DECLARE_DYNAMIC(CCursorDlg)
public:
    static constexpr int kMaxCells = 20;
    static constexpr int kColumns = 5;
    static constexpr int kCellSize = 40;

    explicit CCursorDlg(CWnd* pOwner = nullptr);
    ~CCursorDlg() override;

    // Whether a file name is a pointer file: the text after its last "." is "ani" or "cur",
    // any case.
    static bool IsCursorFileName(const CString& name);

    CWnd* m_pOwnerWnd = nullptr;
    CRect m_rcOwner;
    CString m_strPath;                 // the chosen cell's full path
    std::vector<CCursorStatic*> m_cells;
    // The folder listed (ends with "/"); the program folder's "cursor" folder by default.
    CString m_strFolder;

protected:
    BOOL OnInitDialog() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnCancel() override;

private:
    void AddCells();
    void EndPopup(int nResult);
    void DeleteCells();
};
