#pragma once
// Parts of pictures sent to a vector page, kept while a print job lasts.
//
// Qt's PDF writer stores a picture once for each QImage it is handed (by its cacheKey) and
// refers to that stored object wherever the same QImage is drawn again. A part cut from a picture
// is a new QImage each time, so the same photo on every card of a merged sheet would be stored
// once per card. The cache hands the same QImage for the same part of the same, unchanged
// picture: the job's file holds the photo once.
#include <QImage>
#include <QRect>

#include <vector>

class PicturePartCache {
public:
    // At most maxParts parts, and of at most maxBytes bytes together, are kept; the part used
    // longest ago goes first.
    explicit PicturePartCache(int maxParts = kMaxParts, qint64 maxBytes = kMaxBytes)
        : m_nMaxParts(maxParts), m_nMaxBytes(maxBytes)
    {
    }

    // The part of picture (its own pixels, inside it) as opaque 32-bit RGB, mirrored as asked.
    // key names the picture as its caller holds it (its cacheKey; a QImage changes key whenever
    // its pixels are written). The same QImage as before when this part was asked for already.
    QImage Part(const QImage& picture, qint64 key, const QRect& rect, bool flipX, bool flipY);
    // The same part cut afresh, kept nowhere.
    static QImage Cut(const QImage& picture, const QRect& rect, bool flipX, bool flipY);

    // How many parts are kept, and their bytes.
    int Count() const { return int(m_entries.size()); }
    qint64 Bytes() const { return m_nBytes; }

    static constexpr int kMaxParts = 64;
    static constexpr qint64 kMaxBytes = 128LL * 1024 * 1024;

private:
    struct Entry {
        qint64 key = 0;
        QRect rect;
        bool flipX = false;
        bool flipY = false;
        QImage part;
    };
    void keep(Entry entry);

    int m_nMaxParts;
    qint64 m_nMaxBytes;
    std::vector<Entry> m_entries; // the most recently used last
    qint64 m_nBytes = 0;
};
