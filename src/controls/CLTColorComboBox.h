#pragma once
// The colour combo box with 59 colours (black, 24 hues, the same 24 as pastels, nine greys,
// white); value 59 is the "其他顏色" entry.
#include "controls/CColorComboBox.h"

class CLTColorComboBox : public CColorComboBox {
    DECLARE_DYNAMIC(CLTColorComboBox)
public:
    static constexpr int kColours = 59;

    CLTColorComboBox() = default;
    void DrawColorEntry(LPDRAWITEMSTRUCT lpDrawItemStruct, int dx, int dy) override;

    // The colour of a value 0 to 58; false beyond.
    static bool TableColor(DWORD_PTR value, COLORREF& clr);
};
