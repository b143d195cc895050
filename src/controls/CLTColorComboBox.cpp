/*
 * Draws and looks up the entries of a colour combo whose item data is an index into one fixed
 * table. The painter and TableColor share that table, so the colour shown for a value is the one a
 * caller gets for it.
 */
#include "controls/CLTColorComboBox.h"

#include "framework/dc/CDC.h"

IMPLEMENT_DYNAMIC(CLTColorComboBox, CColorComboBox)

namespace {

// The position is the value, so reordering the rows changes the colour of existing values. Value 0
// is black, 1 to 24 are the hues, and hue n has its pastel at n + 24: red is 1, its pastel 25. The
// greys fill 49 to 57 and white is 58.
constexpr COLORREF kTable[CLTColorComboBox::kColours] = {
    RGB(0, 0, 0),       RGB(255, 0, 0),     RGB(255, 64, 0),    RGB(255, 128, 0),   RGB(255, 191, 0),
    RGB(255, 255, 0),   RGB(191, 255, 0),   RGB(128, 255, 0),   RGB(64, 255, 0),    RGB(0, 255, 0),
    RGB(0, 255, 64),    RGB(0, 255, 128),   RGB(0, 255, 191),   RGB(0, 255, 255),   RGB(0, 191, 255),
    RGB(0, 128, 255),   RGB(0, 64, 255),    RGB(0, 0, 255),     RGB(64, 0, 255),    RGB(128, 0, 255),
    RGB(191, 0, 255),   RGB(255, 0, 255),   RGB(255, 0, 191),   RGB(255, 0, 128),   RGB(255, 0, 64),
    RGB(255, 128, 128), RGB(255, 159, 128), RGB(255, 191, 128), RGB(255, 223, 128), RGB(255, 255, 128),
    RGB(223, 255, 128), RGB(191, 255, 128), RGB(159, 255, 128), RGB(128, 255, 128), RGB(128, 255, 159),
    RGB(128, 255, 191), RGB(128, 255, 223), RGB(128, 255, 255), RGB(128, 223, 255), RGB(128, 191, 255),
    RGB(128, 159, 255), RGB(128, 128, 255), RGB(159, 128, 255), RGB(191, 128, 255), RGB(223, 128, 255),
    RGB(255, 128, 255), RGB(255, 128, 223), RGB(255, 128, 191), RGB(255, 128, 159), RGB(229, 229, 229),
    RGB(204, 204, 204), RGB(178, 178, 178), RGB(153, 153, 153), RGB(128, 128, 128), RGB(102, 102, 102),
    RGB(76, 76, 76),    RGB(51, 51, 51),    RGB(25, 25, 25),    RGB(255, 255, 255),
};

} // namespace

bool CLTColorComboBox::TableColor(DWORD_PTR value, COLORREF& clr)
{
    // The value is unsigned, so a converted -1 is rejected here too; clr is then left unchanged.
    if (value >= DWORD_PTR(kColours))
        return false;
    clr = kTable[value];
    return true;
}

void CLTColorComboBox::DrawColorEntry(LPDRAWITEMSTRUCT lpDrawItemStruct, int dx, int dy)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc(lpDrawItemStruct->rcItem);
    rc.InflateRect(dx, dy);
    PaintEntry(pDC, rc, lpDrawItemStruct->itemData, DWORD_PTR(kColours), kTable);
}
