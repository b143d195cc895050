#pragma once
// The crop-and-mask dialog of a raster picture (5111 "圖片裁切與遮罩設定"). This version does not
// offer it: DoModal says so and returns IDCANCEL. The results keep the picture's present crop
// and mask, so a caller reading them after IDOK would change nothing.
#include "framework/dialog/CDialog.h"

#include <QStringList>

class CDrawImage;

class CImageCropDlg : public CDialog {
    DECLARE_DYNAMIC(CImageCropDlg)
public:
    static constexpr UINT IDD = 5111;
    CImageCropDlg(CDrawImage* pImage, CWnd* pParent);
    ~CImageCropDlg() override;

    INT_PTR DoModal() override;

    CDrawImage* m_pImage = nullptr;   // not owned
    // The crop fractions of the picture (left, top, width, height) and the mask's name.
    float m_fLeft = 0.f, m_fTop = 0.f, m_fWidth = 1.f, m_fHeight = 1.f;
    CString m_strMaskName;

    // ---- what the mask-shape list (CListImg) asks of the dialog ------------------------------------
    QStringList m_maskNames;  // the mask list's names by list position
    // The mask name at list position n; empty past the end.
    CString GetMaskName(int n) const;
    // The chosen mask becomes name: the dialog's, its picture object's and that object's source's.
    void SetChosenMask(const CString& name);
    // Redraws the preview of the picture with the chosen crop and mask.
    void InvalidatePreview();
    int GetPreviewRedrawCount() const { return m_nPreviewRedraws; }

private:
    int m_nPreviewRedraws = 0;
};
