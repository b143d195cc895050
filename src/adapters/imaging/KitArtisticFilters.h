#pragma once
// The imaging kit's artistic filters, each on a bitmap in place. Every call returns
// ImageKitError::kSuccess (1), kNoBitmap for no picture, or kInvalidParameter for a value out of
// its range (the bitmap is then left as it was). Distances are in pixels unless said otherwise.
// Filters that change colours keep each pixel's alpha; those that move pixels about (ripple,
// zigzag, impressionist, glass) move the alpha with them.
#include "adapters/imaging/KitBitmap.h"

#include <QRgb>

class KitArtisticFilters {
public:
    // Light falls from direction nAngle (0 to 7, eighths of a turn clockwise from the right; 1
    // is from the lower right); a pixel darker than the one towards the light by more than
    // nThreshold (0 to 255) is shaded. nDepth (0 to 100) deepens the shade, 0 being the usual.
    static int Shadow(KitBitmap* pBitmap, int nAngle, int nThreshold, int nDepth);

    // The tile mosaic's parameters.
    struct TileParams {
        int nBevelPercent = 60;   // 0 to 100: how much the tile edges are lit and shaded
        int nBevelWidth = 4;      // 0 to 100: width of the lit and shaded edges
        int nTileWidth = 17;      // 1 or more
        int nTileHeight = 17;     // 1 or more
        int nOriginX = 0;         // a tile corner lies here
        int nOriginY = 0;
        int nGap = 2;             // 0 to 100: width of the grout between tiles
        QRgb grout = qRgb(50, 50, 50);
    };
    static int Tiles(KitBitmap* pBitmap, const TileParams& params);

    // Rings of waves round (cx, cy). nAmplitude (0 to 1000) in thousandths of the picture's
    // smaller side; nFrequency (1 to 100) waves from the centre to the farthest corner;
    // nPhaseHundredths a starting phase in hundredths of a degree.
    static int Ripple(KitBitmap* pBitmap, int nAmplitude, int nFrequency, int nPhaseHundredths, int cx, int cy);
    // Twists the picture to and fro round (cx, cy): each ring turns by nAmplitude (0 to 1000)
    // tenths of a degree times a sine of its distance with nFrequency (1 to 100) waves.
    static int ZigZag(KitBitmap* pBitmap, int nAmplitude, int nFrequency, int nPhaseHundredths, int cx, int cy);

    // Dry brush: each pixel takes the most frequent brightness of the strokes nSize (1 to 100)
    // round it, with that stroke's colour.
    static int DryBrush(KitBitmap* pBitmap, int nSize);
    // Impressionist dabs: each pixel takes a pixel from up to nHorz by nVert (1 to 100) away.
    static int Impressionist(KitBitmap* pBitmap, int nHorz, int nVert);
    // Round dots of diameter nSize (1 to 100), each the colour of the picture under it, on the
    // paper colour.
    static int Pointillist(KitBitmap* pBitmap, int nSize, QRgb paper);
    // Bright parts glow in colour: nGlow and nClear 0 to 1000, nGrain (noise) 0 to 1000.
    static int DiffuseGlow(KitBitmap* pBitmap, int nGlow, int nClear, int nGrain, QRgb colour);
    // Streaks nLength (1 to 1000) long blown from direction nAngleHundredths (0: from the left,
    // 18000: from the right), laid over the picture at nOpacity (0 to 100) per cent.
    static int Wind(KitBitmap* pBitmap, int nLength, int nAngleHundredths, int nOpacity);
    // Dark outlines on white where the colours change: nLevel (0 to 255) strengthens them,
    // changes below nThreshold (0 to 255) stay white; nMode 1 outlines in grey.
    static int FindEdges(KitBitmap* pBitmap, int nLevel, int nThreshold, int nMode);
    // Grey relief lit from nDirectionHundredths (hundredths of a degree, 0 from the right,
    // counter-clockwise); nAmount (0 to 100) the share of relief over the colours, nDepth (0 to
    // 100) its height.
    static int Emboss(KitBitmap* pBitmap, int nDirectionHundredths, int nAmount, int nDepth);
    // Bright parts spread a glow nSize (0 to 100) wide, nBright (0 to 100) strong; parts darker
    // than nThreshold (0 to 255) do not glow.
    static int Glow(KitBitmap* pBitmap, int nSize, int nBright, int nThreshold);

    // The spotlight's parameter record.
    struct LightParams {
        int nMode = 1;            // 1 a round spot
        int cx = 0;               // the spot's centre
        int cy = 0;
        int nFlags = 4104;
    };
    // The picture lit by a spot at (cx, cy) reaching the farthest corner, dim elsewhere.
    static int Spotlight(KitBitmap* pBitmap, const LightParams& params);
    // Seen through glass blocks nCellWidth by nCellHeight (1 or more).
    static int GlassBlocks(KitBitmap* pBitmap, int nCellWidth, int nCellHeight);
    // Blocks nWidth by nHeight (1 or more) of their mean colour, one block corner at (cx, cy),
    // laid over the picture at nOpacity (0 to 100) per cent.
    static int Pixelate(KitBitmap* pBitmap, int nWidth, int nHeight, int nOpacity, int cx, int cy);

    // The brick wall's parameters.
    struct BrickParams {
        int nBrickWidth = 60;     // 2 or more
        int nBrickHeight = 20;    // 2 or more
        int nMortar = 3;          // 0 to 100: width of the mortar lines
        QRgb mortar = qRgb(200, 200, 200);
        int nOffsetX = 0;
        int nOffsetY = 0;
        int nShade = 35;          // 0 to 100: how much the brick edges are lit and shaded
        int nBevel = 4;           // 0 to 100: width of the lit and shaded edges
        int nLightHundredths = 31500; // where the light comes from, hundredths of a degree
        int nRowShift = 50;       // 0 to 100: each second row moves this share of a brick
    };
    static int Bricks(KitBitmap* pBitmap, const BrickParams& params);

    // Sharpens: each pixel moves away from its blur (radius nRadius tenths of a pixel, 1 to
    // 1000) by nAmount (0 to 1000) per cent where they differ by more than nThreshold (0 to 255).
    static int UnsharpMask(KitBitmap* pBitmap, int nAmount, int nRadius, int nThreshold);
};
