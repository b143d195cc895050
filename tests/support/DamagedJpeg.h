#pragma once
// A JPEG file damaged as users meet them, from a whole one: cut right behind its headers (the
// scan header whole, no picture data), or with garbage between its headers and its end marker.
// Both pass a probe of their headers and decode nothing of the photo. Shared by the reader's
// and the view's tests.
#include <QByteArray>

namespace velmet::test {

// Where a JPEG file's headers end: just past its first scan header; 0 without one.
inline qsizetype JpegHeadersEnd(const QByteArray& jpeg)
{
    const qsizetype scan = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    if (scan < 0 || scan + 4 > jpeg.size())
        return 0;
    return scan + 2 + ((uchar(jpeg[scan + 2]) << 8) | uchar(jpeg[scan + 3]));
}

inline QByteArray JpegCutBehindItsHeaders(const QByteArray& jpeg)
{
    return jpeg.left(JpegHeadersEnd(jpeg));
}

inline QByteArray JpegWithGarbageBehindItsHeaders(const QByteArray& jpeg)
{
    QByteArray out = JpegCutBehindItsHeaders(jpeg);
    for (int i = 0; i < 6000; ++i)
        out.append(char((i * 131 + 7) % 251)); // never 0xFF: no marker inside
    return out + QByteArray("\xFF\xD9", 2);
}

} // namespace velmet::test
