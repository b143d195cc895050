#pragma once
// The colour conversion dialog (1559 "顏色轉換"): the monochrome box (a raster or enhanced-
// metafile picture) or the five colour modes (a Windows metafile, the dialog then captioned
// "外框模式"), and the tint button, over a preview of a copy of the picture, which the dialog
// owns and changes at every click; the command takes the copy's source on OK.
#include "controls/CColorBtn.h"
#include "framework/listctrl/CComboBox.h"
#include "pictures/CSingleEffectDlg.h"

class CColorMappingDlg : public CSingleEffectDlg {
    DECLARE_DYNAMIC(CColorMappingDlg)
public:
    static constexpr UINT IDD = 1559;
    static constexpr UINT IDS_OUTLINE_MODE = 33832;   // "外框模式"

    explicit CColorMappingDlg(CWnd* pParent = nullptr);

    COLORREF m_crTint = 0;
    CColorBtn m_btnTint;      // 1582
    int m_bMonochrome = 0;
    int m_nColourMode = 0;
    CComboBox m_comboMode;    // 1568
    // The picture being converted is a Windows metafile; the layout follows it even when the
    // preview could not be made.
    BOOL m_bWindowsMetafile = FALSE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ApplyToSource(CImage* pSource) override;
    void OnMonochrome();
    void OnColourModeChange();
    LRESULT OnTintChosen(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
