/*
 * Connects a font dialog's two combos to the shared font list. FillFaces comes first, because it
 * builds the list the later calls read; then a face is selected, its sizes are listed and a size
 * is shown or read back. The combos are held by reference and must outlive this object.
 */
#include "controls/FontFaceSizeCombos.h"

#include "controls/COVFontComboBox.h"
#include "controls/FontList.h"
#include "framework/wnd/CClientDC.h"

#include <cstdlib>

FontFaceSizeCombos::FontFaceSizeCombos(COVFontComboBox& comboFace, CComboBox& comboSize)
    : m_comboFace(comboFace), m_comboSize(comboSize)
{
}

void FontFaceSizeCombos::FillFaces(CWnd* pDialog)
{
    // SharedFontList sets g_FontList on first use, so this call has to come before FillFaceCombo
    // reads it.
    m_comboFace.SetFontList(SharedFontList());
    {
        CClientDC dc(pDialog);
        m_comboFace.SetDroppedWidthToFit(&dc);
    }
    FillFaceCombo(g_FontList, &m_comboFace);
}

bool FontFaceSizeCombos::SelectFace(const LOGFONTW& logFont, FaceMatch match)
{
    const CString faceName(QString::fromUtf16(logFont.lfFaceName));
    int face = CB_ERR;
    if (!faceName.IsEmpty())
        face = match == FaceMatch::Exact ? m_comboFace.FindStringExact(-1, faceName.GetString())
                                         : m_comboFace.FindString(-1, faceName.GetString());
    if (face < 0) {
        m_comboFace.SetWindowText(faceName);
        return false;
    }
    m_comboFace.SetCurSel(face);
    return true;
}

void FontFaceSizeCombos::ListSizesOf(const LOGFONTW& logFont)
{
    // FillSizeCombo writes the face and character set into the record it is given, so it gets a
    // copy.
    LOGFONTW scratch = logFont;
    TakeFace(&scratch);
}

void FontFaceSizeCombos::TakeFace(LOGFONTW* pLogFont)
{
    FillSizeCombo(g_FontList, &m_comboFace, &m_comboSize, pLogFont);
}

void FontFaceSizeCombos::ShowSize(LONG lfHeight)
{
    // A negative lfHeight gives the character height, so -12 is looked up as "12". The exact
    // search keeps 4 from finding "40".
    const CString size(QString::number(std::abs(long(lfHeight))));
    const int item = m_comboSize.FindStringExact(-1, size.GetString());
    if (item >= 0)
        m_comboSize.SetCurSel(item);
    else
        m_comboSize.SetWindowText(size);
}

std::optional<int> FontFaceSizeCombos::ChosenSize() const
{
    const int sel = m_comboSize.GetCurSel();
    if (sel < 0)
        return std::nullopt;
    CString text;
    m_comboSize.GetLBText(sel, text);
    return ParseLeadingInt(text);
}

int FontFaceSizeCombos::TypedSize()
{
    const int size = ParseLeadingInt(m_comboSize.GetWindowText());
    // Only the upper end is limited: 2000 becomes 1638 in the field and in the result, while 0 or
    // a negative number is returned as typed.
    if (size <= kMaxFontSize)
        return size;
    m_comboSize.SetWindowText(CString(QString::number(kMaxFontSize)));
    return kMaxFontSize;
}
