#pragma once
// The in-place edit of a thumbnail grid list's second line. Releasing Esc or Enter tells the
// list (its parent) through WM_NOTIFY: LEN_CANCEL or LEN_OK; the list ends the editing.
#include "framework/ctrl/CEdit.h"

// Notification codes the edit sends its parent (a plain NMHDR).
constexpr UINT LEN_CANCEL = 4000;
constexpr UINT LEN_OK = 4001;

class CLabelEdit : public CEdit {
    DECLARE_DYNAMIC(CLabelEdit)
public:
    CLabelEdit() = default;

protected:
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    void NotifyParent(UINT nCode);
};
