#pragma once
// The sizes at which the program draws a picture that fills a page: an A4 page on screen at
// 96 dots an inch (the view at 100 %) and printed at 300, the printers' usual resolution. The
// picture targets draw at these sizes into pictures kept for the whole run.
#include <QImage>
#include <QSize>

namespace fuzzpage {

inline constexpr QSize kScreen(794, 1123);
inline constexpr QSize kPrint(2480, 3508);

// A white picture of size, the same one every call for the same size.
inline QImage& Blank(const QSize& size)
{
    static QImage screen(kScreen, QImage::Format_RGB32);
    static QImage print(kPrint, QImage::Format_RGB32);
    QImage& picture = size == kScreen ? screen : print;
    picture.fill(0xFFFFFFFF);
    return picture;
}

} // namespace fuzzpage
