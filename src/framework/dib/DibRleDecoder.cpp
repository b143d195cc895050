#include "framework/dib/DibRleDecoder.h"

#include <algorithm>

DibError DibRleDecoder::Decode(const BYTE* data, qint64 size, bool rle4, int width, int height,
                               int stride, BYTE* out)
{
    // x stays within [0, width] and y within [0, height]: runs and moves past the edges are
    // clamped there, so positions never overflow however long the stream is.
    int x = 0;
    int y = 0;
    auto put = [&](int index) {
        if (x < width && y < height) {
            BYTE* row = out + qint64(y) * stride;
            if (rle4) {
                BYTE& b = row[x / 2];
                b = (x & 1) ? BYTE((b & 0xF0) | (index & 0x0F)) : BYTE((b & 0x0F) | ((index & 0x0F) << 4));
            } else {
                row[x] = BYTE(index);
            }
            ++x;
        }
    };

    qint64 pos = 0;
    for (;;) {
        if (size - pos < 2)
            return DibError::BadRle;
        const int count = data[pos];
        const int value = data[pos + 1];
        pos += 2;
        if (count > 0) {
            // Encoded run: count pixels of one byte (two alternating nibbles in 4-bit mode).
            const int n = std::min(count, width - x);
            for (int i = 0; i < n; ++i)
                put(rle4 ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            y = std::min(y + 1, height);
            break;
        case 1: // end of bitmap
            return DibError::None;
        case 2: { // delta: move right and up
            if (size - pos < 2)
                return DibError::BadRle;
            const int dx = data[pos];
            const int dy = data[pos + 1];
            pos += 2;
            x = std::min(x + dx, width);
            y = std::min(y + dy, height);
            break;
        }
        default: { // absolute run of `value` pixels, padded to a 16-bit boundary
            const int n = value;
            const qint64 bytes = rle4 ? (n + 1) / 2 : n;
            const qint64 padded = (bytes + 1) & ~qint64(1);
            if (size - pos < padded)
                return DibError::BadRle;
            const BYTE* src = data + pos;
            const int kept = std::min(n, width - x);
            for (int i = 0; i < kept; ++i)
                put(rle4 ? ((i & 1) ? (src[i / 2] & 0x0F) : (src[i / 2] >> 4)) : src[i]);
            pos += padded;
            break;
        }
        }
    }
}
