#pragma once
// The filter gallery (477 "濾鏡"): a grid of thumbnails of a raster picture, each run through one
// of the registered filters and captioned with the filter's name, and beside it a large preview
// of the picture with the chosen filter. The caller sets the chosen filter's command id (0 for
// none) before the run and reads it back after OK; the picture itself is never touched here.
#include "adapters/imaging/KitBitmap.h"
#include "catalogue/CThumbListBox.h"
#include "controls/CBaseDlg.h"
#include "controls/CDtpButton1.h"

class CImage;
class CLeadImgPreview;

class CDlgLeadEffect : public CBaseDlg {
    DECLARE_DYNAMIC(CDlgLeadEffect)
public:
    // Takes its own copy of the loaded picture of a raster source (nothing for any other source).
    CDlgLeadEffect(CWnd* pParent, CImage* pSource);
    ~CDlgLeadEffect() override;

    // A filter's name cut to nChars characters of the cell: longer names keep their first
    // nChars - 3 (odd nChars) or nChars - 4 (even nChars) characters followed by "...".
    static CString ShortenName(const CString& strName, int nChars);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // A thumbnail chosen: the preview shows the picture with that filter.
    void OnSelChange();
    // "清除效果": no filter chosen, and the preview shows the picture as it is.
    void OnClearEffect();

    const KitBitmap& GetUnfilteredBitmap() const { return m_bitmap; }
    CLeadImgPreview* GetPreview() const { return m_pPreview; }
    CThumbListBox& GetList() { return m_list; }

    int m_nFilterId = 0;    // the chosen filter's command id; 0 none, -1 nothing selected yet
    int m_nCount = 0;       // the filters listed

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Characters of a name that fit the second text line of a cell.
    int NameCharsPerCell();

    KitBitmap m_bitmap;                     // the picture as loaded, unfiltered
    CLeadImgPreview* m_pPreview = nullptr;  // deletes itself with its window
    CThumbListBox m_list;
    CDtpButton1 m_btnClear;
};
