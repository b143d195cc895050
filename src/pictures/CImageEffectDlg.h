#pragma once
// The animation-settings dialog of a picture (456 "動畫設定"). This version does not offer it:
// DoModal says so and returns IDCANCEL, leaving the picture as it was.
#include "framework/dialog/CDialog.h"

class CDrawImage;

class CImageEffectDlg : public CDialog {
    DECLARE_DYNAMIC(CImageEffectDlg)
public:
    static constexpr UINT IDD = 456;
    CImageEffectDlg(CDrawImage* pImage, CWnd* pParent);
    ~CImageEffectDlg() override;

    INT_PTR DoModal() override;

    CDrawImage* m_pImage = nullptr;   // the picture whose animation is set; not owned
};
