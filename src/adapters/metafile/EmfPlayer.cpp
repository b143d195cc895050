// EmfPlayer: construction, the transform, the object table and clipping.
#include "adapters/metafile/EmfPlayer.h"

#include "adapters/metafile/EmfRecordParts.h"
#include "adapters/metafile/EmfRecordReader.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"
#include "framework/dib/PackedDib.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

// One object of the metafile's table, as its creation record describes it.
struct EmfObject {
    enum Kind { Pen, ExtPen, Brush, Font, Palette };
    Kind kind = Pen;
    // Zero is a valid stock index (WHITE_BRUSH), so -1 marks an object built from a record. From 0
    // up, the realize methods select the stock object and ignore the fields below.
    int stock = -1; // a stock object selected by index
    LOGPEN pen{};
    // Under PS_GEOMETRIC the width and the dash entries are in metafile units and get scaled; for
    // other extended pens the width is taken as 1 and the entries stay as they are.
    DWORD extStyle = 0;
    DWORD extWidth = 0;
    LOGBRUSH brush{}; // the brush, or an extended pen's brush
    // Filled only for PS_USERSTYLE pens, with 1 to 16 dash and gap lengths.
    std::vector<DWORD> extEntries;
    // When not null, realizeBrush tries this first and falls back on the brush field.
    PackedDib pattern; // pattern brushes
    LOGFONTW font{};
};

namespace {

// Pens, fonts and corner sizes made for the DC stay within these. A pen is at most 4096 device
// pixels wide (wider than a page needs even at print resolution): stroking a long curve with a
// wider one takes seconds, every short segment getting a round join as wide as the pen.
constexpr double kMaxPenWidth = 1 << 12;
// Limits the scaled character width as well as the height, in both signs.
constexpr double kMaxFontHeight = 20000;
// A clip region of more rectangles than this is taken as its bounding box.
constexpr DWORD kMaxRegionRects = 20000;
// Brush patterns of more pixels than this are passed over.
constexpr qint64 kMaxPatternPixels = 1LL << 20;

// Makes a fresh object on each call. An index that names no stock object gives null, which
// playSelect and playRegion take as nothing to select or draw with.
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

// The players alive, by the table each hands out (enumerations may run on several threads).
struct PlayerTables {
    // Guards the map only. A player found in it is used after the lock is released, so it must
    // outlive that use.
    std::mutex mutex;
    std::unordered_map<const HANDLETABLE*, EmfPlayer*> players;
};

// Left undestroyed so that a player ending during program shutdown still finds a valid mutex and
// map. The static's initialisation is thread-safe by the language.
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
    // Each pass halves the list: five regions become three, then two, then one. An odd last region
    // moves on unmerged to the next pass.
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

} // namespace

// Registers the table, then works out the mapping from reference pixels to the target. The DC is
// not touched here; that starts with Begin.
EmfPlayer::EmfPlayer(CDC* pDC, const ENHMETAHEADER& header, DWORD handleCount, const RECT* rect)
    : m_dc(pDC)
{
    // At least one slot is kept even for a count of 0, so that Table() has an address of its own.
    // That address is the key in the map, so m_slots must not be resized later.
    m_objects.resize(std::clamp<DWORD>(handleCount, 1, emf::kMaxHandles));
    m_slots.assign(m_objects.size(), nullptr);
    std::lock_guard<std::mutex> lock(tables().mutex);
    tables().players[Table()] = this;
    // Reference-device pixels per millimetre, from the micrometre size when the header has one.
    if (header.szlDevice.cx > 0 && header.szlMicrometers.cx > 0)
        m_pxPerMmX = header.szlDevice.cx * 1000.0 / header.szlMicrometers.cx;
    else if (header.szlDevice.cx > 0 && header.szlMillimeters.cx > 0)
        m_pxPerMmX = double(header.szlDevice.cx) / header.szlMillimeters.cx;
    // The vertical density is worked out apart from the horizontal, since device pixels need not
    // be square. For example, 1080 pixels over 285750 micrometres give about 3.78 per millimetre.
    // With no usable size the member's default of 96 per inch stays.
    if (header.szlDevice.cy > 0 && header.szlMicrometers.cy > 0)
        m_pxPerMmY = header.szlDevice.cy * 1000.0 / header.szlMicrometers.cy;
    else if (header.szlDevice.cy > 0 && header.szlMillimeters.cy > 0)
        m_pxPerMmY = double(header.szlDevice.cy) / header.szlMillimeters.cy;

    // Without a rectangle m_base stays the identity, so one reference pixel becomes one logical
    // unit of the target.
    if (rect) {
        // The frame (0.01 mm) in reference pixels is mapped onto the rectangle; without a usable
        // frame the bounds are.
        double l = header.rclFrame.left * m_pxPerMmX / 100.0, t = header.rclFrame.top * m_pxPerMmY / 100.0;
        double r = header.rclFrame.right * m_pxPerMmX / 100.0, b = header.rclFrame.bottom * m_pxPerMmY / 100.0;
        // The negated comparison also holds for NaN. One unusable axis is enough to replace the
        // frame by the bounds on both axes.
        if (!(std::abs(r - l) >= 1e-6) || !(std::abs(b - t) >= 1e-6)) {
            l = header.rclBounds.left;
            t = header.rclBounds.top;
            r = header.rclBounds.right;
            b = header.rclBounds.bottom;
        }
        // A frame from 0 to 10000 is 100 mm, or about 378 pixels at 96 per inch; a target 756
        // units wide then gives a scale of 2. An axis with no extent keeps scale 1, which avoids
        // dividing by zero.
        const double sx = std::abs(r - l) >= 1e-6 ? (rect->right - rect->left) / (r - l) : 1.0;
        const double sy = std::abs(b - t) >= 1e-6 ? (rect->bottom - rect->top) / (b - t) : 1.0;
        // The offset makes the source's left and top edges land on the rectangle's: l * sx +
        // (rect->left - l * sx) is rect->left.
        m_base = QTransform(sx, 0, 0, sy, rect->left - l * sx, rect->top - t * sy);
    }
    updateTransform();
}

// End comes first, so the DC has its own objects back before the members holding the realised ones
// are destroyed. Then the table's address leaves the map, as another player's table may later get
// the same one.
EmfPlayer::~EmfPlayer()
{
    End();
    std::lock_guard<std::mutex> lock(tables().mutex);
    tables().players.erase(Table());
}

// The pointer is only compared as a key and not read through, so a table unknown to the players
// can be passed.
EmfPlayer* EmfPlayer::FromTable(const HANDLETABLE* table)
{
    std::lock_guard<std::mutex> lock(tables().mutex);
    auto it = tables().players.find(table);
    return it == tables().players.end() ? nullptr : it->second;
}

// Saves the caller's DC and sets a new DC's defaults. A second call before End does nothing, nor
// does a call without a DC, which leaves m_begun false and so End idle too.
void EmfPlayer::Begin()
{
    if (m_begun || !m_dc)
        return;
    m_begun = true;
    CRgn clip;
    // The caller's clipping is kept because records may replace or widen the clip region;
    // limitClip cuts the result back to it. A result other than 1 means there is no clip region to
    // keep.
    m_hasInitialClip = m_dc->GetClipRgn(&clip) == 1;
    if (m_hasInitialClip)
        m_initialClip = clip.GetRegion();
    // The level returned is kept for End, which goes straight back to it even when the records
    // saved more often than they restored.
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
    // These go into the player's state only. The DC receives them when a drawing record first
    // realises them.
    m_s.pen = stockObject(BLACK_PEN);
    m_s.brush = stockObject(WHITE_BRUSH);
    m_s.font = stockObject(SYSTEM_FONT);
    forgetRealized();
}

// Restoring the DC must come before the pens, brushes and fonts are released, since one of them
// may still be selected. A repeated call, such as the destructor's after an explicit End, returns
// at once.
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

// The limit applies to the record being handed out, known by its address. If that one really holds
// 32 bytes and now claims 4096, the answer is 32; for a record at another address the claimed size
// is returned.
std::size_t EmfPlayer::AvailableBytes(const void* record, std::size_t claimed) const
{
    return record == m_current ? std::min(claimed, m_currentSize) : claimed;
}

// ---- transform ----------------------------------------------------------------------------------

QTransform EmfPlayer::pageTransform() const
{
    // Maps logical units to reference-device pixels. MM_TEXT and unknown modes keep the scale of
    // 1, but the window and viewport origins still apply.
    double sx = 1, sy = 1;
    switch (m_s.mapMode) {
    // In the fixed modes a unit is a set length: 0.1 mm here, so about 0.378 pixels at 96 per
    // inch. The y scales are negative because these modes count y upwards while device pixels
    // count downwards.
    case MM_LOMETRIC: sx = 0.1 * m_pxPerMmX; sy = -0.1 * m_pxPerMmY; break;
    case MM_HIMETRIC: sx = 0.01 * m_pxPerMmX; sy = -0.01 * m_pxPerMmY; break;
    case MM_LOENGLISH: sx = 0.254 * m_pxPerMmX; sy = -0.254 * m_pxPerMmY; break;
    case MM_HIENGLISH: sx = 0.0254 * m_pxPerMmX; sy = -0.0254 * m_pxPerMmY; break;
    // A twip is 1/1440 inch, and an inch is 25.4 mm.
    case MM_TWIPS: sx = 25.4 / 1440 * m_pxPerMmX; sy = -25.4 / 1440 * m_pxPerMmY; break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        // The extents are floating-point sizes, so the ratio keeps its fraction. A window extent
        // of 0 counts as scale 1 instead of a division by zero.
        sx = m_s.winExt.width() != 0 ? m_s.vpExt.width() / m_s.winExt.width() : 1;
        sy = m_s.winExt.height() != 0 ? m_s.vpExt.height() / m_s.winExt.height() : 1;
        // Both axes take the smaller scale but keep their own signs. A window of 100 by 100 on a
        // viewport of 200 by -50 gives 2 and -0.5, which become 0.5 and -0.5.
        if (m_s.mapMode == MM_ISOTROPIC) {
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    default: break;
    }
    // The offset puts the window origin exactly on the viewport origin.
    return QTransform(sx, 0, 0, sy, m_s.vpOrg.x() - m_s.winOrg.x() * sx, m_s.vpOrg.y() - m_s.winOrg.y() * sy);
}

// Must run after a change to the world transform, mapping mode, origins or extents, as drawing
// uses the composed m_T. Qt applies the left factor first: world, then page, then the mapping onto
// the target.
void EmfPlayer::updateTransform()
{
    m_T = m_s.world * pageTransform() * m_base;
    // Extents scaled to nothing (or to infinity) leave no usable transform: nothing is drawn
    // until a later record gives one again.
    const qreal m[] = {m_T.m11(), m_T.m12(), m_T.m21(), m_T.m22(), m_T.dx(), m_T.dy()};
    // The finiteness test is needed beside the determinant, because a NaN determinant also
    // compares unequal to 0.
    m_transformOk = std::all_of(std::begin(m), std::end(m), [](qreal v) { return std::isfinite(v); }) &&
                    m_T.determinant() != 0;
}

// The test is exact, and a quarter turn fails it too: there m11 and m22 are 0 and the other two
// are not. Mirroring and scaling pass.
bool EmfPlayer::axisAligned() const
{
    return m_T.m12() == 0 && m_T.m21() == 0;
}

// Gives the target's logical units, not device pixels; deviceRegion adds the DC's own mapping on
// top.
POINT EmfPlayer::mapPoint(double x, double y) const
{
    const QPointF p = m_T.map(QPointF(x, y));
    return POINT{emf::clampRound(p.x()), emf::clampRound(p.y())};
}

std::vector<POINT> EmfPlayer::mapPoints(const std::vector<QPointF>& pts) const
{
    std::vector<POINT> out;
    out.reserve(pts.size());
    for (const QPointF& p : pts)
        out.push_back(mapPoint(p.x(), p.y()));
    return out;
}

// The root of the area scale, one factor for pen widths when the axes differ: scales of 2 and 8
// give 4.
double EmfPlayer::lineScale() const
{
    const double s = std::sqrt(std::abs(m_T.m11() * m_T.m22() - m_T.m12() * m_T.m21()));
    return std::isfinite(s) ? s : 1.0;
}

// ---- objects ------------------------------------------------------------------------------------

void EmfPlayer::forgetRealized()
{
    // An empty key has a null object, which matches no selected one, so the next realize call
    // selects again. Needed whenever the DC's selection changes without the realize methods, as
    // RestoreDC does.
    m_penKey = m_brushKey = m_fontKey = RealKey();
}

// Makes the selected pen for the DC, or does nothing when the one made last still fits.
void EmfPlayer::realizePen()
{
    const EmfObject* o = m_s.pen.get();
    if (!m_dc || !o)
        return;
    // Only the linear part counts: moving the origin changes neither widths nor fonts, so it makes
    // no new pen.
    const RealKey key{o, m_T.m11(), m_T.m12(), m_T.m21(), m_T.m22()};
    if (key == m_penKey)
        return;
    // Noted before the pen is made, so a pen that cannot be created is not tried again for each
    // record; the DC keeps its former one meanwhile.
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
        // Width 0 stays 0, while a positive width never shrinks below 1: width 3 at scale 0.1
        // would round to 0 and becomes 1.
        const int width = w > 0 ? std::max(1, emf::clampRound(std::min(w * scale, kMaxPenWidth))) : 0;
        ok = pen->CreatePen(int(o->pen.lopnStyle), width, o->pen.lopnColor);
    } else {
        const bool geometric = (o->extStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
        int width = 1;
        if (geometric)
            width = o->extWidth > 0 ? std::max(1, emf::clampRound(std::min(o->extWidth * scale, kMaxPenWidth))) : 0;
        // A copy is scaled, since the object is shared and will be scaled afresh when the
        // transform changes.
        std::vector<DWORD> entries = o->extEntries;
        if (geometric)
            for (DWORD& e : entries)
                e = DWORD(std::max(1, emf::clampRound(std::min(e * scale, kMaxPenWidth))));
        LOGBRUSH lb = o->brush;
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            lb.lbStyle = BS_SOLID;
        ok = pen->CreatePen(int(o->extStyle), width, &lb, int(entries.size()), entries.empty() ? nullptr : entries.data());
        // When the extended pen is refused, a plain solid line of the same width and colour stands
        // in.
        if (!ok)
            ok = pen->CreatePen(PS_SOLID, width, lb.lbColor);
    }
    if (ok) {
        // The new pen is selected before the old one is replaced: the assignment destroys the old
        // pen, which must no longer be in the DC by then. The brush and font follow the same
        // order.
        m_dc->SelectObject(pen.get());
        m_pen = std::move(pen);
    }
}

void EmfPlayer::realizeBrush()
{
    const EmfObject* o = m_s.brush.get();
    if (!m_dc || !o)
        return;
    // The transform's part is left at 0, because brushes are not scaled or turned and need no
    // remaking when it changes.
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
    // A pattern that cannot be made ends as a solid brush of lbColor, which playCreate leaves at 0
    // (black) for pattern brushes.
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
    // The lengths of the transformed x and y unit vectors, so a rotation alone leaves the font's
    // size unchanged.
    const double sx = std::hypot(m_T.m11(), m_T.m12());
    const double sy = std::hypot(m_T.m21(), m_T.m22());
    // Zero is kept because it asks for a default size, and the sign is kept because a negative
    // height means character height rather than cell height. A nonzero value never becomes 0: -12
    // at scale 0.01 rounds to 0 and gives -1.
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
    // Mirroring x alone gives m11 = -1 and an angle of -180, which this brings back to 0. With
    // both axes mirrored the determinant is positive, so the text does turn by 180 degrees.
    if (m_T.m11() * m_T.m22() - m_T.m12() * m_T.m21() < 0 && m_T.m11() < 0)
        angle += 180; // a mirrored x axis keeps text upright
    if (std::isfinite(angle)) {
        const int turn = int(std::lround(angle * 10));
        // Angles are in tenths of a degree, brought into 0 to 3599 whatever their sign: 0 with a
        // turn of -900 gives 2700. The sum is 64-bit as the record's value may be near the limits
        // of LONG.
        lf.lfEscapement = LONG(((qint64(lf.lfEscapement) + turn) % 3600 + 3600) % 3600);
        lf.lfOrientation = LONG(((qint64(lf.lfOrientation) + turn) % 3600 + 3600) % 3600);
    }
    auto font = std::make_unique<CFont>();
    if (font->CreateFontIndirect(&lf)) {
        m_dc->SelectObject(font.get());
        m_font = std::move(font);
    }
}

// Fills a new object and stores it only at the end, so a damaged record leaves its slot as it was.
// Nothing is made for the DC yet.
void EmfPlayer::playCreate(const EmfRecordReader& r, DWORD type)
{
    const DWORD ih = r.Dword(8);
    // Slot 0 is not open to records: a table of 4 takes indexes 1 to 3.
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
        // The colour follows the width's y member at offset 20, which is not read.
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
            // The count is bounded before the entries are read, and all of them must lie within
            // the record; otherwise no pen is stored.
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
        o->pattern = emf::dibFromRecord(r, r.Dword(16), r.Dword(20), r.Dword(24), r.Dword(28), kMaxPatternPixels);
        if (o->pattern.IsNull())
            return;
        break;
    case emf::EMR_EXTCREATEFONTINDIRECTW:
        if (!r.Fits(12, 1, sizeof(LOGFONTW)))
            return;
        o->kind = EmfObject::Font;
        r.Get(12, o->font);
        // A name from the record may fill the whole array, so a terminator is forced.
        o->font.lfFaceName[LF_FACESIZE - 1] = 0;
        break;
    // The colours are not read; the entry only occupies its slot.
    case emf::EMR_CREATEPALETTE:
        o->kind = EmfObject::Palette;
        break;
    default:
        return;
    }
    // Replacing a slot leaves a selected object alive, since the current and saved states share
    // ownership of it.
    m_objects[ih] = std::move(o);
}

// Changes the player's state only; the DC follows at the next realize call. An empty slot, an
// index outside the table or an unknown stock index leaves the selection as it was.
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

// A negative number counts back from the latest save, a positive one names a level counted from 1.
// With three saves, -1 takes the third; 2 gives back = 3 - 2 + 1 = 2, which takes the second and
// leaves one. Zero or a level that does not exist is ignored.
void EmfPlayer::playRestore(LONG relative)
{
    const qint64 depth = qint64(m_saved.size());
    const qint64 back = relative < 0 ? -qint64(relative) : depth - relative + 1;
    if (relative == 0 || back < 1 || back > depth)
        return;
    // Copied before the list is cut, because the restored entry is dropped along with the later
    // ones.
    m_s = m_saved[std::size_t(depth - back)];
    m_saved.resize(std::size_t(depth - back));
    // The DC is told a relative count, as levels saved by Begin and by the caller lie beneath the
    // metafile's own. Its saves must therefore match m_saved one for one.
    if (m_dc)
        m_dc->RestoreDC(-int(back));
    updateTransform();
    forgetRealized();
}

// ---- clipping -----------------------------------------------------------------------------------

QRegion EmfPlayer::deviceRegion(const std::vector<QPointF>& logicalPts) const
{
    // Two mappings in turn: m_T to the DC's logical units, then LPtoDP in place to device pixels.
    // A DC is required here.
    std::vector<POINT> pts = mapPoints(logicalPts);
    m_dc->LPtoDP(pts.data(), int(pts.size()));
    // The framework's own scan conversion, with the pixel rules of the DC's polygons.
    CRgn rgn;
    if (!rgn.CreatePolygonRgn(pts.data(), int(pts.size()), ALTERNATE))
        return QRegion();
    return rgn.GetRegion();
}

// Called after a change that can widen the clipping. When the DC has no clip region left, the
// caller's own is put back whole.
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
    const RECTL rc = emf::readRect(r, 8);
    if (axisAligned()) {
        const POINT a = mapPoint(rc.left, rc.top), b = mapPoint(rc.right, rc.bottom);
        // The corners are sorted because a mirrored axis, such as y in the metric modes, swaps
        // them.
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
    // No limitClip is needed: both modes can only shrink the clip region.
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
        // This drops the caller's clipping as well, so limitClip must follow at once.
        m_dc->SelectClipRgn(nullptr, RGN_COPY);
        limitClip();
        return;
    }
    // The region data starts with a 32-byte header. Ruling out smaller sizes also keeps cb - 32
    // below from wrapping around.
    if (cb < 32 || !r.Fits(16, cb, 1))
        return;
    const DWORD count = r.Dword(24);
    // Dividing the room avoids an overflow in 16 * count. With cb = 64 there is room for two
    // rectangles.
    if (count > (cb - 32) / 16)
        return;
    // The rectangles are in reference-device pixels: they follow the frame's mapping only.
    const QTransform toDevice = m_base * m_dc->GetDeviceTransform();
    QRegion region;
    // The header's bounding rectangle lies 16 bytes into the region data.
    if (count > kMaxRegionRects) {
        const RECTL b = emf::readRect(r, 16 + 16);
        region = QRegion(toDevice.mapRect(emf::rectOf(b)).toAlignedRect());
    } else {
        std::vector<QRegion> rects;
        rects.reserve(count);
        for (DWORD i = 0; i < count; ++i) {
            const RECTL rc = emf::readRect(r, 16 + 32 + 16 * std::size_t(i));
            const QRectF d = toDevice.mapRect(emf::rectOf(rc));
            if (!std::isfinite(d.left()) || !std::isfinite(d.right()) || !std::isfinite(d.top()) ||
                !std::isfinite(d.bottom()))
                continue;
            // QRect's corner is inclusive, hence the -1: edges at 10 and 20 give pixels 10 to 19.
            const QRect q(QPoint(emf::clampRound(d.left()), emf::clampRound(d.top())),
                          QPoint(emf::clampRound(d.right()) - 1, emf::clampRound(d.bottom()) - 1));
            if (!q.isEmpty())
                rects.emplace_back(q);
        }
        region = uniteAll(std::move(rects));
    }
    CRgn rgn;
    if (!rgn.CreateFromRegion(region))
        return;
    m_dc->SelectClipRgn(&rgn, mode);
    // These three can reach outside the caller's clipping; RGN_AND and RGN_DIFF cannot.
    if (mode == RGN_COPY || mode == RGN_OR || mode == RGN_XOR)
        limitClip();
}

// Unlike the clip region's, these rectangles are in metafile units and may be turned, so each goes
// through deviceRegion as a polygon. On false, out is untouched; a count of 0 gives true and an
// empty region.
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
    // Points the loop below at the header's bounding rectangle, read as the only one.
    if (count > kMaxRegionRects) {
        first = dataAt + 16;
        count = 1;
    }
    std::vector<QRegion> parts;
    parts.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        const RECTL rc = emf::readRect(r, first + 16 * std::size_t(i));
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
    // The fields before the region data differ: a brush index at 28 for fill and frame, and for
    // frame also the stroke sizes at 32 and 36.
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
    // An empty slot or an object of another kind draws nothing.
    if (!brush || brush->kind != EmfObject::Brush)
        return;
    // The record's brush is put into the state for a moment so that realizeBrush makes and selects
    // it. The selected one must be put back on every path; the next realizeBrush then sees a
    // different object and selects that again.
    const std::shared_ptr<const EmfObject> selected = m_s.brush;
    m_s.brush = brush;
    realizeBrush();
    if (CBrush* b = m_dc->GetCurrentBrush()) {
        if (type == emf::EMR_FILLRGN) {
            m_dc->FillRgn(&rgn, b);
        } else {
            // Each stroke size is scaled along its own axis and kept at 1 or more: a width of 2 at
            // scale 0.2 gives 0.4 and is drawn as 1.
            const QPointF stroke = QPointF(std::abs(r.Long(32) * std::hypot(m_T.m11(), m_T.m12())),
                                           std::abs(r.Long(36) * std::hypot(m_T.m21(), m_T.m22())));
            m_dc->FrameRgn(&rgn, b, std::max(1, emf::clampRound(stroke.x())), std::max(1, emf::clampRound(stroke.y())));
        }
    }
    m_s.brush = selected;
}
