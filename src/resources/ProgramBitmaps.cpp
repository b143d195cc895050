/*
 * Routes a bitmap id to the code that draws it. Install hands Lookup to BitmapResources, and from
 * then on each request made there passes through one switch, which picks the drawer and returns
 * its image unchanged. Nothing is cached here, so what a repeated request costs depends on the
 * drawer.
 */
#include "resources/ProgramBitmaps.h"

#include "resources/BitmapTable.h"
#include "resources/ClipListBitmaps.h"

#include "framework/ctrl/BitmapResources.h"
#include "resources/PanelBitmaps.h"
#include "resources/PictureBitmaps.h"
#include "resources/PlayerResources.h"
#include "resources/PrintOptionBitmaps.h"
#include "resources/RulerDigitStrip.h"
#include "resources/TemplateBrowserBitmaps.h"
#include "resources/ToolBoxResources.h"

void ProgramBitmaps::Install()
{
    BitmapResources::Install(&ProgramBitmaps::Lookup);
}

QImage ProgramBitmaps::Lookup(UINT id)
{
    // Two case labels of equal value do not compile, so a clash between the ids named here stops
    // the build. A clash with an id inside BitmapTable does not, and there the case named here
    // wins.
    switch (id) {
    case IDB_RULER_DIGITS:
        return RulerDigitStrip();
    case IDB_TOOLBOX:
    case IDB_TOOLBOX_DISABLED:
    case IDB_TOOLBOX_HOT:
    case IDB_SHAPEBOX:
    case IDB_SHAPEBOX_DISABLED:
    case IDB_SHAPEBOX_HOT:
        // Six ids share one drawer, so the id goes along to tell it which strip is wanted; the
        // ruler strip above is a single picture and needs none.
        return ToolBoxBitmap(id);
    case IDB_READY_COMBO_MIDDLE:
    case IDB_READY_COMBO_LEFT:
    case IDB_READY_COMBO_RIGHT:
    case IDB_READY_LIST_BOTTOM:
    case IDB_READY_LIST_LEFT:
    case IDB_READY_LIST_RIGHT:
    case IDB_READY_LIST_TOP:
        return TemplateBrowserBitmaps::Lookup(id);
    case IDB_OBJECT_ROW_BACKING:
    case IDI_LOCK_CURRENT:
    case IDI_LOCK_ROW:
    case IDB_TREE_ENTRY:
    case IDB_TREE_PAGE:
        return PanelBitmaps::Lookup(id);
    // The marks and the hint a picture object draws.
    case IDB_CLIPART_MARK:
    case IDB_PICTURE_FILE_MARK:
    case IDB_INSERT_PHOTO_HINT:
        return PictureBitmaps::Lookup(id);
    // The thumbnail list of the picture choosers.
    case IDI_GIF_MARKER:
    case IDB_THUMBNAIL_PATTERN:
        return ClipListBitmaps::Lookup(id);
    // The presentation player's picture buttons.
    case IDB_PLAY_PREV_UP:
    case IDB_PLAY_PREV_DOWN:
    case IDB_PLAY_PREV_DISABLED:
    case IDB_PLAY_NEXT_UP:
    case IDB_PLAY_NEXT_DOWN:
    case IDB_PLAY_NEXT_DISABLED:
    case IDB_PLAY_HIDE_UP:
    case IDB_PLAY_HIDE_DOWN:
    case IDB_PLAY_SHOW_UP:
    case IDB_PLAY_SHOW_DOWN:
        return PlayerResources::Bitmap(id);
    // The print options' pictures.
    case IDB_PRTOPT_TILE_HINT:
    case IDB_PRTOPT_ONE_SIDED:
    case IDB_PRTOPT_OUTSIDE:
    case IDB_PRTOPT_INSIDE:
        return PrintOptionBitmaps::Lookup(id);
    // An id added to one of the drawers above but not listed in this switch ends up here and never
    // reaches its drawer.
    default:
        // The fill patterns and the line-type pictures.
        return BitmapTable::Lookup(id);
    }
}
