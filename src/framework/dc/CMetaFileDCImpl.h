#pragma once
// The recording state of CMetaFileDC (its object table, clip, path and saved states) and the
// geometry its record writers share. Included only by the CMetaFileDC sources.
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

namespace wmf_dc {

inline constexpr double kPi = 3.14159265358979323846;
// A point count is a signed 16-bit field.
inline constexpr int kMaxPoints = 32767;
// The most source pixels one blit record may carry.
inline constexpr long long kMaxBlitPixels = 64LL << 20;
// "No clip region": the whole 16-bit coordinate plane.
inline const QRect kWholePlane(-32768, -32768, 65536, 65536);

inline int regionType(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

inline long long roundCoord(double v)
{
    if (!std::isfinite(v))
        return 0;
    return std::llround(std::clamp(v, -1e12, 1e12));
}

inline QRect normalRect(long long x1, long long y1, long long x2, long long y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    auto c = [](long long v) { return int(std::clamp<long long>(v, -65536, 65536)); };
    return QRect(QPoint(c(x1), c(y1)), QPoint(c(x2) - 1, c(y2) - 1));
}

// Points rounded to integers with repeats next to each other dropped.
inline std::vector<POINT> roundPoints(const std::vector<QPointF>& pts)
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
inline std::vector<POINT> thinPoints(const std::vector<POINT>& pts, size_t maxCount)
{
    if (pts.size() <= maxCount || maxCount < 2)
        return pts;
    std::vector<POINT> out;
    out.reserve(maxCount);
    for (size_t i = 0; i < maxCount; ++i)
        out.push_back(pts[i * (pts.size() - 1) / (maxCount - 1)]);
    return out;
}

inline std::vector<QPointF> toPointsF(const POINT* pts, int n)
{
    std::vector<QPointF> out;
    out.reserve(size_t(std::max(0, n)));
    for (int i = 0; i < n; ++i)
        out.emplace_back(pts[i].x, pts[i].y);
    return out;
}

// Flattens n = 3k + 1 points (the first is the start) with the DC's curve flattening.
inline std::vector<QPointF> flattenBeziers(const std::vector<QPointF>& c)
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
inline double arcSweep(double a0, double a1, bool ccw)
{
    double s = ccw ? a1 - a0 : a0 - a1;
    while (s <= 1e-12)
        s += 2 * kPi;
    while (s > 2 * kPi + 1e-12)
        s -= 2 * kPi;
    return ccw ? s : -s;
}

inline QImage monoImage(const QImage& blackWhite)
{
    return blackWhite.convertToFormat(QImage::Format_Mono, QList<QRgb>{0xFF000000u, 0xFFFFFFFFu},
                                      Qt::ThresholdDither | Qt::MonoOnly);
}

// The bytes of a packed DIB of the image: 1 bit (black 0, white 1) or 24 bits.
inline QByteArray dibOf(const QImage& image, bool mono)
{
    if (image.isNull())
        return {};
    const PackedDib dib = mono ? PackedDib::FromQImage(monoImage(image), 1)
                               : PackedDib::FromQImage(image.convertToFormat(QImage::Format_RGB32), 24);
    return dib.Bytes();
}

} // namespace wmf_dc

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
            const QByteArray dib = wmf_dc::dibOf(b.pattern, b.monoPattern);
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
            const size_t n = std::min<size_t>(pts.size() - at, wmf_dc::kMaxPoints);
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
        const std::vector<POINT> pts = wmf_dc::thinPoints(in, wmf_dc::kMaxPoints);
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
        if (polys.size() > size_t(wmf_dc::kMaxPoints))
            polys.resize(wmf_dc::kMaxPoints);
        for (auto& p : polys)
            p = wmf_dc::thinPoints(p, wmf_dc::kMaxPoints);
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
        const int slot = createRegion(hasClip ? clip : QRegion(wmf_dc::kWholePlane));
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
            std::vector<POINT> p = wmf_dc::roundPoints(f.pts);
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
            const wmf_dc::EllipseBox e(l, t, r, b);
            f.pts = e.arc(0, ccw ? 2 * wmf_dc::kPi : -2 * wmf_dc::kPi);
            f.closed = true;
            break;
        }
        case kRoundRect: {
            const double qx = std::min<double>(std::abs(x3), r - l) / 2, qy = std::min<double>(std::abs(y3), b - t) / 2;
            if (qx <= 0 || qy <= 0)
                return shapeFigure(kRect, x1, y1, x2, y2, 0, 0, 0, 0);
            // Quarter arcs counter-clockwise from the top-right corner.
            const wmf_dc::EllipseBox tr(r - 2 * qx, t, r, t + 2 * qy), tl(l, t, l + 2 * qx, t + 2 * qy),
                bl(l, b - 2 * qy, l + 2 * qx, b), br(r - 2 * qx, b - 2 * qy, r, b);
            const std::pair<const wmf_dc::EllipseBox*, double> quarters[] = {
                {&tr, 0.0}, {&tl, wmf_dc::kPi / 2}, {&bl, wmf_dc::kPi}, {&br, 3 * wmf_dc::kPi / 2}};
            for (const auto& [e, a] : quarters) {
                const std::vector<QPointF> q = e->arc(a, wmf_dc::kPi / 2);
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
            const wmf_dc::EllipseBox e(l, t, r, b);
            const double a0 = e.angleOf(x3, y3), a1 = e.angleOf(x4, y4);
            f.pts = e.arc(a0, wmf_dc::arcSweep(a0, a1, ccw));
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
        const QRect rc = wmf_dc::normalRect(c[0].x, c[0].y, c[1].x, c[1].y);
        if (rc.isEmpty() || (long long)rc.width() * rc.height() > wmf_dc::kMaxBlitPixels)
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
        const QByteArray dib = wmf_dc::dibOf(img, mono);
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
