#pragma once
// The background-removal dialog (5155 "去背") on a raster picture source: on OK the caller
// reads the result bitmap, whose alpha becomes the picture's mask. Its window is not built
// yet: DoModal says that this version does not offer it and answers IDCANCEL, so the command
// changes nothing.
#include "adapters/imaging/KitBitmap.h"
#include "framework/dialog/CDialog.h"

class CLeadTool;

class CDlgImageTouch : public CDialog {
public:
    static constexpr UINT IDD = 5155;

    CDlgImageTouch(CWnd* pParent, CLeadTool* pSource);
    ~CDlgImageTouch() override;

    INT_PTR DoModal() override;

    CLeadTool* GetSource() const { return m_pSource; }

    int m_nTool = 4;         // 1 rectangle, 2 ellipse, 3 free-hand outline, 4 colour
    int m_nTolerance = 25;   // 0 to 255
    KitBitmap m_result;      // empty until OK

private:
    CLeadTool* m_pSource;    // not owned
};
