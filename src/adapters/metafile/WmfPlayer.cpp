/*
 * Plays metafile records onto a DC. WmfParser splits the bytes into records, a WmfPlayer holds the
 * object table and the DC state to put back, and PlayRecord wraps one record in Params for
 * WmfRecordPlay::play, which switches on its function number. Creation records fill the lowest
 * free table slot and later records name slots by number, so records must be played in order and a
 * failed creation still has to use up its slot. A registry maps a table's address to its player,
 * which is how a record played from an enumeration procedure finds the limits on saves and
 * clipping.
 */
#include "adapters/metafile/WmfPlayer.h"

#include "adapters/metafile/WmfParser.h"
#include "framework/core/GdiRecords.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/WmfRecords.h"
#include "framework/dib/DibRecords.h"
#include "framework/font/FontRecords.h"
#include "framework/strings/CodePage.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

// Palettes have no object of their own in our GDI: a palette slot holds this token, which no
// GDI call knows (selecting or deleting it does nothing).
char g_paletteToken;
HGDIOBJ paletteToken()
{
    return reinterpret_cast<HGDIOBJ>(&g_paletteToken);
}

// The playbacks alive, by their table, so that PlayMetaFileRecord called from an enumeration
// procedure finds the guards of its playback.
struct Registry {
    // Held for each lookup, insertion and removal, since players on different threads share the
    // one map.
    std::mutex mutex;
    // The key is the address of a player's table storage, so m_table must not be resized while the
    // player lives.
    std::unordered_map<const void*, WmfPlayer*> players;
};
Registry& registry()
{
    // Without a delete, a player destroyed during static destruction still finds the map.
    static Registry* r = new Registry; // never destroyed
    return *r;
}

} // namespace

// Outside the anonymous namespace: the record player (the player's friend, so not file-local
// itself) keeps a reference to one.
namespace wmf_records {

// A record's parameters, read as little-endian words with every index checked.
class Params {
public:
    // Borrows the bytes, so the record must outlive this object. The word count covers the
    // parameters only, without the three words of size and function number.
    Params(const BYTE* p, std::size_t words) : m_p(p), m_words(words) {}
    std::size_t Words() const { return m_words; }
    // Asks whether n words exist, so the last index it vouches for is n - 1.
    bool Has(std::size_t n) const { return n <= m_words; }
    // Past the end this yields 0 instead of reading, and S and D inherit that.
    WORD W(std::size_t i) const { return i < m_words ? WORD(m_p[2 * i] | (m_p[2 * i + 1] << 8)) : 0; }
    // Sign-extends: the word 0xFFFF is -1 here but 65535 from W.
    int S(std::size_t i) const { return SHORT(W(i)); }
    // The low word comes first: 0x5678 followed by 0x1234 makes 0x12345678.
    DWORD D(std::size_t i) const { return DWORD(W(i)) | (DWORD(W(i + 1)) << 16); }
    // Does no check of its own, so callers settle the range with Has or BytesFrom.
    const BYTE* At(std::size_t word) const { return m_p + 2 * word; }
    // The test keeps the unsigned subtraction from wrapping when word lies past the end.
    std::size_t BytesFrom(std::size_t word) const { return word <= m_words ? 2 * (m_words - word) : 0; }

private:
    const BYTE* m_p;
    std::size_t m_words;
};

} // namespace wmf_records

namespace {

using wmf_records::Params;

bool isMetafileDC(CDC* pDC)
{
    // Such a DC records calls instead of drawing, so clip regions are passed to it in logical
    // units and its starting clip is not read.
    return pDC->GetDeviceCaps(TECHNOLOGY) == DT_METAFILE;
}

// ---- text ------------------------------------------------------------------------------------------

bool isLeadByte(UINT codePage, BYTE b)
{
    // Any code page other than these four is treated as one byte per character.
    switch (codePage) {
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    default: return false;
    }
}

// The text of a record's bytes and, when widths are given (one per byte), one width per UTF-16
// unit: a character's bytes add up on its first unit.
QString decodeText(CDC* pDC, const BYTE* bytes, int count, const std::vector<int>* dxBytes, std::vector<int>* dxUnits)
{
    // In a symbol font each byte is a character code by itself: it becomes the UTF-16 unit of the
    // same value and no pairs are formed.
    const bool symbol = pDC && pDC->GetCurrentLogFont().lfCharSet == SYMBOL_CHARSET;
    const UINT cp = CodePage::AnsiCodePage();
    QString out;
    for (int i = 0; i < count;) {
        // A lead byte at the very end has no partner and is decoded alone, which keeps the read
        // inside count.
        const int n = (!symbol && i + 1 < count && isLeadByte(cp, bytes[i])) ? 2 : 1;
        QString ch;
        if (symbol)
            ch = QString(QChar(char16_t(bytes[i])));
        else
            ch = CodePage::FromAnsi(QByteArray(reinterpret_cast<const char*>(bytes + i), n));
        // Every character must give at least one unit, or the widths pushed below would no longer
        // line up with the text.
        if (ch.isEmpty())
            ch = QStringLiteral("?");
        if (dxBytes && dxUnits) {
            // A two-byte character with widths 6 and 6 puts 12 on its first unit; if it decodes to
            // two units the second gets 0. The list thus ends up as long as the text.
            int w = 0;
            for (int k = 0; k < n; ++k)
                w += (*dxBytes)[size_t(i + k)];
            dxUnits->push_back(w);
            for (qsizetype k = 1; k < ch.size(); ++k)
                dxUnits->push_back(0);
        }
        out += ch;
        i += n;
    }
    return out;
}

// ---- bitmaps ----------------------------------------------------------------------------------------

// What a DIB inside a record needs: the bytes of its header, masks and colour table, the bytes
// of one row (all of its run-length bytes for a compressed one) and its height. False for a
// header we cannot read or whose table does not fit the bytes.
struct DibSizes {
    std::size_t infoBytes = 0;
    std::size_t rowBytes = 0;
    std::size_t rows = 0;    // rows of rowBytes the whole picture holds (1 when compressed)
    std::size_t height = 0;  // the picture's height
};

bool dibSizes(const BYTE* p, std::size_t avail, UINT usage, DibSizes& out)
{
    // The smallest header, BITMAPCOREHEADER, has 12 bytes, which also covers the size field read
    // next.
    if (avail < 12)
        return false;
    DWORD size;
    // Parameters begin 6 bytes into a record, so a DIB may not be aligned for a DWORD; memcpy
    // reads it at any address.
    std::memcpy(&size, p, 4);
    long long width = 0, h = 0;
    int bits = 0;
    long long colours = 0;
    std::size_t masks = 0;
    DWORD compression = BI_RGB;
    DWORD sizeImage = 0;
    // The core header has 16-bit fields and neither a compression nor a colour count, so up to 8
    // bits its table has the full 1 << bits entries.
    if (size == 12) {
        WORD w16, h16, b16;
        std::memcpy(&w16, p + 4, 2);
        std::memcpy(&h16, p + 6, 2);
        std::memcpy(&b16, p + 10, 2);
        width = w16;
        h = h16;
        bits = b16;
        colours = bits <= 8 ? 1LL << bits : 0;
    } else if (size >= 40 && size <= 124 && avail >= size) {
        BITMAPINFOHEADER bi;
        std::memcpy(&bi, p, sizeof bi);
        width = bi.biWidth;
        h = bi.biHeight;
        bits = bi.biBitCount;
        compression = bi.biCompression;
        sizeImage = bi.biSizeImage;
        if (bi.biClrUsed > 256)
            return false;
        // A biClrUsed of 0 stands for the full table: 16 entries at 4 bits, none above 8 bits.
        colours = bi.biClrUsed ? (long long)bi.biClrUsed : (bits >= 1 && bits <= 8 ? 1LL << bits : 0);
        // Only the 40-byte header has its masks behind it, as three or four DWORDs. The longer
        // headers hold them inside the size already counted.
        if (size == 40 && compression == BI_BITFIELDS)
            masks = 12;
        else if (size == 40 && compression == BI_ALPHABITFIELDS)
            masks = 16;
    } else {
        return false;
    }
    // A negative height means rows stored top down and is allowed. The limits also keep the size
    // products below far from overflow.
    if (width <= 0 || width > 30000 || h == 0 || h > 30000 || h < -30000)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // Palette indices take 2 bytes, core header colours 3 and other colours 4. An 8-bit picture
    // with a 40-byte header and a full RGB table gives 40 + 256 * 4 = 1064 info bytes.
    const std::size_t entry = usage == DIB_PAL_COLORS ? 2 : size == 12 ? 3 : 4;
    out.infoBytes = size + masks + std::size_t(colours) * entry;
    out.height = std::size_t(h < 0 ? -h : h);
    if (compression == BI_RLE8 || compression == BI_RLE4) {
        // The length of run-length data cannot be worked out from width and height, so it has to
        // be stated.
        if (sizeImage == 0)
            return false;
        out.rowBytes = sizeImage;
        out.rows = 1;
    } else {
        // Rows are padded to 4 bytes: 10 pixels at 24 bits need 30 bytes and take 32.
        out.rowBytes = std::size_t(((width * bits + 31) / 32) * 4);
        out.rows = out.height;
    }
    // copyDib subtracts infoBytes from avail, so a true result has to promise that it fits.
    return out.infoBytes <= avail;
}

// A DIB copied out of a record into an aligned buffer: header and table, then the rows.
struct DibBlock {
    // Owns the copy. Info and Bits point into it, so they are good only while the block lives and
    // is not refilled.
    QByteArray bytes;
    std::size_t infoBytes = 0;
    std::size_t height = 0;
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.constData()); }
    const void* Bits() const { return bytes.constData() + infoBytes; }
};

// rows: how many rows the record must carry (0: the whole picture).
bool copyDib(const Params& prm, std::size_t word, UINT usage, std::size_t rows, DibBlock& out)
{
    const std::size_t avail = prm.BytesFrom(word);
    DibSizes z;
    if (!dibSizes(prm.At(word), avail, usage, z))
        return false;
    // A compressed picture counts as one row, so a scan count cannot shorten it and all
    // biSizeImage bytes must be there.
    const std::size_t need = rows && z.rows > 1 ? std::min(rows, z.rows) : z.rows;
    // Dividing avoids an overflowing product. dibSizes has ensured that the subtraction does not
    // wrap and that rowBytes is not 0.
    if (need > (avail - z.infoBytes) / z.rowBytes)
        return false;
    const std::size_t total = z.infoBytes + z.rowBytes * need;
    out.bytes = QByteArray(reinterpret_cast<const char*>(prm.At(word)), qsizetype(total));
    // Room for the rows a whole picture has (a partial SetDIBitsToDevice carries fewer), and
    // a margin of zeros, so that no reading of the picture leaves the buffer.
    const std::size_t whole = z.infoBytes + z.rowBytes * z.rows + 1040;
    out.bytes.append(QByteArray(qsizetype(whole - total), '\0'));
    out.infoBytes = z.infoBytes;
    // This is the full height of the picture even when fewer rows were carried; META_SETDIBTODEV
    // caps its line count with it.
    out.height = z.height;
    return true;
}

// An old device-dependent bitmap (type, width, height, bytes per row, planes, bits per pixel,
// a pointer field) followed by its rows at bitsWord; 1, 24 and 32 bits per pixel.
bool bitmap16(const Params& prm, std::size_t word, std::size_t bitsWord, CBitmap& bmp)
{
    if (!prm.Has(word + 6))
        return false;
    const int width = prm.S(word + 1), height = prm.S(word + 2), widthBytes = prm.S(word + 3);
    // Planes and depth share one word, low byte and high byte: 0x1801 is one plane at 24 bits.
    const int planes = prm.W(word + 4) & 0xFF, bpp = prm.W(word + 4) >> 8;
    if (width <= 0 || height <= 0 || widthBytes <= 0 || planes != 1 || (bpp != 1 && bpp != 24 && bpp != 32))
        return false;
    // A row must hold all its pixels: 9 pixels at 1 bit need 2 bytes, so a width of 1 byte is
    // refused.
    if ((long long)widthBytes * 8 < (long long)width * bpp)
        return false;
    const std::size_t avail = prm.BytesFrom(bitsWord);
    if (std::size_t(widthBytes) * std::size_t(height) > avail)
        return false;
    // Our bitmaps take rows of whole 16-bit words.
    const int stride = ((width * bpp + 15) / 16) * 2;
    // The record's rows may be narrower or wider than stride, so only the shared part is copied
    // and the rest stays 0. One 24-bit pixel may bring 3 bytes for a stride of 4.
    QByteArray rows(qsizetype(stride) * height, '\0');
    for (int y = 0; y < height; ++y)
        std::memcpy(rows.data() + qsizetype(y) * stride, prm.At(bitsWord) + std::size_t(y) * widthBytes,
                    std::size_t(std::min(stride, widthBytes)));
    return bmp.CreateBitmap(width, height, 1, UINT(bpp), rows.constData());
}

// ---- regions -------------------------------------------------------------------------------------------

// A region object: header, then scans of (count, top, bottom, count / 2 pairs of left and right,
// count).
bool readRegion(const Params& prm, QRegion& out)
{
    // Eleven header words come before the first scan, and word 5 holds the number of scans.
    if (!prm.Has(11))
        return false;
    const int scans = prm.S(5);
    if (scans < 0)
        return false;
    std::size_t at = 11;
    QRegion region;
    std::vector<QRect> rects;
    for (int i = 0; i < scans; ++i) {
        // Covers the scan's count, top and bottom, which have to exist before the count can be
        // used to check the rest.
        if (!prm.Has(at + 3))
            return false;
        const int count = prm.W(at);
        const int top = prm.S(at + 1), bottom = prm.S(at + 2);
        // count is the number of x values, two to a span, so it must be even. The extra word is
        // the repeated count that closes the scan; it has to be present but is not compared.
        if (count % 2 || !prm.Has(at + 3 + std::size_t(count) + 1))
            return false;
        for (int k = 0; k < count; k += 2) {
            const int left = prm.S(at + 3 + std::size_t(k)), right = prm.S(at + 4 + std::size_t(k));
            // Right and bottom are exclusive while QRect's second corner is inclusive, hence the -
            // 1: left 10 and right 20 cover columns 10 to 19. Spans of no area are dropped.
            if (right > left && bottom > top)
                rects.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
        }
        // A scan with one span takes 3 + 2 + 1 = 6 words.
        at += 3 + std::size_t(count) + 1;
    }
    region.setRects(rects.data(), int(rects.size()));
    out = region;
    return true;
}

// The logical region of a region slot in the DC's device pixels (unchanged on a recording DC).
QRegion toDevice(CDC* pDC, const QRegion& logical)
{
    if (isMetafileDC(pDC))
        return logical;
    QRegion device;
    for (const QRect& r : logical) {
        // The far corner is left plus width, because QRect::right() is the last column inside and
        // would lose a pixel.
        POINT c[2] = {{r.left(), r.top()}, {r.left() + r.width(), r.top() + r.height()}};
        pDC->LPtoDP(c, 2);
        // A mapping that flips an axis swaps the corners, so they are sorted again. A rectangle
        // that shrinks to nothing in pixels is left out.
        const int l = std::min(c[0].x, c[1].x), t = std::min(c[0].y, c[1].y);
        const int rr = std::max(c[0].x, c[1].x), b = std::max(c[0].y, c[1].y);
        if (rr > l && b > t)
            device += QRect(QPoint(l, t), QPoint(rr - 1, b - 1));
    }
    return device;
}

// The region belongs to the object behind h, so the pointer must not be used after that object is
// deleted. An empty slot or an object of another type gives null.
const QRegion* regionOf(HGDIOBJ h, CRgn*& wrapper)
{
    if (!h || GetObjectType(h) != OBJ_REGION)
        return nullptr;
    wrapper = CRgn::FromHandle(h);
    return wrapper ? &wrapper->GetRegion() : nullptr;
}

} // namespace

// ---- one record ------------------------------------------------------------------------------------------

// The record-by-record body, with the table and (when it is ours) the playback's guards.
struct WmfRecordPlay {
    // May be null: object records still work then, and the others return FALSE.
    CDC* dc;
    // Borrowed from the caller together with its slotCount entries. A null entry is a free slot.
    HGDIOBJ* table;
    UINT slotCount;
    // Null when the table belongs to no living WmfPlayer. Saves, restores and clip changes then
    // reach the DC without the playback's limits.
    WmfPlayer* playback;
    const Params& p;

    // Slot numbers come from the record, so one past the table reads as an empty slot.
    HGDIOBJ slot(std::size_t i) const { return i < slotCount ? table[i] : nullptr; }

    // The lowest free slot receives the object; the object is deleted when there is none.
    bool addObject(HGDIOBJ h)
    {
        // Numbers follow from the order of creation: with slots 0 and 2 taken the next object
        // becomes 1, and later records rely on that. A null h returns true but leaves the slot
        // free.
        for (UINT i = 0; i < slotCount; ++i)
            if (!table[i]) {
                table[i] = h;
                return true;
            }
        if (h && h != paletteToken())
            DeleteObject(h);
        return false;
    }

    // A creation record that cannot be honoured takes its slot with a stand-in.
    bool addOrStandIn(HGDIOBJ h, int stockIndex)
    {
        // Leaving the slot empty would shift the numbers of the objects created later, and records
        // would select the wrong ones. The false result still reports the failure.
        if (!h) {
            addObject(GetStockObject(stockIndex));
            return false;
        }
        return addObject(h);
    }

    // Word 0 is the style, word 1 the width, word 2 is not read, and words 3 and 4 are the colour.
    // Detach takes the handle out of the local CPen so that it outlives the wrapper and belongs to
    // the table; the other creation methods do the same.
    BOOL createPen()
    {
        if (!p.Has(5))
            return addOrStandIn(nullptr, BLACK_PEN);
        LOGPEN lp{};
        lp.lopnStyle = p.W(0);
        lp.lopnWidth.x = p.S(1);
        lp.lopnWidth.y = 0;
        lp.lopnColor = p.D(3);
        CPen pen;
        return addOrStandIn(pen.CreatePenIndirect(&lp) ? pen.Detach() : nullptr, BLACK_PEN);
    }

    // Word 0 is the style, words 1 and 2 the colour and word 3 the hatch. Styles and hatches
    // outside the handled ones are replaced, so the record still yields a visible brush.
    BOOL createBrush()
    {
        if (!p.Has(4))
            return addOrStandIn(nullptr, NULL_BRUSH);
        LOGBRUSH lb{};
        lb.lbStyle = p.W(0);
        lb.lbColor = p.D(1);
        lb.lbHatch = p.W(3);
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            lb.lbStyle = BS_SOLID; // a pattern style without its pattern
        if (lb.lbStyle == BS_HATCHED && lb.lbHatch > DWORD(HS_DIAGCROSS))
            lb.lbHatch = HS_HORIZONTAL;
        CBrush brush;
        return addOrStandIn(brush.CreateBrushIndirect(&lb) ? brush.Detach() : nullptr, NULL_BRUSH);
    }

    // Words 0 and 1 give the style and the colour usage, and the DIB starts at word 2. An unknown
    // usage or a DIB that does not fit leaves h null, so NULL_BRUSH takes the slot.
    BOOL createDibPatternBrush()
    {
        if (!p.Has(2))
            return addOrStandIn(nullptr, NULL_BRUSH);
        const UINT style = p.W(0), usage = p.W(1);
        DibBlock dib;
        HGDIOBJ h = nullptr;
        if ((usage == DIB_RGB_COLORS || usage == DIB_PAL_COLORS) && copyDib(p, 2, usage, 0, dib)) {
            const BITMAPINFOHEADER& bi = dib.Info()->bmiHeader;
            // The size test comes before the depth and compression, because a core header has its
            // fields at other offsets and would be misread through this struct.
            if (style == BS_PATTERN && bi.biSize >= 40 && bi.biBitCount == 1 && bi.biCompression == BI_RGB) {
                // A two-colour pattern drawn in the text and background colours: bit 0 is the
                // text colour, bit 1 the background.
                const int w = bi.biWidth, hgt = std::abs(bi.biHeight);
                // DIB rows are padded to 4 bytes and bitmap rows to 2, so stride never exceeds
                // srcStride: 9 pixels take 4 bytes in the DIB and 2 in the bitmap.
                const std::size_t srcStride = std::size_t(((w + 31) / 32) * 4);
                const int stride = ((w + 15) / 16) * 2;
                QByteArray rows(qsizetype(stride) * hgt, '\0');
                const auto* bits = static_cast<const BYTE*>(dib.Bits());
                for (int y = 0; y < hgt; ++y) {
                    // A positive height means the bottom row is stored first, so with 8 rows y = 0
                    // reads row 7.
                    const int srcRow = bi.biHeight > 0 ? hgt - 1 - y : y;
                    std::memcpy(rows.data() + qsizetype(y) * stride, bits + std::size_t(srcRow) * srcStride,
                                std::size_t(stride));
                }
                CBitmap bmp;
                CBrush brush;
                if (bmp.CreateBitmap(w, hgt, 1, 1, rows.constData()) && brush.CreatePatternBrush(&bmp))
                    h = brush.Detach();
            } else {
                h = CreateDIBPatternBrushPt(dib.bytes.constData(), usage);
            }
        }
        return addOrStandIn(h, NULL_BRUSH);
    }

    BOOL createPatternBrush()
    {
        // An old bitmap (14 bytes), 18 reserved bytes, then the rows.
        CBitmap bmp;
        CBrush brush;
        HGDIOBJ h = nullptr;
        // The 14 + 18 bytes in front put the rows at byte 32, which is word 16.
        if (bitmap16(p, 0, 16, bmp) && brush.CreatePatternBrush(&bmp))
            h = brush.Detach();
        return addOrStandIn(h, NULL_BRUSH);
    }

    BOOL createFont()
    {
        // Five words of measurements and four words of single-byte fields make up the 9. The face
        // name behind them may be missing, which gives an empty name.
        if (!p.Has(9))
            return addOrStandIn(nullptr, SYSTEM_FONT);
        LOGFONTW lf{};
        lf.lfHeight = p.S(0);
        lf.lfWidth = p.S(1);
        lf.lfEscapement = p.S(2);
        lf.lfOrientation = p.S(3);
        lf.lfWeight = p.S(4);
        const BYTE* b = p.At(5);
        lf.lfItalic = b[0];
        lf.lfUnderline = b[1];
        lf.lfStrikeOut = b[2];
        lf.lfCharSet = b[3];
        lf.lfOutPrecision = b[4];
        lf.lfClipPrecision = b[5];
        lf.lfQuality = b[6];
        lf.lfPitchAndFamily = b[7];
        // The face name: up to 32 bytes in the ANSI code page, ended by a NUL or the record.
        const std::size_t avail = std::min<std::size_t>(p.BytesFrom(9), wmf::kFontFaceBytes);
        const auto* face = reinterpret_cast<const char*>(p.At(9));
        std::size_t n = 0;
        // The limit is tested before the byte, so a name without a NUL does not read past the
        // record.
        while (n < avail && face[n])
            ++n;
        // A symbol font's name is taken byte for byte as Latin-1 instead of through the ANSI code
        // page.
        CFont::SetFaceName(lf, lf.lfCharSet == SYMBOL_CHARSET ? QString::fromLatin1(face, qsizetype(n))
                                                              : CodePage::FromAnsi(QByteArray(face, qsizetype(n))));
        CFont font;
        return addOrStandIn(font.CreateFontIndirect(&lf) ? font.Detach() : nullptr, SYSTEM_FONT);
    }

    BOOL createRegion()
    {
        QRegion logical;
        CRgn rgn;
        HGDIOBJ h = nullptr;
        if (readRegion(p, logical) && rgn.CreateFromRegion(logical))
            h = rgn.Detach();
        if (!h && rgn.CreateRectRgn(0, 0, 0, 0))
            h = rgn.Detach(); // an empty region keeps the slot
        // addObject also returns true for a null handle, so h has to be tested as well.
        return addObject(h) && h;
    }

    BOOL deleteObject()
    {
        if (!p.Has(1) || p.W(0) >= slotCount || !table[p.W(0)])
            return FALSE;
        // Clearing the slot makes its number free for the next creation record. The palette token
        // is no GDI object, so it is only dropped from the table.
        HGDIOBJ h = table[p.W(0)];
        table[p.W(0)] = nullptr;
        if (h != paletteToken())
            DeleteObject(h);
        return TRUE;
    }

    BOOL selectObject()
    {
        if (!dc || !p.Has(1))
            return FALSE;
        HGDIOBJ h = slot(p.W(0));
        if (!h || h == paletteToken())
            return FALSE;
        // A region is not passed to SelectObject: its coordinates need converting first, and the
        // caller's clip must still apply.
        if (GetObjectType(h) == OBJ_REGION)
            return selectClip(h);
        return dc->SelectObject(h) != nullptr;
    }

    // Makes a region slot the DC's clip. RGN_COPY discards the clip that was there, the caller's
    // included, so limitClip has to follow before anything is drawn. The result reports the
    // selection, not the limiting.
    BOOL selectClip(HGDIOBJ h)
    {
        CRgn* wrapper = nullptr;
        const QRegion* logical = regionOf(h, wrapper);
        if (!logical)
            return FALSE;
        CRgn device;
        device.CreateFromRegion(toDevice(dc, *logical));
        const int r = dc->SelectClipRgn(&device, RGN_COPY);
        if (playback)
            playback->limitClip();
        return r != RGN_ERROR;
    }

    // Finds the region slot named by parameter rgnIndex, converts it with toDevice and lends it to
    // fn. The CRgn is temporary, so fn must not keep it. Returns FALSE without a DC or when the
    // slot holds no region.
    template <class Fn>
    BOOL withRegion(std::size_t rgnIndex, Fn&& fn)
    {
        CRgn* wrapper = nullptr;
        const QRegion* logical = regionOf(slot(p.W(rgnIndex)), wrapper);
        if (!dc || !logical)
            return FALSE;
        CRgn device;
        device.CreateFromRegion(toDevice(dc, *logical));
        return fn(device);
    }

    // The type is checked because a record can name the slot of a pen or font where a brush is
    // expected.
    CBrush* brushAt(std::size_t index) const
    {
        HGDIOBJ h = slot(p.W(index));
        return h && GetObjectType(h) == OBJ_BRUSH ? CBrush::FromHandle(h) : nullptr;
    }

    // Point lists: count points from word `first`, each (x, y).
    bool points(std::size_t first, std::size_t count, std::vector<POINT>& out) const
    {
        // Testing before the resize means that a large count in a short record allocates nothing.
        // Three points from word 1 need 7 words in all.
        if (!p.Has(first + 2 * count))
            return false;
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            out[i] = POINT{p.S(first + 2 * i), p.S(first + 2 * i + 1)};
        return true;
    }

    // Word 0 is the number of polygons, followed by one point count for each and then all the
    // points. Polygons of 3 and 4 points have their points from word 3 on and need 3 + 14 = 17
    // words.
    BOOL polyPolygon()
    {
        if (!p.Has(1))
            return FALSE;
        const std::size_t polys = p.W(0);
        if (polys == 0 || !p.Has(1 + polys))
            return FALSE;
        std::vector<INT> counts(polys);
        std::size_t total = 0;
        for (std::size_t i = 0; i < polys; ++i) {
            counts[i] = p.W(1 + i);
            total += std::size_t(counts[i]);
        }
        std::vector<POINT> pts;
        if (!points(1 + polys, total, pts))
            return FALSE;
        return dc->PolyPolygon(pts.data(), counts.data(), int(polys));
    }

    BOOL textOut()
    {
        if (!p.Has(1))
            return FALSE;
        const int count = p.S(0);
        if (count < 0)
            return FALSE;
        // Text is padded to a whole word: 5 bytes take words 1 to 3, then y is word 4 and x is
        // word 5.
        const std::size_t textWords = (std::size_t(count) + 1) / 2;
        if (!p.Has(1 + textWords + 2))
            return FALSE;
        const QString text = decodeText(dc, p.At(1), count, nullptr, nullptr);
        return dc->TextOut(p.S(1 + textWords + 1), p.S(1 + textWords), text);
    }

    // The parameters are y, x, byte count, options, an optional rectangle, the text and optional
    // widths. The local at moves past each part that is found, so the order of these steps must
    // follow the record.
    BOOL extTextOut()
    {
        if (!p.Has(4))
            return FALSE;
        const int y = p.S(0), x = p.S(1), count = p.S(2);
        const UINT options = p.W(3);
        if (count < 0)
            return FALSE;
        std::size_t at = 4;
        RECT rc{};
        bool hasRect = false;
        // The rectangle is there when the options ask for it (some writers leave it out when
        // the record has no room for it).
        if ((options & (ETO_OPAQUE | ETO_CLIPPED)) && p.Has(at + 4 + (std::size_t(count) + 1) / 2)) {
            // With 5 bytes of text the test asks for 4 + 4 + 3 = 11 words; in a shorter record the
            // text is read from word 4 on.
            rc = RECT{p.S(at), p.S(at + 1), p.S(at + 2), p.S(at + 3)};
            hasRect = true;
            at += 4;
        }
        const std::size_t textWords = (std::size_t(count) + 1) / 2;
        if (!p.Has(at + textWords))
            return FALSE;
        const BYTE* text = p.At(at);
        at += textWords;
        std::vector<int> dxBytes, dxUnits;
        // Widths count only when there is one word for every byte of text; a partial list is
        // ignored.
        const bool withDx = count > 0 && p.Has(at + std::size_t(count));
        if (withDx) {
            dxBytes.resize(std::size_t(count));
            for (int i = 0; i < count; ++i)
                dxBytes[std::size_t(i)] = p.S(at + std::size_t(i));
        }
        const QString str = decodeText(dc, text, count, withDx ? &dxBytes : nullptr, &dxUnits);
        // Without a rectangle the two flags that refer to it are cleared. The width list goes
        // along only when it was filled, one entry per UTF-16 unit of str.
        return dc->ExtTextOut(x, y, hasRect ? options : options & ~(ETO_OPAQUE | ETO_CLIPPED), hasRect ? &rc : nullptr,
                              str, withDx ? dxUnits.data() : nullptr);
    }

    // A blit whose source is a DIB inside the record, or a pattern blit when it carries none.
    BOOL dibStretch(int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, std::size_t dibWord, UINT usage,
                    DWORD rop)
    {
        // The block keeps the copied picture alive until the call below is done. A DIB that does
        // not fit the record draws nothing.
        DibBlock dib;
        if (!copyDib(p, dibWord, usage, 0, dib))
            return FALSE;
        return dc->StretchDIBits(xd, yd, wd, hd, xs, ys, ws, hs, dib.Bits(), dib.Info(), usage, rop) != 0;
    }

    // A blit from an old device-dependent bitmap carried in the record.
    BOOL ddbStretch(int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, std::size_t bmWord, DWORD rop)
    {
        CBitmap bmp;
        // Here the rows follow the seven header words directly, without the reserved bytes of a
        // pattern brush record.
        if (!bitmap16(p, bmWord, bmWord + 7, bmp))
            return FALSE;
        CDC mem;
        if (!mem.CreateCompatibleDC(nullptr))
            return FALSE;
        CBitmap* old = mem.SelectObject(&bmp);
        const BOOL ok = dc->StretchBlt(xd, yd, wd, hd, &mem, xs, ys, ws, hs, rop);
        // The bitmap is taken out of the memory DC before both are destroyed, as GDI does not
        // delete a bitmap that is still selected.
        if (old)
            mem.SelectObject(old);
        return ok;
    }

    BOOL play(WORD function);
};

// In records that carry coordinates the parameters run backwards from the GDI call: META_RECTANGLE
// reads left from word 3 and bottom from word 0. Cases test with Has for the words they need, so a
// short record returns FALSE instead of drawing with zeros. An unknown function number also
// returns FALSE.
BOOL WmfRecordPlay::play(WORD function)
{
    // Object records work on the table alone; the rest need a DC.
    switch (function) {
    case wmf::META_CREATEPENINDIRECT: return createPen();
    case wmf::META_CREATEBRUSHINDIRECT: return createBrush();
    case wmf::META_DIBCREATEPATTERNBRUSH: return createDibPatternBrush();
    case wmf::META_CREATEPATTERNBRUSH: return createPatternBrush();
    case wmf::META_CREATEFONTINDIRECT: return createFont();
    case wmf::META_CREATEREGION: return createRegion();
    // The token takes up a slot like a real object, so objects created after a palette keep their
    // numbers.
    case wmf::META_CREATEPALETTE: return addObject(paletteToken());
    case wmf::META_DELETEOBJECT: return deleteObject();
    default: break;
    }
    if (!dc)
        return FALSE;
    std::vector<POINT> pts;
    switch (function) {
    // ---- mapping ----
    case wmf::META_SETMAPMODE: return p.Has(1) ? (dc->SetMapMode(p.S(0)), TRUE) : FALSE;
    case wmf::META_SETWINDOWORG: return p.Has(2) ? (dc->SetWindowOrg(p.S(1), p.S(0)), TRUE) : FALSE;
    // An extent of 0 would leave the mapping with nothing to divide by, so it is refused before it
    // reaches the DC.
    case wmf::META_SETWINDOWEXT: return p.Has(2) && p.S(0) && p.S(1) ? (dc->SetWindowExt(p.S(1), p.S(0)), TRUE) : FALSE;
    case wmf::META_SETVIEWPORTORG: return p.Has(2) ? (dc->SetViewportOrg(p.S(1), p.S(0)), TRUE) : FALSE;
    case wmf::META_SETVIEWPORTEXT:
        return p.Has(2) && p.S(0) && p.S(1) ? (dc->SetViewportExt(p.S(1), p.S(0)), TRUE) : FALSE;
    case wmf::META_OFFSETWINDOWORG: return p.Has(2) ? (dc->OffsetWindowOrg(p.S(1), p.S(0)), TRUE) : FALSE;
    case wmf::META_OFFSETVIEWPORTORG: return p.Has(2) ? (dc->OffsetViewportOrg(p.S(1), p.S(0)), TRUE) : FALSE;
    case wmf::META_SCALEWINDOWEXT:
        // Word 3 over word 2 scales x and word 1 over word 0 scales y. A zero in any of the four
        // is refused.
        if (!p.Has(4) || !p.S(0) || !p.S(2) || !p.S(1) || !p.S(3))
            return FALSE;
        dc->ScaleWindowExt(p.S(3), p.S(2), p.S(1), p.S(0));
        return TRUE;
    case wmf::META_SCALEVIEWPORTEXT:
        if (!p.Has(4) || !p.S(0) || !p.S(2) || !p.S(1) || !p.S(3))
            return FALSE;
        dc->ScaleViewportExt(p.S(3), p.S(2), p.S(1), p.S(0));
        return TRUE;

    // ---- colours and modes ----
    case wmf::META_SETBKCOLOR: return p.Has(2) ? (dc->SetBkColor(p.D(0)), TRUE) : FALSE;
    case wmf::META_SETTEXTCOLOR: return p.Has(2) ? (dc->SetTextColor(p.D(0)), TRUE) : FALSE;
    case wmf::META_SETBKMODE: return p.Has(1) ? (dc->SetBkMode(p.W(0)), TRUE) : FALSE;
    case wmf::META_SETROP2: return p.Has(1) ? (dc->SetROP2(p.W(0)), TRUE) : FALSE;
    case wmf::META_SETPOLYFILLMODE: return p.Has(1) ? (dc->SetPolyFillMode(p.W(0)), TRUE) : FALSE;
    case wmf::META_SETSTRETCHBLTMODE: return p.Has(1) ? (dc->SetStretchBltMode(p.W(0)), TRUE) : FALSE;
    case wmf::META_SETTEXTALIGN: return p.Has(1) ? (dc->SetTextAlign(p.W(0)), TRUE) : FALSE;
    case wmf::META_SETTEXTCHAREXTRA: return p.Has(1) ? (dc->SetTextCharacterExtra(p.S(0)), TRUE) : FALSE;
    case wmf::META_SETTEXTJUSTIFICATION: return p.Has(2) ? dc->SetTextJustification(p.S(1), p.S(0)) : FALSE;
    case wmf::META_SETRELABS:
    case wmf::META_SETMAPPERFLAGS:
    case wmf::META_SETLAYOUT:
    case wmf::META_ESCAPE:
    case wmf::META_SELECTPALETTE:
    case wmf::META_REALIZEPALETTE:
    case wmf::META_SETPALENTRIES:
    case wmf::META_RESIZEPALETTE:
    case wmf::META_ANIMATEPALETTE: return TRUE; // accepted; nothing to do on our devices

    // ---- state ----
    case wmf::META_SAVEDC:
        // The playback hears only of saves that worked, because onRestoreDC and End limit their
        // restores by its count.
        if (!dc->SaveDC())
            return FALSE;
        if (playback)
            playback->onSaveDC();
        return TRUE;
    case wmf::META_RESTOREDC:
        if (!p.Has(1))
            return FALSE;
        if (playback)
            return playback->onRestoreDC(p.S(0));
        return dc->RestoreDC(p.S(0));

    // ---- objects ----
    case wmf::META_SELECTOBJECT: return selectObject();
    // The same path as selecting a region through META_SELECTOBJECT; a slot holding anything else
    // returns FALSE.
    case wmf::META_SELECTCLIPREGION: return p.Has(1) ? selectClip(slot(p.W(0))) : FALSE;

    // ---- clipping ----
    case wmf::META_INTERSECTCLIPRECT:
        // Intersecting and excluding can only shrink the clip, so no limitClip is needed here,
        // unlike after selecting or moving one.
        return p.Has(4) ? dc->IntersectClipRect(p.S(3), p.S(2), p.S(1), p.S(0)) != RGN_ERROR : FALSE;
    case wmf::META_EXCLUDECLIPRECT:
        return p.Has(4) ? dc->ExcludeClipRect(p.S(3), p.S(2), p.S(1), p.S(0)) != RGN_ERROR : FALSE;
    case wmf::META_OFFSETCLIPRGN: {
        if (!p.Has(2))
            return FALSE;
        // Moving the clip can carry it outside the caller's, so it is cut back right afterwards.
        const int r = dc->OffsetClipRgn(p.S(1), p.S(0));
        if (playback)
            playback->limitClip();
        return r != RGN_ERROR;
    }

    // ---- lines ----
    case wmf::META_MOVETO: return p.Has(2) ? (dc->MoveTo(p.S(1), p.S(0)), TRUE) : FALSE;
    case wmf::META_LINETO: return p.Has(2) ? dc->LineTo(p.S(1), p.S(0)) : FALSE;
    case wmf::META_POLYLINE:
    case wmf::META_POLYGON: {
        // The count is read as signed, and a negative one is refused before the cast could turn it
        // into a huge size.
        if (!p.Has(1) || p.S(0) < 0 || !points(1, std::size_t(p.S(0)), pts))
            return FALSE;
        return function == wmf::META_POLYLINE ? dc->Polyline(pts.data(), int(pts.size()))
                                              : dc->Polygon(pts.data(), int(pts.size()));
    }
    case wmf::META_POLYPOLYGON: return polyPolygon();

    // ---- shapes ----
    case wmf::META_RECTANGLE: return p.Has(4) ? dc->Rectangle(p.S(3), p.S(2), p.S(1), p.S(0)) : FALSE;
    case wmf::META_ELLIPSE: return p.Has(4) ? dc->Ellipse(p.S(3), p.S(2), p.S(1), p.S(0)) : FALSE;
    case wmf::META_ROUNDRECT:
        return p.Has(6) ? dc->RoundRect(p.S(5), p.S(4), p.S(3), p.S(2), p.S(1), p.S(0)) : FALSE;
    case wmf::META_ARC:
    case wmf::META_PIE:
    case wmf::META_CHORD: {
        if (!p.Has(8))
            return FALSE;
        // Words 7 to 4 are the corners of the bounding box, words 3 to 0 the start and end points.
        const int x1 = p.S(7), y1 = p.S(6), x2 = p.S(5), y2 = p.S(4);
        const int xs = p.S(3), ys = p.S(2), xe = p.S(1), ye = p.S(0);
        if (function == wmf::META_ARC)
            return dc->Arc(x1, y1, x2, y2, xs, ys, xe, ye);
        if (function == wmf::META_PIE)
            return dc->Pie(x1, y1, x2, y2, xs, ys, xe, ye);
        return dc->Chord(x1, y1, x2, y2, xs, ys, xe, ye);
    }
    case wmf::META_SETPIXEL:
        return p.Has(4) ? dc->SetPixel(p.S(3), p.S(2), p.D(0)) != CLR_INVALID : FALSE;
    case wmf::META_FLOODFILL: return p.Has(4) ? dc->FloodFill(p.S(3), p.S(2), p.D(0)) : FALSE;
    // Word 0 is the fill type here, which moves the colour to words 1 and 2 and the position to
    // words 3 and 4.
    case wmf::META_EXTFLOODFILL: return p.Has(5) ? dc->ExtFloodFill(p.S(4), p.S(3), p.D(1), p.W(0)) : FALSE;

    // ---- regions ----
    case wmf::META_FILLREGION: {
        // Word 0 names the region slot and word 1 the brush slot.
        CBrush* brush = p.Has(2) ? brushAt(1) : nullptr;
        if (!brush)
            return FALSE;
        return withRegion(0, [&](CRgn& r) { return dc->FillRgn(&r, brush); });
    }
    case wmf::META_FRAMEREGION: {
        CBrush* brush = p.Has(4) ? brushAt(1) : nullptr;
        if (!brush)
            return FALSE;
        // Word 3 is the frame's width and word 2 its height.
        return withRegion(0, [&](CRgn& r) { return dc->FrameRgn(&r, brush, p.S(3), p.S(2)); });
    }
    case wmf::META_INVERTREGION:
        return p.Has(1) ? withRegion(0, [&](CRgn& r) { return dc->InvertRgn(&r); }) : FALSE;
    case wmf::META_PAINTREGION:
        return p.Has(1) ? withRegion(0, [&](CRgn& r) { return dc->PaintRgn(&r); }) : FALSE;

    // ---- text ----
    case wmf::META_TEXTOUT: return textOut();
    case wmf::META_EXTTEXTOUT: return extTextOut();

    // ---- blits ----
    case wmf::META_PATBLT: return p.Has(6) ? dc->PatBlt(p.S(5), p.S(4), p.S(3), p.S(2), p.D(0)) : FALSE;
    case wmf::META_BITBLT:
    case wmf::META_DIBBITBLT: {
        // The reserved word is word 4, so what follows sits one word higher than in the form with
        // a source: the width is word 6 instead of 5. The eight words of the other form plus even
        // the smallest bitmap header come to more than 9, so the length tells the two apart.
        if (p.Words() == 9) // no source: a pattern blit (with a reserved word)
            return dc->PatBlt(p.S(8), p.S(7), p.S(6), p.S(5), p.D(0));
        if (!p.Has(8))
            return FALSE;
        const int w = p.S(5), h = p.S(4);
        if (function == wmf::META_DIBBITBLT)
            return dibStretch(p.S(7), p.S(6), w, h, p.S(3), p.S(2), w, h, 8, DIB_RGB_COLORS, p.D(0));
        return ddbStretch(p.S(7), p.S(6), w, h, p.S(3), p.S(2), w, h, 8, p.D(0));
    }
    case wmf::META_STRETCHBLT:
    case wmf::META_DIBSTRETCHBLT: {
        // The same test by length: ten words plus the reserved one, which is word 6 here.
        if (p.Words() == 11) // no source
            return dc->PatBlt(p.S(10), p.S(9), p.S(8), p.S(7), p.D(0));
        if (!p.Has(10))
            return FALSE;
        if (function == wmf::META_DIBSTRETCHBLT)
            return dibStretch(p.S(9), p.S(8), p.S(7), p.S(6), p.S(5), p.S(4), p.S(3), p.S(2), 10, DIB_RGB_COLORS,
                              p.D(0));
        return ddbStretch(p.S(9), p.S(8), p.S(7), p.S(6), p.S(5), p.S(4), p.S(3), p.S(2), 10, p.D(0));
    }
    case wmf::META_STRETCHDIB: {
        if (!p.Has(11))
            return FALSE;
        // This record states its colour usage, where the two DIB blits above imply RGB. The extra
        // word shifts the source size to words 3 and 4 and the DIB to word 11.
        const UINT usage = p.W(2);
        if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)
            return FALSE;
        return dibStretch(p.S(10), p.S(9), p.S(8), p.S(7), p.S(6), p.S(5), p.S(4), p.S(3), 11, usage, p.D(0));
    }
    case wmf::META_SETDIBTODEV: {
        if (!p.Has(9))
            return FALSE;
        const UINT usage = p.W(0);
        const int scans = p.S(1), start = p.S(2);
        const int w = p.S(6), h = p.S(5);
        if ((usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) || scans <= 0 || start < 0 || w <= 0 || h <= 0)
            return FALSE;
        DibBlock dib;
        // Only the scans being sent have to be in the record. copyDib fills the rest of the
        // picture with zeros.
        if (!copyDib(p, 9, usage, std::size_t(scans), dib))
            return FALSE;
        // A scan count above the picture's height is cut to it.
        const UINT lines = UINT(std::min<std::size_t>(std::size_t(scans), dib.height));
        return dc->SetDIBitsToDevice(p.S(8), p.S(7), DWORD(w), DWORD(h), p.S(4), p.S(3), UINT(start), lines,
                                     dib.Bits(), dib.Info(), usage) != 0;
    }
    default: return FALSE;
    }
}

// ---- the playback -----------------------------------------------------------------------------------------

WmfPlayer::WmfPlayer(CDC* pDC, UINT noObjs) : m_pDC(pDC), m_table(std::max<UINT>(noObjs, 1), nullptr)
{
    // Notes the caller's pen, brush and font so that End can select them again. The table has at
    // least one entry even when no objects are asked for, so its address can serve as a registry
    // key.
    if (m_pDC) {
        if (CPen* pen = m_pDC->GetCurrentPen())
            m_oldPen = pen->GetSafeHandle();
        if (CBrush* brush = m_pDC->GetCurrentBrush())
            m_oldBrush = brush->GetSafeHandle();
        if (CFont* font = m_pDC->GetCurrentFont())
            m_oldFont = font->GetSafeHandle();
        if (!isMetafileDC(m_pDC)) {
            CRgn clip;
            clip.CreateRectRgn(0, 0, 0, 0);
            // A result of 1 means that the DC has a clip region. Otherwise m_hadClip stays false
            // and limitClip does nothing.
            if (m_pDC->GetClipRgn(&clip) == 1) {
                m_hadClip = true;
                m_startClip = clip.GetRegion();
            }
        }
    }
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.players[m_table.data()] = this;
}

// End comes first because it still uses the table. The address then leaves the registry before
// m_table frees it, as a later table could be given the same one.
WmfPlayer::~WmfPlayer()
{
    End();
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.players.erase(m_table.data());
}

// Matches by address, so a table that a caller built itself gives null and is played without a
// playback. The lock covers only the lookup; the player has to be kept alive by its owner while
// the pointer is in use.
WmfPlayer* WmfPlayer::FromTable(const HANDLETABLE* lpHandleTable)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.players.find(lpHandleTable);
    return it == r.players.end() ? nullptr : it->second;
}

bool WmfPlayer::onRestoreDC(int nSavedDC)
{
    // Only the levels this metafile saved can be restored: the caller's own stay. A positive
    // level counts the metafile's own saves from 1.
    if (nSavedDC > 0)
        nSavedDC = nSavedDC <= m_savedLevels ? nSavedDC - m_savedLevels - 1 : 0;
    // After three saves, level 1 has become 1 - 3 - 1 = -3 and undoes all three. Level 4 has
    // become 0 and is refused, as is a relative -4.
    if (nSavedDC >= 0 || -nSavedDC > m_savedLevels)
        return false;
    if (!m_pDC->RestoreDC(nSavedDC))
        return false;
    // nSavedDC is negative here: three saves and a restore of -2 leave one. The count changes only
    // once the DC has done its part.
    m_savedLevels += nSavedDC;
    return true;
}

// Intersects the current clip with the one the DC had when the playback began, so a record cannot
// draw outside it. Without a starting clip, or on a recording DC, it does nothing.
void WmfPlayer::limitClip()
{
    if (!m_hadClip || !m_pDC)
        return;
    CRgn start;
    start.CreateFromRegion(m_startClip);
    m_pDC->SelectClipRgn(&start, RGN_AND);
}

BOOL WmfPlayer::Play(const METARECORD* lpMR)
{
    return PlayRecord(m_pDC, Table(), lpMR, TableSize(), this);
}

// Puts the DC back and deletes what is left in the table. Saved levels are undone first, because
// that brings back objects selected earlier; then the caller's objects are selected, so that the
// table's own are out of the DC by the time they are deleted.
void WmfPlayer::End()
{
    // PlayMetaFile and EnumMetaFile call this and the destructor calls it again; the second call
    // must leave the DC alone.
    if (m_ended)
        return;
    m_ended = true;
    if (m_pDC) {
        if (m_savedLevels > 0)
            m_pDC->RestoreDC(-m_savedLevels);
        m_savedLevels = 0;
        // The caller's objects again (when the caller deleted one meanwhile, a stock one).
        auto reselect = [this](HGDIOBJ h, int stock) {
            if (!h || !m_pDC->SelectObject(h))
                m_pDC->SelectObject(GetStockObject(stock));
        };
        reselect(m_oldPen, BLACK_PEN);
        reselect(m_oldBrush, WHITE_BRUSH);
        reselect(m_oldFont, SYSTEM_FONT);
    }
    for (HGDIOBJ& h : m_table) {
        if (h && h != paletteToken())
            DeleteObject(h);
        h = nullptr;
    }
}

// Plays one record. Its own size field is the only limit on what is read, so the caller must have
// that many 16-bit words behind lpMR. A null pPlayback is allowed.
BOOL WmfPlayer::PlayRecord(CDC* pDC, HANDLETABLE* lpHandleTable, const METARECORD* lpMR, UINT noObjs,
                           WmfPlayer* pPlayback)
{
    if (!lpMR || !lpHandleTable)
        return FALSE;
    // The record is read through its bytes: it may sit at any even offset.
    const auto* bytes = reinterpret_cast<const BYTE*>(lpMR);
    DWORD size;
    WORD function;
    std::memcpy(&size, bytes, 4);
    std::memcpy(&function, bytes + 4, 2);
    // Three words are the size and function number alone. A smaller size would make the
    // subtraction below wrap to a huge count.
    if (size < 3 || function == wmf::META_EOF)
        return FALSE;
    const Params params(bytes + wmf::kRecordHeaderBytes, std::size_t(size) - 3);
    WmfRecordPlay play{pDC, lpHandleTable->objectHandle, noObjs, pPlayback, params};
    return play.play(function);
}

// ---- the Win32 calls ------------------------------------------------------------------------------------------

BOOL PlayMetaFileRecord(CDC* pDC, HANDLETABLE* lpHandleTable, const METARECORD* lpMR, UINT noObjs)
{
    // The procedure of an enumeration passes only the table, and the lookup brings back the
    // playback whose save count and clip apply to it.
    return WmfPlayer::PlayRecord(pDC, lpHandleTable, lpMR, noObjs, WmfPlayer::FromTable(lpHandleTable));
}

BOOL PlayMetaFileRecord(HDC hdc, HANDLETABLE* lpHandleTable, const METARECORD* lpMR, UINT noObjs)
{
    return PlayMetaFileRecord(CDC::FromHandle(hdc), lpHandleTable, lpMR, noObjs);
}

namespace {

// A record copied out of the metafile into a buffer aligned for METARECORD.
struct RecordBuffer {
    std::vector<DWORD> words;
    // The pointer is good until the next Load, which refills the storage and may move it.
    METARECORD* Load(const QByteArray& mf, const WmfParser::Record& r)
    {
        // Rounds up to whole DWORDs and adds a spare one: 10 bytes get 3 + 1. Filling with zeros
        // also clears what a longer record left behind.
        words.assign((std::size_t(r.bytes) + 3) / 4 + 1, 0);
        std::memcpy(words.data(), mf.constData() + r.offset, std::size_t(r.bytes));
        return reinterpret_cast<METARECORD*>(words.data());
    }
};

} // namespace

BOOL PlayMetaFile(CDC* pDC, HMETAFILE hmf)
{
    if (!pDC || !pDC->GetSafeHdc())
        return FALSE;
    const QByteArray bytes = MetaFileBits(hmf);
    WmfParser parser;
    // A damaged metafile still parses when whole records precede the damage, and those are played.
    if (bytes.isEmpty() || !parser.Parse(bytes))
        return FALSE;
    const QByteArray& mf = parser.Metafile();
    // The header's object count fixes the table size; objects created beyond it are deleted at
    // once.
    WmfPlayer player(pDC, parser.GetHeader().objects);
    RecordBuffer buffer;
    // The result of Play is not looked at, so a record that fails is passed over and the ones
    // after it still draw.
    for (const WmfParser::Record& r : parser.Records())
        player.Play(buffer.Load(mf, r));
    player.End();
    // TRUE says that the metafile could be read, not that each record drew something.
    return TRUE;
}

BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf)
{
    return PlayMetaFile(CDC::FromHandle(hdc), hmf);
}

// Hands the records to lpProc one by one, as a copy in a buffer along with the object table.
// Nothing is drawn unless the procedure plays the record itself. A null pDC is accepted, as the
// player and the record code test for it.
BOOL EnumMetaFile(CDC* pDC, HMETAFILE hmf, MFENUMPROC lpProc, LPARAM lParam)
{
    if (!lpProc)
        return FALSE;
    const QByteArray bytes = MetaFileBits(hmf);
    WmfParser parser;
    if (bytes.isEmpty() || !parser.Parse(bytes))
        return FALSE;
    // QByteArray shares its bytes until the first write, so changes made below do not reach the
    // parser's copy.
    QByteArray mf = parser.Metafile();
    // The bytes the handle holds may start with a placeable header; records are written back
    // at their place behind it.
    bool changed = false;
    bool completed = true;
    {
        // The block ends the player's life, and with it the table's place in the registry, before
        // the code after it runs.
        WmfPlayer player(pDC, parser.GetHeader().objects);
        const HDC hdc = reinterpret_cast<HDC>(pDC); // CDC::FromHandle turns it back
        RecordBuffer buffer;
        for (const WmfParser::Record& r : parser.Records()) {
            METARECORD* rec = buffer.Load(mf, r);
            const int go = lpProc(hdc, player.Table(), rec, int(player.TableSize()), lParam);
            // The size stays as it was: the walk and the metafile depend on it.
            const DWORD size = DWORD(r.bytes / 2);
            // Restored before the comparison, so a size changed by the procedure does not count as
            // an edit.
            std::memcpy(&rec->rdSize, &size, 4);
            if (std::memcmp(mf.constData() + r.offset, rec, std::size_t(r.bytes)) != 0) {
                std::memcpy(mf.data() + r.offset, rec, std::size_t(r.bytes));
                changed = true;
            }
            // Tested after the comparison, so what the procedure wrote in its last call is still
            // noticed.
            if (!go) {
                completed = false;
                break;
            }
        }
        player.End();
    }
    if (changed) {
        // What the procedure wrote becomes the metafile's own bytes (the header and the end
        // record are as they were).
        QByteArray whole = bytes;
        std::memcpy(whole.data(), mf.constData(), std::size_t(std::min(mf.size(), whole.size())));
        ReplaceMetaFileBits(hmf, whole);
    }
    // FALSE also covers a walk that the procedure ended early by returning 0.
    return completed ? TRUE : FALSE;
}

BOOL EnumMetaFile(HDC hdc, HMETAFILE hmf, MFENUMPROC lpProc, LPARAM lParam)
{
    return EnumMetaFile(CDC::FromHandle(hdc), hmf, lpProc, lParam);
}
