/*
 * Cuts, converts and mirrors parts of pictures, and hands out the kept QImage when the same part
 * is asked for again. Part searches the list first and calls Cut only on a miss; keep then makes
 * room and adds the new part at the back.
 */
#include "framework/dc/PicturePartCache.h"

#include <algorithm>

QImage PicturePartCache::Cut(const QImage& picture, const QRect& rect, bool flipX, bool flipY)
{
    // The whole of an opaque-format picture needs no copy: it is handed as it is.
    QImage part = rect == picture.rect() ? picture : picture.copy(rect);
    // A blit copies the colour bytes and ignores alpha.
    if (part.depth() == 32)
        part.reinterpretAsFormat(QImage::Format_RGB32);
    else
        part.convertTo(QImage::Format_RGB32);
    if (flipX || flipY)
        part.mirror(flipX, flipY);
    return part;
}

QImage PicturePartCache::Part(const QImage& picture, qint64 key, const QRect& rect, bool flipX, bool flipY)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.key == key && e.rect == rect && e.flipX == flipX && e.flipY == flipY;
    });
    if (it != m_entries.end()) {
        // The part just used moves to the back, as keep removes from the front.
        std::rotate(it, it + 1, m_entries.end());
        return m_entries.back().part;
    }
    QImage part = Cut(picture, rect, flipX, flipY);
    keep(Entry{key, rect, flipX, flipY, part});
    return part;
}

void PicturePartCache::keep(Entry entry)
{
    const qint64 bytes = entry.part.sizeInBytes();
    // Without this test a part larger than the whole allowance would empty the cache and still not
    // fit.
    if (bytes > m_nMaxBytes)
        return;
    while (!m_entries.empty() && (int(m_entries.size()) >= m_nMaxParts || m_nBytes + bytes > m_nMaxBytes)) {
        m_nBytes -= m_entries.front().part.sizeInBytes();
        m_entries.erase(m_entries.begin());
    }
    m_nBytes += bytes;
    m_entries.push_back(std::move(entry));
}
