#include "resources/ProgramBitmaps.h"

#include "resources/BitmapTable.h"

#include "framework/ctrl/BitmapResources.h"
#include "resources/RulerDigitStrip.h"
#include "resources/ToolBoxResources.h"

void ProgramBitmaps::Install()
{
    BitmapResources::Install(&ProgramBitmaps::Lookup);
}

QImage ProgramBitmaps::Lookup(UINT id)
{
    switch (id) {
    case IDB_RULER_DIGITS:
        return RulerDigitStrip();
    case IDB_TOOLBOX:
    case IDB_TOOLBOX_DISABLED:
    case IDB_TOOLBOX_HOT:
    case IDB_SHAPEBOX:
    case IDB_SHAPEBOX_DISABLED:
    case IDB_SHAPEBOX_HOT:
        return ToolBoxBitmap(id);
    default:
        // The fill patterns and the line-type pictures.
        return BitmapTable::Lookup(id);
    }
}
