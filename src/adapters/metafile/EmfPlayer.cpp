#include "adapters/metafile/EmfPlayer.h"

#include "adapters/metafile/EmfRecordReader.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/GdiRasterOp.h"
#include "framework/dc/LazyShadow.h"
#include "framework/dc/VectorTarget.h"
#include "framework/dib/PackedDib.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <unordered_map>

// One object of the metafile's table, as its creation record describes it.
struct EmfObject {
    enum Kind { Pen, ExtPen, Brush, Font, Palette };
    Kind kind = Pen;
    int stock = -1; // a stock object selected by index
    LOGPEN pen{};
    DWORD extStyle = 0;
    DWORD extWidth = 0;
    LOGBRUSH brush{}; // the brush, or an extended pen's brush
    std::vector<DWORD> extEntries;
    PackedDib pattern; // pattern brushes
    LOGFONTW font{};
};

namespace {

// Coordinates handed to the DC stay well inside its integer arithmetic.
constexpr double kMaxCoord = double(1 << 24);
// Pens, fonts and corner sizes made for the DC stay within these. A pen is at most 4096 device
// pixels wide (wider than a page needs even at print resolution): stroking a long curve with a
// wider one takes seconds, every short segment getting a round join as wide as the pen.
constexpr double kMaxPenWidth = 1 << 12;
constexpr double kMaxFontHeight = 20000;
// A clip region of more rectangles than this is taken as its bounding box.
constexpr DWORD kMaxRegionRects = 20000;
// Text records longer than this are cut.
constexpr DWORD kMaxTextChars = 1 << 14;
// Pictures in records, and brush patterns, of more pixels than these are passed over.
constexpr qint64 kMaxPicturePixels = 40LL << 20;
constexpr qint64 kMaxPatternPixels = 1LL << 20;
// Nested SaveDC records beyond this depth are passed over (and so are their RestoreDCs).
constexpr std::size_t kMaxSaveDepth = 1024;

int clampRound(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int(std::lround(std::clamp(v, -kMaxCoord, kMaxCoord)));
}

std::shared_ptr<const EmfObject> stockObject(DWORD index)
{
    auto make = [](EmfObject::Kind kind, int stock) {
        auto o = std::make_shared<EmfObject>();
        o->kind = kind;
        o->stock = stock;
        return std::shared_ptr<const EmfObject>(o);
    };
    switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
    case DC_BRUSH:
        return make(EmfObject::Brush, int(index));
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
    case DC_PEN:
        return make(EmfObject::Pen, int(index));
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT:
        return make(EmfObject::Font, int(index));
    case DEFAULT_PALETTE:
        return make(EmfObject::Palette, int(index));
    default:
        return nullptr;
    }
}

// A packed DIB from the header and rows a record carries at the offsets it gives; none when
// the offsets lie or the picture has more than maxPixels pixels (run-length rows could
// otherwise expand far beyond the record).
// bandRows (when not 0) is the number of rows the record really holds, for a header that
// describes the whole picture while the record carries a band of it.
PackedDib dibFromRecord(const EmfRecordReader& r, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits,
                        qint64 maxPixels = kMaxPicturePixels, DWORD bandRows = 0)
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

// The angle in degrees, counter-clockwise as seen, of a point of an ellipse's box.
double ellipseAngle(const QRectF& box, double x, double y)
{
    const QPointF c = box.center();
    const double rx = std::max(box.width() / 2, 1e-9), ry = std::max(box.height() / 2, 1e-9);
    return std::atan2(-(y - c.y()) / ry, (x - c.x()) / rx) * 180 / M_PI;
}

// The bytes a record of the type holds at least (its fixed fields).
std::size_t minimumSize(DWORD type)
{
    switch (type) {
    case emf::EMR_SETMAPMODE:
    case emf::EMR_SETBKMODE:
    case emf::EMR_SETBKCOLOR:
    case emf::EMR_SETTEXTCOLOR:
    case emf::EMR_SETTEXTALIGN:
    case emf::EMR_SETPOLYFILLMODE:
    case emf::EMR_SETROP2:
    case emf::EMR_SETSTRETCHBLTMODE:
    case emf::EMR_SETARCDIRECTION:
    case emf::EMR_RESTOREDC:
    case emf::EMR_SELECTOBJECT:
    case emf::EMR_DELETEOBJECT:
    case emf::EMR_SELECTCLIPPATH:
        return 12;
    case emf::EMR_MOVETOEX:
    case emf::EMR_LINETO:
    case emf::EMR_SETBRUSHORGEX:
    case emf::EMR_OFFSETCLIPRGN:
    case emf::EMR_SETWINDOWEXTEX:
    case emf::EMR_SETWINDOWORGEX:
    case emf::EMR_SETVIEWPORTEXTEX:
    case emf::EMR_SETVIEWPORTORGEX:
        return 16;
    default:
        return 8;
    }
}

// The players alive, by the table each hands out (enumerations may run on several threads).
struct PlayerTables {
    std::mutex mutex;
    std::unordered_map<const HANDLETABLE*, EmfPlayer*> players;
};

PlayerTables& tables()
{
    static PlayerTables* t = new PlayerTables; // never destroyed
    return *t;
}

// The union of many regions, merged in pairs so that the work grows as n log n.
QRegion uniteAll(std::vector<QRegion> parts)
{
    if (parts.empty())
        return QRegion();
    while (parts.size() > 1) {
        std::vector<QRegion> next;
        next.reserve((parts.size() + 1) / 2);
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
            next.push_back(parts[i].united(parts[i + 1]));
        if (parts.size() % 2)
            next.push_back(std::move(parts.back()));
        parts = std::move(next);
    }
    return parts.front();
}

// Records whose coordinates go through the transform.
bool drawsThroughTransform(DWORD type)
{
    switch (type) {
    case emf::EMR_SETMAPMODE:
    case emf::EMR_SETWINDOWEXTEX:
    case emf::EMR_SETVIEWPORTEXTEX:
    case emf::EMR_SETWINDOWORGEX:
    case emf::EMR_SETVIEWPORTORGEX:
    case emf::EMR_SCALEVIEWPORTEXTEX:
    case emf::EMR_SCALEWINDOWEXTEX:
    case emf::EMR_SETWORLDTRANSFORM:
    case emf::EMR_MODIFYWORLDTRANSFORM:
    case emf::EMR_SAVEDC:
    case emf::EMR_RESTOREDC:
    case emf::EMR_SETBKMODE:
    case emf::EMR_SETBKCOLOR:
    case emf::EMR_SETTEXTCOLOR:
    case emf::EMR_SETTEXTALIGN:
    case emf::EMR_SETPOLYFILLMODE:
    case emf::EMR_SETROP2:
    case emf::EMR_SETSTRETCHBLTMODE:
    case emf::EMR_SETARCDIRECTION:
    case emf::EMR_BEGINPATH:
    case emf::EMR_ENDPATH:
    case emf::EMR_ABORTPATH:
    case emf::EMR_CLOSEFIGURE:
    case emf::EMR_FLATTENPATH:
    case emf::EMR_FILLPATH:
    case emf::EMR_STROKEPATH:
    case emf::EMR_STROKEANDFILLPATH:
    case emf::EMR_SELECTCLIPPATH:
    case emf::EMR_EXTSELECTCLIPRGN: // regions are in reference pixels
        return false;
    default:
        return true;
    }
}

// The source rectangle of a block transfer, in pixels of its picture: the position at xAt and
// (cx, cy) through the source transform at xformAt.
QRectF bltSource(const EmfRecordReader& r, std::size_t xAt, std::size_t xformAt, LONG cx, LONG cy)
{
    const LONG xSrc = r.Long(xAt), ySrc = r.Long(xAt + 4);
    const float m11 = r.Float(xformAt), m22 = r.Float(xformAt + 12), dxSrc = r.Float(xformAt + 16),
                dySrc = r.Float(xformAt + 20);
    const double sxScale = std::isfinite(m11) && m11 != 0 ? m11 : 1, syScale = std::isfinite(m22) && m22 != 0 ? m22 : 1;
    const double sx = xSrc * sxScale + (std::isfinite(dxSrc) ? dxSrc : 0);
    const double sy = ySrc * syScale + (std::isfinite(dySrc) ? dySrc : 0);
    return QRectF(sx, sy, cx * sxScale, cy * syScale);
}

} // namespace

EmfPlayer::EmfPlayer(CDC* pDC, const ENHMETAHEADER& header, DWORD handleCount, const RECT* rect)
    : m_dc(pDC)
{
    m_objects.resize(std::clamp<DWORD>(handleCount, 1, emf::kMaxHandles));
    m_slots.assign(m_objects.size(), nullptr);
    std::lock_guard<std::mutex> lock(tables().mutex);
    tables().players[Table()] = this;
    // Reference-device pixels per millimetre, from the micrometre size when the header has one.
    if (header.szlDevice.cx > 0 && header.szlMicrometers.cx > 0)
        m_pxPerMmX = header.szlDevice.cx * 1000.0 / header.szlMicrometers.cx;
    else if (header.szlDevice.cx > 0 && header.szlMillimeters.cx > 0)
        m_pxPerMmX = double(header.szlDevice.cx) / header.szlMillimeters.cx;
    if (header.szlDevice.cy > 0 && header.szlMicrometers.cy > 0)
        m_pxPerMmY = header.szlDevice.cy * 1000.0 / header.szlMicrometers.cy;
    else if (header.szlDevice.cy > 0 && header.szlMillimeters.cy > 0)
        m_pxPerMmY = double(header.szlDevice.cy) / header.szlMillimeters.cy;

    if (rect) {
        // The frame (0.01 mm) in reference pixels is mapped onto the rectangle; without a usable
        // frame the bounds are.
        double l = header.rclFrame.left * m_pxPerMmX / 100.0, t = header.rclFrame.top * m_pxPerMmY / 100.0;
        double r = header.rclFrame.right * m_pxPerMmX / 100.0, b = header.rclFrame.bottom * m_pxPerMmY / 100.0;
        if (!(std::abs(r - l) >= 1e-6) || !(std::abs(b - t) >= 1e-6)) {
            l = header.rclBounds.left;
            t = header.rclBounds.top;
            r = header.rclBounds.right;
            b = header.rclBounds.bottom;
        }
        const double sx = std::abs(r - l) >= 1e-6 ? (rect->right - rect->left) / (r - l) : 1.0;
        const double sy = std::abs(b - t) >= 1e-6 ? (rect->bottom - rect->top) / (b - t) : 1.0;
        m_base = QTransform(sx, 0, 0, sy, rect->left - l * sx, rect->top - t * sy);
    }
    updateTransform();
}

EmfPlayer::~EmfPlayer()
{
    End();
    std::lock_guard<std::mutex> lock(tables().mutex);
    tables().players.erase(Table());
}

EmfPlayer* EmfPlayer::FromTable(const HANDLETABLE* table)
{
    std::lock_guard<std::mutex> lock(tables().mutex);
    auto it = tables().players.find(table);
    return it == tables().players.end() ? nullptr : it->second;
}

void EmfPlayer::Begin()
{
    if (m_begun || !m_dc)
        return;
    m_begun = true;
    CRgn clip;
    m_hasInitialClip = m_dc->GetClipRgn(&clip) == 1;
    if (m_hasInitialClip)
        m_initialClip = clip.GetRegion();
    m_baseSave = m_dc->SaveDC();
    // A metafile starts from the default state of a new DC.
    m_dc->SetBkMode(OPAQUE);
    m_dc->SetBkColor(0xFFFFFF);
    m_dc->SetTextColor(0x000000);
    m_dc->SetROP2(R2_COPYPEN);
    m_dc->SetPolyFillMode(ALTERNATE);
    m_dc->SetStretchBltMode(BLACKONWHITE);
    m_dc->SetArcDirection(AD_COUNTERCLOCKWISE);
    m_dc->SetTextAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP);
    m_dc->SetTextCharacterExtra(0);
    m_dc->SetTextJustification(0, 0);
    m_s.pen = stockObject(BLACK_PEN);
    m_s.brush = stockObject(WHITE_BRUSH);
    m_s.font = stockObject(SYSTEM_FONT);
    forgetRealized();
}

void EmfPlayer::End()
{
    if (!m_begun)
        return;
    m_begun = false;
    m_dc->RestoreDC(m_baseSave);
    m_saved.clear();
    // The DC holds its own objects again; the ones made here can go.
    m_pen.reset();
    m_brush.reset();
    m_font.reset();
    forgetRealized();
}

void EmfPlayer::SetCurrentRecord(const void* record, std::size_t size)
{
    m_current = record;
    m_currentSize = size;
}

std::size_t EmfPlayer::AvailableBytes(const void* record, std::size_t claimed) const
{
    return record == m_current ? std::min(claimed, m_currentSize) : claimed;
}

// ---- transform ----------------------------------------------------------------------------------

QTransform EmfPlayer::pageTransform() const
{
    double sx = 1, sy = 1;
    switch (m_s.mapMode) {
    case MM_LOMETRIC: sx = 0.1 * m_pxPerMmX; sy = -0.1 * m_pxPerMmY; break;
    case MM_HIMETRIC: sx = 0.01 * m_pxPerMmX; sy = -0.01 * m_pxPerMmY; break;
    case MM_LOENGLISH: sx = 0.254 * m_pxPerMmX; sy = -0.254 * m_pxPerMmY; break;
    case MM_HIENGLISH: sx = 0.0254 * m_pxPerMmX; sy = -0.0254 * m_pxPerMmY; break;
    case MM_TWIPS: sx = 25.4 / 1440 * m_pxPerMmX; sy = -25.4 / 1440 * m_pxPerMmY; break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        sx = m_s.winExt.width() != 0 ? m_s.vpExt.width() / m_s.winExt.width() : 1;
        sy = m_s.winExt.height() != 0 ? m_s.vpExt.height() / m_s.winExt.height() : 1;
        if (m_s.mapMode == MM_ISOTROPIC) {
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    default: break;
    }
    return QTransform(sx, 0, 0, sy, m_s.vpOrg.x() - m_s.winOrg.x() * sx, m_s.vpOrg.y() - m_s.winOrg.y() * sy);
}

void EmfPlayer::updateTransform()
{
    m_T = m_s.world * pageTransform() * m_base;
    // Extents scaled to nothing (or to infinity) leave no usable transform: nothing is drawn
    // until a later record gives one again.
    const qreal m[] = {m_T.m11(), m_T.m12(), m_T.m21(), m_T.m22(), m_T.dx(), m_T.dy()};
    m_transformOk = std::all_of(std::begin(m), std::end(m), [](qreal v) { return std::isfinite(v); }) &&
                    m_T.determinant() != 0;
}

bool EmfPlayer::axisAligned() const
{
    return m_T.m12() == 0 && m_T.m21() == 0;
}

POINT EmfPlayer::mapPoint(double x, double y) const
{
    const QPointF p = m_T.map(QPointF(x, y));
    return POINT{clampRound(p.x()), clampRound(p.y())};
}

std::vector<POINT> EmfPlayer::mapPoints(const std::vector<QPointF>& pts) const
{
    std::vector<POINT> out;
    out.reserve(pts.size());
    for (const QPointF& p : pts)
        out.push_back(mapPoint(p.x(), p.y()));
    return out;
}

double EmfPlayer::lineScale() const
{
    const double s = std::sqrt(std::abs(m_T.m11() * m_T.m22() - m_T.m12() * m_T.m21()));
    return std::isfinite(s) ? s : 1.0;
}

// ---- objects ------------------------------------------------------------------------------------

void EmfPlayer::forgetRealized()
{
    m_penKey = m_brushKey = m_fontKey = RealKey();
}

void EmfPlayer::realizePen()
{
    const EmfObject* o = m_s.pen.get();
    if (!m_dc || !o)
        return;
    const RealKey key{o, m_T.m11(), m_T.m12(), m_T.m21(), m_T.m22()};
    if (key == m_penKey)
        return;
    m_penKey = key;
    if (o->stock >= 0) {
        m_dc->SelectStockObject(o->stock);
        return;
    }
    const double scale = lineScale();
    auto pen = std::make_unique<CPen>();
    BOOL ok = FALSE;
    if (o->kind == EmfObject::Pen) {
        const LONG w = o->pen.lopnWidth.x;
        const int width = w > 0 ? std::max(1, clampRound(std::min(w * scale, kMaxPenWidth))) : 0;
        ok = pen->CreatePen(int(o->pen.lopnStyle), width, o->pen.lopnColor);
    } else {
        const bool geometric = (o->extStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
        int width = 1;
        if (geometric)
            width = o->extWidth > 0 ? std::max(1, clampRound(std::min(o->extWidth * scale, kMaxPenWidth))) : 0;
        std::vector<DWORD> entries = o->extEntries;
        if (geometric)
            for (DWORD& e : entries)
                e = DWORD(std::max(1, clampRound(std::min(e * scale, kMaxPenWidth))));
        LOGBRUSH lb = o->brush;
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            lb.lbStyle = BS_SOLID;
        ok = pen->CreatePen(int(o->extStyle), width, &lb, int(entries.size()), entries.empty() ? nullptr : entries.data());
        if (!ok)
            ok = pen->CreatePen(PS_SOLID, width, lb.lbColor);
    }
    if (ok) {
        m_dc->SelectObject(pen.get());
        m_pen = std::move(pen);
    }
}

void EmfPlayer::realizeBrush()
{
    const EmfObject* o = m_s.brush.get();
    if (!m_dc || !o)
        return;
    const RealKey key{o, 0, 0, 0, 0};
    if (key == m_brushKey)
        return;
    m_brushKey = key;
    if (o->stock >= 0) {
        m_dc->SelectStockObject(o->stock);
        return;
    }
    auto brush = std::make_unique<CBrush>();
    BOOL ok = FALSE;
    if (!o->pattern.IsNull())
        ok = CreateDIBPatternBrush(*brush, o->pattern);
    if (!ok) {
        LOGBRUSH lb = o->brush;
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            lb.lbStyle = BS_SOLID;
        ok = brush->CreateBrushIndirect(&lb);
    }
    if (ok) {
        m_dc->SelectObject(brush.get());
        m_brush = std::move(brush);
    }
}

void EmfPlayer::realizeFont()
{
    const EmfObject* o = m_s.font.get();
    if (!m_dc || !o)
        return;
    const RealKey key{o, m_T.m11(), m_T.m12(), m_T.m21(), m_T.m22()};
    if (key == m_fontKey)
        return;
    m_fontKey = key;
    if (o->stock >= 0) {
        m_dc->SelectStockObject(o->stock);
        return;
    }
    LOGFONTW lf = o->font;
    const double sx = std::hypot(m_T.m11(), m_T.m12());
    const double sy = std::hypot(m_T.m21(), m_T.m22());
    auto scaled = [](LONG v, double s) {
        if (v == 0)
            return LONG(0);
        const double d = std::clamp(v * s, -kMaxFontHeight, kMaxFontHeight);
        const LONG n = LONG(std::lround(std::isfinite(d) ? d : 0));
        return n != 0 ? n : LONG(v < 0 ? -1 : 1);
    };
    lf.lfHeight = scaled(lf.lfHeight, sy);
    lf.lfWidth = scaled(lf.lfWidth, sx);
    // The baseline turns with the transform (counter-clockwise as seen on a y-down target).
    double angle = -std::atan2(m_T.m12(), m_T.m11()) * 180 / M_PI;
    if (m_T.m11() * m_T.m22() - m_T.m12() * m_T.m21() < 0 && m_T.m11() < 0)
        angle += 180; // a mirrored x axis keeps text upright
    if (std::isfinite(angle)) {
        const int turn = int(std::lround(angle * 10));
        lf.lfEscapement = LONG(((qint64(lf.lfEscapement) + turn) % 3600 + 3600) % 3600);
        lf.lfOrientation = LONG(((qint64(lf.lfOrientation) + turn) % 3600 + 3600) % 3600);
    }
    auto font = std::make_unique<CFont>();
    if (font->CreateFontIndirect(&lf)) {
        m_dc->SelectObject(font.get());
        m_font = std::move(font);
    }
}

void EmfPlayer::playCreate(const EmfRecordReader& r, DWORD type)
{
    const DWORD ih = r.Dword(8);
    if (ih == 0 || ih >= m_objects.size())
        return;
    auto o = std::make_shared<EmfObject>();
    switch (type) {
    case emf::EMR_CREATEPEN:
        if (!r.Fits(12, 1, 16))
            return;
        o->kind = EmfObject::Pen;
        o->pen.lopnStyle = r.Dword(12);
        o->pen.lopnWidth.x = r.Long(16);
        o->pen.lopnColor = r.Dword(24);
        break;
    case emf::EMR_EXTCREATEPEN: {
        if (!r.Fits(28, 1, 24))
            return;
        o->kind = EmfObject::ExtPen;
        o->extStyle = r.Dword(28);
        o->extWidth = r.Dword(32);
        o->brush.lbStyle = r.Dword(36);
        o->brush.lbColor = r.Dword(40);
        o->brush.lbHatch = r.Dword(44);
        const DWORD n = r.Dword(48);
        if ((o->extStyle & PS_STYLE_MASK) == PS_USERSTYLE) {
            if (n == 0 || n > 16 || !r.Fits(52, n, 4))
                return;
            for (DWORD i = 0; i < n; ++i)
                o->extEntries.push_back(r.Dword(52 + 4 * i));
        }
        break;
    }
    case emf::EMR_CREATEBRUSHINDIRECT:
        if (!r.Fits(12, 1, 12))
            return;
        o->kind = EmfObject::Brush;
        o->brush.lbStyle = r.Dword(12);
        o->brush.lbColor = r.Dword(16);
        o->brush.lbHatch = r.Dword(20);
        break;
    case emf::EMR_CREATEMONOBRUSH:
    case emf::EMR_CREATEDIBPATTERNBRUSHPT:
        if (!r.Fits(12, 1, 20))
            return;
        o->kind = EmfObject::Brush;
        o->brush.lbStyle = BS_SOLID;
        o->pattern = dibFromRecord(r, r.Dword(16), r.Dword(20), r.Dword(24), r.Dword(28), kMaxPatternPixels);
        if (o->pattern.IsNull())
            return;
        break;
    case emf::EMR_EXTCREATEFONTINDIRECTW:
        if (!r.Fits(12, 1, sizeof(LOGFONTW)))
            return;
        o->kind = EmfObject::Font;
        r.Get(12, o->font);
        o->font.lfFaceName[LF_FACESIZE - 1] = 0;
        break;
    case emf::EMR_CREATEPALETTE:
        o->kind = EmfObject::Palette;
        break;
    default:
        return;
    }
    m_objects[ih] = std::move(o);
}

void EmfPlayer::playSelect(DWORD handle)
{
    std::shared_ptr<const EmfObject> o;
    if (handle & emf::kStockFlag)
        o = stockObject(handle & ~emf::kStockFlag);
    else if (handle < m_objects.size())
        o = m_objects[handle];
    if (!o)
        return;
    switch (o->kind) {
    case EmfObject::Pen:
    case EmfObject::ExtPen: m_s.pen = o; break;
    case EmfObject::Brush: m_s.brush = o; break;
    case EmfObject::Font: m_s.font = o; break;
    case EmfObject::Palette: break;
    }
}

void EmfPlayer::playRestore(LONG relative)
{
    const qint64 depth = qint64(m_saved.size());
    const qint64 back = relative < 0 ? -qint64(relative) : depth - relative + 1;
    if (relative == 0 || back < 1 || back > depth)
        return;
    m_s = m_saved[std::size_t(depth - back)];
    m_saved.resize(std::size_t(depth - back));
    if (m_dc)
        m_dc->RestoreDC(-int(back));
    updateTransform();
    forgetRealized();
}

// ---- clipping -----------------------------------------------------------------------------------

QRegion EmfPlayer::deviceRegion(const std::vector<QPointF>& logicalPts) const
{
    std::vector<POINT> pts = mapPoints(logicalPts);
    m_dc->LPtoDP(pts.data(), int(pts.size()));
    // The framework's own scan conversion, with the pixel rules of the DC's polygons.
    CRgn rgn;
    if (!rgn.CreatePolygonRgn(pts.data(), int(pts.size()), ALTERNATE))
        return QRegion();
    return rgn.GetRegion();
}

void EmfPlayer::limitClip()
{
    if (!m_hasInitialClip)
        return;
    CRgn cur;
    QRegion region = m_dc->GetClipRgn(&cur) == 1 ? cur.GetRegion().intersected(m_initialClip) : m_initialClip;
    CRgn rgn;
    if (rgn.CreateFromRegion(region))
        m_dc->SelectClipRgn(&rgn, RGN_COPY);
}

void EmfPlayer::playClipRect(const EmfRecordReader& r, bool exclude)
{
    if (!r.Fits(8, 1, 16))
        return;
    const RECTL rc = readRect(r, 8);
    if (axisAligned()) {
        const POINT a = mapPoint(rc.left, rc.top), b = mapPoint(rc.right, rc.bottom);
        const int l = std::min(a.x, b.x), t = std::min(a.y, b.y), rr = std::max(a.x, b.x), bb = std::max(a.y, b.y);
        if (exclude)
            m_dc->ExcludeClipRect(l, t, rr, bb);
        else
            m_dc->IntersectClipRect(l, t, rr, bb);
        return;
    }
    CRgn rgn;
    rgn.CreateFromRegion(deviceRegion({QPointF(rc.left, rc.top), QPointF(rc.right, rc.top),
                                       QPointF(rc.right, rc.bottom), QPointF(rc.left, rc.bottom)}));
    m_dc->SelectClipRgn(&rgn, exclude ? RGN_DIFF : RGN_AND);
}

void EmfPlayer::playSelectClipRegion(const EmfRecordReader& r)
{
    if (!r.Fits(8, 1, 8))
        return;
    const DWORD cb = r.Dword(8);
    const int mode = int(r.Dword(12));
    if (mode < RGN_AND || mode > RGN_COPY)
        return;
    if (cb == 0) {
        // Only a copy may come without a region: the clipping is reset.
        if (mode != RGN_COPY)
            return;
        m_dc->SelectClipRgn(nullptr, RGN_COPY);
        limitClip();
        return;
    }
    if (cb < 32 || !r.Fits(16, cb, 1))
        return;
    const DWORD count = r.Dword(24);
    if (count > (cb - 32) / 16)
        return;
    // The rectangles are in reference-device pixels: they follow the frame's mapping only.
    const QTransform toDevice = m_base * m_dc->GetDeviceTransform();
    QRegion region;
    if (count > kMaxRegionRects) {
        const RECTL b = readRect(r, 16 + 16);
        region = QRegion(toDevice.mapRect(rectOf(b)).toAlignedRect());
    } else {
        std::vector<QRegion> rects;
        rects.reserve(count);
        for (DWORD i = 0; i < count; ++i) {
            const RECTL rc = readRect(r, 16 + 32 + 16 * std::size_t(i));
            const QRectF d = toDevice.mapRect(rectOf(rc));
            if (!std::isfinite(d.left()) || !std::isfinite(d.right()) || !std::isfinite(d.top()) ||
                !std::isfinite(d.bottom()))
                continue;
            const QRect q(QPoint(clampRound(d.left()), clampRound(d.top())),
                          QPoint(clampRound(d.right()) - 1, clampRound(d.bottom()) - 1));
            if (!q.isEmpty())
                rects.emplace_back(q);
        }
        region = uniteAll(std::move(rects));
    }
    CRgn rgn;
    if (!rgn.CreateFromRegion(region))
        return;
    m_dc->SelectClipRgn(&rgn, mode);
    if (mode == RGN_COPY || mode == RGN_OR || mode == RGN_XOR)
        limitClip();
}

bool EmfPlayer::logicalRegion(const EmfRecordReader& r, std::size_t cbAt, std::size_t dataAt, QRegion& out) const
{
    const DWORD cb = r.Dword(cbAt);
    if (cb < 32 || !r.Fits(dataAt, cb, 1))
        return false;
    DWORD count = r.Dword(dataAt + 8);
    if (count > (cb - 32) / 16)
        return false;
    // Too many rectangles are taken as their bounding box.
    std::size_t first = dataAt + 32;
    if (count > kMaxRegionRects) {
        first = dataAt + 16;
        count = 1;
    }
    std::vector<QRegion> parts;
    parts.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        const RECTL rc = readRect(r, first + 16 * std::size_t(i));
        parts.push_back(deviceRegion({QPointF(rc.left, rc.top), QPointF(rc.right, rc.top), QPointF(rc.right, rc.bottom),
                                      QPointF(rc.left, rc.bottom)}));
    }
    out = uniteAll(std::move(parts));
    return true;
}

void EmfPlayer::playRegion(const EmfRecordReader& r, DWORD type)
{
    QRegion region;
    const bool withBrush = type == emf::EMR_FILLRGN || type == emf::EMR_FRAMERGN;
    const std::size_t dataAt = type == emf::EMR_FRAMERGN ? 40 : withBrush ? 32 : 28;
    if (!logicalRegion(r, 24, dataAt, region))
        return;
    CRgn rgn;
    if (!rgn.CreateFromRegion(region))
        return;
    if (type == emf::EMR_INVERTRGN) {
        m_dc->InvertRgn(&rgn);
        return;
    }
    if (type == emf::EMR_PAINTRGN) {
        realizeBrush();
        m_dc->PaintRgn(&rgn);
        return;
    }
    // Fill or frame with a brush of the table, made for the DC just for this record.
    const DWORD ih = r.Dword(28);
    std::shared_ptr<const EmfObject> brush =
        (ih & emf::kStockFlag) ? stockObject(ih & ~emf::kStockFlag) : ih < m_objects.size() ? m_objects[ih] : nullptr;
    if (!brush || brush->kind != EmfObject::Brush)
        return;
    const std::shared_ptr<const EmfObject> selected = m_s.brush;
    m_s.brush = brush;
    realizeBrush();
    if (CBrush* b = m_dc->GetCurrentBrush()) {
        if (type == emf::EMR_FILLRGN) {
            m_dc->FillRgn(&rgn, b);
        } else {
            const QPointF stroke = QPointF(std::abs(r.Long(32) * std::hypot(m_T.m11(), m_T.m12())),
                                           std::abs(r.Long(36) * std::hypot(m_T.m21(), m_T.m22())));
            m_dc->FrameRgn(&rgn, b, std::max(1, clampRound(stroke.x())), std::max(1, clampRound(stroke.y())));
        }
    }
    m_s.brush = selected;
}

// ---- lines and shapes ---------------------------------------------------------------------------

void EmfPlayer::playPoly(const EmfRecordReader& r, DWORD type)
{
    const bool small = type >= emf::EMR_POLYBEZIER16;
    const std::size_t item = small ? 4 : 8;
    if (!r.Fits(24, 1, 4))
        return;
    const DWORD count = r.Dword(24);
    if (!r.Fits(28, count, item))
        return;
    std::vector<POINT> pts(count);
    for (DWORD i = 0; i < count; ++i) {
        double x, y;
        if (small) {
            SHORT sx = 0, sy = 0;
            r.Get(28 + 4 * std::size_t(i), sx);
            r.Get(30 + 4 * std::size_t(i), sy);
            x = sx;
            y = sy;
        } else {
            x = r.Long(28 + 8 * std::size_t(i));
            y = r.Long(32 + 8 * std::size_t(i));
        }
        pts[i] = mapPoint(x, y);
    }
    const int n = int(count);
    switch (small ? type - emf::EMR_POLYBEZIER16 + emf::EMR_POLYBEZIER : type) {
    case emf::EMR_POLYBEZIER: realizePen(); m_dc->PolyBezier(pts.data(), n); break;
    case emf::EMR_POLYGON:
        realizePen();
        realizeBrush();
        m_dc->Polygon(pts.data(), n);
        break;
    case emf::EMR_POLYLINE: realizePen(); m_dc->Polyline(pts.data(), n); break;
    case emf::EMR_POLYBEZIERTO: realizePen(); m_dc->PolyBezierTo(pts.data(), n); break;
    case emf::EMR_POLYLINETO: realizePen(); m_dc->PolylineTo(pts.data(), n); break;
    default: break;
    }
}

void EmfPlayer::playPolyPoly(const EmfRecordReader& r, DWORD type)
{
    const bool small = type == emf::EMR_POLYPOLYLINE16 || type == emf::EMR_POLYPOLYGON16;
    const std::size_t item = small ? 4 : 8;
    if (!r.Fits(24, 1, 8))
        return;
    const DWORD polys = r.Dword(24);
    const DWORD total = r.Dword(28);
    if (!r.Fits(32, polys, 4))
        return;
    const std::size_t ptsAt = 32 + 4 * std::size_t(polys);
    if (!r.Fits(ptsAt, total, item))
        return;
    std::vector<INT> counts(polys);
    std::vector<DWORD> dcounts(polys);
    unsigned long long sum = 0;
    for (DWORD i = 0; i < polys; ++i) {
        dcounts[i] = r.Dword(32 + 4 * std::size_t(i));
        counts[i] = INT(dcounts[i]);
        sum += dcounts[i];
    }
    if (sum != total || polys > DWORD(INT32_MAX))
        return;
    std::vector<POINT> pts(total);
    for (DWORD i = 0; i < total; ++i) {
        if (small) {
            SHORT sx = 0, sy = 0;
            r.Get(ptsAt + 4 * std::size_t(i), sx);
            r.Get(ptsAt + 2 + 4 * std::size_t(i), sy);
            pts[i] = mapPoint(sx, sy);
        } else {
            pts[i] = mapPoint(r.Long(ptsAt + 8 * std::size_t(i)), r.Long(ptsAt + 4 + 8 * std::size_t(i)));
        }
    }
    realizePen();
    if (type == emf::EMR_POLYPOLYGON || type == emf::EMR_POLYPOLYGON16) {
        realizeBrush();
        m_dc->PolyPolygon(pts.data(), counts.data(), int(polys));
    } else {
        m_dc->PolyPolyline(pts.data(), dcounts.data(), int(polys));
    }
}

void EmfPlayer::drawOutline(const QPainterPath& path, bool closed, bool continueFigure)
{
    const QList<QPolygonF> polys = m_T.map(path).toSubpathPolygons();
    std::vector<POINT> all;
    std::vector<INT> counts;
    for (const QPolygonF& poly : polys) {
        if (poly.size() < 2)
            continue;
        for (const QPointF& p : poly)
            all.push_back(POINT{clampRound(p.x()), clampRound(p.y())});
        counts.push_back(INT(poly.size()));
    }
    if (counts.empty())
        return;
    if (closed) {
        realizeBrush();
        m_dc->PolyPolygon(all.data(), counts.data(), int(counts.size()));
    } else if (continueFigure) {
        m_dc->PolylineTo(all.data(), counts[0]);
    } else {
        m_dc->Polyline(all.data(), counts[0]);
    }
}

void EmfPlayer::playBox(const EmfRecordReader& r, DWORD type)
{
    if (!r.Fits(8, 1, 16))
        return;
    const RECTL box = readRect(r, 8);
    realizePen();
    if (type != emf::EMR_ARC && type != emf::EMR_ARCTO)
        realizeBrush();
    if (type == emf::EMR_RECTANGLE || type == emf::EMR_ELLIPSE) {
        if (axisAligned()) {
            const POINT a = mapPoint(box.left, box.top), b = mapPoint(box.right, box.bottom);
            if (type == emf::EMR_RECTANGLE)
                m_dc->Rectangle(a.x, a.y, b.x, b.y);
            else
                m_dc->Ellipse(a.x, a.y, b.x, b.y);
            return;
        }
        QPainterPath path;
        if (type == emf::EMR_RECTANGLE)
            path.addRect(rectOf(box));
        else
            path.addEllipse(rectOf(box));
        drawOutline(path, true, false);
        return;
    }
    if (type == emf::EMR_ROUNDRECT) {
        if (!r.Fits(24, 1, 8))
            return;
        const LONG cw = r.Long(24), ch = r.Long(28);
        if (axisAligned()) {
            const POINT a = mapPoint(box.left, box.top), b = mapPoint(box.right, box.bottom);
            m_dc->RoundRect(a.x, a.y, b.x, b.y, clampRound(std::abs(cw * m_T.m11())),
                            clampRound(std::abs(ch * m_T.m22())));
            return;
        }
        QPainterPath path;
        path.addRoundedRect(rectOf(box), std::abs(cw) / 2.0, std::abs(ch) / 2.0);
        drawOutline(path, true, false);
        return;
    }
    // Arc, chord, pie and arc-to: a box and two radial points.
    if (!r.Fits(24, 1, 16))
        return;
    const LONG xs = r.Long(24), ys = r.Long(28), xe = r.Long(32), ye = r.Long(36);
    if (axisAligned()) {
        const POINT a = mapPoint(box.left, box.top), b = mapPoint(box.right, box.bottom);
        const POINT s = mapPoint(xs, ys), e = mapPoint(xe, ye);
        switch (type) {
        case emf::EMR_ARC: m_dc->Arc(a.x, a.y, b.x, b.y, s.x, s.y, e.x, e.y); break;
        case emf::EMR_ARCTO: m_dc->ArcTo(a.x, a.y, b.x, b.y, s.x, s.y, e.x, e.y); break;
        case emf::EMR_CHORD: m_dc->Chord(a.x, a.y, b.x, b.y, s.x, s.y, e.x, e.y); break;
        case emf::EMR_PIE: m_dc->Pie(a.x, a.y, b.x, b.y, s.x, s.y, e.x, e.y); break;
        default: break;
        }
        return;
    }
    const QRectF rect = rectOf(box);
    const double a0 = ellipseAngle(rect, xs, ys), a1 = ellipseAngle(rect, xe, ye);
    double sweep = a1 - a0;
    if (m_dc->GetArcDirection() == AD_CLOCKWISE) {
        while (sweep >= 0)
            sweep -= 360;
    } else {
        while (sweep <= 0)
            sweep += 360;
    }
    QPainterPath path;
    if (type == emf::EMR_PIE)
        path.moveTo(rect.center());
    else
        path.arcMoveTo(rect, a0);
    path.arcTo(rect, a0, sweep);
    if (type == emf::EMR_PIE || type == emf::EMR_CHORD) {
        path.closeSubpath();
        drawOutline(path, true, false);
    } else {
        drawOutline(path, false, type == emf::EMR_ARCTO);
    }
}

void EmfPlayer::playAngleArc(const EmfRecordReader& r)
{
    if (!r.Fits(8, 1, 20))
        return;
    const double cx = r.Long(8), cy = r.Long(12), radius = r.Dword(16);
    const double start = r.Float(20), sweep = r.Float(24);
    if (!std::isfinite(start) || !std::isfinite(sweep) || radius > kMaxCoord)
        return;
    const QRectF rect(cx - radius, cy - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    path.arcMoveTo(rect, start);
    path.arcTo(rect, start, std::clamp(double(sweep), -3600.0, 3600.0));
    realizePen();
    drawOutline(path, false, true);
}

void EmfPlayer::playPolyDraw(const EmfRecordReader& r, DWORD type)
{
    const bool small = type == emf::EMR_POLYDRAW16;
    const std::size_t item = small ? 4 : 8;
    if (!r.Fits(24, 1, 4))
        return;
    const DWORD count = r.Dword(24);
    if (!r.Fits(28, count, item) || !r.Fits(28 + item * count, count, 1))
        return;
    const BYTE* kinds = r.Data() + 28 + item * count;
    // A record whose kinds do not make whole figures (a curve without its three points, an
    // unknown kind) draws nothing, as the drawing call refuses it whole.
    for (DWORD i = 0; i < count; ++i) {
        const BYTE k = kinds[i] & ~emf::PT_CLOSEFIGURE;
        if (k == emf::PT_BEZIERTO) {
            if (i + 2 >= count || (kinds[i + 1] & ~emf::PT_CLOSEFIGURE) != emf::PT_BEZIERTO ||
                (kinds[i + 2] & ~emf::PT_CLOSEFIGURE) != emf::PT_BEZIERTO)
                return;
            i += 2;
        } else if (k != emf::PT_LINETO && kinds[i] != emf::PT_MOVETO) {
            return;
        }
    }
    auto point = [&](DWORD i) {
        if (small) {
            SHORT x = 0, y = 0;
            r.Get(28 + 4 * std::size_t(i), x);
            r.Get(30 + 4 * std::size_t(i), y);
            return mapPoint(x, y);
        }
        return mapPoint(r.Long(28 + 8 * std::size_t(i)), r.Long(32 + 8 * std::size_t(i)));
    };
    realizePen();
    // The figure starts where the current position is, until a move starts another.
    const CPoint cur = m_dc->GetCurrentPosition();
    POINT start{cur.x, cur.y};
    for (DWORD i = 0; i < count; ++i) {
        const BYTE k = kinds[i] & ~emf::PT_CLOSEFIGURE;
        if (kinds[i] == emf::PT_MOVETO) {
            start = point(i);
            m_dc->MoveTo(start.x, start.y);
            continue;
        }
        if (k == emf::PT_LINETO) {
            const POINT p = point(i);
            m_dc->LineTo(p.x, p.y);
        } else {
            const POINT pts[3] = {point(i), point(i + 1), point(i + 2)};
            m_dc->PolyBezierTo(pts, 3);
            i += 2;
        }
        if (kinds[i] & emf::PT_CLOSEFIGURE) {
            // Closed with a line back to the figure's start; inside a path the figure is
            // marked closed as well.
            m_dc->LineTo(start.x, start.y);
            m_dc->CloseFigure();
        }
    }
}

// ---- text ---------------------------------------------------------------------------------------

void EmfPlayer::playText(const EmfRecordReader& r, bool wide)
{
    playEmrText(r, 36, wide); // the EMRTEXT follows the bounds and the scale fields
}

void EmfPlayer::playEmrText(const EmfRecordReader& r, std::size_t at, bool wide)
{
    if (!r.Fits(at, 1, 40))
        return;
    const LONG x = r.Long(at), y = r.Long(at + 4);
    const DWORD nChars = std::min(r.Dword(at + 8), kMaxTextChars);
    const DWORD offString = r.Dword(at + 12);
    const UINT options = r.Dword(at + 16);
    const RECTL rcl = readRect(r, at + 20);
    const DWORD offDx = r.Dword(at + 36);
    constexpr UINT kPdy = 0x2000;
    if (!r.Fits(offString, nChars, wide ? 2 : 1))
        return;
    QString text;
    if (wide) {
        text.resize(qsizetype(nChars));
        for (DWORD i = 0; i < nChars; ++i) {
            WORD u = 0;
            r.Get(offString + 2 * std::size_t(i), u);
            text[qsizetype(i)] = QChar(u);
        }
    } else {
        text = QString::fromLatin1(reinterpret_cast<const char*>(r.Data() + offString), qsizetype(nChars));
    }
    const std::size_t step = (options & kPdy) ? 2 : 1;
    std::vector<LONG> dx;
    if (offDx != 0 && r.Fits(offDx, nChars, 4 * step)) {
        dx.resize(nChars);
        for (DWORD i = 0; i < nChars; ++i)
            dx[i] = r.Long(offDx + 4 * step * std::size_t(i));
    }
    drawText(x, y, options, &rcl, text, dx);
}

void EmfPlayer::drawText(LONG x, LONG y, UINT options, const RECTL* rcl, const QString& text,
                         const std::vector<LONG>& advances)
{
    // Text by glyph number (as office programs write it) is drawn with the selected font's glyphs.
    const UINT glyphIndex = options & ETO_GLYPH_INDEX;
    std::vector<int> dx;
    if (!advances.empty()) {
        // Advances along the baseline, scaled there; rounding is carried so the ends stay put.
        const double s = std::hypot(m_T.m11(), m_T.m12());
        double pos = 0;
        int placed = 0;
        dx.resize(advances.size());
        for (std::size_t i = 0; i < advances.size(); ++i) {
            pos += advances[i] * s;
            const int end = clampRound(pos);
            dx[i] = end - placed;
            placed = end;
        }
    }
    realizeFont();
    const POINT p = mapPoint(x, y);
    RECT rc{};
    const RECT* prc = nullptr;
    options &= ETO_OPAQUE | ETO_CLIPPED;
    if (!rcl)
        options = 0;
    if (options) {
        if (axisAligned()) {
            const POINT a = mapPoint(rcl->left, rcl->top), b = mapPoint(rcl->right, rcl->bottom);
            rc = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
            prc = &rc;
        } else {
            options = 0;
        }
    }
    m_dc->ExtTextOut(p.x, p.y, options | glyphIndex, prc, text, dx.empty() ? nullptr : dx.data());
}

void EmfPlayer::playPolyText(const EmfRecordReader& r, bool wide)
{
    // Bounds, graphics mode and scales, then the count and that many EMRTEXTs.
    if (!r.Fits(36, 1, 4))
        return;
    const DWORD count = r.Dword(36);
    if (!r.Fits(40, count, 40))
        return;
    for (DWORD i = 0; i < count; ++i)
        playEmrText(r, 40 + 40 * std::size_t(i), wide);
}

void EmfPlayer::playSmallText(const EmfRecordReader& r)
{
    if (!r.Fits(8, 1, 28))
        return;
    const LONG x = r.Long(8), y = r.Long(12);
    const DWORD nChars = std::min(r.Dword(16), kMaxTextChars);
    const UINT options = r.Dword(20);
    // The bounds come before the characters unless the options say there are none.
    const bool hasRect = !(options & emf::ETO_NO_RECT);
    const std::size_t textAt = hasRect ? 52 : 36;
    const bool small = options & emf::ETO_SMALL_CHARS;
    if (!r.Fits(textAt, nChars, small ? 1 : 2))
        return;
    QString text;
    if (small) {
        text = QString::fromLatin1(reinterpret_cast<const char*>(r.Data() + textAt), qsizetype(nChars));
    } else {
        text.resize(qsizetype(nChars));
        for (DWORD i = 0; i < nChars; ++i) {
            WORD u = 0;
            r.Get(textAt + 2 * std::size_t(i), u);
            text[qsizetype(i)] = QChar(u);
        }
    }
    const RECTL rcl = readRect(r, 36);
    drawText(x, y, options, hasRect ? &rcl : nullptr, text, {});
}

// ---- bitmaps ------------------------------------------------------------------------------------

void EmfPlayer::drawImage(double x, double y, double w, double h, const QImage& img, const QRectF& src, DWORD rop,
                          double constantAlpha, bool blend)
{
    if (!blend && gdi::rop3UsesPattern((rop >> 16) & 0xFF))
        realizeBrush(); // the operation mixes in the selected brush
    QImage* surface = m_dc->GetSurface();
    if ((blend || !axisAligned()) && surface) {
        // Painted through the transform, clipped as the DC clips. A negative width or height
        // mirrors the picture, as the DC's own blits do.
        QTransform mirror;
        if (w < 0 || h < 0) {
            mirror = QTransform(w < 0 ? -1 : 1, 0, 0, h < 0 ? -1 : 1, w < 0 ? 2 * x : 0, h < 0 ? 2 * y : 0);
            w = std::abs(w);
            h = std::abs(h);
        }
        const QTransform toDevice = mirror * m_T * m_dc->GetDeviceTransform();
        // Only the surface's pixels can be touched: a picture placed far outside it (coordinates
        // past the integer range once mapped) touches none.
        const QRectF mapped = toDevice.mapRect(QRectF(x, y, w, h)).intersected(QRectF(surface->rect()));
        const QRect touched =
            mapped.isValid() ? mapped.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(surface->rect()) : QRect();
        // A printer page's pixels under the picture are brought up to date first.
        if (LazyShadow* lazy = VectorTarget::LazyOf(m_dc->GetVectorTarget()))
            lazy->Prepare(touched);
        {
            QPainter p(surface);
            p.setClipRegion(m_dc->GetDeviceClipRegion());
            p.setTransform(toDevice);
            p.setOpacity(std::clamp(constantAlpha, 0.0, 1.0));
            p.drawImage(QRectF(x, y, w, h), img, src);
        }
        m_dc->SurfaceWritten(touched);
        return;
    }
    const POINT a = mapPoint(x, y), b = mapPoint(x + w, y + h);
    if (!axisAligned()) {
        // A DC without pixels of its own (a recording) gets the upright box around the picture.
        const QRectF box = m_T.mapRect(QRectF(x, y, w, h).normalized());
        m_dc->StretchImage(clampRound(box.left()), clampRound(box.top()), clampRound(box.width()),
                           clampRound(box.height()), img, clampRound(src.x()), clampRound(src.y()),
                           clampRound(src.width()), clampRound(src.height()), rop);
        return;
    }
    // The source rectangle comes from the record and may be any size: rounded and clamped.
    m_dc->StretchImage(a.x, a.y, b.x - a.x, b.y - a.y, img, clampRound(src.x()), clampRound(src.y()),
                       clampRound(src.width()), clampRound(src.height()), rop);
}

void EmfPlayer::playBlt(const EmfRecordReader& r, DWORD type)
{
    const bool stretch = type == emf::EMR_STRETCHBLT || type == emf::EMR_ALPHABLEND;
    if (!r.Fits(0, 1, stretch ? 108 : 100))
        return;
    const LONG xDest = r.Long(24), yDest = r.Long(28), cxDest = r.Long(32), cyDest = r.Long(36);
    const DWORD rop = r.Dword(40);
    const DWORD offBmi = r.Dword(84), cbBmi = r.Dword(88), offBits = r.Dword(92), cbBits = r.Dword(96);
    const LONG cxSrc = stretch ? r.Long(100) : cxDest, cySrc = stretch ? r.Long(104) : cyDest;
    if (cbBmi == 0) {
        if (type != emf::EMR_ALPHABLEND)
            blitOrPattern(xDest, yDest, cxDest, cyDest, nullptr, QRectF(), rop); // no source: a pattern fill
        return;
    }
    const PackedDib dib = dibFromRecord(r, offBmi, cbBmi, offBits, cbBits);
    if (dib.IsNull())
        return;
    const bool blend = type == emf::EMR_ALPHABLEND;
    const BYTE alphaFormat = BYTE(rop >> 24), constant = BYTE(rop >> 16);
    const QImage img = dib.ToQImage(blend && (alphaFormat & 0x01) ? PackedDib::Alpha::Premultiplied
                                                                  : PackedDib::Alpha::Ignore);
    if (img.isNull())
        return;
    // The source position goes through the record's source transform (pixels of the bitmap).
    const QRectF src = bltSource(r, 44, 52, cxSrc, cySrc);
    drawImage(xDest, yDest, cxDest, cyDest, img, src, blend ? SRCCOPY : rop, blend ? constant / 255.0 : 1.0, blend);
}

void EmfPlayer::playDibBits(const EmfRecordReader& r, DWORD type)
{
    const bool stretch = type == emf::EMR_STRETCHDIBITS;
    if (!r.Fits(0, 1, stretch ? 80 : 76))
        return;
    const LONG xDest = r.Long(24), yDest = r.Long(28), xSrc = r.Long(32), ySrc = r.Long(36);
    const LONG cxSrc = r.Long(40), cySrc = r.Long(44);
    const DWORD offBmi = r.Dword(48), cbBmi = r.Dword(52), offBits = r.Dword(56), cbBits = r.Dword(60);
    const DWORD bandRows = stretch ? 0 : std::min<DWORD>(r.Dword(72), INT32_MAX);
    const PackedDib dib = dibFromRecord(r, offBmi, cbBmi, offBits, cbBits, kMaxPicturePixels, bandRows);
    if (dib.IsNull())
        return;
    const QImage img = dib.ToQImage();
    if (img.isNull())
        return;
    DWORD rop = SRCCOPY;
    LONG cxDest = cxSrc, cyDest = cySrc, yFromOrigin = ySrc;
    if (stretch) {
        rop = r.Dword(68);
        cxDest = r.Long(72);
        cyDest = r.Long(76);
    } else {
        // The record's rows start at iStartScan of the full picture.
        yFromOrigin = LONG(qint64(ySrc) - r.Dword(68));
    }
    // The source rectangle counts from the DIB's origin: the bottom row of a bottom-up DIB.
    const double top = dib.IsTopDown() ? yFromOrigin : double(dib.Height()) - yFromOrigin - cySrc;
    drawImage(xDest, yDest, cxDest, cyDest, img, QRectF(xSrc, top, cxSrc, cySrc), rop, 1.0, false);
}

void EmfPlayer::blitOrPattern(LONG x, LONG y, LONG w, LONG h, const QImage* img, const QRectF& src, DWORD rop)
{
    if (img) {
        drawImage(x, y, w, h, *img, src, rop, 1.0, false);
        return;
    }
    if (gdi::rop3UsesSource((rop >> 16) & 0xFF))
        return; // an operation that reads a source the record does not carry
    realizeBrush();
    if (axisAligned()) {
        const POINT a = mapPoint(x, y), b = mapPoint(double(x) + w, double(y) + h);
        m_dc->PatBlt(a.x, a.y, b.x - a.x, b.y - a.y, rop);
        return;
    }
    QPainterPath path;
    path.addRect(QRectF(x, y, w, h));
    m_dc->SaveDC();
    m_dc->SelectStockObject(NULL_PEN);
    drawOutline(path, true, false);
    m_dc->RestoreDC(-1);
    forgetRealized();
}

bool EmfPlayer::maskRegion(const QImage& mask, LONG xMask, LONG yMask, LONG x, LONG y, LONG w, LONG h,
                           QRegion& out) const
{
    if (!m_dc->GetSurface() || w <= 0 || h <= 0 || mask.isNull())
        return false;
    const QTransform toDevice = m_T * m_dc->GetDeviceTransform();
    bool invertible = false;
    const QTransform back = toDevice.inverted(&invertible);
    if (!invertible)
        return false;
    // Only the pixels drawing may touch are looked at, so the work is bounded by the target.
    const QRect box = toDevice.mapRect(QRectF(x, y, w, h))
                          .toAlignedRect()
                          .intersected(m_dc->GetDeviceClipRegion().boundingRect());
    std::vector<QRect> runs;
    for (int dy = box.top(); dy <= box.bottom(); ++dy) {
        int runStart = -1;
        for (int dx = box.left(); dx <= box.right() + 1; ++dx) {
            bool set = false;
            if (dx <= box.right()) {
                const QPointF m = back.map(QPointF(dx + 0.5, dy + 0.5));
                const double u = std::floor(m.x() - x), v = std::floor(m.y() - y);
                if (u >= 0 && v >= 0 && u < w && v < h) {
                    const double mx = xMask + u, my = yMask + v;
                    if (mx >= 0 && my >= 0 && mx < mask.width() && my < mask.height())
                        set = qGray(mask.pixel(int(mx), int(my))) >= 128;
                }
            }
            if (set && runStart < 0) {
                runStart = dx;
            } else if (!set && runStart >= 0) {
                runs.emplace_back(QPoint(runStart, dy), QPoint(dx - 1, dy));
                runStart = -1;
            }
        }
    }
    out = QRegion();
    if (!runs.empty())
        out.setRects(runs.data(), int(runs.size())); // one-row bands in y-x order
    return true;
}

void EmfPlayer::playMaskBlt(const EmfRecordReader& r)
{
    if (!r.Fits(0, 1, 128))
        return;
    const LONG xDest = r.Long(24), yDest = r.Long(28), cxDest = r.Long(32), cyDest = r.Long(36);
    const DWORD rop4 = r.Dword(40);
    // The low three bytes are the operation where the mask is set; the high byte is the index
    // of the one where it is clear.
    const DWORD fore = rop4 & 0x00FFFFFF, back = (rop4 >> 24) << 16;
    QImage img;
    if (r.Dword(88) != 0) {
        img = dibFromRecord(r, r.Dword(84), r.Dword(88), r.Dword(92), r.Dword(96)).ToQImage();
        if (img.isNull())
            return;
    }
    const QRectF src = bltSource(r, 44, 52, cxDest, cyDest);
    const QImage* source = img.isNull() ? nullptr : &img;
    QRegion set;
    QImage mask;
    if (r.Dword(116) != 0)
        mask = dibFromRecord(r, r.Dword(112), r.Dword(116), r.Dword(120), r.Dword(124)).ToQImage();
    if (mask.isNull() || !maskRegion(mask, r.Long(100), r.Long(104), xDest, yDest, cxDest, cyDest, set)) {
        // Without a mask (or a surface to lay one on) the whole rectangle takes the foreground.
        blitOrPattern(xDest, yDest, cxDest, cyDest, source, src, fore);
        return;
    }
    CRgn rgn;
    if (!rgn.CreateFromRegion(set))
        return;
    constexpr DWORD kDestinationIndex = 0xAA; // leaves the destination as it is
    if ((back >> 16) != kDestinationIndex) {
        m_dc->SaveDC();
        m_dc->SelectClipRgn(&rgn, RGN_DIFF);
        blitOrPattern(xDest, yDest, cxDest, cyDest, source, src, back);
        m_dc->RestoreDC(-1);
        forgetRealized();
    }
    if (!set.isEmpty()) {
        m_dc->SaveDC();
        m_dc->SelectClipRgn(&rgn, RGN_AND);
        blitOrPattern(xDest, yDest, cxDest, cyDest, source, src, fore);
        m_dc->RestoreDC(-1);
        forgetRealized();
    }
}

void EmfPlayer::playPlgBlt(const EmfRecordReader& r)
{
    if (!r.Fits(0, 1, 140))
        return;
    // Three corners of the parallelogram: where the source's upper left, upper right and lower
    // left corners go.
    const QPointF p0(r.Long(24), r.Long(28)), p1(r.Long(32), r.Long(36)), p2(r.Long(40), r.Long(44));
    const LONG xSrc = r.Long(48), ySrc = r.Long(52), cxSrc = r.Long(56), cySrc = r.Long(60);
    if (cxSrc <= 0 || cySrc <= 0)
        return;
    QImage img = dibFromRecord(r, r.Dword(96), r.Dword(100), r.Dword(104), r.Dword(108)).ToQImage();
    if (img.isNull())
        return;
    const QRectF src = bltSource(r, 48, 64, cxSrc, cySrc);
    const QRect part = src.toAlignedRect().intersected(img.rect());
    if (part.isEmpty() || src.width() <= 0 || src.height() <= 0)
        return;
    QImage piece = img.copy(part).convertToFormat(QImage::Format_ARGB32);
    if (r.Dword(128) != 0) {
        // Mask pixels clear leave the destination; the mask lies over the source rectangle.
        const QImage mask = dibFromRecord(r, r.Dword(124), r.Dword(128), r.Dword(132), r.Dword(136)).ToQImage();
        if (mask.isNull())
            return;
        const qint64 mx0 = qint64(r.Long(112)) + part.left() - xSrc, my0 = qint64(r.Long(116)) + part.top() - ySrc;
        for (int y = 0; y < piece.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(piece.scanLine(y));
            for (int x = 0; x < piece.width(); ++x) {
                const qint64 mx = mx0 + x, my = my0 + y;
                const bool on = mx >= 0 && my >= 0 && mx < mask.width() && my < mask.height() &&
                                qGray(mask.pixel(int(mx), int(my))) >= 128;
                if (!on)
                    row[x] = 0;
            }
        }
    }
    // Source pixels to the parallelogram in metafile units, then on through the transform.
    const QTransform toUnit = QTransform::fromTranslate(-src.x(), -src.y()) *
                              QTransform::fromScale(1 / src.width(), 1 / src.height());
    const QTransform toParallelogram(p1.x() - p0.x(), p1.y() - p0.y(), p2.x() - p0.x(), p2.y() - p0.y(), p0.x(),
                                     p0.y());
    if (toParallelogram.determinant() == 0)
        return;
    const QTransform saved = m_T;
    m_T = toUnit * toParallelogram * m_T;
    drawImage(part.x(), part.y(), part.width(), part.height(), piece, piece.rect(), SRCCOPY, 1.0, true);
    m_T = saved;
}

void EmfPlayer::playTransparentBlt(const EmfRecordReader& r)
{
    if (!r.Fits(0, 1, 108))
        return;
    const LONG xDest = r.Long(24), yDest = r.Long(28), cxDest = r.Long(32), cyDest = r.Long(36);
    const DWORD key = r.Dword(40);
    QImage img = dibFromRecord(r, r.Dword(84), r.Dword(88), r.Dword(92), r.Dword(96)).ToQImage();
    if (img.isNull())
        return;
    img = img.convertToFormat(QImage::Format_ARGB32);
    const QRgb keyRgb = qRgb(int(key & 0xFF), int((key >> 8) & 0xFF), int((key >> 16) & 0xFF));
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((row[x] | 0xFF000000u) == keyRgb)
                row[x] = 0;
    }
    drawImage(xDest, yDest, cxDest, cyDest, img, bltSource(r, 44, 52, r.Long(100), r.Long(104)), SRCCOPY, 1.0, true);
}

void EmfPlayer::playGradientFill(const EmfRecordReader& r)
{
    if (!r.Fits(24, 1, 12))
        return;
    const DWORD nVer = r.Dword(24), nObjects = r.Dword(28), mode = r.Dword(32);
    if (mode > emf::GRADIENT_FILL_TRIANGLE || !r.Fits(36, nVer, 16))
        return;
    const std::size_t objectsAt = 36 + 16 * std::size_t(nVer);
    const std::size_t objectSize = mode == emf::GRADIENT_FILL_TRIANGLE ? 12 : 8;
    if (!r.Fits(objectsAt, nObjects, objectSize))
        return;
    struct Vertex {
        QPointF at;
        double c[3];
    };
    auto vertex = [&](DWORD i) {
        const std::size_t v = 36 + 16 * std::size_t(i);
        Vertex out{QPointF(r.Long(v), r.Long(v + 4)), {}};
        for (int k = 0; k < 3; ++k) {
            WORD c = 0;
            r.Get(v + 8 + 2 * std::size_t(k), c);
            out.c[k] = c / 256.0; // 16-bit channels
        }
        return out;
    };
    QImage* surface = VectorTarget::PreparedSurface(m_dc);
    const QTransform toDevice = m_T * m_dc->GetDeviceTransform();
    const QRegion clip = surface ? m_dc->GetDeviceClipRegion() : QRegion();
    const QRect clipBox = clip.boundingRect();
    // Pixels shaded by one record, at most (a record of many shapes stops there).
    qint64 budget = qint64(1) << 26;
    for (DWORD o = 0; o < nObjects; ++o) {
        const std::size_t at = objectsAt + objectSize * std::size_t(o);
        const int corners = mode == emf::GRADIENT_FILL_TRIANGLE ? 3 : 2;
        Vertex v[3];
        bool ok = true;
        for (int k = 0; k < corners; ++k) {
            const DWORD index = r.Dword(at + 4 * std::size_t(k));
            ok = ok && index < nVer;
            if (ok)
                v[k] = vertex(index);
        }
        if (!ok)
            continue;
        std::vector<QPointF> shape;
        if (corners == 3)
            shape = {v[0].at, v[1].at, v[2].at};
        else
            shape = {v[0].at, QPointF(v[1].at.x(), v[0].at.y()), v[1].at, QPointF(v[0].at.x(), v[1].at.y())};
        if (!surface) {
            // A target without pixels of its own (a recording) gets the shape in its mean colour.
            double mean[3] = {0, 0, 0};
            for (int k = 0; k < corners; ++k)
                for (int c = 0; c < 3; ++c)
                    mean[c] += v[k].c[c] / corners;
            CBrush brush;
            if (!brush.CreateSolidBrush(RGB(int(mean[0]), int(mean[1]), int(mean[2]))))
                continue;
            const std::vector<POINT> pts = mapPoints(shape);
            m_dc->SaveDC();
            m_dc->SelectStockObject(NULL_PEN);
            m_dc->SelectObject(&brush);
            m_dc->Polygon(pts.data(), int(pts.size()));
            m_dc->RestoreDC(-1);
            forgetRealized();
            continue;
        }
        QPolygonF device;
        for (const QPointF& p : shape)
            device << toDevice.map(p);
        const QRect box = device.boundingRect().toAlignedRect().intersected(clipBox);
        if (box.isEmpty())
            continue;
        // Each shape costs its pixels, and a small shape as much as 32 x 32 of them.
        budget -= std::max<qint64>(qint64(box.width()) * box.height(), 1024);
        if (budget < 0)
            break;
        QImage shade(box.size(), QImage::Format_ARGB32);
        shade.fill(0);
        // Rectangles shade across (or down) the metafile rectangle; triangles by the
        // barycentric weights of the device pixel, which a linear transform keeps.
        bool invertible = false;
        const QTransform back = toDevice.inverted(&invertible);
        const QPointF d0 = device[0], d1 = device[1], d2 = device[corners == 3 ? 2 : 1];
        const double area = (d1.x() - d0.x()) * (d2.y() - d0.y()) - (d2.x() - d0.x()) * (d1.y() - d0.y());
        if (corners == 3 ? area == 0 : !invertible)
            continue;
        const QRectF rect = QRectF(v[0].at, v[1].at).normalized();
        for (int y = 0; y < box.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(shade.scanLine(y));
            for (int x = 0; x < box.width(); ++x) {
                const QPointF p(box.left() + x + 0.5, box.top() + y + 0.5);
                double w[3] = {0, 0, 0};
                if (corners == 3) {
                    w[1] = ((p.x() - d0.x()) * (d2.y() - d0.y()) - (d2.x() - d0.x()) * (p.y() - d0.y())) / area;
                    w[2] = ((d1.x() - d0.x()) * (p.y() - d0.y()) - (p.x() - d0.x()) * (d1.y() - d0.y())) / area;
                    w[0] = 1 - w[1] - w[2];
                    if (w[0] < 0 || w[1] < 0 || w[2] < 0)
                        continue;
                } else {
                    const QPointF m = back.map(p);
                    if (m.x() < rect.left() || m.x() >= rect.right() || m.y() < rect.top() || m.y() >= rect.bottom())
                        continue;
                    const bool across = mode == emf::GRADIENT_FILL_RECT_H;
                    const double from = across ? v[0].at.x() : v[0].at.y(), to = across ? v[1].at.x() : v[1].at.y();
                    const double t = to != from ? std::clamp(((across ? m.x() : m.y()) - from) / (to - from), 0.0, 1.0) : 0;
                    w[0] = 1 - t;
                    w[1] = t;
                }
                double c[3] = {0, 0, 0};
                for (int k = 0; k < corners; ++k)
                    for (int ch = 0; ch < 3; ++ch)
                        c[ch] += w[k] * v[k].c[ch];
                row[x] = qRgb(std::clamp(int(c[0] + 0.5), 0, 255), std::clamp(int(c[1] + 0.5), 0, 255),
                              std::clamp(int(c[2] + 0.5), 0, 255));
            }
        }
        QPainter painter(surface);
        painter.setClipRegion(clip);
        painter.drawImage(box.topLeft(), shade);
    }
}

// ---- records ------------------------------------------------------------------------------------

BOOL EmfPlayer::Play(const BYTE* record, std::size_t size)
{
    if (!record || size < 8 || size % 4 != 0)
        return FALSE;
    const EmfRecordReader r(record, size);
    const DWORD type = r.Dword(0);
    if (size < minimumSize(type))
        return FALSE; // too short for its own fixed fields: skipped whole
    if (const std::optional<BOOL> played = playObjectRecord(r, type))
        return *played;
    if (!m_dc || !m_begun)
        return FALSE;
    if (!m_transformOk && drawsThroughTransform(type))
        return FALSE;

    // Each family of records in turn; a record none of them knows is passed over.
    for (auto family : {&EmfPlayer::playStateRecord, &EmfPlayer::playModeRecord, &EmfPlayer::playShapeRecord,
                        &EmfPlayer::playTextBitmapRecord})
        if (const std::optional<BOOL> played = (this->*family)(r, type))
            return *played;
    return FALSE;
}

// The object table's records and those that draw nothing: they need no DC.
std::optional<BOOL> EmfPlayer::playObjectRecord(const EmfRecordReader& r, DWORD type)
{
    const std::size_t size = r.Size();
    switch (type) {
    case emf::EMR_HEADER:
    case emf::EMR_EOF:
    case emf::EMR_GDICOMMENT:
        return TRUE;
    case emf::EMR_CREATEPEN:
    case emf::EMR_EXTCREATEPEN:
    case emf::EMR_CREATEBRUSHINDIRECT:
    case emf::EMR_CREATEMONOBRUSH:
    case emf::EMR_CREATEDIBPATTERNBRUSHPT:
    case emf::EMR_EXTCREATEFONTINDIRECTW:
    case emf::EMR_CREATEPALETTE:
        playCreate(r, type);
        return TRUE;
    case emf::EMR_DELETEOBJECT: {
        const DWORD ih = r.Dword(8);
        if (ih != 0 && ih < m_objects.size())
            m_objects[ih].reset(); // a selected object lives on in the state until replaced
        return TRUE;
    }
    case emf::EMR_SELECTOBJECT:
        if (size < 12)
            return FALSE;
        playSelect(r.Dword(8));
        return TRUE;
    default:
        return std::nullopt;
    }
}

// Mapping, the world transform and the saved states.
std::optional<BOOL> EmfPlayer::playStateRecord(const EmfRecordReader& r, DWORD type)
{
    const std::size_t size = r.Size();
    switch (type) {
    // Mapping.
    case emf::EMR_SETMAPMODE: {
        const int mode = int(r.Dword(8));
        if (mode >= MM_TEXT && mode <= MM_ANISOTROPIC)
            m_s.mapMode = mode;
        updateTransform();
        break;
    }
    case emf::EMR_SETWINDOWEXTEX:
    case emf::EMR_SETVIEWPORTEXTEX:
    case emf::EMR_SETWINDOWORGEX:
    case emf::EMR_SETVIEWPORTORGEX: {
        if (size < 16)
            return FALSE;
        const double a = r.Long(8), b = r.Long(12);
        if (type == emf::EMR_SETWINDOWEXTEX) {
            if (a == 0 || b == 0)
                return FALSE;
            m_s.winExt = QSizeF(a, b);
        } else if (type == emf::EMR_SETVIEWPORTEXTEX) {
            if (a == 0 || b == 0)
                return FALSE;
            m_s.vpExt = QSizeF(a, b);
        } else if (type == emf::EMR_SETWINDOWORGEX) {
            m_s.winOrg = QPointF(a, b);
        } else {
            m_s.vpOrg = QPointF(a, b);
        }
        updateTransform();
        break;
    }
    case emf::EMR_SCALEVIEWPORTEXTEX:
    case emf::EMR_SCALEWINDOWEXTEX: {
        if (size < 24)
            return FALSE;
        const double xn = r.Long(8), xd = r.Long(12), yn = r.Long(16), yd = r.Long(20);
        if (xn == 0 || xd == 0 || yn == 0 || yd == 0)
            return FALSE;
        QSizeF& ext = type == emf::EMR_SCALEVIEWPORTEXTEX ? m_s.vpExt : m_s.winExt;
        ext = QSizeF(ext.width() * xn / xd, ext.height() * yn / yd);
        updateTransform();
        break;
    }
    case emf::EMR_SETWORLDTRANSFORM:
    case emf::EMR_MODIFYWORLDTRANSFORM: {
        if (size < 32)
            return FALSE;
        float f[6];
        for (int i = 0; i < 6; ++i)
            f[i] = r.Float(8 + 4 * std::size_t(i));
        const QTransform x(f[0], f[1], f[2], f[3], f[4], f[5]);
        const DWORD mode = type == emf::EMR_SETWORLDTRANSFORM ? emf::MWT_SET : r.Dword(32);
        if (mode == emf::MWT_IDENTITY) {
            m_s.world = QTransform();
        } else {
            bool finite = true;
            for (float v : f)
                finite = finite && std::isfinite(v) && std::abs(v) < 1e12f;
            if (!finite || std::abs(x.determinant()) < 1e-12)
                return FALSE;
            if (mode == emf::MWT_SET)
                m_s.world = x;
            else if (mode == emf::MWT_LEFTMULTIPLY)
                m_s.world = x * m_s.world;
            else if (mode == emf::MWT_RIGHTMULTIPLY)
                m_s.world = m_s.world * x;
            else
                return FALSE;
        }
        updateTransform();
        break;
    }
    case emf::EMR_SAVEDC:
        if (m_saved.size() >= kMaxSaveDepth) {
            ++m_ignoredSaves;
            return FALSE;
        }
        m_saved.push_back(m_s);
        m_dc->SaveDC();
        break;
    case emf::EMR_RESTOREDC:
        if (m_ignoredSaves > 0 && r.Long(8) == -1) {
            --m_ignoredSaves; // the SaveDC it undoes was passed over
            return FALSE;
        }
        playRestore(r.Long(8));
        break;
    default:
        return std::nullopt;
    }
    return TRUE;
}

// Colours, modes and clipping.
std::optional<BOOL> EmfPlayer::playModeRecord(const EmfRecordReader& r, DWORD type)
{
    switch (type) {
    case emf::EMR_SETBKMODE: m_dc->SetBkMode(int(r.Dword(8))); break;
    case emf::EMR_SETBKCOLOR: m_dc->SetBkColor(r.Dword(8)); break;
    case emf::EMR_SETTEXTCOLOR: m_dc->SetTextColor(r.Dword(8)); break;
    case emf::EMR_SETTEXTALIGN: m_dc->SetTextAlign(r.Dword(8)); break;
    case emf::EMR_SETPOLYFILLMODE: m_dc->SetPolyFillMode(int(r.Dword(8))); break;
    case emf::EMR_SETROP2: m_dc->SetROP2(int(r.Dword(8))); break;
    case emf::EMR_SETSTRETCHBLTMODE: m_dc->SetStretchBltMode(int(r.Dword(8))); break;
    case emf::EMR_SETARCDIRECTION: m_dc->SetArcDirection(int(r.Dword(8))); break;
    case emf::EMR_SETBRUSHORGEX: {
        POINT p = mapPoint(r.Long(8), r.Long(12));
        m_dc->LPtoDP(&p);
        m_dc->SetBrushOrg(p.x, p.y);
        break;
    }
    case emf::EMR_SETMITERLIMIT:
    case emf::EMR_SETMAPPERFLAGS:
    case emf::EMR_SETICMMODE:
    case emf::EMR_SETMETARGN:
    case emf::EMR_SELECTPALETTE:
    case emf::EMR_SETPALETTEENTRIES:
    case emf::EMR_RESIZEPALETTE:
    case emf::EMR_REALIZEPALETTE:
        break; // accepted; the target has no palette and joins follow the pen

    // Clipping.
    case emf::EMR_INTERSECTCLIPRECT: playClipRect(r, false); break;
    case emf::EMR_EXCLUDECLIPRECT: playClipRect(r, true); break;
    case emf::EMR_EXTSELECTCLIPRGN: playSelectClipRegion(r); break;
    case emf::EMR_OFFSETCLIPRGN: {
        const QPointF d = m_T.map(QPointF(r.Long(8), r.Long(12))) - m_T.map(QPointF(0, 0));
        m_dc->OffsetClipRgn(clampRound(d.x()), clampRound(d.y()));
        break;
    }
    case emf::EMR_SELECTCLIPPATH: {
        const int mode = int(r.Dword(8));
        m_dc->SelectClipPath(mode);
        if (mode == RGN_COPY || mode == RGN_OR || mode == RGN_XOR)
            limitClip();
        break;
    }
    default:
        return std::nullopt;
    }
    return TRUE;
}

// Lines, shapes, regions and paths.
std::optional<BOOL> EmfPlayer::playShapeRecord(const EmfRecordReader& r, DWORD type)
{
    const std::size_t size = r.Size();
    switch (type) {
    // Lines and shapes.
    case emf::EMR_MOVETOEX: {
        const POINT p = mapPoint(r.Long(8), r.Long(12));
        m_dc->MoveTo(p.x, p.y);
        break;
    }
    case emf::EMR_LINETO: {
        if (size < 16)
            return FALSE;
        realizePen();
        const POINT p = mapPoint(r.Long(8), r.Long(12));
        m_dc->LineTo(p.x, p.y);
        break;
    }
    case emf::EMR_SETPIXELV: {
        if (size < 20)
            return FALSE;
        const POINT p = mapPoint(r.Long(8), r.Long(12));
        m_dc->SetPixel(p.x, p.y, r.Dword(16));
        break;
    }
    case emf::EMR_EXTFLOODFILL: {
        if (size < 24)
            return FALSE;
        realizeBrush();
        const POINT p = mapPoint(r.Long(8), r.Long(12));
        m_dc->ExtFloodFill(p.x, p.y, r.Dword(16), r.Dword(20));
        break;
    }
    case emf::EMR_POLYBEZIER:
    case emf::EMR_POLYGON:
    case emf::EMR_POLYLINE:
    case emf::EMR_POLYBEZIERTO:
    case emf::EMR_POLYLINETO:
    case emf::EMR_POLYBEZIER16:
    case emf::EMR_POLYGON16:
    case emf::EMR_POLYLINE16:
    case emf::EMR_POLYBEZIERTO16:
    case emf::EMR_POLYLINETO16:
        playPoly(r, type);
        break;
    case emf::EMR_POLYPOLYLINE:
    case emf::EMR_POLYPOLYGON:
    case emf::EMR_POLYPOLYLINE16:
    case emf::EMR_POLYPOLYGON16:
        playPolyPoly(r, type);
        break;
    case emf::EMR_RECTANGLE:
    case emf::EMR_ELLIPSE:
    case emf::EMR_ROUNDRECT:
    case emf::EMR_ARC:
    case emf::EMR_ARCTO:
    case emf::EMR_CHORD:
    case emf::EMR_PIE:
        playBox(r, type);
        break;
    case emf::EMR_ANGLEARC: playAngleArc(r); break;
    case emf::EMR_FILLRGN:
    case emf::EMR_FRAMERGN:
    case emf::EMR_INVERTRGN:
    case emf::EMR_PAINTRGN:
        playRegion(r, type);
        break;

    // Paths.
    case emf::EMR_BEGINPATH: m_dc->BeginPath(); break;
    case emf::EMR_ENDPATH: m_dc->EndPath(); break;
    case emf::EMR_ABORTPATH: m_dc->AbortPath(); break;
    case emf::EMR_CLOSEFIGURE: m_dc->CloseFigure(); break;
    case emf::EMR_FLATTENPATH: m_dc->FlattenPath(); break;
    case emf::EMR_WIDENPATH: realizePen(); m_dc->WidenPath(); break;
    case emf::EMR_FILLPATH: realizeBrush(); m_dc->FillPath(); break;
    case emf::EMR_STROKEPATH: realizePen(); m_dc->StrokePath(); break;
    case emf::EMR_STROKEANDFILLPATH:
        realizePen();
        realizeBrush();
        m_dc->StrokeAndFillPath();
        break;
    default:
        return std::nullopt;
    }
    return TRUE;
}

// Text and bitmaps.
std::optional<BOOL> EmfPlayer::playTextBitmapRecord(const EmfRecordReader& r, DWORD type)
{
    const std::size_t size = r.Size();
    switch (type) {
    // Text and bitmaps.
    case emf::EMR_EXTTEXTOUTW: playText(r, true); break;
    case emf::EMR_EXTTEXTOUTA: playText(r, false); break;
    case emf::EMR_BITBLT:
    case emf::EMR_STRETCHBLT:
    case emf::EMR_ALPHABLEND:
        playBlt(r, type);
        break;
    case emf::EMR_STRETCHDIBITS:
    case emf::EMR_SETDIBITSTODEVICE:
        playDibBits(r, type);
        break;
    case emf::EMR_POLYTEXTOUTA:
    case emf::EMR_POLYTEXTOUTW:
        playPolyText(r, type == emf::EMR_POLYTEXTOUTW);
        break;
    case emf::EMR_SMALLTEXTOUT: playSmallText(r); break;
    case emf::EMR_SETTEXTJUSTIFICATION: {
        if (size < 16)
            return FALSE;
        // The extra space is in metafile units along the baseline.
        const double extra = r.Long(8) * std::hypot(m_T.m11(), m_T.m12());
        m_dc->SetTextJustification(clampRound(extra), int(std::min<DWORD>(r.Dword(12), INT32_MAX)));
        break;
    }
    case emf::EMR_POLYDRAW:
    case emf::EMR_POLYDRAW16:
        playPolyDraw(r, type);
        break;
    case emf::EMR_MASKBLT: playMaskBlt(r); break;
    case emf::EMR_PLGBLT: playPlgBlt(r); break;
    case emf::EMR_TRANSPARENTBLT: playTransparentBlt(r); break;
    case emf::EMR_GRADIENTFILL: playGradientFill(r); break;
    default:
        return std::nullopt;
    }
    return TRUE;
}
