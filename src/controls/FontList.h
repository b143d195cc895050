#pragma once
// The installed-font list: every TrueType family the font layer enumerates, sorted by name,
// each with its sizes (the 19 standard sizes for a scalable family). Built when the main
// window is created and freed when it is destroyed.
#include "framework/core/GdiRecords.h"
#include "framework/core/WinTypes.h"

#include "framework/font/FontEnumerator.h"

#include <QString>

#include <functional>

#include <vector>

class CComboBox;
class CFace;
class CFontData;

using CFaceArray = std::vector<CFace*>;

// The program's list; null until built.
extern CFaceArray* g_FontList;

// The standard sizes of a scalable family, ascending.
inline constexpr int kStandardFontSizes[19] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22,
                                               24, 26, 28, 30, 32, 36, 40, 48, 72};

// A new array, filled by BuildFontList (empty or partly filled when enumeration fails).
CFaceArray* InitFontList();
// Fills the array: 1 on success, 0 when an enumeration reports failure.
BOOL BuildFontList(CFaceArray* pList);
// Where the families and their styles come from: the font layer, or a stand-in in tests.
struct FontFamilySource {
    std::function<std::vector<FontEnumerator::Face>()> families;
    std::function<std::vector<FontEnumerator::Face>(const QString& faceName)> styles;
};
BOOL BuildFontList(CFaceArray* pList, const FontFamilySource& source);
// Deletes every face and its sizes, then the array itself.
void FreeFontList(CFaceArray* pList);
// Appends the size unless the face already has one of the same points (then pData is deleted).
void AddFontSize(CFace* pFace, CFontData* pData);

// Empties the combo and adds the face names in list order (the combo must not sort). With
// bOnlyBig5 only the faces of character set 136 are added. Each item's data is its face's
// index in the list, which FillSizeCombo, GetSelectedFontHeight and the face combo's drawing
// use to find the face.
void FillFaceCombo(const CFaceArray* pList, CComboBox* pFaceCombo, BOOL bOnlyBig5 = FALSE);
// Refills the size combo with the selected face's sizes and copies the face's whole name,
// and the character set, output precision and pitch of the largest size not above the one
// selected before (else of the first size), into *pLogFont, then selects that size. lfHeight
// is left alone. Nothing happens while no face is selected.
void FillSizeCombo(const CFaceArray* pList, CComboBox* pFaceCombo, CComboBox* pSizeCombo, LOGFONTW* pLogFont);
// The selected face's lfHeight for the size selected in the size combo, written to *pHeight;
// left unchanged when no face is selected or the face has no such size.
void GetSelectedFontHeight(const CFaceArray* pList, CComboBox* pFaceCombo, CComboBox* pSizeCombo, LONG* pHeight);
// The face of a face-combo item (FillFaceCombo's item data), or null.
CFace* FaceOfComboItem(const CFaceArray* pList, const CComboBox* pFaceCombo, int nItem);
// A number as the C library's wide atoi reads it: blanks, a sign, then digits; 0 when the
// text does not begin with a number.
int ParseLeadingInt(const QString& text);

// g_FontList: (re)built, the previous list freed first; and freed, leaving null.
void BuildFontList();
void FreeFontList();
// g_FontList, built on first use: the font dialogs fill their lists from it when they first
// open, so that nothing measures every installed family before the program's first screen.
CFaceArray* SharedFontList();
