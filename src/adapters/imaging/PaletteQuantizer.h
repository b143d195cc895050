#pragma once
// Reduces a true-colour picture to a palette fitted to it: GraphicsMagick's colour quantizer
// picks at most the given number of colours from the picture's own colours and spreads each
// pixel's error to its neighbours (error diffusion), so smooth colour runs and skin, wood or
// cream tones keep their hue instead of snapping to a fixed colour cube.
#include <QImage>

class PaletteQuantizer {
public:
    // An 8-bit indexed picture of the same size with at most nColours (2 to 256) entries in its
    // colour table; a picture with no more colours than that keeps its colours exactly. The
    // alpha channel is dropped (the colours are taken as they show over black). Null for a null
    // picture or when the quantizer fails. Colours within three levels of pure white or black come
    // back pure, so paper stays white.
    static QImage Quantize(const QImage& image, int nColours);
};
