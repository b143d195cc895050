/*
 * Keeps the undo labels as global strings, empty until LoadUndoNames walks a table that pairs each
 * string with its resource id. A new label needs both a definition and a table row.
 */
#include "settings/UndoLabels.h"

#include "framework/core/WinTypes.h"

constinit CString g_strUndoZOrder;
constinit CString g_strUndoResize;
constinit CString g_strUndoMoveResize;
constinit CString g_strUndoRotate;
constinit CString g_strUndoMirror;
constinit CString g_strUndoShading;
constinit CString g_strUndoYearMonth;
constinit CString g_strUndoCrop;

void LoadUndoNames()
{
    struct Label {
        CString* pText;
        UINT nId;
    };
    const Label labels[] = {
        {&g_strUndoZOrder, 33168},   {&g_strUndoResize, 33169},  {&g_strUndoMoveResize, 33170},
        {&g_strUndoRotate, 33171},   {&g_strUndoMirror, 33172},  {&g_strUndoShading, 33173},
        {&g_strUndoYearMonth, 33174}, {&g_strUndoCrop, 62460},
    };
    for (const Label& label : labels) {
        // Loading into a local first means a failed lookup on a repeated call clears the old
        // label.
        CString text;
        if (!text.LoadString(label.nId))
            text = CString();
        *label.pText = text;
    }
}
