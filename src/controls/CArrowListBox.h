#pragma once
// The line-type list: owner drawn without strings, each item's data the resource id of a 96 by
// 16 picture of a line (plain, dashed, wavy, or with an arrow head), stretched into the item.
// Items are 20 pixels high.
#include "framework/listctrl/CListBox.h"

class CArrowListBox : public CListBox {
    DECLARE_DYNAMIC(CArrowListBox)
public:
    CArrowListBox() = default;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};
