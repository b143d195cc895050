#pragma once
// One cell of the pointer picker: a pointer file's picture (SS_ICON) and its full path. The
// cell owns the cursor and destroys it with itself.
#include "framework/ctrl/CStatic.h"
#include "framework/cursor/CursorHandle.h"

class CCursorStatic : public CStatic {
    DECLARE_DYNAMIC(CCursorStatic)
public:
    CCursorStatic() = default;
    ~CCursorStatic() override;

    HCURSOR m_hCursor = nullptr;
    CString m_strPath;

protected:
    // The popup sees the clicks through its capture; the cell's own notification is dropped.
    void OnClicked() {}
    DECLARE_MESSAGE_MAP()
};
