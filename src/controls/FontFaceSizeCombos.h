#pragma once
// The face and size combos of a font dialog, filled and read the same way in every dialog
// that offers them: the faces from the installed-font list, each drawn in itself; the sizes
// of the chosen face; a typed size capped at the largest the program takes. The combos stay
// the dialog's own members; this only works on them.
#include "framework/core/GdiRecords.h"
#include "framework/core/WinTypes.h"

#include <optional>

class CComboBox;
class COVFontComboBox;
class CWnd;

class FontFaceSizeCombos {
public:
    // The largest size a size field takes.
    static constexpr int kMaxFontSize = 1638;

    // How a font's face name finds its item: the whole name, or the first item it begins.
    enum class FaceMatch { Exact, Prefix };

    FontFaceSizeCombos(COVFontComboBox& comboFace, CComboBox& comboSize);

    // Fills the face combo from the shared font list (built on first use), its dropped list as
    // wide as the widest name measured in pDialog.
    void FillFaces(CWnd* pDialog);
    // Selects the font's face; a face that is not listed (or no face) is typed into the field
    // instead. Returns whether an item was selected.
    bool SelectFace(const LOGFONTW& logFont, FaceMatch match = FaceMatch::Exact);
    // Lists the selected face's sizes; the font itself is left as it is.
    void ListSizesOf(const LOGFONTW& logFont);
    // Lists the picked face's sizes and takes its name and character set into *pLogFont
    // (FillSizeCombo).
    void TakeFace(LOGFONTW* pLogFont);
    // Selects the size of lfHeight, or types it into the field when the face has no such size.
    void ShowSize(LONG lfHeight);
    // The number of the chosen size item; none while no item is chosen.
    std::optional<int> ChosenSize() const;
    // The number typed into the size field; one above the largest is shown and taken as the
    // largest.
    int TypedSize();

private:
    COVFontComboBox& m_comboFace;
    CComboBox& m_comboSize;
};
