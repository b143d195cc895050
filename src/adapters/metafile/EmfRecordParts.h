#pragma once
// The parts of enhanced-metafile records the player reads in several places: rectangles,
// coordinates rounded for the DC, and the device-independent bitmaps records carry.
#include "adapters/metafile/EmfRecordReader.h"
#include "adapters/metafile/EmfRecords.h"
#include "framework/dib/PackedDib.h"

#include <QRectF>

#include <cstddef>

namespace emf {

// Coordinates handed to the DC stay well inside its integer arithmetic.
inline constexpr double kMaxCoord = double(1 << 24);
// Pictures in records of more pixels than this are passed over.
inline constexpr qint64 kMaxPicturePixels = 40LL << 20;

// v rounded to an integer coordinate within kMaxCoord (0 when not finite).
int clampRound(double v);

// A packed DIB from the header and rows a record carries at the offsets it gives; none when
// the offsets lie or the picture has more than maxPixels pixels (run-length rows could
// otherwise expand far beyond the record).
// bandRows (when not 0) is the number of rows the record really holds, for a header that
// describes the whole picture while the record carries a band of it.
PackedDib dibFromRecord(const EmfRecordReader& r, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits,
                        qint64 maxPixels = kMaxPicturePixels, DWORD bandRows = 0);

// A rectangle of the record, its corners in order.
QRectF rectOf(const RECTL& r);
RECTL readRect(const EmfRecordReader& r, std::size_t at);

} // namespace emf
