#pragma once
// The wait cursor over the whole program while the object lives (nothing without a GUI
// application, or on a thread other than the user interface's). Scopes nest: the cursor goes
// back when the outermost one ends.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_bShown;
};
