// EmfPlayer: the records, each handed to its family's handler.
#include "adapters/metafile/EmfPlayer.h"

#include "adapters/metafile/EmfRecordParts.h"
#include "adapters/metafile/EmfRecordReader.h"
#include "framework/dc/CDC.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Nested SaveDC records beyond this depth are passed over (and so are their RestoreDCs).
constexpr std::size_t kMaxSaveDepth = 1024;

// The bytes a record of the type holds at least (its fixed fields).
std::size_t minimumSize(DWORD type)
{
    // The sizes include the 8-byte header of type and length, so 12 means one 4-byte field follows
    // and 16 means two. Play() tests this before it dispatches, which lets the simple mode
    // handlers read offset 8 without a check of their own. A type left to the default is tested
    // for the header alone, so its handler has to check the rest, as EMR_SETPIXELV does for its 20
    // bytes.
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

// Records whose coordinates go through the transform.
bool drawsThroughTransform(DWORD type)
{
    // The mapping and world records must stay in this list: they lead to updateTransform(), so a
    // file can replace an unusable transform with a good one instead of being stuck with it.
    // SAVEDC and RESTOREDC stay here so that the nesting remains balanced meanwhile. A type not
    // listed counts as drawing, so a new record that needs no transform has to be added.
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

} // namespace

// ---- records ------------------------------------------------------------------------------------

BOOL EmfPlayer::Play(const BYTE* record, std::size_t size)
{
    // The length tested is the caller's, not the one written in the record. Eight bytes cover the
    // header, and records come in whole 4-byte units, so a length of 14 is refused.
    if (!record || size < 8 || size % 4 != 0)
        return FALSE;
    const EmfRecordReader r(record, size);
    const DWORD type = r.Dword(0);
    if (size < minimumSize(type))
        return FALSE; // too short for its own fixed fields: skipped whole
    // An engaged optional ends the dispatch even when it holds FALSE; nullopt means the type
    // belongs to another family. Objects come before the DC test so that the table is kept up to
    // date even while nothing can be drawn.
    if (const std::optional<BOOL> played = playObjectRecord(r, type))
        return *played;
    if (!m_dc || !m_begun)
        return FALSE;
    // Drawing is skipped while the transform is unusable, but state records still go through to
    // their handlers.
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
        // The outcome of the creation is not reported: the record counts as played either way.
        playCreate(r, type);
        return TRUE;
    case emf::EMR_DELETEOBJECT: {
        const DWORD ih = r.Dword(8);
        // Index 0 and indexes past the table are ignored. The slot is emptied rather than erased,
        // so the indexes of the other objects do not shift.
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
        // An unknown mode keeps the current one, and the record still counts as played.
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
        // A zero extent is refused before anything is stored, so the old extent and transform stay
        // in force. Negative extents are accepted. Origins may be zero.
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
        // The fields run numerator then denominator, first for x and then for y.
        const double xn = r.Long(8), xd = r.Long(12), yn = r.Long(16), yd = r.Long(20);
        // A zero denominator would divide by zero, and a zero numerator would leave a zero extent,
        // which the extent records refuse too.
        if (xn == 0 || xd == 0 || yn == 0 || yd == 0)
            return FALSE;
        QSizeF& ext = type == emf::EMR_SCALEVIEWPORTEXTEX ? m_s.vpExt : m_s.winExt;
        // Worked in doubles, so repeated scaling keeps its fractions: a width of 100 scaled by 1/3
        // becomes 33.33 and not 33. The reference writes the result straight into m_s.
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
        // The six floats fill offsets 8 to 31 in the order QTransform takes them: the two rows of
        // the 2 x 2 part, then the translation.
        const QTransform x(f[0], f[1], f[2], f[3], f[4], f[5]);
        // EMR_SETWORLDTRANSFORM carries no mode field, so it is given the mode that replaces the
        // matrix.
        const DWORD mode = type == emf::EMR_SETWORLDTRANSFORM ? emf::MWT_SET : r.Dword(32);
        // Identity ignores the six numbers, so they are not validated and even a NaN among them
        // does no harm here.
        if (mode == emf::MWT_IDENTITY) {
            m_s.world = QTransform();
        } else {
            bool finite = true;
            for (float v : f)
                finite = finite && std::isfinite(v) && std::abs(v) < 1e12f;
            // The determinant leaves out the translation and is close to zero when the matrix
            // flattens the plane. A scale of 0.001 both ways gives 1e-6 and passes; 1e-7 both ways
            // gives 1e-14 and is refused, leaving the world transform as it was.
            if (!finite || std::abs(x.determinant()) < 1e-12)
                return FALSE;
            // In a Qt product the left operand is applied first. With a world that doubles and a
            // record that shifts by 5, x = 1 becomes 12 after a left multiply (shift, then double)
            // but 7 after a right one (double, then shift).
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
        // The player's state and the DC's are saved together, so the two stacks must be pushed and
        // restored in step.
        m_saved.push_back(m_s);
        m_dc->SaveDC();
        break;
    case emf::EMR_RESTOREDC:
        // Skipped saves are the innermost ones, so they are undone first. After 1026 saves two
        // were skipped: the first two restores of -1 count those down, and the third reaches
        // playRestore(). Other arguments go there directly.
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
        // The origin goes from metafile units to the DC's logical units and then to device units,
        // which are what SetBrushOrg takes.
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
        // An offset is a distance, so the mapped origin is subtracted to drop the translation.
        // With a scale of 2 and a shift of 100, an offset of 10 maps to 120 - 100 = 20.
        const QPointF d = m_T.map(QPointF(r.Long(8), r.Long(12))) - m_T.map(QPointF(0, 0));
        m_dc->OffsetClipRgn(emf::clampRound(d.x()), emf::clampRound(d.y()));
        break;
    }
    case emf::EMR_SELECTCLIPPATH: {
        const int mode = int(r.Dword(8));
        m_dc->SelectClipPath(mode);
        // These modes can make the clip larger than it was, so limitClip() has to follow; RGN_AND
        // and RGN_DIFF can merely shrink it.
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
        // The pen must be realized in the DC before it strokes. EMR_MOVETOEX does without, as it
        // just sets the position.
        realizePen();
        const POINT p = mapPoint(r.Long(8), r.Long(12));
        m_dc->LineTo(p.x, p.y);
        break;
    }
    case emf::EMR_SETPIXELV: {
        if (size < 20)
            return FALSE;
        const POINT p = mapPoint(r.Long(8), r.Long(12));
        // The colour comes from the record itself, so neither pen nor brush is realized.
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
    // Widening replaces the path by the outline its stroke would cover, so it depends on the pen
    // as stroking does.
    case emf::EMR_WIDENPATH: realizePen(); m_dc->WidenPath(); break;
    case emf::EMR_FILLPATH: realizeBrush(); m_dc->FillPath(); break;
    case emf::EMR_STROKEPATH: realizePen(); m_dc->StrokePath(); break;
    case emf::EMR_STROKEANDFILLPATH:
        // Both tools are needed, as one call strokes and fills the path and uses it up.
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
        // The factor is the length of a mapped unit step along x, so rotation does not change it:
        // m11 = 3 and m12 = 4 give 5, and an extra of 2 becomes 10. The count is capped before the
        // cast, since 0xFFFFFFFF would otherwise turn into -1.
        m_dc->SetTextJustification(emf::clampRound(extra), int(std::min<DWORD>(r.Dword(12), INT32_MAX)));
        break;
    }
    case emf::EMR_POLYDRAW:
    case emf::EMR_POLYDRAW16:
        playPolyDraw(r, type);
        break;
    // This handler and the three after it check the record's length themselves and return nothing,
    // so a record they give up on still counts as played.
    case emf::EMR_MASKBLT: playMaskBlt(r); break;
    case emf::EMR_PLGBLT: playPlgBlt(r); break;
    case emf::EMR_TRANSPARENTBLT: playTransparentBlt(r); break;
    case emf::EMR_GRADIENTFILL: playGradientFill(r); break;
    default:
        // This is the last family Play() asks, so nullopt here makes it return FALSE for the
        // record.
        return std::nullopt;
    }
    return TRUE;
}
