// The parts of enhanced-metafile records the player reads in several places.
#include "adapters/metafile/EmfRecordParts.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace emf {

int clampRound(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int(std::lround(std::clamp(v, -kMaxCoord, kMaxCoord)));
}

// A packed DIB from the header and rows a record carries at the offsets it gives; none when
// the offsets lie or the picture has more than maxPixels pixels (run-length rows could
// otherwise expand far beyond the record).
// bandRows (when not 0) is the number of rows the record really holds, for a header that
// describes the whole picture while the record carries a band of it.
PackedDib dibFromRecord(const EmfRecordReader& r, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits,
                        qint64 maxPixels, DWORD bandRows)
{
    if (cbBmi < 12 || !r.Fits(offBmi, cbBmi, 1) || !r.Fits(offBits, cbBits, 1))
        return PackedDib();
    qint64 w = 0, h = 0;
    if (r.Dword(offBmi) == 12) {
        WORD cw = 0, ch = 0;
        r.Get(offBmi + 4, cw);
        r.Get(offBmi + 6, ch);
        w = cw;
        h = ch;
    } else if (cbBmi >= 16) {
        w = std::abs(qint64(r.Long(offBmi + 4)));
        h = std::abs(qint64(r.Long(offBmi + 8)));
    }
    if (w * h > maxPixels)
        return PackedDib();
    QByteArray bytes;
    bytes.reserve(qsizetype(cbBmi) + qsizetype(cbBits));
    bytes.append(reinterpret_cast<const char*>(r.Data() + offBmi), qsizetype(cbBmi));
    bytes.append(reinterpret_cast<const char*>(r.Data() + offBits), qsizetype(cbBits));
    if (bandRows > 0 && cbBmi >= 16 && r.Dword(offBmi) != 12 && h > bandRows) {
        const LONG rows = r.Long(offBmi + 8) < 0 ? -LONG(bandRows) : LONG(bandRows);
        std::memcpy(bytes.data() + 8, &rows, 4);
        // A stated image size of the whole picture would now be too large.
        if (cbBmi >= 24)
            std::memset(bytes.data() + 20, 0, 4);
    }
    return PackedDib::Parse(bytes);
}

QRectF rectOf(const RECTL& r)
{
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)).normalized();
}

RECTL readRect(const EmfRecordReader& r, std::size_t at)
{
    return RECTL{r.Long(at), r.Long(at + 4), r.Long(at + 8), r.Long(at + 12)};
}

} // namespace emf
