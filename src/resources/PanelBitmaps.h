#pragma once
// The small pictures of the object and page panels, drawn in code: the thumbnail backing of
// an object row, the two padlocks of a locked row and the tree's entry and page icons.
#include "framework/core/WinTypes.h"

#include <QImage>

constexpr UINT IDB_OBJECT_ROW_BACKING = 395; // 41 x 41, white at the top shading to light grey
constexpr UINT IDI_LOCK_CURRENT = 405;       // 16 x 16 padlock on the current row's blue
constexpr UINT IDI_LOCK_ROW = 406;           // 16 x 16 padlock on the rows' grey
constexpr UINT IDB_TREE_ENTRY = 407;         // 16 x 16 e-diary entry, red where transparent
constexpr UINT IDB_TREE_PAGE = 408;          // 16 x 16 page, red where transparent

class PanelBitmaps {
public:
    // The picture of id, or a null image for any other id.
    static QImage Lookup(UINT id);
};
