#pragma once
// The shape a mask file of the FRAME folder keeps: the width / height of the box around its pixels
// that are at least half opaque (the picture after the file's 19-byte header); 0 when the file
// cannot be read.
#include <QFile>
#include <QImage>
#include <QRect>
#include <QString>

namespace velmet::test {

inline double MaskProportion(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QImage mask = QImage::fromData(file.readAll().mid(19));
    QRect box;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (qAlpha(mask.pixel(x, y)) >= 128)
                box |= QRect(x, y, 1, 1);
    return box.isEmpty() ? 0 : double(box.width()) / box.height();
}

} // namespace velmet::test
