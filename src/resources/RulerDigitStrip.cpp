/*
 * Paints the ten digits from text patterns into one indexed image. The background is filled first
 * and only the ink pixels are then set, so blank columns need no step of their own.
 */
#include "resources/RulerDigitStrip.h"

namespace {

// Each glyph: 7 rows of 4 pixels, '#' ink.
constexpr const char* kGlyphs[10][kRulerDigitHeight] = {
    {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."},
    {"..#.", ".##.", "..#.", "..#.", "..#.", "..#.", ".###"},
    {".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"},
    {"###.", "...#", "...#", ".##.", "...#", "...#", "###."},
    {"..#.", ".##.", "#.#.", "#.#.", "####", "..#.", "..#."},
    {"####", "#...", "###.", "...#", "...#", "#..#", ".##."},
    {".##.", "#...", "#...", "###.", "#..#", "#..#", ".##."},
    {"####", "...#", "..#.", "..#.", ".#..", ".#..", ".#.."},
    {".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."},
    {".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."},
};

// Both values are positions in the colour table below, not colours; reordering that table changes
// what they paint.
constexpr int kInk = 0;
constexpr int kPaper = 7;

} // namespace

QImage RulerDigitStrip()
{
    QImage strip(kRulerStripWidth, kRulerDigitHeight, QImage::Format_Indexed8);
    // The 16 colours of a 4-bit bitmap; the strip uses black and light grey.
    strip.setColorTable({qRgb(0, 0, 0), qRgb(128, 0, 0), qRgb(0, 128, 0), qRgb(128, 128, 0),
                         qRgb(0, 0, 128), qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                         qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0),
                         qRgb(0, 0, 255), qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)});
    // On an indexed image fill and setPixel take a table index, so the colour table has to be set
    // before the pixels.
    strip.fill(kPaper);
    // Digit 1 has ink at column 2 of its top row, so that pixel lands at x = 1 * 5 + 2 = 7, y = 0.
    for (int d = 0; d < 10; ++d)
        for (int y = 0; y < kRulerDigitHeight; ++y)
            for (int x = 0; x < 4; ++x)
                if (kGlyphs[d][y][x] == '#')
                    strip.setPixel(d * kRulerDigitWidth + x, y, kInk);
    return strip;
}
