#pragma once
// The program's cursor resources by id, drawn in code: Install() registers them so that
// LoadCursorResource finds them like any cursor of a resource file.
#include "framework/core/WinTypes.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>

// The page-tab strip's drag cursor: an arrow carrying a page tab.
constexpr UINT IDC_PAGE_TAB_DRAG = 453;
// The object panel's row drag cursor: an arrow carrying a list row.
constexpr UINT IDC_OBJECT_ROW_DRAG = 174;
// The open hand: over a selected object that may be moved, and over the crop rectangle of the
// crop and mask dialog (hot spot in the palm, 15,17).
constexpr UINT IDC_OPEN_HAND = 163;
// The kind chooser's cursor: a magic wand with sparkles (hot spot at its tip, 9,10).
constexpr UINT IDC_MAGIC_WAND = 213;

class ProgramCursors {
public:
    static constexpr int kSide = 32;

    static void Install();
    // The picture of id (ARGB32, kSide square), or a null image for an id the program has no
    // cursor for; hotSpot receives its hot spot.
    static QImage Picture(UINT id, QPoint* hotSpot = nullptr);
    // A cursor file holding picture as its one PNG image, with the given hot spot.
    static QByteArray CursorFileBytes(const QImage& picture, QPoint hotSpot);
};
