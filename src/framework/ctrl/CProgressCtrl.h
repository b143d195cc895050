#pragma once
// A progress bar ("msctls_progress32") over a QProgressBar without text. The range is 0..100
// and the step 10 at first; positions are kept inside the range, except that StepIt past the
// end starts again from the beginning.
#include "framework/ctrl/CtrlConst.h"
#include "framework/wnd/CWnd.h"

#include <QtGlobal>

class QProgressBar;

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl();

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const;
    // Each returns the previous position (SetStep: the previous step).
    int SetPos(int nPos);
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    int StepIt();
    COLORREF SetBarColor(COLORREF clrBar);
    BOOL SetMarquee(BOOL fMarqueeMode, int nInterval);

    QProgressBar* GetQProgressBar() const;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Apply();
    int Clamp(qint64 nPos) const;

    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    int m_nStep = 10;
    bool m_bMarquee = false;
    COLORREF m_clrBar = 0xFF000000; // CLR_DEFAULT
};
