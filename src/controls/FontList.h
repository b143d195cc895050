#pragma once
// The installed-font list: every TrueType family the font layer enumerates, sorted by name,
// each with its sizes (the 19 standard sizes for a scalable family). Built when the main
// window is created and freed when it is destroyed.
#include "framework/core/WinTypes.h"

#include <vector>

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
// Deletes every face and its sizes, then the array itself.
void FreeFontList(CFaceArray* pList);
// Appends the size unless the face already has one of the same points (then pData is deleted).
void AddFontSize(CFace* pFace, CFontData* pData);

// g_FontList: (re)built, the previous list freed first; and freed, leaving null.
void BuildFontList();
void FreeFontList();
