#pragma once
// An owner-drawn combo box of colours without strings: each item's data is its value, 0 to
// 15 a colour of the 16-colour table and 16 the "其他顏色" (other colours) entry. Items are
// 20 pixels high; each shows its colour inset in the item, a black frame when selected and a
// light grey frame when focused.
#include "framework/listctrl/CComboBox.h"

class CColorComboBox : public CComboBox {
    DECLARE_DYNAMIC(CColorComboBox)
public:
    static constexpr int kItemHeight = 20;

    CColorComboBox() = default;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    // Draws the item's entry (its colour, or the other-colours text) into its rectangle
    // inflated by (dx, dy).
    virtual void DrawColorEntry(LPDRAWITEMSTRUCT lpDrawItemStruct, int dx, int dy);

    // The colour of a value of the table; false for the other-colours entry and beyond.
    static bool TableColor(DWORD_PTR value, COLORREF& clr);

protected:
    // Fills rc with the table colour of value, or writes the other-colours text when value is
    // otherEntry; values beyond are left blank.
    static void PaintEntry(CDC* pDC, const CRect& rc, DWORD_PTR value, DWORD_PTR otherEntry, const COLORREF* table);
};
