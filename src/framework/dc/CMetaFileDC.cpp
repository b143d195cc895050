// CMetaFileDC: the recording device context, and the metafile handle table.
#include "framework/dc/CMetaFileDC.h"

#include "framework/dc/CBrush.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/GdiObjectData.h"
#include "framework/dc/GdiRaster.h"
#include "framework/dc/GdiRasterOp.h"
#include "framework/dc/VectorTarget.h"
#include "framework/dc/WmfRecordWriter.h"
#include "framework/dc/WmfRecords.h"
#include "framework/dib/DibRecords.h"
#include "framework/dib/PackedDib.h"
#include "framework/strings/CodePage.h"

#include <QFile>
#include <QImage>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

constexpr double kPi = 3.14159265358979323846;
// A point count is a signed 16-bit field.
constexpr int kMaxPoints = 32767;
// The most source pixels one blit record may carry.
constexpr long long kMaxBlitPixels = 64LL << 20;
// Metafile files read by GetMetaFile are limited to this size.
constexpr qint64 kMaxFileBytes = 256LL << 20;
// "No clip region": the whole 16-bit coordinate plane.
const QRect kWholePlane(-32768, -32768, 65536, 65536);
// The reference screen the DC answers for.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

int regionType(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

long long roundCoord(double v)
{
    if (!std::isfinite(v))
        return 0;
    return std::llround(std::clamp(v, -1e12, 1e12));
}

QRect normalRect(long long x1, long long y1, long long x2, long long y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    auto c = [](long long v) { return int(std::clamp<long long>(v, -65536, 65536)); };
    return QRect(QPoint(c(x1), c(y1)), QPoint(c(x2) - 1, c(y2) - 1));
}

// Points rounded to integers with repeats next to each other dropped.
std::vector<POINT> roundPoints(const std::vector<QPointF>& pts)
{
    std::vector<POINT> out;
    out.reserve(pts.size());
    for (const QPointF& p : pts) {
        const POINT q{LONG(std::clamp<long long>(roundCoord(p.x()), INT32_MIN, INT32_MAX)),
                      LONG(std::clamp<long long>(roundCoord(p.y()), INT32_MIN, INT32_MAX))};
        if (out.empty() || out.back().x != q.x || out.back().y != q.y)
            out.push_back(q);
    }
    return out;
}

// Keeps at most maxCount points, evenly spread, the first and last among them.
std::vector<POINT> thinPoints(const std::vector<POINT>& pts, size_t maxCount)
{
    if (pts.size() <= maxCount || maxCount < 2)
        return pts;
    std::vector<POINT> out;
    out.reserve(maxCount);
    for (size_t i = 0; i < maxCount; ++i)
        out.push_back(pts[i * (pts.size() - 1) / (maxCount - 1)]);
    return out;
}

std::vector<QPointF> toPointsF(const POINT* pts, int n)
{
    std::vector<QPointF> out;
    out.reserve(size_t(std::max(0, n)));
    for (int i = 0; i < n; ++i)
        out.emplace_back(pts[i].x, pts[i].y);
    return out;
}

// Flattens n = 3k + 1 points (the first is the start) with the DC's curve flattening.
std::vector<QPointF> flattenBeziers(const std::vector<QPointF>& c)
{
    std::vector<QPointF> out;
    if (c.empty())
        return out;
    out.push_back(c[0]);
    for (size_t i = 0; i + 3 < c.size(); i += 3)
        gdi::appendBezier(out, c[i], c[i + 1], c[i + 2], c[i + 3]);
    return out;
}

// An ellipse of the box: centre, radii, and the angle of a point's ray from the centre
// (counter-clockwise on a y-down picture is increasing angle).
struct EllipseBox {
    double cx, cy, rx, ry;
    EllipseBox(double l, double t, double r, double b)
        : cx((l + r) / 2), cy((t + b) / 2), rx(std::abs(r - l) / 2), ry(std::abs(b - t) / 2)
    {
    }
    QPointF at(double a) const { return QPointF(cx + rx * std::cos(a), cy - ry * std::sin(a)); }
    QPointF tangent(double a) const { return QPointF(-rx * std::sin(a), -ry * std::cos(a)); }
    double angleOf(double x, double y) const
    {
        const double ux = rx != 0 ? (x - cx) / rx : x - cx;
        const double uy = ry != 0 ? (y - cy) / ry : y - cy;
        return (ux == 0 && uy == 0) ? 0.0 : std::atan2(-uy, ux);
    }
    // The arc from angle a0 turning by sweep (negative: clockwise), flattened; starts at(a0).
    std::vector<QPointF> arc(double a0, double sweep) const
    {
        std::vector<QPointF> out{at(a0)};
        const int n = std::max(1, int(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
        const double seg = sweep / n;
        const double k = 4.0 / 3.0 * std::tan(seg / 4);
        for (int i = 0; i < n; ++i) {
            const double a = a0 + i * seg, b = a + seg;
            const QPointF p0 = at(a), p3 = at(b);
            gdi::appendBezier(out, p0, p0 + k * tangent(a), p3 - k * tangent(b), p3);
        }
        return out;
    }
};

// The sweep from the ray at angle a0 to the ray at a1: in (0, 2pi] turning
// counter-clockwise, or negative turning clockwise; a whole turn when the rays coincide.
double arcSweep(double a0, double a1, bool ccw)
{
    double s = ccw ? a1 - a0 : a0 - a1;
    while (s <= 1e-12)
        s += 2 * kPi;
    while (s > 2 * kPi + 1e-12)
        s -= 2 * kPi;
    return ccw ? s : -s;
}

QImage monoImage(const QImage& blackWhite)
{
    return blackWhite.convertToFormat(QImage::Format_Mono, QList<QRgb>{0xFF000000u, 0xFFFFFFFFu},
                                      Qt::ThresholdDither | Qt::MonoOnly);
}

// The bytes of a packed DIB of the image: 1 bit (black 0, white 1) or 24 bits.
QByteArray dibOf(const QImage& image, bool mono)
{
    if (image.isNull())
        return {};
    const PackedDib dib = mono ? PackedDib::FromQImage(monoImage(image), 1)
                               : PackedDib::FromQImage(image.convertToFormat(QImage::Format_RGB32), 24);
    return dib.Bytes();
}

} // namespace

// ---- metafile handles ----------------------------------------------------------------------------

namespace {

struct MetaFileTable {
    std::mutex mutex;
    std::unordered_map<quintptr, std::shared_ptr<const QByteArray>> files;
    quintptr next = 0x4D46; // ids never repeat, so a stale handle stays unknown
};

MetaFileTable& metaFiles()
{
    static MetaFileTable* t = new MetaFileTable; // never destroyed
    return *t;
}

HMETAFILE registerMetaFile(QByteArray bytes)
{
    MetaFileTable& t = metaFiles();
    std::lock_guard<std::mutex> lock(t.mutex);
    const quintptr id = ++t.next;
    t.files[id] = std::make_shared<const QByteArray>(std::move(bytes));
    return reinterpret_cast<HMETAFILE>(id);
}

std::shared_ptr<const QByteArray> lookupMetaFile(HMETAFILE hmf)
{
    if (!hmf)
        return nullptr;
    MetaFileTable& t = metaFiles();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.files.find(reinterpret_cast<quintptr>(hmf));
    return it == t.files.end() ? nullptr : it->second;
}

// The same metafile with the header's type word changed.
QByteArray withType(const QByteArray& bytes, WORD type)
{
    QByteArray out = bytes;
    if (out.size() >= 2) {
        out[0] = char(type & 0xFF);
        out[1] = char(type >> 8);
    }
    return out;
}

bool writeFile(const QString& fileName, const QByteArray& prefix, const QByteArray& bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    bool ok = true;
    if (!prefix.isEmpty())
        ok = f.write(prefix) == prefix.size();
    ok = ok && f.write(bytes) == bytes.size();
    ok = f.flush() && ok;
    f.close();
    return ok && f.error() == QFileDevice::NoError;
}

} // namespace

HMETAFILE SetMetaFileBitsEx(UINT nSize, const BYTE* lpData)
{
    if (!lpData || !WmfRecordWriter::IsWellFormed(lpData, nSize))
        return nullptr;
    return registerMetaFile(QByteArray(reinterpret_cast<const char*>(lpData), qsizetype(nSize)));
}

UINT GetMetaFileBitsEx(HMETAFILE hmf, UINT nSize, void* lpData)
{
    const std::shared_ptr<const QByteArray> bytes = lookupMetaFile(hmf);
    if (!bytes)
        return 0;
    const UINT size = UINT(bytes->size());
    if (!lpData)
        return size;
    if (nSize < size)
        return 0;
    std::memcpy(lpData, bytes->constData(), size);
    return size;
}

HMETAFILE CopyMetaFile(HMETAFILE hmfSrc, const QString& fileName)
{
    const std::shared_ptr<const QByteArray> bytes = lookupMetaFile(hmfSrc);
    if (!bytes)
        return nullptr;
    if (fileName.isEmpty())
        return registerMetaFile(withType(*bytes, wmf::kMemoryMetafile));
    const QByteArray disk = withType(*bytes, wmf::kDiskMetafile);
    if (!writeFile(fileName, QByteArray(), disk))
        return nullptr;
    return registerMetaFile(disk);
}

HMETAFILE GetMetaFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes)
        return nullptr;
    const QByteArray bytes = f.readAll();
    if (!WmfRecordWriter::IsWellFormed(reinterpret_cast<const BYTE*>(bytes.constData()), size_t(bytes.size())))
        return nullptr;
    return registerMetaFile(bytes);
}

BOOL DeleteMetaFile(HMETAFILE hmf)
{
    std::shared_ptr<const QByteArray> keep; // freed outside the lock
    MetaFileTable& t = metaFiles();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.files.find(reinterpret_cast<quintptr>(hmf));
    if (it == t.files.end())
        return FALSE;
    keep = std::move(it->second);
    t.files.erase(it);
    return TRUE;
}

QByteArray MetaFileBits(HMETAFILE hmf)
{
    const std::shared_ptr<const QByteArray> bytes = lookupMetaFile(hmf);
    return bytes ? *bytes : QByteArray();
}

BOOL ReplaceMetaFileBits(HMETAFILE hmf, const QByteArray& bytes)
{
    if (!hmf || !WmfRecordWriter::IsWellFormed(reinterpret_cast<const BYTE*>(bytes.constData()), size_t(bytes.size())))
        return FALSE;
    auto fresh = std::make_shared<const QByteArray>(bytes);
    std::shared_ptr<const QByteArray> keep; // freed outside the lock
    MetaFileTable& t = metaFiles();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.files.find(reinterpret_cast<quintptr>(hmf));
    if (it == t.files.end())
        return FALSE;
    keep = std::move(it->second);
    it->second = std::move(fresh);
    return TRUE;
}

// ---- the recording ------------------------------------------------------------------------------------

struct CMetaFileDC::Impl {
    struct Figure {
        std::vector<QPointF> pts; // logical units
        bool closed = false;
    };

    // One entry of the metafile's object table.
    struct Slot {
        std::weak_ptr<GdiObjectData> obj;
        bool used = false;
        bool temporary = false; // made by the recording itself, which also deletes it
    };

    // What SaveDC keeps besides the base state.
    struct SavedState {
        const GdiObjectData* pen = nullptr;
        const GdiObjectData* brush = nullptr;
        const GdiObjectData* font = nullptr;
        bool hasClip = false;
        QRegion clip;
        int pathState = 0;
        bool pathNewFigure = true;
        std::vector<Figure> path;
    };

    explicit Impl(CMetaFileDC& owner) : dc(owner) {}

    CMetaFileDC& dc;
    bool recording = false;
    std::unique_ptr<QFile> file; // the disk file while recording to one
    WmfRecordWriter w;
    std::vector<Slot> objects;
    size_t tableSize = 0;
    bool placeable = false;
    RECT placeBox{0, 0, 0, 0};
    WORD placeInch = 1440;
    // The clip region in logical units (none: the whole plane).
    bool hasClip = false;
    QRegion clip;
    // The path: 0 none, 1 open, 2 closed and ready.
    int pathState = 0;
    bool pathNewFigure = true;
    std::vector<Figure> path;
    std::vector<SavedState> saved;

    // ---- objects ------------------------------------------------------------------------------
    bool inUse(const GdiObjectData* p) const
    {
        const State& s = dc.GetState();
        if (!p)
            return false;
        if (p == s.pen.get() || p == s.brush.get() || p == s.font.get())
            return true;
        for (const SavedState& v : saved)
            if (p == v.pen || p == v.brush || p == v.font)
                return true;
        return false;
    }

    // DELETEOBJECT for each slot whose object the program has deleted and nothing selects.
    void flushDeleted()
    {
        for (size_t i = 0; i < objects.size(); ++i) {
            Slot& s = objects[i];
            if (!s.used || s.temporary)
                continue;
            const std::shared_ptr<GdiObjectData> sp = s.obj.lock();
            const bool deleted = !sp || (!sp->stock && gdi::lookupObject(sp.get()) != sp);
            if (deleted && !inUse(sp.get()))
                freeSlot(int(i));
        }
    }

    void freeSlot(int slot)
    {
        w.Begin(wmf::META_DELETEOBJECT);
        w.Word(WORD(slot));
        w.End();
        objects[size_t(slot)] = Slot();
    }

    // The writer, after pending deletions.
    WmfRecordWriter& rec()
    {
        flushDeleted();
        return w;
    }

    int slotOf(const GdiObjectData* data) const
    {
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].used && !objects[i].temporary && objects[i].obj.lock().get() == data)
                return int(i);
        return -1;
    }

    int allocSlot(const std::shared_ptr<GdiObjectData>& data, bool temporary)
    {
        size_t i = 0;
        while (i < objects.size() && objects[i].used)
            ++i;
        if (i == objects.size())
            objects.emplace_back();
        objects[i].obj = data;
        objects[i].used = true;
        objects[i].temporary = temporary;
        tableSize = std::max(tableSize, i + 1);
        return int(i);
    }

    // The slot holding the object, created (with its record) when it is not in the table yet.
    int ensureObject(const std::shared_ptr<GdiObjectData>& data)
    {
        flushDeleted();
        int slot = slotOf(data.get());
        if (slot >= 0)
            return slot;
        if (!writeCreate(*data))
            return -1;
        return allocSlot(data, false);
    }

    void select(int slot)
    {
        if (slot < 0)
            return;
        WmfRecordWriter& r = rec();
        r.Begin(wmf::META_SELECTOBJECT);
        r.Word(WORD(slot));
        r.End();
    }

    void selectCurrent(UINT type)
    {
        const State& s = dc.GetState();
        const std::shared_ptr<GdiObjectData>& cur = type == OBJ_BRUSH ? s.brush : type == OBJ_FONT ? s.font : s.pen;
        if (cur)
            select(ensureObject(cur));
    }

    bool writeCreate(const GdiObjectData& data)
    {
        switch (data.type) {
        case OBJ_PEN:
        case OBJ_EXTPEN: writePen(static_cast<const GdiPenData&>(data)); return true;
        case OBJ_BRUSH: return writeBrush(static_cast<const GdiBrushData&>(data));
        case OBJ_FONT: writeFont(static_cast<const GdiFontData&>(data).logfont); return true;
        default: return false;
        }
    }

    void writePen(const GdiPenData& p)
    {
        UINT style = p.style & 0xFFFF; // the record has no room for PS_GEOMETRIC
        if ((style & PS_STYLE_MASK) == PS_USERSTYLE)
            style = (style & ~PS_STYLE_MASK) | PS_DASH; // no style array in the record
        // A cosmetic pen is one pixel wide whatever the mapping: width 0 says so.
        const long long width = (p.ext && !p.geometric()) ? 0 : p.width;
        WmfRecordWriter& r = rec();
        r.Begin(wmf::META_CREATEPENINDIRECT);
        r.Word(WORD(style));
        r.Short(width);
        r.Short(0);
        r.Dword(p.color);
        r.End();
    }

    bool writeBrush(const GdiBrushData& b)
    {
        if ((b.style == BS_PATTERN || b.style == BS_DIBPATTERN || b.style == BS_DIBPATTERNPT) && !b.pattern.isNull()) {
            // A monochrome pattern takes the text and background colours at playback (BS_PATTERN);
            // a colour pattern carries its own colours.
            const QByteArray dib = dibOf(b.pattern, b.monoPattern);
            if (dib.isEmpty())
                return false;
            WmfRecordWriter& r = rec();
            r.Begin(wmf::META_DIBCREATEPATTERNBRUSH);
            r.Word(WORD(b.monoPattern ? BS_PATTERN : BS_DIBPATTERNPT));
            r.Word(WORD(DIB_RGB_COLORS));
            r.Bytes(dib);
            r.End();
            return true;
        }
        UINT style = b.style;
        COLORREF color = b.color;
        int hatch = b.hatch;
        if (style != BS_SOLID && style != BS_NULL && style != BS_HATCHED) {
            style = BS_SOLID; // a pattern brush without pixels
        }
        if (style == BS_NULL) {
            color = 0;
            hatch = 0;
        } else if (style == BS_SOLID) {
            hatch = 0;
        }
        WmfRecordWriter& r = rec();
        r.Begin(wmf::META_CREATEBRUSHINDIRECT);
        r.Word(WORD(style));
        r.Dword(color);
        r.Word(WORD(hatch));
        r.End();
        return true;
    }

    void writeFont(const LOGFONTW& lf)
    {
        // The face name in the ANSI code page, whole characters only, NUL-terminated in 32 bytes.
        QByteArray face;
        const QString name = CFont::FaceName(lf);
        for (qsizetype i = 0; i < name.size();) {
            const qsizetype n = (name.at(i).isHighSurrogate() && i + 1 < name.size()) ? 2 : 1;
            const QByteArray ch = CodePage::ToAnsi(name.mid(i, n));
            if (face.size() + ch.size() > wmf::kFontFaceBytes - 1)
                break;
            face += ch;
            i += n;
        }
        face.resize(wmf::kFontFaceBytes, '\0');
        WmfRecordWriter& r = rec();
        r.Begin(wmf::META_CREATEFONTINDIRECT);
        r.Short(lf.lfHeight);
        r.Short(lf.lfWidth);
        r.Short(lf.lfEscapement);
        r.Short(lf.lfOrientation);
        r.Short(lf.lfWeight);
        const BYTE bytes[8] = {lf.lfItalic,       lf.lfUnderline,     lf.lfStrikeOut, lf.lfCharSet,
                               lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality,   lf.lfPitchAndFamily};
        r.Bytes(bytes, sizeof bytes);
        r.Bytes(face);
        r.End();
    }

    // A region object in a temporary slot (the caller deletes it).
    int createRegion(const QRegion& region)
    {
        struct Band {
            int top, bottom;
            std::vector<std::pair<int, int>> runs;
        };
        std::vector<Band> bands;
        for (const QRect& q : region) {
            const int top = q.top(), bottom = q.top() + q.height();
            if (bands.empty() || bands.back().top != top || bands.back().bottom != bottom)
                bands.push_back(Band{top, bottom, {}});
            bands.back().runs.emplace_back(q.left(), q.left() + q.width());
        }
        long long size = 22;
        size_t maxRuns = 0;
        for (const Band& b : bands) {
            size += 8 + 4 * (long long)b.runs.size();
            maxRuns = std::max(maxRuns, b.runs.size());
        }
        const QRect box = region.boundingRect();
        WmfRecordWriter& r = rec();
        r.Begin(wmf::META_CREATEREGION);
        r.Word(0); // next in chain
        r.Word(wmf::kRegionObjectType);
        r.Dword(0); // object count, unused
        r.Short(size);
        r.Short((long long)bands.size());
        r.Short((long long)maxRuns);
        if (region.isEmpty()) {
            for (int i = 0; i < 4; ++i)
                r.Short(0);
        } else {
            r.Short(box.left());
            r.Short(box.top());
            r.Short((long long)box.left() + box.width());
            r.Short((long long)box.top() + box.height());
        }
        for (const Band& b : bands) {
            const WORD count = WORD(std::min<size_t>(b.runs.size() * 2, 0xFFFF));
            r.Word(count);
            r.Short(b.top);
            r.Short(b.bottom);
            for (const auto& run : b.runs) {
                r.Short(run.first);
                r.Short(run.second);
            }
            r.Word(count);
        }
        r.End();
        return allocSlot(std::make_shared<GdiRgnData>(), true);
    }

    void deleteTemporary(int slot)
    {
        flushDeleted();
        freeSlot(slot);
    }

    // ---- records ------------------------------------------------------------------------------
    void points(WmfRecordWriter& r, const POINT* pts, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            r.Short(pts[i].x);
            r.Short(pts[i].y);
        }
    }

    // Polylines of more points than a record holds go out in pieces that share their ends.
    void polyline(const std::vector<POINT>& pts)
    {
        if (pts.size() < 2)
            return;
        size_t at = 0;
        while (at + 1 < pts.size()) {
            const size_t n = std::min<size_t>(pts.size() - at, kMaxPoints);
            WmfRecordWriter& r = rec();
            r.Begin(wmf::META_POLYLINE);
            r.Short((long long)n);
            points(r, pts.data() + at, n);
            r.End();
            at += n - 1;
        }
    }

    void polygon(const std::vector<POINT>& in)
    {
        const std::vector<POINT> pts = thinPoints(in, kMaxPoints);
        if (pts.size() < 2)
            return;
        WmfRecordWriter& r = rec();
        r.Begin(wmf::META_POLYGON);
        r.Short((long long)pts.size());
        points(r, pts.data(), pts.size());
        r.End();
    }

    void polyPolygon(std::vector<std::vector<POINT>> polys)
    {
        polys.erase(std::remove_if(polys.begin(), polys.end(), [](const auto& p) { return p.size() < 2; }),
                    polys.end());
        if (polys.empty())
            return;
        if (polys.size() == 1) {
            polygon(polys[0]);
            return;
        }
        if (polys.size() > size_t(kMaxPoints))
            polys.resize(kMaxPoints);
        for (auto& p : polys)
            p = thinPoints(p, kMaxPoints);
        WmfRecordWriter& r = rec();
        r.Begin(wmf::META_POLYPOLYGON);
        r.Short((long long)polys.size());
        for (const auto& p : polys)
            r.Short((long long)p.size());
        for (const auto& p : polys)
            points(r, p.data(), p.size());
        r.End();
    }

    // The clip region as the format can hold it: a region object selected and deleted again.
    void recordClip()
    {
        const int slot = createRegion(hasClip ? clip : QRegion(kWholePlane));
        WmfRecordWriter& r = rec();
        r.Begin(wmf::META_SELECTCLIPREGION);
        r.Word(WORD(slot));
        r.End();
        deleteTemporary(slot);
    }

    // A brush selected for one record, then the current brush again.
    template <class Fn>
    void withBrush(const std::shared_ptr<GdiObjectData>& brush, Fn&& draw)
    {
        const int slot = ensureObject(brush);
        if (slot < 0)
            return;
        select(slot);
        draw();
        selectCurrent(OBJ_BRUSH);
    }

    // ---- paths --------------------------------------------------------------------------------------
    bool inPath() const { return pathState == 1; }

    void addFigures(std::vector<Figure>&& figs)
    {
        for (Figure& f : figs)
            if (!f.pts.empty())
                path.push_back(std::move(f));
        pathNewFigure = true;
    }

    // Extends the current figure by pts (pts[0] is the current position) or starts one there.
    void appendToPath(const std::vector<QPointF>& pts)
    {
        if (pts.empty())
            return;
        const bool canContinue = !pathNewFigure && !path.empty() && !path.back().closed && !path.back().pts.empty() &&
                                 path.back().pts.back() == pts.front();
        if (canContinue) {
            path.back().pts.insert(path.back().pts.end(), pts.begin() + 1, pts.end());
        } else {
            Figure f;
            f.pts = pts;
            path.push_back(std::move(f));
        }
        pathNewFigure = false;
    }

    void dropPath()
    {
        pathState = 0;
        path.clear();
        pathNewFigure = true;
    }

    // The path's figures as polygons (closed, of three points or more); figures too thin to
    // have an inside go to `lines` when given, to be stroked.
    std::vector<std::vector<POINT>> pathPolygons(std::vector<std::vector<POINT>>* lines = nullptr) const
    {
        std::vector<std::vector<POINT>> polys;
        for (const Figure& f : path) {
            std::vector<POINT> p = roundPoints(f.pts);
            if (p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y)
                p.pop_back();
            if (p.size() >= 3)
                polys.push_back(std::move(p));
            else if (p.size() == 2 && lines)
                lines->push_back(std::move(p));
        }
        return polys;
    }

    // The closed path as a region in logical units, by the DC's scan conversion and fill mode.
    QRegion pathRegion() const
    {
        std::vector<std::vector<QPointF>> contours;
        for (const Figure& f : path)
            contours.push_back(f.pts);
        std::vector<gdi::Span> spans;
        gdi::scanPolygons(contours, dc.GetPolyFillMode() == WINDING, -32768, 32768, spans);
        return gdi::regionFromSpans(spans);
    }

    // ---- shapes ----------------------------------------------------------------------------------------
    // Whether counter-clockwise on the device turns the logical angle upward: the mapping may
    // flip one axis.
    bool deviceCcw() const
    {
        const State& s = dc.GetState();
        const bool flipX = (s.vpExt.cx < 0) != (s.winExt.cx < 0);
        const bool flipY = (s.vpExt.cy < 0) != (s.winExt.cy < 0);
        const bool ccw = s.arcDirection == AD_COUNTERCLOCKWISE;
        return (flipX != flipY) ? !ccw : ccw;
    }

    enum Kind { kRect, kRoundRect, kEllipse, kArc, kArcTo, kPie, kChord };

    // The outline of a shape in logical units; arcEnd receives the end of an arc.
    Figure shapeFigure(Kind kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                       QPointF* arcStart = nullptr, QPointF* arcEnd = nullptr) const
    {
        const double l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
        const bool ccw = deviceCcw();
        Figure f;
        switch (kind) {
        case kRect:
            f.pts = {QPointF(r, t), QPointF(l, t), QPointF(l, b), QPointF(r, b)};
            if (!ccw)
                std::reverse(f.pts.begin() + 1, f.pts.end());
            f.closed = true;
            break;
        case kEllipse: {
            const EllipseBox e(l, t, r, b);
            f.pts = e.arc(0, ccw ? 2 * kPi : -2 * kPi);
            f.closed = true;
            break;
        }
        case kRoundRect: {
            const double qx = std::min<double>(std::abs(x3), r - l) / 2, qy = std::min<double>(std::abs(y3), b - t) / 2;
            if (qx <= 0 || qy <= 0)
                return shapeFigure(kRect, x1, y1, x2, y2, 0, 0, 0, 0);
            // Quarter arcs counter-clockwise from the top-right corner.
            const EllipseBox tr(r - 2 * qx, t, r, t + 2 * qy), tl(l, t, l + 2 * qx, t + 2 * qy),
                bl(l, b - 2 * qy, l + 2 * qx, b), br(r - 2 * qx, b - 2 * qy, r, b);
            const std::pair<const EllipseBox*, double> quarters[] = {
                {&tr, 0.0}, {&tl, kPi / 2}, {&bl, kPi}, {&br, 3 * kPi / 2}};
            for (const auto& [e, a] : quarters) {
                const std::vector<QPointF> q = e->arc(a, kPi / 2);
                f.pts.insert(f.pts.end(), q.begin(), q.end());
            }
            if (!ccw)
                std::reverse(f.pts.begin(), f.pts.end());
            f.closed = true;
            break;
        }
        case kArc:
        case kArcTo:
        case kPie:
        case kChord: {
            const EllipseBox e(l, t, r, b);
            const double a0 = e.angleOf(x3, y3), a1 = e.angleOf(x4, y4);
            f.pts = e.arc(a0, arcSweep(a0, a1, ccw));
            if (arcStart)
                *arcStart = f.pts.front();
            if (arcEnd)
                *arcEnd = f.pts.back();
            if (kind == kPie)
                f.pts.push_back(QPointF(e.cx, e.cy));
            f.closed = kind == kPie || kind == kChord;
            break;
        }
        }
        return f;
    }

    // ---- blits -----------------------------------------------------------------------------------------
    // The source DC's pixels under its logical rectangle, as 32-bit colours: a monochrome
    // source takes this DC's text colour for 0 and background colour for 1, as a blit does.
    QImage sourcePixels(CDC* pSrc, int xSrc, int ySrc, int w, int h, QRect* devRect = nullptr) const
    {
        if (!pSrc || !pSrc->GetSurface() || pSrc->GetSurface()->isNull())
            return {};
        POINT c[2] = {{xSrc, ySrc}, {LONG(std::clamp<long long>((long long)xSrc + w, INT32_MIN, INT32_MAX)),
                                     LONG(std::clamp<long long>((long long)ySrc + h, INT32_MIN, INT32_MAX))}};
        pSrc->LPtoDP(c, 2);
        const QRect rc = normalRect(c[0].x, c[0].y, c[1].x, c[1].y);
        if (rc.isEmpty() || (long long)rc.width() * rc.height() > kMaxBlitPixels)
            return {};
        if (devRect)
            *devRect = rc;
        QImage img = VectorTarget::PreparedSurface(pSrc)->copy(rc).convertToFormat(QImage::Format_RGB32);
        if (img.isNull())
            return {};
        if (pSrc->GetDeviceCaps(BITSPIXEL) == 1) {
            const QRgb fg = 0xFF000000u | gdi::rgbOf(dc.GetTextColor());
            const QRgb bg = 0xFF000000u | gdi::rgbOf(dc.GetBkColor());
            for (int y = 0; y < img.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    row[x] = (row[x] & 0xFFFFFFu) ? bg : fg;
            }
        }
        return img;
    }

    // DIBSTRETCHBLT (or DIBBITBLT when the sizes agree) carrying the whole image as its source.
    bool dibBlit(int x, int y, int w, int h, const QImage& img, DWORD rop, bool mono)
    {
        const QByteArray dib = dibOf(img, mono);
        if (dib.isEmpty())
            return false;
        WmfRecordWriter& r = rec();
        if (w == img.width() && h == img.height()) {
            r.Begin(wmf::META_DIBBITBLT);
            r.Dword(rop);
            r.Short(0); // source y, x
            r.Short(0);
            r.Short(h);
            r.Short(w);
        } else {
            r.Begin(wmf::META_DIBSTRETCHBLT);
            r.Dword(rop);
            r.Short(img.height());
            r.Short(img.width());
            r.Short(0);
            r.Short(0);
            r.Short(h);
            r.Short(w);
        }
        r.Short(y);
        r.Short(x);
        r.Bytes(dib);
        r.End();
        return true;
    }
};

// ---- construction ------------------------------------------------------------------------------------

CMetaFileDC::CMetaFileDC() : d(std::make_unique<Impl>(*this))
{
}

CMetaFileDC::~CMetaFileDC()
{
    if (d->recording)
        DeleteMetaFile(Close());
}

bool CMetaFileDC::IsRecording() const
{
    return d->recording;
}

BOOL CMetaFileDC::Create(const QString& fileName)
{
    if (d->recording)
        return FALSE;
    std::unique_ptr<QFile> file;
    if (!fileName.isEmpty()) {
        file = std::make_unique<QFile>(fileName);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return FALSE;
    }
    // A DC used again starts from the default state.
    while (CDC::RestoreDC(-1)) {
    }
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
    CDC::SetStretchBltMode(BLACKONWHITE);
    CDC::SetArcDirection(AD_COUNTERCLOCKWISE);
    CDC::SetTextAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP);
    CDC::SetTextCharacterExtra(0);
    CDC::SetBrushOrg(0, 0);
    CDC::SelectClipRgn(nullptr, RGN_COPY);
    CDC::MoveTo(0, 0);

    d->file = std::move(file);
    d->w.Clear();
    d->objects.clear();
    d->tableSize = 0;
    d->hasClip = false;
    d->clip = QRegion();
    d->dropPath();
    d->saved.clear();
    d->recording = true;
    return TRUE;
}

QByteArray CMetaFileDC::PeekBits() const
{
    if (!d->recording)
        return {};
    return d->w.Finish(d->file ? wmf::kDiskMetafile : wmf::kMemoryMetafile, WORD(d->tableSize));
}

HDC CMetaFileDC::GetSafeHdc() const
{
    return IsRecording() ? reinterpret_cast<HDC>(const_cast<CMetaFileDC*>(this)) : nullptr;
}

HMETAFILE CMetaFileDC::Close()
{
    if (!d->recording)
        return nullptr;
    d->flushDeleted();
    const bool disk = d->file != nullptr;
    const QByteArray bytes = d->w.Finish(disk ? wmf::kDiskMetafile : wmf::kMemoryMetafile, WORD(d->tableSize));
    d->recording = false;
    d->w.Clear();
    d->objects.clear();
    d->saved.clear();
    d->dropPath();
    bool ok = true;
    if (disk) {
        QFile& f = *d->file;
        if (d->placeable) {
            const QByteArray head = WmfRecordWriter::PlaceableHeader(d->placeBox, d->placeInch);
            ok = f.write(head) == head.size();
        }
        ok = ok && f.write(bytes) == bytes.size();
        ok = f.flush() && ok;
        f.close();
        ok = ok && f.error() == QFileDevice::NoError;
        d->file.reset();
    }
    d->placeable = false;
    return ok ? registerMetaFile(bytes) : nullptr;
}

void CMetaFileDC::SetPlaceableHeader(const RECT& rcBounds, WORD nInch)
{
    d->placeable = true;
    d->placeBox = rcBounds;
    d->placeInch = nInch ? nInch : 1440;
}

BOOL CMetaFileDC::CreateCompatibleDC(CDC*)
{
    return FALSE;
}

BOOL CMetaFileDC::DeleteDC()
{
    if (!d->recording)
        return CDC::DeleteDC();
    if (d->file) {
        d->file->close();
        d->file.reset();
    }
    d->recording = false;
    d->w.Clear();
    d->objects.clear();
    d->saved.clear();
    d->dropPath();
    d->placeable = false;
    return TRUE;
}

int CMetaFileDC::GetDeviceCaps(int nIndex) const
{
    switch (nIndex) {
    case TECHNOLOGY: return DT_METAFILE;
    case HORZRES:
    case DESKTOPHORZRES: return kScreenWidth;
    case VERTRES:
    case DESKTOPVERTRES: return kScreenHeight;
    case HORZSIZE: return MulDiv(kScreenWidth, 254, CDC::GetDeviceCaps(LOGPIXELSX) * 10);
    case VERTSIZE: return MulDiv(kScreenHeight, 254, CDC::GetDeviceCaps(LOGPIXELSY) * 10);
    case BITSPIXEL: return 32;
    default: return CDC::GetDeviceCaps(nIndex);
    }
}

// ---- objects ---------------------------------------------------------------------------------------------

std::shared_ptr<GdiObjectData> CMetaFileDC::SelectData(const std::shared_ptr<GdiObjectData>& data)
{
    std::shared_ptr<GdiObjectData> prev = CDC::SelectData(data);
    if (!prev || !d->recording)
        return prev;
    if (data->type == OBJ_PEN || data->type == OBJ_EXTPEN || data->type == OBJ_BRUSH || data->type == OBJ_FONT)
        d->select(d->ensureObject(data));
    return prev;
}

// ---- mapping ------------------------------------------------------------------------------------------------

int CMetaFileDC::SetMapMode(int nMapMode)
{
    if (d->recording && nMapMode >= MM_TEXT && nMapMode <= MM_ANISOTROPIC) {
        WmfRecordWriter& r = d->rec();
        r.Begin(wmf::META_SETMAPMODE);
        r.Word(WORD(nMapMode));
        r.End();
    }
    return CDC::SetMapMode(nMapMode);
}

CPoint CMetaFileDC::SetWindowOrg(int x, int y)
{
    if (d->recording)
        d->rec().Record(wmf::META_SETWINDOWORG, {y, x});
    return CDC::SetWindowOrg(x, y);
}

CPoint CMetaFileDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    if (d->recording)
        d->rec().Record(wmf::META_OFFSETWINDOWORG, {nHeight, nWidth});
    return CDC::OffsetWindowOrg(nWidth, nHeight);
}

CSize CMetaFileDC::SetWindowExt(int cx, int cy)
{
    // Recorded whatever the mapping mode: the player applies it when the mode takes extents.
    if (d->recording && cx && cy)
        d->rec().Record(wmf::META_SETWINDOWEXT, {cy, cx});
    return CDC::SetWindowExt(cx, cy);
}

CSize CMetaFileDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    if (d->recording && xNum && xDenom && yNum && yDenom)
        d->rec().Record(wmf::META_SCALEWINDOWEXT, {yDenom, yNum, xDenom, xNum});
    return CDC::ScaleWindowExt(xNum, xDenom, yNum, yDenom);
}

CPoint CMetaFileDC::SetViewportOrg(int x, int y)
{
    if (d->recording)
        d->rec().Record(wmf::META_SETVIEWPORTORG, {y, x});
    return CDC::SetViewportOrg(x, y);
}

CPoint CMetaFileDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    if (d->recording)
        d->rec().Record(wmf::META_OFFSETVIEWPORTORG, {nHeight, nWidth});
    return CDC::OffsetViewportOrg(nWidth, nHeight);
}

CSize CMetaFileDC::SetViewportExt(int cx, int cy)
{
    if (d->recording && cx && cy)
        d->rec().Record(wmf::META_SETVIEWPORTEXT, {cy, cx});
    return CDC::SetViewportExt(cx, cy);
}

CSize CMetaFileDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    if (d->recording && xNum && xDenom && yNum && yDenom)
        d->rec().Record(wmf::META_SCALEVIEWPORTEXT, {yDenom, yNum, xDenom, xNum});
    return CDC::ScaleViewportExt(xNum, xDenom, yNum, yDenom);
}

// ---- colours and modes -------------------------------------------------------------------------------------

namespace {
void wordRecord(WmfRecordWriter& r, WORD function, WORD value)
{
    r.Begin(function);
    r.Word(value);
    r.End();
}
} // namespace

COLORREF CMetaFileDC::SetBkColor(COLORREF crColor)
{
    if (d->recording)
        d->rec().RecordDword(wmf::META_SETBKCOLOR, crColor);
    return CDC::SetBkColor(crColor);
}

int CMetaFileDC::SetBkMode(int nBkMode)
{
    if (d->recording && (nBkMode == TRANSPARENT || nBkMode == OPAQUE))
        wordRecord(d->rec(), wmf::META_SETBKMODE, WORD(nBkMode));
    return CDC::SetBkMode(nBkMode);
}

COLORREF CMetaFileDC::SetTextColor(COLORREF crColor)
{
    if (d->recording)
        d->rec().RecordDword(wmf::META_SETTEXTCOLOR, crColor);
    return CDC::SetTextColor(crColor);
}

int CMetaFileDC::SetROP2(int nDrawMode)
{
    if (d->recording && nDrawMode >= R2_BLACK && nDrawMode <= R2_LAST)
        wordRecord(d->rec(), wmf::META_SETROP2, WORD(nDrawMode));
    return CDC::SetROP2(nDrawMode);
}

int CMetaFileDC::SetPolyFillMode(int nPolyFillMode)
{
    if (d->recording && (nPolyFillMode == ALTERNATE || nPolyFillMode == WINDING))
        wordRecord(d->rec(), wmf::META_SETPOLYFILLMODE, WORD(nPolyFillMode));
    return CDC::SetPolyFillMode(nPolyFillMode);
}

int CMetaFileDC::SetStretchBltMode(int nStretchMode)
{
    if (d->recording && nStretchMode >= BLACKONWHITE && nStretchMode <= HALFTONE)
        wordRecord(d->rec(), wmf::META_SETSTRETCHBLTMODE, WORD(nStretchMode));
    return CDC::SetStretchBltMode(nStretchMode);
}

UINT CMetaFileDC::SetTextAlign(UINT nFlags)
{
    if (d->recording)
        wordRecord(d->rec(), wmf::META_SETTEXTALIGN, WORD(nFlags & 0xFFFF));
    return CDC::SetTextAlign(nFlags);
}

int CMetaFileDC::SetTextCharacterExtra(int nCharExtra)
{
    if (d->recording)
        d->rec().Record(wmf::META_SETTEXTCHAREXTRA, {nCharExtra});
    return CDC::SetTextCharacterExtra(nCharExtra);
}

// ---- state stack -------------------------------------------------------------------------------------------

int CMetaFileDC::SaveDC()
{
    const int n = CDC::SaveDC();
    if (d->recording) {
        d->rec().Record(wmf::META_SAVEDC);
        const State& s = GetState();
        Impl::SavedState v;
        v.pen = s.pen.get();
        v.brush = s.brush.get();
        v.font = s.font.get();
        v.hasClip = d->hasClip;
        v.clip = d->clip;
        v.pathState = d->pathState;
        v.pathNewFigure = d->pathNewFigure;
        v.path = d->path;
        d->saved.push_back(std::move(v));
    }
    return n;
}

BOOL CMetaFileDC::RestoreDC(int nSavedDC)
{
    if (!CDC::RestoreDC(nSavedDC))
        return FALSE;
    if (d->recording) {
        const long long n = (long long)d->saved.size();
        const long long idx = nSavedDC < 0 ? n + nSavedDC : (long long)nSavedDC - 1;
        d->rec().Record(wmf::META_RESTOREDC, {nSavedDC});
        if (idx >= 0 && idx < n) {
            Impl::SavedState& v = d->saved[size_t(idx)];
            d->hasClip = v.hasClip;
            d->clip = std::move(v.clip);
            d->pathState = v.pathState;
            d->pathNewFigure = v.pathNewFigure;
            d->path = std::move(v.path);
            d->saved.resize(size_t(idx));
        }
    }
    return TRUE;
}

// ---- clipping -------------------------------------------------------------------------------------------------

int CMetaFileDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    if (!d->recording)
        return CDC::SelectClipRgn(pRgn, nMode);
    const bool haveRgn = pRgn && pRgn->GetObjectType() == OBJ_REGION;
    if ((!haveRgn && nMode != RGN_COPY) || nMode < RGN_AND || nMode > RGN_COPY)
        return RGN_ERROR;
    CDC::SelectClipRgn(pRgn, nMode);
    if (!haveRgn) {
        d->hasClip = false;
        d->clip = QRegion();
    } else {
        const QRegion& r = pRgn->GetRegion();
        const QRegion base = d->hasClip ? d->clip : QRegion(kWholePlane);
        switch (nMode) {
        case RGN_AND: d->clip = base.intersected(r); break;
        case RGN_OR: d->clip = base.united(r); break;
        case RGN_XOR: d->clip = base.xored(r); break;
        case RGN_DIFF: d->clip = base.subtracted(r); break;
        default: d->clip = r; break;
        }
        d->hasClip = true;
    }
    d->recordClip();
    return d->hasClip ? regionType(d->clip) : SIMPLEREGION;
}

int CMetaFileDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    if (!d->recording)
        return CDC::IntersectClipRect(x1, y1, x2, y2);
    CDC::IntersectClipRect(x1, y1, x2, y2);
    d->rec().Record(wmf::META_INTERSECTCLIPRECT, {y2, x2, y1, x1});
    d->clip = (d->hasClip ? d->clip : QRegion(kWholePlane)).intersected(normalRect(x1, y1, x2, y2));
    d->hasClip = true;
    return regionType(d->clip);
}

int CMetaFileDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    if (!d->recording)
        return CDC::ExcludeClipRect(x1, y1, x2, y2);
    CDC::ExcludeClipRect(x1, y1, x2, y2);
    d->rec().Record(wmf::META_EXCLUDECLIPRECT, {y2, x2, y1, x1});
    d->clip = (d->hasClip ? d->clip : QRegion(kWholePlane)).subtracted(normalRect(x1, y1, x2, y2));
    d->hasClip = true;
    return regionType(d->clip);
}

int CMetaFileDC::OffsetClipRgn(int x, int y)
{
    if (!d->recording)
        return CDC::OffsetClipRgn(x, y);
    CDC::OffsetClipRgn(x, y);
    d->rec().Record(wmf::META_OFFSETCLIPRGN, {y, x});
    if (d->hasClip)
        d->clip.translate(x, y);
    return d->hasClip ? regionType(d->clip) : SIMPLEREGION;
}

// ---- lines and curves --------------------------------------------------------------------------------------------

CPoint CMetaFileDC::MoveTo(int x, int y)
{
    if (d->recording) {
        if (d->inPath())
            d->pathNewFigure = true;
        else
            d->rec().Record(wmf::META_MOVETO, {y, x});
    }
    return CDC::MoveTo(x, y);
}

BOOL CMetaFileDC::LineTo(int x, int y)
{
    if (!d->recording)
        return FALSE;
    const CPoint cur = GetCurrentPosition();
    if (d->inPath())
        d->appendToPath({QPointF(cur.x, cur.y), QPointF(x, y)});
    else
        d->rec().Record(wmf::META_LINETO, {y, x});
    CDC::MoveTo(x, y);
    return TRUE;
}

BOOL CMetaFileDC::Polyline(const POINT* lpPoints, int nCount)
{
    if (!d->recording || !lpPoints || nCount < 2)
        return FALSE;
    if (d->inPath()) {
        Impl::Figure f;
        f.pts = toPointsF(lpPoints, nCount);
        d->addFigures({f});
        return TRUE;
    }
    d->polyline(std::vector<POINT>(lpPoints, lpPoints + nCount));
    return TRUE;
}

BOOL CMetaFileDC::PolylineTo(const POINT* lpPoints, int nCount)
{
    if (!d->recording || !lpPoints || nCount < 1)
        return FALSE;
    const CPoint cur = GetCurrentPosition();
    if (d->inPath()) {
        std::vector<QPointF> pts{QPointF(cur.x, cur.y)};
        const std::vector<QPointF> rest = toPointsF(lpPoints, nCount);
        pts.insert(pts.end(), rest.begin(), rest.end());
        d->appendToPath(pts);
    } else {
        // The format has no "to" form: a polyline from the current position, then the move.
        std::vector<POINT> pts{POINT{cur.x, cur.y}};
        pts.insert(pts.end(), lpPoints, lpPoints + nCount);
        d->polyline(pts);
        d->rec().Record(wmf::META_MOVETO, {lpPoints[nCount - 1].y, lpPoints[nCount - 1].x});
    }
    CDC::MoveTo(lpPoints[nCount - 1].x, lpPoints[nCount - 1].y);
    return TRUE;
}

BOOL CMetaFileDC::PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount)
{
    if (!d->recording || !lpPoints || !lpPolyPoints || nCount <= 0)
        return FALSE;
    for (int i = 0; i < nCount; ++i)
        if (lpPolyPoints[i] < 2 || lpPolyPoints[i] > (1u << 24))
            return FALSE;
    size_t at = 0;
    std::vector<Impl::Figure> figs;
    for (int i = 0; i < nCount; ++i) {
        const int n = int(lpPolyPoints[i]);
        if (d->inPath()) {
            Impl::Figure f;
            f.pts = toPointsF(lpPoints + at, n);
            figs.push_back(std::move(f));
        } else {
            d->polyline(std::vector<POINT>(lpPoints + at, lpPoints + at + n));
        }
        at += size_t(n);
    }
    if (d->inPath())
        d->addFigures(std::move(figs));
    return TRUE;
}

BOOL CMetaFileDC::PolyBezier(const POINT* lpPoints, int nCount)
{
    if (!d->recording || !lpPoints || nCount < 4 || (nCount - 1) % 3 != 0)
        return FALSE;
    Impl::Figure f;
    f.pts = flattenBeziers(toPointsF(lpPoints, nCount));
    if (d->inPath())
        d->addFigures({f});
    else
        d->polyline(roundPoints(f.pts));
    return TRUE;
}

BOOL CMetaFileDC::PolyBezierTo(const POINT* lpPoints, int nCount)
{
    if (!d->recording || !lpPoints || nCount < 3 || nCount % 3 != 0)
        return FALSE;
    const CPoint cur = GetCurrentPosition();
    std::vector<QPointF> ctl{QPointF(cur.x, cur.y)};
    const std::vector<QPointF> rest = toPointsF(lpPoints, nCount);
    ctl.insert(ctl.end(), rest.begin(), rest.end());
    const std::vector<QPointF> pts = flattenBeziers(ctl);
    if (d->inPath()) {
        d->appendToPath(pts);
    } else {
        d->polyline(roundPoints(pts));
        d->rec().Record(wmf::META_MOVETO, {lpPoints[nCount - 1].y, lpPoints[nCount - 1].x});
    }
    CDC::MoveTo(lpPoints[nCount - 1].x, lpPoints[nCount - 1].y);
    return TRUE;
}

namespace {
// The record of an arc-like shape: end point, start point, then the box, last-first.
void arcRecord(WmfRecordWriter& r, WORD function, int x1, int y1, int x2, int y2, int xs, int ys, int xe, int ye)
{
    r.Record(function, {ye, xe, ys, xs, y2, x2, y1, x1});
}
} // namespace

BOOL CMetaFileDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!d->recording)
        return FALSE;
    if (d->inPath()) {
        d->addFigures({d->shapeFigure(Impl::kArc, x1, y1, x2, y2, x3, y3, x4, y4)});
        return TRUE;
    }
    // Arcs in the format always run counter-clockwise: a clockwise arc swaps its ends.
    if (GetArcDirection() == AD_CLOCKWISE)
        arcRecord(d->rec(), wmf::META_ARC, x1, y1, x2, y2, x4, y4, x3, y3);
    else
        arcRecord(d->rec(), wmf::META_ARC, x1, y1, x2, y2, x3, y3, x4, y4);
    return TRUE;
}

BOOL CMetaFileDC::ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!d->recording)
        return FALSE;
    if (x1 == x2 || y1 == y2)
        return LineTo(x3, y3); // an empty box draws only the line to the start point
    const CPoint cur = GetCurrentPosition();
    QPointF start, end;
    const Impl::Figure f = d->shapeFigure(Impl::kArcTo, x1, y1, x2, y2, x3, y3, x4, y4, &start, &end);
    const POINT e = roundPoints({end}).front();
    if (d->inPath()) {
        std::vector<QPointF> pts{QPointF(cur.x, cur.y)};
        pts.insert(pts.end(), f.pts.begin(), f.pts.end());
        d->appendToPath(pts);
    } else {
        // The line to the arc's start, the arc, then the move to its end.
        const POINT s = roundPoints({start}).front();
        d->rec().Record(wmf::META_LINETO, {s.y, s.x});
        if (GetArcDirection() == AD_CLOCKWISE)
            arcRecord(d->rec(), wmf::META_ARC, x1, y1, x2, y2, x4, y4, x3, y3);
        else
            arcRecord(d->rec(), wmf::META_ARC, x1, y1, x2, y2, x3, y3, x4, y4);
        d->rec().Record(wmf::META_MOVETO, {e.y, e.x});
    }
    CDC::MoveTo(e.x, e.y);
    return TRUE;
}

// ---- filled shapes ----------------------------------------------------------------------------------------------

BOOL CMetaFileDC::Polygon(const POINT* lpPoints, int nCount)
{
    if (!d->recording || !lpPoints || nCount < 2)
        return FALSE;
    if (d->inPath()) {
        Impl::Figure f;
        f.pts = toPointsF(lpPoints, nCount);
        f.closed = true;
        d->addFigures({f});
        return TRUE;
    }
    if (nCount > kMaxPoints)
        return FALSE;
    d->polygon(std::vector<POINT>(lpPoints, lpPoints + nCount));
    return TRUE;
}

BOOL CMetaFileDC::PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount)
{
    if (!d->recording || !lpPoints || !lpPolyCounts || nCount <= 0)
        return FALSE;
    for (int i = 0; i < nCount; ++i)
        if (lpPolyCounts[i] < 2 || lpPolyCounts[i] > (1 << 24) || (!d->inPath() && lpPolyCounts[i] > kMaxPoints))
            return FALSE;
    if (!d->inPath() && nCount > kMaxPoints)
        return FALSE;
    size_t at = 0;
    if (d->inPath()) {
        std::vector<Impl::Figure> figs;
        for (int i = 0; i < nCount; ++i) {
            Impl::Figure f;
            f.pts = toPointsF(lpPoints + at, lpPolyCounts[i]);
            f.closed = true;
            figs.push_back(std::move(f));
            at += size_t(lpPolyCounts[i]);
        }
        d->addFigures(std::move(figs));
        return TRUE;
    }
    // Recorded as given (one polygon too), so a reader sees the counts the caller passed.
    WmfRecordWriter& r = d->rec();
    r.Begin(wmf::META_POLYPOLYGON);
    r.Short(nCount);
    for (int i = 0; i < nCount; ++i)
        r.Short(lpPolyCounts[i]);
    for (int i = 0; i < nCount; ++i) {
        d->points(r, lpPoints + at, size_t(lpPolyCounts[i]));
        at += size_t(lpPolyCounts[i]);
    }
    r.End();
    return TRUE;
}

BOOL CMetaFileDC::Rectangle(int x1, int y1, int x2, int y2)
{
    if (!d->recording)
        return FALSE;
    if (d->inPath())
        d->addFigures({d->shapeFigure(Impl::kRect, x1, y1, x2, y2, 0, 0, 0, 0)});
    else
        d->rec().Record(wmf::META_RECTANGLE, {y2, x2, y1, x1});
    return TRUE;
}

BOOL CMetaFileDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    if (!d->recording)
        return FALSE;
    if (d->inPath())
        d->addFigures({d->shapeFigure(Impl::kRoundRect, x1, y1, x2, y2, x3, y3, 0, 0)});
    else
        d->rec().Record(wmf::META_ROUNDRECT, {y3, x3, y2, x2, y1, x1});
    return TRUE;
}

BOOL CMetaFileDC::Ellipse(int x1, int y1, int x2, int y2)
{
    if (!d->recording)
        return FALSE;
    if (d->inPath())
        d->addFigures({d->shapeFigure(Impl::kEllipse, x1, y1, x2, y2, 0, 0, 0, 0)});
    else
        d->rec().Record(wmf::META_ELLIPSE, {y2, x2, y1, x1});
    return TRUE;
}

BOOL CMetaFileDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!d->recording)
        return FALSE;
    if (d->inPath())
        d->addFigures({d->shapeFigure(Impl::kPie, x1, y1, x2, y2, x3, y3, x4, y4)});
    else if (GetArcDirection() == AD_CLOCKWISE)
        arcRecord(d->rec(), wmf::META_PIE, x1, y1, x2, y2, x4, y4, x3, y3);
    else
        arcRecord(d->rec(), wmf::META_PIE, x1, y1, x2, y2, x3, y3, x4, y4);
    return TRUE;
}

BOOL CMetaFileDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!d->recording)
        return FALSE;
    if (d->inPath())
        d->addFigures({d->shapeFigure(Impl::kChord, x1, y1, x2, y2, x3, y3, x4, y4)});
    else if (GetArcDirection() == AD_CLOCKWISE)
        arcRecord(d->rec(), wmf::META_CHORD, x1, y1, x2, y2, x4, y4, x3, y3);
    else
        arcRecord(d->rec(), wmf::META_CHORD, x1, y1, x2, y2, x3, y3, x4, y4);
    return TRUE;
}

// ---- rectangles --------------------------------------------------------------------------------------------------

namespace {
void patBltRecord(WmfRecordWriter& r, const RECT& rc, DWORD rop)
{
    r.RecordDword(wmf::META_PATBLT, rop,
                  {(long long)rc.bottom - rc.top, (long long)rc.right - rc.left, rc.top, rc.left});
}
} // namespace

void CMetaFileDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!d->recording || !lpRect || !pBrush || !pBrush->GetData() || pBrush->GetData()->type != OBJ_BRUSH)
        return;
    d->withBrush(pBrush->GetData(), [&] { patBltRecord(d->rec(), *lpRect, PATCOPY); });
}

void CMetaFileDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!d->recording || !lpRect || !pBrush || !pBrush->GetData() || pBrush->GetData()->type != OBJ_BRUSH)
        return;
    CRect rc(*lpRect);
    rc.NormalizeRect();
    if (rc.IsRectEmpty())
        return;
    d->withBrush(pBrush->GetData(), [&] {
        patBltRecord(d->rec(), CRect(rc.left, rc.top, rc.right, rc.top + 1), PATCOPY);
        if (rc.Height() > 1)
            patBltRecord(d->rec(), CRect(rc.left, rc.bottom - 1, rc.right, rc.bottom), PATCOPY);
        if (rc.Height() > 2) {
            patBltRecord(d->rec(), CRect(rc.left, rc.top + 1, rc.left + 1, rc.bottom - 1), PATCOPY);
            if (rc.Width() > 1)
                patBltRecord(d->rec(), CRect(rc.right - 1, rc.top + 1, rc.right, rc.bottom - 1), PATCOPY);
        }
    });
}

void CMetaFileDC::InvertRect(LPCRECT lpRect)
{
    if (d->recording && lpRect)
        patBltRecord(d->rec(), *lpRect, DSTINVERT);
}

void CMetaFileDC::DrawFocusRect(LPCRECT)
{
}

void CMetaFileDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    if (!lpRect)
        return;
    SetBkColor(clr);
    if (!d->recording)
        return;
    // A solid brush of the colour for one pattern copy.
    auto brush = std::make_shared<GdiBrushData>();
    brush->color = clr;
    d->flushDeleted();
    if (!d->writeBrush(*brush))
        return;
    const int slot = d->allocSlot(brush, true);
    d->select(slot);
    patBltRecord(d->rec(), *lpRect, PATCOPY);
    d->selectCurrent(OBJ_BRUSH);
    d->deleteTemporary(slot);
}

// ---- pixels and blits ---------------------------------------------------------------------------------------------

COLORREF CMetaFileDC::SetPixel(int x, int y, COLORREF crColor)
{
    if (!d->recording)
        return CLR_INVALID;
    d->rec().RecordDword(wmf::META_SETPIXEL, crColor, {y, x});
    return crColor & 0xFFFFFF;
}

BOOL CMetaFileDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    if (!d->recording || gdi::rop3UsesSource((dwRop >> 16) & 0xFF))
        return FALSE;
    d->rec().RecordDword(wmf::META_PATBLT, dwRop, {nHeight, nWidth, y, x});
    return TRUE;
}

BOOL CMetaFileDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

BOOL CMetaFileDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                             int nSrcHeight, DWORD dwRop)
{
    if (!d->recording)
        return FALSE;
    if (!gdi::rop3UsesSource((dwRop >> 16) & 0xFF))
        return PatBlt(x, y, nWidth, nHeight, dwRop);
    QRect dev;
    const QImage img = d->sourcePixels(pSrcDC, xSrc, ySrc, nSrcWidth, nSrcHeight, &dev);
    if (img.isNull())
        return FALSE;
    // A source rectangle given right to left (or bottom to top) mirrors the picture.
    int dx = x, dy = y, dw = nWidth, dh = nHeight;
    if (nSrcWidth < 0) {
        dx += dw;
        dw = -dw;
    }
    if (nSrcHeight < 0) {
        dy += dh;
        dh = -dh;
    }
    return d->dibBlit(dx, dy, dw, dh, img, dwRop, false) ? TRUE : FALSE;
}

BOOL CMetaFileDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc,
                                 int ySrc, int nSrcWidth, int nSrcHeight, UINT crTransparent)
{
    if (!d->recording || nDestWidth < 0 || nDestHeight < 0 || nSrcWidth < 0 || nSrcHeight < 0)
        return FALSE;
    QImage img = d->sourcePixels(pSrcDC, xSrc, ySrc, nSrcWidth, nSrcHeight);
    if (img.isNull())
        return FALSE;
    // The format has no transparent blit: a mask (white where transparent) ANDed on, then the
    // picture with its transparent pixels made black ORed on.
    const QRgb key = gdi::rgbOf(crTransparent);
    QImage mask(img.size(), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* src = reinterpret_cast<QRgb*>(img.scanLine(y));
        auto* m = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const bool clear = (src[x] & 0xFFFFFFu) == key;
            m[x] = clear ? 0xFFFFFFFFu : 0xFF000000u;
            if (clear)
                src[x] = 0xFF000000u;
        }
    }
    if (!d->dibBlit(xDest, yDest, nDestWidth, nDestHeight, mask, SRCAND, true))
        return FALSE;
    return d->dibBlit(xDest, yDest, nDestWidth, nDestHeight, img, SRCPAINT, false) ? TRUE : FALSE;
}

BOOL CMetaFileDC::StretchImage(int x, int y, int nWidth, int nHeight, const QImage& src, int xSrc, int ySrc,
                               int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    if (!d->recording || src.isNull())
        return FALSE;
    if (!gdi::rop3UsesSource((dwRop >> 16) & 0xFF))
        return PatBlt(x, y, nWidth, nHeight, dwRop);
    // Only the source rectangle is carried; a reversed source rectangle mirrors the destination.
    long long sx = xSrc, sy = ySrc, sw = nSrcWidth, sh = nSrcHeight;
    int dx = x, dy = y, dw = nWidth, dh = nHeight;
    if (sw < 0) {
        sx += sw;
        sw = -sw;
        dx += dw;
        dw = -dw;
    }
    if (sh < 0) {
        sy += sh;
        sh = -sh;
        dy += dh;
        dh = -dh;
    }
    if (sw == 0 || sh == 0 || sw * sh > kMaxBlitPixels || sx < INT32_MIN || sy < INT32_MIN)
        return FALSE;
    const QImage part = src.copy(QRect(int(sx), int(sy), int(sw), int(sh)));
    const QByteArray dib = dibOf(part, false);
    if (dib.isEmpty())
        return FALSE;
    WmfRecordWriter& r = d->rec();
    r.Begin(wmf::META_STRETCHDIB);
    r.Dword(dwRop);
    r.Word(WORD(DIB_RGB_COLORS));
    r.Short(sh);
    r.Short(sw);
    r.Short(0);
    r.Short(0);
    r.Short(dh);
    r.Short(dw);
    r.Short(dy);
    r.Short(dx);
    r.Bytes(dib);
    r.End();
    return TRUE;
}

BOOL CMetaFileDC::FloodFill(int x, int y, COLORREF crColor)
{
    if (!d->recording)
        return FALSE;
    d->rec().RecordDword(wmf::META_FLOODFILL, crColor, {y, x});
    return TRUE;
}

BOOL CMetaFileDC::ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType)
{
    if (!d->recording || (nFillType != FLOODFILLBORDER && nFillType != FLOODFILLSURFACE))
        return FALSE;
    WmfRecordWriter& r = d->rec();
    r.Begin(wmf::META_EXTFLOODFILL);
    r.Word(WORD(nFillType));
    r.Dword(crColor);
    r.Short(y);
    r.Short(x);
    r.End();
    return TRUE;
}

// ---- device-independent bitmaps -------------------------------------------------------------------------------------

namespace {

DWORD readDword(const BYTE* p)
{
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}

// The bytes of a header with its masks and colour table as the caller holds them (palette
// indexes for DIB_PAL_COLORS), and of one row, or false for a header the format cannot carry.
struct DibLayout {
    qsizetype infoBytes = 0;
    qsizetype stride = 0;
    int height = 0; // absolute
    bool rle = false;
    DWORD sizeImage = 0;
};

bool dibLayout(const BITMAPINFO* info, UINT usage, DibLayout& out)
{
    if (!info || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS))
        return false;
    const auto* h = reinterpret_cast<const BYTE*>(info);
    const DWORD size = readDword(h);
    int width = 0, height = 0, bits = 0, colours = 0;
    DWORD compression = BI_RGB;
    qsizetype masks = 0;
    if (size == kBitmapCoreHeaderSize) {
        WORD w16, h16, b16;
        std::memcpy(&w16, h + 4, 2);
        std::memcpy(&h16, h + 6, 2);
        std::memcpy(&b16, h + 10, 2);
        width = w16;
        height = h16;
        bits = b16;
        colours = bits <= 8 ? 1 << bits : 0;
    } else if (size >= kBitmapInfoHeaderSize && size <= kBitmapV5HeaderSize) {
        const BITMAPINFOHEADER& bi = info->bmiHeader;
        width = bi.biWidth;
        height = bi.biHeight;
        bits = bi.biBitCount;
        compression = bi.biCompression;
        out.sizeImage = bi.biSizeImage;
        if (bi.biClrUsed > 256)
            return false;
        colours = bi.biClrUsed ? int(bi.biClrUsed) : (bits >= 1 && bits <= 8 ? 1 << bits : 0);
        if (size == kBitmapInfoHeaderSize && compression == BI_BITFIELDS)
            masks = 12;
        else if (size == kBitmapInfoHeaderSize && compression == BI_ALPHABITFIELDS)
            masks = 16;
    } else {
        return false;
    }
    if (width <= 0 || width > PackedDib::kMaxSide || height == 0 || height > PackedDib::kMaxSide ||
        height < -PackedDib::kMaxSide)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (usage == DIB_PAL_COLORS && bits > 8)
        return false;
    const int entry = usage == DIB_PAL_COLORS ? 2 : size == kBitmapCoreHeaderSize ? 3 : 4;
    out.infoBytes = qsizetype(size) + masks + qsizetype(colours) * entry;
    out.stride = ((qsizetype(width) * bits + 31) / 32) * 4;
    out.height = height < 0 ? -height : height;
    out.rle = compression == BI_RLE8 || compression == BI_RLE4;
    return true;
}

// Header, table and `rows` rows (all for RLE pictures) as one block.
QByteArray dibBlock(const BITMAPINFO* info, const void* bits, const DibLayout& l, long long rows)
{
    const qsizetype bitsBytes = l.rle ? qsizetype(l.sizeImage) : qsizetype(l.stride * rows);
    if (!bits || bitsBytes <= 0 || bitsBytes > PackedDib::kMaxBitsBytes)
        return {};
    QByteArray block(reinterpret_cast<const char*>(info), l.infoBytes);
    block.append(static_cast<const char*>(bits), bitsBytes);
    return block;
}

} // namespace

int CMetaFileDC::StretchDIBits(int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                               int nSrcWidth, int nSrcHeight, const void* lpBits, const BITMAPINFO* lpBitsInfo,
                               UINT iUsage, DWORD dwRop)
{
    DibLayout l;
    if (!d->recording || !dibLayout(lpBitsInfo, iUsage, l))
        return 0;
    const QByteArray block = dibBlock(lpBitsInfo, lpBits, l, l.height);
    if (block.isEmpty())
        return 0;
    WmfRecordWriter& r = d->rec();
    r.Begin(wmf::META_STRETCHDIB);
    r.Dword(dwRop);
    r.Word(WORD(iUsage));
    r.Short(nSrcHeight);
    r.Short(nSrcWidth);
    r.Short(ySrc);
    r.Short(xSrc);
    r.Short(nDestHeight);
    r.Short(nDestWidth);
    r.Short(yDest);
    r.Short(xDest);
    r.Bytes(block);
    r.End();
    return std::abs(nSrcHeight);
}

int CMetaFileDC::SetDIBitsToDevice(int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT uStartScan,
                                   UINT cScanLines, const void* lpBits, const BITMAPINFO* lpbmi, UINT fuColorUse)
{
    DibLayout l;
    if (!d->recording || !dibLayout(lpbmi, fuColorUse, l) || w == 0 || h == 0 || w > DWORD(PackedDib::kMaxSide) ||
        h > DWORD(PackedDib::kMaxSide))
        return 0;
    // The rows given, as many of them as the picture has from the first one on.
    const long long rows = l.rle ? l.height : std::min<long long>(cScanLines, (long long)l.height - uStartScan);
    if (rows <= 0)
        return 0;
    const QByteArray block = dibBlock(lpbmi, lpBits, l, rows);
    if (block.isEmpty())
        return 0;
    WmfRecordWriter& r = d->rec();
    r.Begin(wmf::META_SETDIBTODEV);
    r.Word(WORD(fuColorUse));
    r.Short(rows);
    r.Short(uStartScan);
    r.Short(ySrc);
    r.Short(xSrc);
    r.Short(h);
    r.Short(w);
    r.Short(yDest);
    r.Short(xDest);
    r.Bytes(block);
    r.End();
    return int(rows);
}

// ---- text ----------------------------------------------------------------------------------------------------------------

namespace {

// The text in the ANSI code page, and for each byte the UTF-16 unit it came from.
QByteArray ansiText(const QString& str, std::vector<int>* unitOfByte)
{
    QByteArray out;
    for (qsizetype i = 0; i < str.size(); ++i) {
        const QByteArray ch = CodePage::ToAnsi(str.mid(i, 1));
        out += ch;
        if (unitOfByte)
            unitOfByte->insert(unitOfByte->end(), size_t(ch.size()), int(i));
    }
    return out;
}

} // namespace

BOOL CMetaFileDC::TextOut(int x, int y, const QString& str)
{
    if (!d->recording)
        return FALSE;
    const QByteArray text = ansiText(str, nullptr);
    if (text.size() > kMaxPoints)
        return FALSE;
    WmfRecordWriter& r = d->rec();
    r.Begin(wmf::META_TEXTOUT);
    r.Word(WORD(text.size()));
    r.Bytes(text);
    if (text.size() % 2)
        r.Bytes("", 1);
    r.Short(y);
    r.Short(x);
    r.End();
    if (GetTextAlign() & TA_UPDATECP)
        CDC::TextOut(x, y, str); // moves the current position past the text
    return TRUE;
}

BOOL CMetaFileDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const QString& str, const int* lpDxWidths)
{
    if (!d->recording)
        return FALSE;
    std::vector<int> unitOfByte;
    const QByteArray text = ansiText(str, &unitOfByte);
    if (text.size() > kMaxPoints)
        return FALSE;
    const bool withRect = lpRect && (nOptions & (ETO_OPAQUE | ETO_CLIPPED));
    WmfRecordWriter& r = d->rec();
    r.Begin(wmf::META_EXTTEXTOUT);
    r.Short(y);
    r.Short(x);
    r.Short(text.size());
    r.Word(WORD((withRect ? nOptions : nOptions & ~(ETO_OPAQUE | ETO_CLIPPED)) & 0xFFFF));
    if (withRect) {
        r.Short(lpRect->left);
        r.Short(lpRect->top);
        r.Short(lpRect->right);
        r.Short(lpRect->bottom);
    }
    r.Bytes(text);
    if (text.size() % 2)
        r.Bytes("", 1);
    if (lpDxWidths && !text.isEmpty()) {
        for (size_t i = 0; i < unitOfByte.size(); ++i) {
            const bool first = i == 0 || unitOfByte[i - 1] != unitOfByte[i];
            r.Short(first ? lpDxWidths[unitOfByte[i]] : 0);
        }
    }
    r.End();
    if (GetTextAlign() & TA_UPDATECP)
        CDC::ExtTextOut(x, y, nOptions, lpRect, str, lpDxWidths);
    return TRUE;
}

BOOL CMetaFileDC::SetTextJustification(int nBreakExtra, int nBreakCount)
{
    if (d->recording)
        d->rec().Record(wmf::META_SETTEXTJUSTIFICATION, {nBreakCount, nBreakExtra});
    return CDC::SetTextJustification(nBreakExtra, nBreakCount);
}

// ---- regions ---------------------------------------------------------------------------------------------------------

BOOL CMetaFileDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    if (!d->recording || !pRgn || pRgn->GetObjectType() != OBJ_REGION || !pBrush || !pBrush->GetData() ||
        pBrush->GetData()->type != OBJ_BRUSH)
        return FALSE;
    const int brush = d->ensureObject(pBrush->GetData());
    if (brush < 0)
        return FALSE;
    const int rgn = d->createRegion(pRgn->GetRegion());
    d->rec().Record(wmf::META_FILLREGION, {rgn, brush});
    d->deleteTemporary(rgn);
    return TRUE;
}

BOOL CMetaFileDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    if (!d->recording || !pRgn || pRgn->GetObjectType() != OBJ_REGION || !pBrush || !pBrush->GetData() ||
        pBrush->GetData()->type != OBJ_BRUSH)
        return FALSE;
    const int brush = d->ensureObject(pBrush->GetData());
    if (brush < 0)
        return FALSE;
    const int rgn = d->createRegion(pRgn->GetRegion());
    d->rec().Record(wmf::META_FRAMEREGION, {rgn, brush, nHeight, nWidth});
    d->deleteTemporary(rgn);
    return TRUE;
}

BOOL CMetaFileDC::InvertRgn(CRgn* pRgn)
{
    if (!d->recording || !pRgn || pRgn->GetObjectType() != OBJ_REGION)
        return FALSE;
    const int rgn = d->createRegion(pRgn->GetRegion());
    d->rec().Record(wmf::META_INVERTREGION, {rgn});
    d->deleteTemporary(rgn);
    return TRUE;
}

BOOL CMetaFileDC::PaintRgn(CRgn* pRgn)
{
    if (!d->recording || !pRgn || pRgn->GetObjectType() != OBJ_REGION)
        return FALSE;
    const int rgn = d->createRegion(pRgn->GetRegion());
    d->rec().Record(wmf::META_PAINTREGION, {rgn});
    d->deleteTemporary(rgn);
    return TRUE;
}

// ---- paths ------------------------------------------------------------------------------------------------------------

BOOL CMetaFileDC::BeginPath()
{
    if (!d->recording)
        return FALSE;
    d->dropPath();
    d->pathState = 1;
    return TRUE;
}

BOOL CMetaFileDC::EndPath()
{
    if (!d->recording || d->pathState != 1)
        return FALSE;
    d->pathState = 2;
    return TRUE;
}

BOOL CMetaFileDC::AbortPath()
{
    if (!d->recording)
        return FALSE;
    d->dropPath();
    return TRUE;
}

BOOL CMetaFileDC::CloseFigure()
{
    if (!d->recording || d->pathState != 1)
        return FALSE;
    if (!d->path.empty())
        d->path.back().closed = true;
    d->pathNewFigure = true;
    return TRUE;
}

BOOL CMetaFileDC::FillPath()
{
    if (!d->recording || d->pathState != 2)
        return FALSE;
    // Filled without an outline: a null pen for the polygons, then the pen again.
    const std::vector<std::vector<POINT>> polys = d->pathPolygons();
    d->dropPath();
    d->select(d->ensureObject(gdi::stockObject(NULL_PEN)));
    d->polyPolygon(polys);
    d->selectCurrent(OBJ_PEN);
    return TRUE;
}

BOOL CMetaFileDC::StrokePath()
{
    if (!d->recording || d->pathState != 2)
        return FALSE;
    const std::vector<Impl::Figure> figs = std::move(d->path);
    d->dropPath();
    for (const Impl::Figure& f : figs) {
        std::vector<POINT> pts = roundPoints(f.pts);
        if (f.closed && pts.size() > 1 && (pts.front().x != pts.back().x || pts.front().y != pts.back().y))
            pts.push_back(pts.front());
        d->polyline(pts);
    }
    return TRUE;
}

BOOL CMetaFileDC::StrokeAndFillPath()
{
    if (!d->recording || d->pathState != 2)
        return FALSE;
    std::vector<std::vector<POINT>> lines;
    const std::vector<std::vector<POINT>> polys = d->pathPolygons(&lines);
    d->dropPath();
    d->polyPolygon(polys);
    for (const std::vector<POINT>& l : lines)
        d->polyline(l);
    return TRUE;
}

BOOL CMetaFileDC::SelectClipPath(int nMode)
{
    if (!d->recording || d->pathState != 2 || nMode < RGN_AND || nMode > RGN_COPY)
        return FALSE;
    const QRegion r = d->pathRegion();
    d->dropPath();
    const QRegion base = d->hasClip ? d->clip : QRegion(kWholePlane);
    switch (nMode) {
    case RGN_AND: d->clip = base.intersected(r); break;
    case RGN_OR: d->clip = base.united(r); break;
    case RGN_XOR: d->clip = base.xored(r); break;
    case RGN_DIFF: d->clip = base.subtracted(r); break;
    default: d->clip = r; break;
    }
    d->hasClip = true;
    d->recordClip();
    return TRUE;
}

BOOL CMetaFileDC::FlattenPath()
{
    // Curves enter the path already flattened.
    return (d->recording && d->pathState == 2) ? TRUE : FALSE;
}

BOOL CMetaFileDC::WidenPath()
{
    if (!d->recording || d->pathState != 2)
        return FALSE;
    const auto* pen = static_cast<const GdiPenData*>(GetState().pen.get());
    // A geometric pen, or an old-style pen wider than one unit.
    if (!pen || pen->baseStyle() == PS_NULL || (pen->ext ? !pen->geometric() : pen->width <= 1))
        return FALSE;
    QPainterPath qp;
    for (const Impl::Figure& f : d->path) {
        if (f.pts.empty())
            continue;
        qp.moveTo(f.pts[0]);
        for (size_t i = 1; i < f.pts.size(); ++i)
            qp.lineTo(f.pts[i]);
        if (f.closed)
            qp.closeSubpath();
    }
    QPainterPathStroker stroker;
    stroker.setWidth(pen->width);
    const UINT cap = pen->style & PS_ENDCAP_MASK, join = pen->style & PS_JOIN_MASK;
    stroker.setCapStyle(cap == PS_ENDCAP_FLAT ? Qt::FlatCap : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap : Qt::RoundCap);
    stroker.setJoinStyle(join == PS_JOIN_MITER ? Qt::MiterJoin : join == PS_JOIN_BEVEL ? Qt::BevelJoin : Qt::RoundJoin);
    stroker.setMiterLimit(10.0);
    const QPainterPath outline = stroker.createStroke(qp).simplified();
    d->path.clear();
    for (const QPolygonF& poly : outline.toSubpathPolygons()) {
        Impl::Figure f;
        f.pts.assign(poly.begin(), poly.end());
        f.closed = true;
        d->path.push_back(std::move(f));
    }
    return TRUE;
}
