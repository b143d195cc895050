#include "framework/dib/PngReader.h"

#include <QBuffer>
#include <QImageReader>

QImage PngReader::Read(QIODevice* device, int maxSide)
{
    QImageReader reader(device, "png");
    // Only the decoder of the format named: no plugin is loaded to be asked.
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide)
        return {};
    return reader.read();
}

QImage PngReader::Read(const QByteArray& data, int maxSide)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return Read(&buffer, maxSide);
}
