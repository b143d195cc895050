/*
 * Records drawing calls as enhanced metafile (EMF) records instead of painting them. Create puts
 * the base CDC into a default state and starts an empty recording. The overrides then append
 * records to one byte buffer held in Impl, while colours, map modes, origins and selected objects
 * are also kept in CDC, whose state is read back when coordinates and bounds are worked out. Pens,
 * brushes and fonts get a creation record and a slot number when first used. Shapes, pictures and
 * text also grow a bounding box in reference pixels. Close appends the end record, builds the
 * header in front of the buffer and returns the metafile handle; nothing more is recorded until
 * the next Create.
 */
#include "framework/dc/CEnhMetaFileDC.h"

#include "framework/dc/CBrush.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/GdiObjectData.h"
#include "framework/dc/VectorTarget.h"
#include "framework/dib/PackedDib.h"

#include <QFile>
#include <QImage>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

// Record numbers written here.
enum : DWORD {
    R_POLYBEZIER = 2, R_POLYGON = 3, R_POLYLINE = 4, R_POLYBEZIERTO = 5, R_POLYLINETO = 6,
    R_POLYPOLYLINE = 7, R_POLYPOLYGON = 8, R_SETWINDOWEXTEX = 9, R_SETWINDOWORGEX = 10,
    R_SETVIEWPORTEXTEX = 11, R_SETVIEWPORTORGEX = 12, R_EOF = 14, R_SETPIXELV = 15, R_SETMAPMODE = 17,
    R_SETBKMODE = 18, R_SETPOLYFILLMODE = 19, R_SETROP2 = 20, R_SETSTRETCHBLTMODE = 21,
    R_SETTEXTALIGN = 22, R_SETTEXTCOLOR = 24, R_SETBKCOLOR = 25, R_MOVETOEX = 27,
    R_EXCLUDECLIPRECT = 29, R_INTERSECTCLIPRECT = 30, R_SAVEDC = 33, R_RESTOREDC = 34,
    R_SETWORLDTRANSFORM = 35, R_MODIFYWORLDTRANSFORM = 36,
    R_SELECTOBJECT = 37, R_CREATEPEN = 38, R_CREATEBRUSHINDIRECT = 39, R_ELLIPSE = 42,
    R_RECTANGLE = 43, R_ROUNDRECT = 44, R_ARC = 45, R_CHORD = 46, R_PIE = 47, R_EXTFLOODFILL = 53,
    R_LINETO = 54, R_ARCTO = 55, R_SETARCDIRECTION = 57, R_BEGINPATH = 59, R_ENDPATH = 60,
    R_CLOSEFIGURE = 61, R_FILLPATH = 62, R_STROKEANDFILLPATH = 63, R_STROKEPATH = 64,
    R_SELECTCLIPPATH = 67, R_ABORTPATH = 68, R_FILLRGN = 71, R_PAINTRGN = 74, R_EXTSELECTCLIPRGN = 75, R_BITBLT = 76, R_STRETCHDIBITS = 81,
    R_EXTCREATEFONTINDIRECTW = 82, R_EXTTEXTOUTW = 84, R_CREATEDIBPATTERNBRUSHPT = 94,
    R_EXTCREATEPEN = 95,
};

// The top bit marks a handle as a stock object: BLACK_PEN, index 7, is written as 0x80000007.
// Slots stay below 65535, so the two kinds cannot collide.
constexpr DWORD kStockFlag = 0x80000000;
// The reference screen: 96 dpi, 1920 x 1080 pixels.
constexpr int kRefWidth = 1920, kRefHeight = 1080;
// Turns reference pixels into the 0.01 mm units of the header's frame: 96 pixels give 2540, which
// is one inch.
constexpr double kHundredthsMmPerPixel = 2540.0 / 96.0;

} // namespace

// The state of one recording. Create replaces the whole object, so slots, bounds, saved transforms
// and record bytes cannot leak from one metafile into the next.
struct CEnhMetaFileDC::Impl {
    explicit Impl(CEnhMetaFileDC& o) : owner(o) {}
    CEnhMetaFileDC& owner;
    bool recording = false;
    QString fileName;
    bool hasFrame = false;
    RECT frame{};
    QString description;
    QByteArray body; // the records after the header
    DWORD records = 0;
    // Offset in body of the record being written. An offset survives the reallocations of body,
    // where a pointer would not. There is only one, so a record must be ended before another is
    // begun.
    qsizetype recStart = 0;
    // Objects recorded, by their data (kept alive so an address is never reused).
    std::unordered_map<const GdiObjectData*, std::pair<std::shared_ptr<GdiObjectData>, DWORD>> objectSlots;
    // Slot 0 is never given out, so handleOf can use 0 for failure, and nextSlot is also the
    // handle count for the header.
    DWORD nextSlot = 1;
    // The world transform in force, and those SaveDC kept.
    QTransform world;
    // Kept level with the CDC save stack: SaveDC pushes only when CDC saved, and RestoreDC cuts
    // both back together.
    std::vector<QTransform> savedWorld;
    // Bounds of what was drawn, in reference pixels.
    bool hasBounds = false;
    // Wider than LONG, so that results are clamped to the LONG range only once, when Close writes
    // them.
    long long bl = 0, bt = 0, br = 0, bb = 0;

    // Starts a record with its type and a zero size that end fills in. It does not check
    // recording; callers must do that before they get here.
    void begin(DWORD type)
    {
        recStart = body.size();
        dword(type);
        dword(0);
    }
    void dword(DWORD v) { body.append(reinterpret_cast<const char*>(&v), 4); }
    void lng(LONG v) { dword(DWORD(v)); }
    void bytes(const void* p, qsizetype n)
    {
        body.append(static_cast<const char*>(p), n);
    }
    // Padding counts from the start of body, which equals padding within the record because end
    // leaves body at a multiple of four each time.
    void pad()
    {
        while (body.size() % 4)
            body.append('\0');
    }
    void end()
    {
        pad();
        const DWORD size = DWORD(body.size() - recStart);
        // The size field is the second DWORD of the record, hence the offset 4. It covers type,
        // size, data and padding, and is what a reader uses to step to the next record.
        std::memcpy(body.data() + recStart + 4, &size, 4);
        ++records;
    }
    // Writes a whole record made of 32-bit values and does nothing when not recording, so the
    // setters may call it unconditionally.
    void simple(DWORD type, std::initializer_list<LONG> values)
    {
        if (!recording)
            return;
        begin(type);
        for (LONG v : values)
            lng(v);
        end();
    }
    // Grows the bounds by logical points (and the pen's half width around them).
    void grow(const POINT* pts, int n, bool withPen = true)
    {
        int extra = 0;
        if (withPen) {
            const auto* pen = static_cast<const GdiPenData*>(owner.GetState().pen.get());
            if (pen && pen->width > 1) {
                SIZE s{pen->width, pen->width};
                owner.LPtoDP(&s);
                // Half the pen width in device units, plus one for rounding. A width of 5 under
                // MM_TEXT gives 5 / 2 + 1 = 3 pixels on each side. Pens of width 0 or 1 add
                // nothing.
                extra = std::abs(int(s.cx)) / 2 + 1;
            }
        }
        for (int i = 0; i < n; ++i) {
            // The world transform is kept here and not in CDC, so it has to be applied before
            // LPtoDP does the window and viewport mapping. Clipping is not considered, so the
            // bounds can be larger than what shows.
            const QPointF w = world.map(QPointF(pts[i].x, pts[i].y));
            POINT p{LONG(std::clamp(std::lround(w.x()), long(INT_MIN), long(INT_MAX))),
                    LONG(std::clamp(std::lround(w.y()), long(INT_MIN), long(INT_MAX)))};
            owner.LPtoDP(&p);
            // The first point sets all four edges; starting from zero would pull the origin into
            // every picture.
            if (!hasBounds) {
                bl = br = p.x;
                bt = bb = p.y;
                hasBounds = true;
            }
            bl = std::min<long long>(bl, p.x - extra);
            bt = std::min<long long>(bt, p.y - extra);
            br = std::max<long long>(br, p.x + extra);
            bb = std::max<long long>(bb, p.y + extra);
        }
    }
    void growBox(int x1, int y1, int x2, int y2)
    {
        const POINT pts[2] = {{x1, y1}, {x2, y2}};
        grow(pts, 2);
    }
    // A bounds rectangle for a record: the box around the points, in logical units.
    void boundsOf(const POINT* pts, int n)
    {
        // With no points the result is 0, 0, -1, -1, an empty rectangle because right is less than
        // left.
        LONG l = 0, t = 0, r = -1, b = -1;
        for (int i = 0; i < n; ++i) {
            if (i == 0) {
                l = r = pts[i].x;
                t = b = pts[i].y;
            }
            l = std::min(l, pts[i].x);
            t = std::min(t, pts[i].y);
            r = std::max(r, pts[i].x);
            b = std::max(b, pts[i].y);
        }
        lng(l);
        lng(t);
        lng(r);
        lng(b);
    }
    // Writes a single-run point record: bounds, count, then x and y as 32-bit values. All the
    // checks come before begin, so a refused call leaves no partial record. The bounds grow by the
    // given points; for Bézier curves these include the control points, and the curve stays inside
    // their hull.
    void points(DWORD type, const POINT* pts, int n)
    {
        if (!recording || n < 0 || !pts)
            return;
        begin(type);
        boundsOf(pts, n);
        dword(DWORD(n));
        for (int i = 0; i < n; ++i) {
            lng(pts[i].x);
            lng(pts[i].y);
        }
        end();
        grow(pts, n);
    }
    void box(DWORD type, int x1, int y1, int x2, int y2, std::initializer_list<LONG> more = {})
    {
        if (!recording)
            return;
        // Corners are sorted, so a box given from right to left is stored as left, top, right,
        // bottom. The values in more, such as corner sizes or the ends of an arc, are stored as
        // given and do not affect the bounds.
        begin(type);
        lng(std::min(x1, x2));
        lng(std::min(y1, y2));
        lng(std::max(x1, x2));
        lng(std::max(y1, y2));
        for (LONG v : more)
            lng(v);
        end();
        growBox(x1, y1, x2, y2);
    }
    int stockIndex(const GdiObjectData* data) const
    {
        // Compares addresses, not contents: an ordinary black pen that looks like the stock one
        // gets a slot of its own.
        for (int i = 0; i <= STOCK_LAST; ++i)
            if (gdi::stockObject(i).get() == data)
                return i;
        return -1;
    }
    // The handle a record names the object by: its slot, created on first use, or the stock
    // flag with the stock index. 0 when the object cannot be recorded.
    DWORD handleOf(const std::shared_ptr<GdiObjectData>& data)
    {
        if (data->stock) {
            const int index = stockIndex(data.get());
            return index >= 0 ? kStockFlag | DWORD(index) : 0;
        }
        auto it = objectSlots.find(data.get());
        if (it != objectSlots.end())
            return it->second.second;
        // The header holds the handle count in 16 bits. The last slot given out is 65534, which
        // leaves nextSlot at 65535, still within that field.
        if (nextSlot >= 65535)
            return 0;
        const DWORD slot = nextSlot++;
        if (!create(data, slot)) {
            // The number is given back, so slots stay consecutive and the count in the header has
            // no gap. This works because create writes nothing when it returns false.
            --nextSlot;
            return 0;
        }
        objectSlots.emplace(data.get(), std::make_pair(data, slot));
        return slot;
    }
    void select(const std::shared_ptr<GdiObjectData>& data)
    {
        if (!recording || !data)
            return;
        if (const DWORD handle = handleOf(data))
            simple(R_SELECTOBJECT, {LONG(handle)});
    }
    // A region of device pixels as RGNDATA in logical units: its size, the brush when one is
    // given, then the data.
    void regionData(const QRegion& region, const DWORD* brush = nullptr)
    {
        std::vector<QRect> rects(region.begin(), region.end());
        dword(32 + 16 * DWORD(rects.size()));
        if (brush)
            dword(*brush);
        auto logical = [this](const QRect& r) {
            // QRect's right and bottom are the last pixels inside, while RECT's are one past them,
            // hence the + 1. Mapping can flip an axis, so the edges are sorted again after DPtoLP.
            RECT l{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
            owner.DPtoLP(&l);
            return RECT{std::min(l.left, l.right), std::min(l.top, l.bottom), std::max(l.left, l.right),
                        std::max(l.top, l.bottom)};
        };
        const RECT b = logical(region.boundingRect());
        // The RGNDATA header fields: header size, type 1 for rectangles, rectangle count and bytes
        // of rectangles. The bounding box that follows completes the 32 bytes.
        for (DWORD v : {32u, 1u, DWORD(rects.size()), 16 * DWORD(rects.size())})
            dword(v);
        for (LONG v : {b.left, b.top, b.right, b.bottom})
            lng(v);
        for (const QRect& r : rects) {
            const RECT l = logical(r);
            for (LONG v : {l.left, l.top, l.right, l.bottom})
                lng(v);
        }
        const QRect box = region.boundingRect();
        const POINT corners[2] = {{b.left, b.top}, {b.right, b.bottom}};
        // No pen width is added, because filling a region draws no outline.
        if (!box.isEmpty())
            grow(corners, 2, false);
    }
    // Writes the record that defines the object under the given slot. It returns false, with
    // nothing written, for object types it does not handle and for a pattern that cannot be turned
    // into a DIB. The casts rely on the type tag tested just before them.
    bool create(const std::shared_ptr<GdiObjectData>& data, DWORD slot)
    {
        if (data->type == OBJ_PEN || data->type == OBJ_EXTPEN) {
            const auto* pen = static_cast<const GdiPenData*>(data.get());
            if (!pen->ext) {
                simple(R_CREATEPEN, {LONG(slot), LONG(pen->style), pen->width, 0, LONG(pen->color)});
                return true;
            }
            begin(R_EXTCREATEPEN);
            dword(slot);
            dword(0); // no brush bitmap
            dword(0);
            dword(0);
            dword(0);
            dword(pen->style);
            dword(DWORD(pen->width));
            dword(pen->brushStyle);
            dword(pen->color);
            dword(pen->hatch);
            // The count of dash entries comes right before the entries and must match them, since
            // a reader takes the length of the array from it.
            dword(DWORD(pen->userStyle.size()));
            for (DWORD e : pen->userStyle)
                dword(e);
            end();
            return true;
        }
        if (data->type == OBJ_BRUSH) {
            const auto* brush = static_cast<const GdiBrushData*>(data.get());
            if (!brush->pattern.isNull()) {
                const PackedDib dib = PackedDib::FromQImage(brush->pattern, 24);
                if (dib.IsNull())
                    return false;
                // The fixed part of this record is eight DWORDs, 32 bytes counting type and size.
                // The bitmap header starts there, and the pixels follow it at 32 + cbBmi, which is
                // how PackedDib lays out its data in one block.
                const DWORD cbBmi = DWORD(dib.BitsOffset()), cbBits = DWORD(dib.BitsSize());
                begin(R_CREATEDIBPATTERNBRUSHPT);
                dword(slot);
                dword(DIB_RGB_COLORS);
                dword(32);
                dword(cbBmi);
                dword(32 + cbBmi);
                dword(cbBits);
                bytes(dib.Data(), dib.Size());
                end();
                return true;
            }
            simple(R_CREATEBRUSHINDIRECT, {LONG(slot), LONG(brush->style), LONG(brush->color), brush->hatch});
            return true;
        }
        if (data->type == OBJ_FONT) {
            const auto* font = static_cast<const GdiFontData*>(data.get());
            begin(R_EXTCREATEFONTINDIRECTW);
            dword(slot);
            bytes(&font->logfont, sizeof(LOGFONTW));
            end();
            return true;
        }
        return false;
    }
    // A picture as a STRETCHDIBITS record; the source rectangle is counted from the top.
    bool picture(int x, int y, int w, int h, const QImage& img, int xs, int ys, int ws, int hs, DWORD rop)
    {
        if (!recording)
            return false;
        const PackedDib dib = PackedDib::FromQImage(img, img.hasAlphaChannel() ? 32 : 24);
        if (dib.IsNull())
            return false;
        const DWORD cbBmi = DWORD(dib.BitsOffset()), cbBits = DWORD(dib.BitsSize());
        begin(R_STRETCHDIBITS);
        const POINT corners[2] = {{x, y}, {x + w, y + h}};
        boundsOf(corners, 2);
        lng(x);
        lng(y);
        lng(xs);
        // For an image 100 rows high, a source of 20 rows from row 10 down starts 100 - 10 - 20 =
        // 70 rows above the bottom.
        lng(dib.Height() - ys - hs); // rows of a bottom-up DIB count from the bottom
        lng(ws);
        lng(hs);
        // The fixed part is 20 DWORDs, 80 bytes, with the bitmap header right after it and the
        // pixels after that. A field added to or dropped from this record would shift both
        // offsets.
        dword(80);
        dword(cbBmi);
        dword(80 + cbBmi);
        dword(cbBits);
        dword(DIB_RGB_COLORS);
        dword(rop);
        lng(w);
        lng(h);
        bytes(dib.Data(), dib.Size());
        end();
        grow(corners, 2, false);
        return true;
    }
};

CEnhMetaFileDC::CEnhMetaFileDC() : d(std::make_unique<Impl>(*this))
{
}

CEnhMetaFileDC::~CEnhMetaFileDC()
{
    // A recording left open is closed first, so a file named in Create is still written; only the
    // handle is released.
    if (d->recording)
        DeleteEnhMetaFile(Close());
}

bool CEnhMetaFileDC::IsRecording() const
{
    return d->recording;
}

HDC CEnhMetaFileDC::GetSafeHdc() const
{
    // The handle is the address of this object, and it is null outside a recording, so callers can
    // test it to see whether drawing is possible.
    return d->recording ? reinterpret_cast<HDC>(const_cast<CEnhMetaFileDC*>(this)) : nullptr;
}

int CEnhMetaFileDC::GetDeviceCaps(int nIndex) const
{
    switch (nIndex) {
    case TECHNOLOGY: return DT_METAFILE;
    case HORZRES: return kRefWidth;
    case VERTRES: return kRefHeight;
    // 1920 pixels at 96 dpi give 508 mm, and 1080 give 285.75, rounded to 286. Close writes the
    // same sizes into the header; keep the two in step.
    case HORZSIZE: return int(std::lround(kRefWidth * 25.4 / 96));
    case VERTSIZE: return int(std::lround(kRefHeight * 25.4 / 96));
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case BITSPIXEL: return 32;
    default: return CDC::GetDeviceCaps(nIndex);
    }
}

BOOL CEnhMetaFileDC::Create(const QString& fileName, const RECT* lpFrame, const QString& description)
{
    if (d->recording)
        return FALSE;
    if (!fileName.isEmpty()) {
        // Opening the file here makes a bad path fail at once. It also empties an existing file,
        // whose new contents arrive only in Close.
        QFile f(fileName);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return FALSE;
    }
    // Unwinds every state left from earlier use, until CDC reports that there is none to restore.
    while (CDC::RestoreDC(-1)) {
    }
    // These calls name CDC explicitly to skip the recording overrides. A metafile is played from
    // default DC settings, so the state tracked here has to start from the same defaults without
    // any records for them.
    CDC::SetMapMode(MM_TEXT);
    CDC::SetWindowOrg(0, 0);
    CDC::SetViewportOrg(0, 0);
    CDC::SelectData(gdi::stockObject(BLACK_PEN));
    CDC::SelectData(gdi::stockObject(WHITE_BRUSH));
    CDC::SelectData(gdi::stockObject(SYSTEM_FONT));
    CDC::SetTextColor(0x000000);
    CDC::SetBkColor(0xFFFFFF);
    CDC::SetBkMode(OPAQUE);
    CDC::SetROP2(R2_COPYPEN);
    CDC::SetPolyFillMode(ALTERNATE);
    CDC::SetArcDirection(AD_COUNTERCLOCKWISE);
    CDC::SetTextAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP);
    CDC::SelectClipRgn(nullptr, RGN_COPY);
    CDC::MoveTo(0, 0);
    SetLogPixels(96, 96);
    // Replaced only after the reset; until then recording is false, so nothing done above can end
    // up in the new buffer.
    d = std::make_unique<Impl>(*this);
    d->recording = true;
    d->fileName = fileName;
    d->hasFrame = lpFrame != nullptr;
    if (lpFrame)
        d->frame = *lpFrame;
    d->description = description;
    return TRUE;
}

HENHMETAFILE CEnhMetaFileDC::Close()
{
    if (!d->recording)
        return nullptr;
    // End of file.
    d->begin(R_EOF);
    d->dword(0);
    d->dword(0);
    // The end record closes with its own size: five DWORDs, 20 bytes. It goes through end, so it
    // is included in the record count.
    d->dword(20);
    d->end();
    d->recording = false;

    // The description: UTF-16, two strings each ending in a zero (here one, then an empty one).
    QByteArray desc;
    if (!d->description.isEmpty()) {
        const QString text = d->description + QChar(0) + QChar(0);
        desc = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        // The records follow the description directly, so it is padded to a multiple of four. For
        // "abc" the text is 5 UTF-16 units or 10 bytes, padded to 12, while the header still gives
        // 5 as the length.
        while (desc.size() % 4)
            desc.append('\0');
    }
    // The 27 DWORDs written below make up these 108 bytes. The number is also the offset of the
    // description, so it must change together with the fields.
    constexpr DWORD kHeader = 108;
    const DWORD headerSize = kHeader + DWORD(desc.size());
    const LONG bl = d->hasBounds ? LONG(std::clamp<long long>(d->bl, INT_MIN, INT_MAX)) : 0;
    const LONG bt = d->hasBounds ? LONG(std::clamp<long long>(d->bt, INT_MIN, INT_MAX)) : 0;
    const LONG br = d->hasBounds ? LONG(std::clamp<long long>(d->br, INT_MIN, INT_MAX)) : -1;
    const LONG bb = d->hasBounds ? LONG(std::clamp<long long>(d->bb, INT_MIN, INT_MAX)) : -1;
    RECT frame = d->frame;
    // Without a frame from the caller the picture is framed by what was drawn: bounds of 0 to 96
    // pixels become 0 to 2540.
    if (!d->hasFrame)
        frame = RECT{LONG(std::lround(bl * kHundredthsMmPerPixel)), LONG(std::lround(bt * kHundredthsMmPerPixel)),
                     LONG(std::lround(br * kHundredthsMmPerPixel)), LONG(std::lround(bb * kHundredthsMmPerPixel))};
    QByteArray out;
    auto dw = [&out](DWORD v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    dw(emf::EMR_HEADER);
    dw(headerSize);
    dw(DWORD(bl));
    dw(DWORD(bt));
    dw(DWORD(d->hasBounds ? br - 1 : br)); // inclusive
    dw(DWORD(d->hasBounds ? bb - 1 : bb));
    dw(DWORD(frame.left));
    dw(DWORD(frame.top));
    dw(DWORD(frame.right));
    dw(DWORD(frame.bottom));
    dw(emf::kSignature);
    dw(0x10000);
    dw(headerSize + DWORD(d->body.size()));
    // The header counts as a record too, but it is built here and not by end, hence the + 1.
    dw(d->records + 1);
    const DWORD handles = d->nextSlot;
    dw(handles & 0xFFFF); // nHandles, sReserved
    dw(desc.isEmpty() ? 0 : DWORD(d->description.size() + 2));
    dw(desc.isEmpty() ? 0 : kHeader);
    dw(0); // palette entries
    dw(kRefWidth);
    dw(kRefHeight);
    dw(DWORD(std::lround(kRefWidth * 25.4 / 96)));
    dw(DWORD(std::lround(kRefHeight * 25.4 / 96)));
    dw(0);
    dw(0);
    dw(0);
    // The reference screen again, now in micrometres: 508000 by 285750, without the rounding of
    // the millimetre fields.
    dw(DWORD(std::lround(kRefWidth * 25400.0 / 96)));
    dw(DWORD(std::lround(kRefHeight * 25400.0 / 96)));
    out += desc;
    out += d->body;
    d->body.clear();
    // Releases the pens, brushes and fonts kept alive for their addresses; their data is already
    // in the records.
    d->objectSlots.clear();

    HENHMETAFILE h = SetEnhMetaFileBits(UINT(out.size()), reinterpret_cast<const BYTE*>(out.constData()));
    if (h && !d->fileName.isEmpty()) {
        HENHMETAFILE onDisk = CopyEnhMetaFile(h, d->fileName);
        // The copy in memory is freed whatever CopyEnhMetaFile returned, so the caller gets just
        // the handle of the copy on disk.
        DeleteEnhMetaFile(h);
        h = onDisk;
    }
    return h;
}

std::shared_ptr<GdiObjectData> CEnhMetaFileDC::SelectData(const std::shared_ptr<GdiObjectData>& data)
{
    std::shared_ptr<GdiObjectData> prev = CDC::SelectData(data);
    // CDC goes first, and nothing is recorded if it gives back no previous object. Only pens,
    // brushes and fonts are passed on; clip regions have a record of their own in SelectClipRgn.
    if (prev && d->recording &&
        (data->type == OBJ_PEN || data->type == OBJ_EXTPEN || data->type == OBJ_BRUSH || data->type == OBJ_FONT))
        d->select(data);
    return prev;
}

// ---- mapping, colours, modes, state ---------------------------------------------------------------

int CEnhMetaFileDC::SetMapMode(int nMapMode)
{
    // Values outside the range are kept out of the metafile but still go to CDC, which decides
    // what to return.
    if (nMapMode >= MM_TEXT && nMapMode <= MM_ANISOTROPIC)
        d->simple(R_SETMAPMODE, {nMapMode});
    return CDC::SetMapMode(nMapMode);
}

CPoint CEnhMetaFileDC::SetWindowOrg(int x, int y)
{
    d->simple(R_SETWINDOWORGEX, {x, y});
    return CDC::SetWindowOrg(x, y);
}

CSize CEnhMetaFileDC::SetWindowExt(int cx, int cy)
{
    // A zero extent would mean a division by zero in the mapping, so it is never recorded.
    if (cx && cy)
        d->simple(R_SETWINDOWEXTEX, {cx, cy});
    return CDC::SetWindowExt(cx, cy);
}

CPoint CEnhMetaFileDC::SetViewportOrg(int x, int y)
{
    d->simple(R_SETVIEWPORTORGEX, {x, y});
    return CDC::SetViewportOrg(x, y);
}

CSize CEnhMetaFileDC::SetViewportExt(int cx, int cy)
{
    if (cx && cy)
        d->simple(R_SETVIEWPORTEXTEX, {cx, cy});
    return CDC::SetViewportExt(cx, cy);
}

COLORREF CEnhMetaFileDC::SetBkColor(COLORREF crColor)
{
    d->simple(R_SETBKCOLOR, {LONG(crColor)});
    return CDC::SetBkColor(crColor);
}

int CEnhMetaFileDC::SetBkMode(int nBkMode)
{
    d->simple(R_SETBKMODE, {nBkMode});
    return CDC::SetBkMode(nBkMode);
}

COLORREF CEnhMetaFileDC::SetTextColor(COLORREF crColor)
{
    d->simple(R_SETTEXTCOLOR, {LONG(crColor)});
    return CDC::SetTextColor(crColor);
}

int CEnhMetaFileDC::SetROP2(int nDrawMode)
{
    d->simple(R_SETROP2, {nDrawMode});
    return CDC::SetROP2(nDrawMode);
}

int CEnhMetaFileDC::SetPolyFillMode(int nPolyFillMode)
{
    d->simple(R_SETPOLYFILLMODE, {nPolyFillMode});
    return CDC::SetPolyFillMode(nPolyFillMode);
}

int CEnhMetaFileDC::SetStretchBltMode(int nStretchMode)
{
    d->simple(R_SETSTRETCHBLTMODE, {nStretchMode});
    return CDC::SetStretchBltMode(nStretchMode);
}

int CEnhMetaFileDC::SetArcDirection(int nArcDirection)
{
    d->simple(R_SETARCDIRECTION, {nArcDirection});
    return CDC::SetArcDirection(nArcDirection);
}

UINT CEnhMetaFileDC::SetTextAlign(UINT nFlags)
{
    d->simple(R_SETTEXTALIGN, {LONG(nFlags)});
    return CDC::SetTextAlign(nFlags);
}

CPoint CEnhMetaFileDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    // The move is recorded as an absolute origin, so CDC has to apply it first. From (10, 10), an
    // offset of (5, 0) records (15, 10).
    const CPoint before = CDC::OffsetViewportOrg(nWidth, nHeight);
    const CPoint now = GetViewportOrg();
    d->simple(R_SETVIEWPORTORGEX, {now.x, now.y});
    return before;
}

CPoint CEnhMetaFileDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    const CPoint before = CDC::OffsetWindowOrg(nWidth, nHeight);
    const CPoint now = GetWindowOrg();
    d->simple(R_SETWINDOWORGEX, {now.x, now.y});
    return before;
}

int CEnhMetaFileDC::SetGraphicsMode(int nMode)
{
    // No mode is stored or recorded: both known modes are answered with GM_COMPATIBLE as the
    // previous one, others with 0. The world transform calls below work without a switch to
    // GM_ADVANCED.
    return nMode == GM_COMPATIBLE || nMode == GM_ADVANCED ? GM_COMPATIBLE : 0;
}

BOOL CEnhMetaFileDC::SetWorldTransform(const XFORM* lpXform)
{
    if (!d->recording || !lpXform)
        return FALSE;
    const QTransform x(lpXform->eM11, lpXform->eM12, lpXform->eM21, lpXform->eM22, lpXform->eDx, lpXform->eDy);
    // A singular matrix would collapse the picture to a line or a point, so it is refused before
    // anything is written.
    if (!x.isInvertible())
        return FALSE;
    d->begin(R_SETWORLDTRANSFORM);
    d->bytes(lpXform, sizeof(XFORM));
    d->end();
    // Kept only for the bounds; the recorded coordinates stay untransformed, because playback
    // applies the transform itself.
    d->world = x;
    return TRUE;
}

BOOL CEnhMetaFileDC::ModifyWorldTransform(const XFORM* lpXform, DWORD iMode)
{
    // Mode 1 resets to identity and ignores the matrix, so only then may it be null.
    if (!d->recording || iMode < 1 || iMode > 3 || (iMode != 1 && !lpXform))
        return FALSE;
    const XFORM identity{1, 0, 0, 1, 0, 0};
    const XFORM& xf = iMode == 1 ? identity : *lpXform;
    const QTransform x(xf.eM11, xf.eM12, xf.eM21, xf.eM22, xf.eDx, xf.eDy);
    if (!x.isInvertible())
        return FALSE;
    d->begin(R_MODIFYWORLDTRANSFORM);
    d->bytes(&xf, sizeof(XFORM));
    d->dword(iMode);
    d->end();
    // In QTransform the left factor acts first. With a world that scales by 2 and a shift of 10,
    // mode 2 takes x = 1 to (1 + 10) * 2 = 22, and mode 3 takes it to 1 * 2 + 10 = 12.
    d->world = iMode == 1 ? QTransform() : iMode == 2 ? x * d->world : d->world * x;
    return TRUE;
}

int CEnhMetaFileDC::SaveDC()
{
    d->simple(R_SAVEDC, {});
    const int n = CDC::SaveDC();
    if (n)
        d->savedWorld.push_back(d->world);
    return n;
}

BOOL CEnhMetaFileDC::RestoreDC(int nSavedDC)
{
    const int depth = int(d->savedWorld.size());
    const BOOL ok = CDC::RestoreDC(nSavedDC);
    if (ok) {
        d->simple(R_RESTOREDC, {nSavedDC});
        // The world transform comes back with the state it was saved in.
        const int keep = nSavedDC < 0 ? depth + nSavedDC : nSavedDC - 1;
        if (keep >= 0 && keep < depth) {
            d->world = d->savedWorld[std::size_t(keep)];
            d->savedWorld.resize(std::size_t(keep));
        }
    }
    return ok;
}

int CEnhMetaFileDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    d->simple(R_INTERSECTCLIPRECT, {x1, y1, x2, y2});
    return CDC::IntersectClipRect(x1, y1, x2, y2);
}

int CEnhMetaFileDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    d->simple(R_EXCLUDECLIPRECT, {x1, y1, x2, y2});
    return CDC::ExcludeClipRect(x1, y1, x2, y2);
}

int CEnhMetaFileDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    // CDC validates region and mode first, so a refused call is not recorded.
    const int result = CDC::SelectClipRgn(pRgn, nMode);
    if (!d->recording || result == RGN_ERROR)
        return result;
    d->begin(R_EXTSELECTCLIPRGN);
    if (!pRgn || pRgn->GetObjectType() != OBJ_REGION) {
        // No region data together with RGN_COPY means that clipping is removed.
        d->dword(0);
        d->dword(RGN_COPY);
    } else {
        // RGNDATA: a 32-byte header (size, type 1, count, bytes, bounding box), then the rectangles.
        const QRegion& region = pRgn->GetRegion();
        const DWORD count = DWORD(region.rectCount());
        d->dword(32 + 16 * count);
        d->dword(DWORD(nMode));
        const QRect b = region.boundingRect();
        for (DWORD v : {32u, 1u, count, 16 * count})
            d->dword(v);
        for (LONG v : {b.left(), b.top(), b.right() + 1, b.bottom() + 1})
            d->lng(v);
        for (const QRect& r : region)
            for (LONG v : {r.left(), r.top(), r.right() + 1, r.bottom() + 1})
                d->lng(v);
    }
    d->end();
    return result;
}

// ---- lines and shapes -------------------------------------------------------------------------------

CPoint CEnhMetaFileDC::MoveTo(int x, int y)
{
    d->simple(R_MOVETOEX, {x, y});
    return CDC::MoveTo(x, y);
}

BOOL CEnhMetaFileDC::LineTo(int x, int y)
{
    if (!d->recording)
        return FALSE;
    // The line's start is read before CDC::MoveTo overwrites it. That call goes straight to CDC
    // because LineTo moves the position in playback too, and an extra MOVETOEX would break a
    // figure in a path.
    const POINT pts[2] = {GetCurrentPosition(), {x, y}};
    d->simple(R_LINETO, {x, y});
    d->grow(pts, 2);
    CDC::MoveTo(x, y);
    return TRUE;
}

BOOL CEnhMetaFileDC::Polyline(const POINT* lpPoints, int nCount)
{
    if (!d->recording || nCount < 2)
        return FALSE;
    d->points(R_POLYLINE, lpPoints, nCount);
    return TRUE;
}

BOOL CEnhMetaFileDC::PolylineTo(const POINT* lpPoints, int nCount)
{
    if (!d->recording || nCount < 1)
        return FALSE;
    d->points(R_POLYLINETO, lpPoints, nCount);
    CDC::MoveTo(lpPoints[nCount - 1].x, lpPoints[nCount - 1].y);
    return TRUE;
}

BOOL CEnhMetaFileDC::PolyBezier(const POINT* lpPoints, int nCount)
{
    // One start point plus three for each curve: 4, 7, 10 and so on. PolyBezierTo starts from the
    // current position, so it takes 3, 6, 9.
    if (!d->recording || nCount < 4 || (nCount - 1) % 3 != 0)
        return FALSE;
    d->points(R_POLYBEZIER, lpPoints, nCount);
    return TRUE;
}

BOOL CEnhMetaFileDC::PolyBezierTo(const POINT* lpPoints, int nCount)
{
    if (!d->recording || nCount < 3 || nCount % 3 != 0)
        return FALSE;
    d->points(R_POLYBEZIERTO, lpPoints, nCount);
    CDC::MoveTo(lpPoints[nCount - 1].x, lpPoints[nCount - 1].y);
    return TRUE;
}

BOOL CEnhMetaFileDC::Polygon(const POINT* lpPoints, int nCount)
{
    if (!d->recording || nCount < 2)
        return FALSE;
    d->points(R_POLYGON, lpPoints, nCount);
    return TRUE;
}

BOOL CEnhMetaFileDC::PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount)
{
    if (!d->recording || nCount < 1 || !lpPoints || !lpPolyPoints)
        return FALSE;
    // Summed in 64 bits, so that large counts cannot wrap around to a small total and pass the
    // check. The total must fit an int because boundsOf and grow take one.
    unsigned long long total = 0;
    for (int i = 0; i < nCount; ++i)
        total += lpPolyPoints[i];
    if (total > INT_MAX)
        return FALSE;
    d->begin(R_POLYPOLYLINE);
    d->boundsOf(lpPoints, int(total));
    d->dword(DWORD(nCount));
    d->dword(DWORD(total));
    for (int i = 0; i < nCount; ++i)
        d->dword(lpPolyPoints[i]);
    for (unsigned long long i = 0; i < total; ++i) {
        d->lng(lpPoints[i].x);
        d->lng(lpPoints[i].y);
    }
    d->end();
    d->grow(lpPoints, int(total));
    return TRUE;
}

BOOL CEnhMetaFileDC::PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount)
{
    if (!d->recording || nCount < 1 || !lpPoints || !lpPolyCounts)
        return FALSE;
    long long total = 0;
    for (int i = 0; i < nCount; ++i) {
        // The counts are signed here, and a negative one could hide in an otherwise plausible sum.
        // Checking before begin leaves the buffer clean.
        if (lpPolyCounts[i] < 0)
            return FALSE;
        total += lpPolyCounts[i];
    }
    if (total > INT_MAX)
        return FALSE;
    d->begin(R_POLYPOLYGON);
    d->boundsOf(lpPoints, int(total));
    d->dword(DWORD(nCount));
    d->dword(DWORD(total));
    for (int i = 0; i < nCount; ++i)
        d->dword(DWORD(lpPolyCounts[i]));
    for (long long i = 0; i < total; ++i) {
        d->lng(lpPoints[i].x);
        d->lng(lpPoints[i].y);
    }
    d->end();
    d->grow(lpPoints, int(total));
    return TRUE;
}

BOOL CEnhMetaFileDC::Rectangle(int x1, int y1, int x2, int y2)
{
    d->box(R_RECTANGLE, x1, y1, x2, y2);
    return d->recording;
}

BOOL CEnhMetaFileDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    d->box(R_ROUNDRECT, x1, y1, x2, y2, {x3, y3});
    return d->recording;
}

BOOL CEnhMetaFileDC::Ellipse(int x1, int y1, int x2, int y2)
{
    d->box(R_ELLIPSE, x1, y1, x2, y2);
    return d->recording;
}

BOOL CEnhMetaFileDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    d->box(R_ARC, x1, y1, x2, y2, {x3, y3, x4, y4});
    return d->recording;
}

BOOL CEnhMetaFileDC::ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    d->box(R_ARCTO, x1, y1, x2, y2, {x3, y3, x4, y4});
    return d->recording;
}

BOOL CEnhMetaFileDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    d->box(R_PIE, x1, y1, x2, y2, {x3, y3, x4, y4});
    return d->recording;
}

BOOL CEnhMetaFileDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    d->box(R_CHORD, x1, y1, x2, y2, {x3, y3, x4, y4});
    return d->recording;
}

void CEnhMetaFileDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!d->recording || !lpRect || !pBrush || !pBrush->GetData() || pBrush->GetData()->type != OBJ_BRUSH)
        return;
    // The brush is selected in the metafile only; GetState().brush stays as it was and is selected
    // again afterwards, so later shapes are filled as the caller expects.
    d->select(pBrush->GetData());
    PatBlt(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, PATCOPY);
    d->select(GetState().brush);
}

BOOL CEnhMetaFileDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    if (!d->recording || !pRgn || pRgn->GetObjectType() != OBJ_REGION || !pBrush || !pBrush->GetData() ||
        pBrush->GetData()->type != OBJ_BRUSH)
        return FALSE;
    const DWORD brush = d->handleOf(pBrush->GetData());
    if (!brush)
        return FALSE;
    d->begin(R_FILLRGN);
    for (int i = 0; i < 4; ++i)
        d->dword(0); // bounds
    d->regionData(pRgn->GetRegion(), &brush);
    d->end();
    return TRUE;
}

BOOL CEnhMetaFileDC::PaintRgn(CRgn* pRgn)
{
    if (!d->recording || !pRgn || pRgn->GetObjectType() != OBJ_REGION)
        return FALSE;
    d->begin(R_PAINTRGN);
    for (int i = 0; i < 4; ++i)
        d->dword(0); // bounds
    d->regionData(pRgn->GetRegion());
    d->end();
    return TRUE;
}

// The background colour stays changed afterwards, both in the DC and in the metafile.
void CEnhMetaFileDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // As the system records it: the background colour, then an opaque empty text rectangle.
    if (!lpRect)
        return;
    SetBkColor(clr);
    ExtTextOut(lpRect->left, lpRect->top, ETO_OPAQUE, lpRect, QString(), nullptr);
}

COLORREF CEnhMetaFileDC::SetPixel(int x, int y, COLORREF crColor)
{
    if (!d->recording)
        return CLR_INVALID;
    d->simple(R_SETPIXELV, {x, y, LONG(crColor)});
    const POINT p{x, y};
    d->grow(&p, 1, false);
    // Returns the colour asked for, not the one a device would really show.
    return crColor;
}

BOOL CEnhMetaFileDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    if (!d->recording)
        return FALSE;
    // A BITBLT record without a source: the zero offsets and sizes at the end tell the player to
    // use just the brush and the raster operation. The source transform still has to be there, as
    // six floats, to keep the fields in place.
    d->begin(R_BITBLT);
    const POINT corners[2] = {{x, y}, {x + nWidth, y + nHeight}};
    d->boundsOf(corners, 2);
    d->lng(x);
    d->lng(y);
    d->lng(nWidth);
    d->lng(nHeight);
    d->dword(dwRop);
    d->lng(0);
    d->lng(0);
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    d->bytes(identity, sizeof identity);
    for (int i = 0; i < 6; ++i)
        d->dword(0); // background colour, usage, no bitmap
    d->end();
    d->grow(corners, 2, false);
    return TRUE;
}

BOOL CEnhMetaFileDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                                int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    if (!pSrcDC)
        return PatBlt(x, y, nWidth, nHeight, dwRop);
    // The pixels are copied into the record now, so later drawing on the source DC does not change
    // the metafile.
    const QImage* surface = VectorTarget::PreparedSurface(pSrcDC);
    if (!surface)
        return FALSE;
    POINT s[2] = {{xSrc, ySrc}, {xSrc + nSrcWidth, ySrc + nSrcHeight}};
    // The source rectangle comes in the source DC's logical units and becomes surface pixels here;
    // its size is taken as the difference of the converted corners, so scaling in the source DC is
    // respected.
    pSrcDC->LPtoDP(s, 2);
    return d->picture(x, y, nWidth, nHeight, *surface, s[0].x, s[0].y, s[1].x - s[0].x, s[1].y - s[0].y, dwRop);
}

BOOL CEnhMetaFileDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

BOOL CEnhMetaFileDC::StretchImage(int x, int y, int nWidth, int nHeight, const QImage& src, int xSrc, int ySrc,
                                  int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    return d->picture(x, y, nWidth, nHeight, src, xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
}

BOOL CEnhMetaFileDC::ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType)
{
    // The area reached depends on the pixels found at playback, so the bounds are not grown.
    d->simple(R_EXTFLOODFILL, {x, y, LONG(crColor), LONG(nFillType)});
    return d->recording;
}

BOOL CEnhMetaFileDC::FloodFill(int x, int y, COLORREF crColor)
{
    return ExtFloodFill(x, y, crColor, FLOODFILLBORDER);
}

// ---- text ------------------------------------------------------------------------------------------------

BOOL CEnhMetaFileDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const QString& str,
                                const int* lpDxWidths)
{
    if (!d->recording)
        return FALSE;
    const DWORD n = DWORD(str.size());
    // Nineteen DWORDs come before the string, 76 bytes. Three characters take 6 bytes, rounded up
    // to 8, so the widths start at 84. The rounding must match what pad does after the string.
    const DWORD offString = 76;
    const DWORD stringBytes = (n * 2 + 3) / 4 * 4;
    const DWORD offDx = lpDxWidths && n ? offString + stringBytes : 0;
    // An empty rectangle stands in when the caller gives none, since the fields are always
    // present.
    RECT rc = lpRect ? *lpRect : RECT{0, 0, -1, -1};
    d->begin(R_EXTTEXTOUTW);
    const POINT ref{x, y};
    d->boundsOf(&ref, 1);
    d->dword(GM_COMPATIBLE);
    d->dword(0); // exScale, eyScale
    d->dword(0);
    d->lng(x);
    d->lng(y);
    d->dword(n);
    d->dword(offString);
    d->dword(nOptions & (ETO_OPAQUE | ETO_CLIPPED | ETO_GLYPH_INDEX));
    d->lng(rc.left);
    d->lng(rc.top);
    d->lng(rc.right);
    d->lng(rc.bottom);
    d->dword(offDx);
    d->bytes(str.utf16(), qsizetype(n) * 2);
    d->pad();
    if (offDx)
        for (DWORD i = 0; i < n; ++i)
            d->lng(lpDxWidths[i]);
    d->end();
    if (lpRect && (nOptions & ETO_OPAQUE))
        d->growBox(rc.left, rc.top, rc.right, rc.bottom);
    if (n) {
        // The alignment may put the text on either side of the reference point, so the bounds take
        // the extent in all directions. Text of 40 by 16 at (100, 50) covers 60 to 140 and 34 to
        // 66, more than it really needs.
        const CSize ext = GetTextExtent(str);
        d->growBox(x - ext.cx, y - ext.cy, x + ext.cx, y + ext.cy);
    }
    return TRUE;
}

BOOL CEnhMetaFileDC::TextOut(int x, int y, const QString& str)
{
    return ExtTextOut(x, y, 0, nullptr, str, nullptr);
}

// ---- paths ----------------------------------------------------------------------------------------------

BOOL CEnhMetaFileDC::BeginPath()
{
    // The path calls are only written down; no path is built here. Figures drawn between BeginPath
    // and EndPath still grow the bounds as usual.
    d->simple(R_BEGINPATH, {});
    return d->recording;
}

BOOL CEnhMetaFileDC::EndPath()
{
    d->simple(R_ENDPATH, {});
    return d->recording;
}

BOOL CEnhMetaFileDC::AbortPath()
{
    d->simple(R_ABORTPATH, {});
    return d->recording;
}

BOOL CEnhMetaFileDC::CloseFigure()
{
    d->simple(R_CLOSEFIGURE, {});
    return d->recording;
}

BOOL CEnhMetaFileDC::FillPath()
{
    // The four values are the record's bounds, given as an empty rectangle; the box for the header
    // comes from the figures recorded in the path.
    d->simple(R_FILLPATH, {0, 0, -1, -1});
    return d->recording;
}

BOOL CEnhMetaFileDC::StrokePath()
{
    d->simple(R_STROKEPATH, {0, 0, -1, -1});
    return d->recording;
}

BOOL CEnhMetaFileDC::StrokeAndFillPath()
{
    d->simple(R_STROKEANDFILLPATH, {0, 0, -1, -1});
    return d->recording;
}

BOOL CEnhMetaFileDC::SelectClipPath(int nMode)
{
    d->simple(R_SELECTCLIPPATH, {nMode});
    return d->recording;
}
