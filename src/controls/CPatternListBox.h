#pragma once
// The fill-pattern list: owner drawn without strings, each item's data an index into
// g_FillPatterns, drawn as that pattern in black on white. Items are 40 pixels wide; the owner
// sets the height (and the column width of a multi-column list).
#include "framework/listctrl/CListBox.h"

class CPatternListBox : public CListBox {
    DECLARE_DYNAMIC(CPatternListBox)
public:
    CPatternListBox() = default;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};
