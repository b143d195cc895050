#pragma once
// The face combo box: owner-drawn with strings, each face's name drawn in the face itself
// after the face mark; a symbol face shows its name in the combo's own font followed by a
// sample in the face. Items are filled by FillFaceCombo from the same font list.
#include "controls/FontList.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/listctrl/CImageList.h"

class CDC;

class COVFontComboBox : public CComboBox {
    DECLARE_DYNAMIC(COVFontComboBox)
public:
    static constexpr int kItemHeight = 21;
    static constexpr int kFaceFontHeight = 16;

    COVFontComboBox();
    ~COVFontComboBox() override;

    // Shows the faces of the list (a copy of its pointers, not owned). Returns 1.
    BOOL SetFontList(const CFaceArray* pList);
    // The dropped list as wide as the widest name measured in pDC (twice for a symbol face).
    void SetDroppedWidthToFit(CDC* pDC);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    CFaceArray m_faces;
    CImageList m_imageList;
};
