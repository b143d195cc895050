/*
 * Lays a tile pattern over a picture through the imaging kit. LoadDefaults sizes the tiles from
 * the work area, and RunFilter copies nine of the parameters into the kit's tile structure. Seven
 * of the twelve are archived, tile size and origin first.
 */
#include "pictures/PEffect3DMosic.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffect3DMosic)

const PEffectInfo PEffect3DMosic::s_info = {
    33977, 62571, 12,
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    7, {6, 7, 8, 9, 0, 4, 5},
};

void PEffect3DMosic::LoadDefaults(const KitBitmap* pBitmap)
{
    // Tiles a tenth of the picture across, from its middle; 17 pixels without a picture.
    const QRect area = WorkArea(pBitmap);
    const int w = area.width(), h = area.height();
    // A work area of 400 by 300 gives tiles of 40 by 30 with their origin at (200, 150).
    m_params = {0, 2, 7, 0, 60, 4, pBitmap ? w / 10 : 17, pBitmap ? h / 10 : 17, w / 2, h / 2, 0, 0x323232, 0, 0};
}

int PEffect3DMosic::RunFilter(KitBitmap* pBitmap)
{
    KitArtisticFilters::TileParams tiles;
    tiles.nBevelPercent = m_params[4];
    tiles.nBevelWidth = m_params[5];
    tiles.nTileWidth = m_params[6];
    tiles.nTileHeight = m_params[7];
    tiles.nOriginX = m_params[8];
    tiles.nOriginY = m_params[9];
    tiles.nGap = m_params[1];
    tiles.grout = PixelColour(m_params[11]);
    return KitArtisticFilters::Tiles(pBitmap, tiles);
}
