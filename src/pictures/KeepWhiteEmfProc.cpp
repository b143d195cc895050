/*
 * Edits white colours inside a metafile record before it is played. The procedure first settles
 * how many bytes may be read, then picks a helper by record type; the single-colour and DIB
 * helpers check that size themselves, while the two table helpers rely on a count their caller has
 * already limited. White loses one step in a single channel, so the change is hardly visible but
 * an exact comparison can still find it.
 */
#include "pictures/KeepWhiteEmfProc.h"

#include "adapters/metafile/EmfPlayback.h"
#include "adapters/metafile/EmfPlayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD kWhite = 0x00FFFFFF;
// A COLORREF holds red in its lowest byte and blue in its third, so this is red 255, green 255,
// blue 254.
constexpr DWORD kNearWhite = 0x00FEFFFF;

DWORD ReadDword(const BYTE* p)
{
    DWORD v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

void WriteDword(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }

// The colour at byte `at` of a record of `size` bytes: white becomes near-white.
void KeepColour(BYTE* rec, std::size_t size, std::size_t at)
{
    // With the colour at byte 16, a record of 20 bytes is just long enough; one of 19 is left
    // alone.
    if (at + 4 > size)
        return;
    // All four bytes are compared, so a colour with a non-zero top byte is not taken for white.
    if (ReadDword(rec + at) == kWhite)
        WriteDword(rec + at, kNearWhite);
}

// Colour-table entries (blue, green, red, reserved): white ones get blue 254.
void KeepTable(BYTE* entries, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        BYTE* e = entries + i * 4;
        if (e[0] == 255 && e[1] == 255 && e[2] == 255)
            e[0] = 254;
    }
}

// The DIB of a stretch-DIB-bits record: header at offBmi (cbBmi bytes), bits at offBits
// (cbBits bytes), both inside the record.
void KeepDib(BYTE* rec, std::size_t size)
{
    constexpr std::size_t kFields = 80;   // the record up to and including cyDest
    if (size < kFields)
        return;
    const std::size_t offBmi = ReadDword(rec + 48), cbBmi = ReadDword(rec + 52);
    const std::size_t offBits = ReadDword(rec + 56), cbBits = ReadDword(rec + 60);
    // The offset is compared with size before the subtraction, as the unsigned difference would
    // otherwise wrap to a huge number. 40 bytes is the length of a BITMAPINFOHEADER.
    if (offBmi < 8 || cbBmi < 40 || offBmi > size || cbBmi > size - offBmi)
        return;
    BYTE* bmi = rec + offBmi;
    const std::size_t biSize = ReadDword(bmi);
    if (biSize < 40 || biSize > cbBmi)
        return;
    int32_t width = 0, height = 0;
    std::memcpy(&width, bmi + 4, 4);
    std::memcpy(&height, bmi + 8, 4);
    WORD bits = 0;
    std::memcpy(&bits, bmi + 14, 2);
    const DWORD compression = ReadDword(bmi + 16);

    if (bits == 1 || bits == 4 || bits == 8) {
        // The table may be shorter than the bit depth allows: with cbBmi 104 and biSize 40, 16
        // entries fit, so an 8-bit picture has 16 entries checked and not 256. The pixels are
        // indexes into this table and need no change.
        const std::size_t fits = (cbBmi - biSize) / 4;
        const std::size_t wanted = std::size_t(1) << bits;
        KeepTable(bmi + biSize, wanted < fits ? wanted : fits);
        return;
    }
    // Only uncompressed (or bit-field) pixels can be walked.
    if ((bits != 16 && bits != 24 && bits != 32) || (compression != 0 && compression != 3))
        return;
    if (offBits < 8 || offBits > size || cbBits > size - offBits)
        return;
    // The height of a top-down DIB is negative. Widening to 64 bits first keeps the absolute value
    // of the lowest 32-bit integer from overflowing.
    const std::size_t w = std::size_t(std::llabs(int64_t(width)));
    const std::size_t h = std::size_t(std::llabs(int64_t(height)));
    // Rows are padded to whole 32-bit units: 3 pixels of 24 bits are 72 bits, which gives 12
    // bytes.
    const std::size_t stride = (w * bits + 31) / 32 * 4;
    if (w == 0 || stride == 0)
        return;
    BYTE* pix = rec + offBits;
    // Only rows wholly inside the bits are walked, whatever height the header claims. The zero
    // test above also protects this division.
    const std::size_t rows = std::min(h, cbBits / stride);
    const std::size_t bytesPerPixel = bits / 8;
    for (std::size_t y = 0; y < rows; ++y) {
        BYTE* row = pix + y * stride;
        for (std::size_t x = 0; x < w; ++x) {
            BYTE* p = row + x * bytesPerPixel;
            if (bits == 16) {
                if (p[0] == 0xFF && p[1] == 0xFF)
                    p[0] = 0xFE;
            } else if (p[0] == 255 && p[1] == 255 && p[2] == 255) {
                if (bits == 24) {
                    p[0] = 254;
                } else {
                    // The 32-bit case lowers green where the 24-bit case lowers blue, so the bytes
                    // become FF FE FF FF.
                    p[1] = 254;
                    p[3] = 255;
                }
            }
        }
    }
}

// Palette entries (red, green, blue, flags): white ones get blue 254.
void KeepPalette(BYTE* entries, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        BYTE* e = entries + i * 4;
        // Palette entries begin with red, so blue is the third byte here and not the first as in a
        // DIB colour table.
        if (e[0] == 255 && e[1] == 255 && e[2] == 255)
            e[2] = 254;
    }
}

} // namespace

int KeepWhiteEmfProc(HDC hdc, HANDLETABLE* lpht, ENHMETARECORD* lpmr, int nHandles, LPARAM)
{
    if (!lpmr)
        return 1;
    auto* rec = reinterpret_cast<BYTE*>(lpmr);
    std::size_t size = ReadDword(rec + 4);
    // Inside an enumeration the record is read no further than the bytes it really has.
    if (const EmfPlayer* player = EmfPlayer::FromTable(lpht))
        size = player->AvailableBytes(lpmr, size);

    // Each offset is where that record type keeps its COLORREF, counted from the record's start
    // with the 8-byte type and size header included.
    switch (lpmr->iType) {
    case emf::EMR_SETPIXELV:
    case emf::EMR_CREATEBRUSHINDIRECT:
    case emf::EMR_EXTFLOODFILL: KeepColour(rec, size, 16); break;
    case emf::EMR_SETTEXTCOLOR:
    case emf::EMR_SETBKCOLOR: KeepColour(rec, size, 8); break;
    case emf::EMR_CREATEPEN: KeepColour(rec, size, 24); break;
    case emf::EMR_EXTCREATEPEN: KeepColour(rec, size, 40); break;
    case emf::EMR_SETPALETTEENTRIES: {
        if (size < 20)
            break;
        const std::size_t count = ReadDword(rec + 16);
        // The stated count is limited to the entries that fit: a 60-byte record has room for 10,
        // even if it claims 256. The test for 20 bytes above keeps the subtraction from wrapping.
        KeepPalette(rec + 20, std::min<std::size_t>(count, (size - 20) / 4));
        break;
    }
    case emf::EMR_STRETCHDIBITS: KeepDib(rec, size); break;
    default: break;
    }
    if (hdc)
        PlayEnhMetaFileRecord(hdc, lpht, lpmr, UINT(nHandles));
    // A non-zero result lets the enumeration go on to the next record.
    return 1;
}
