// CMetaFileDC: the records of lines, curves, shapes, rectangles, text, regions and paths.
#include "framework/dc/CMetaFileDC.h"
#include "framework/dc/CMetaFileDCImpl.h"

#include "framework/dc/CBrush.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/GdiObjectData.h"
#include "framework/dc/WmfRecordWriter.h"
#include "framework/dc/WmfRecords.h"
#include "framework/strings/CodePage.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QRegion>

#include <vector>

// ---- lines and curves --------------------------------------------------------------------------------------------

CPoint CMetaFileDC::MoveTo(int x, int y)
{
    if (d->recording) {
        // Inside a path no record is written; the flag makes the next segment start a new figure.
        if (d->inPath())
            d->pathNewFigure = true;
        else
            d->rec().Record(wmf::META_MOVETO, {y, x});
    }
    // The base class keeps the current position, which the "to" methods read back, so it is
    // updated even when nothing is recorded.
    return CDC::MoveTo(x, y);
}

BOOL CMetaFileDC::LineTo(int x, int y)
{
    if (!d->recording)
        return FALSE;
    // The record holds just the end point, since a player tracks its own position; a path segment
    // needs its start as well, and that is taken from here.
    const CPoint cur = GetCurrentPosition();
    if (d->inPath())
        d->appendToPath({QPointF(cur.x, cur.y), QPointF(x, y)});
    else
        d->rec().Record(wmf::META_LINETO, {y, x});
    // Moves the tracked position to the end of the line so that the next "to" call starts there;
    // in a plain recording LINETO has the same effect on the player.
    CDC::MoveTo(x, y);
    return TRUE;
}

BOOL CMetaFileDC::Polyline(const POINT* lpPoints, int nCount)
{
    // One point makes no line, so at least two are required. The current position is neither used
    // nor changed by this method.
    if (!d->recording || !lpPoints || nCount < 2)
        return FALSE;
    if (d->inPath()) {
        Impl::Figure f;
        f.pts = wmf_dc::toPointsF(lpPoints, nCount);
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
    // The current position leads the list, so a path gets the joining segment to the first given
    // point too.
    if (d->inPath()) {
        std::vector<QPointF> pts{QPointF(cur.x, cur.y)};
        const std::vector<QPointF> rest = wmf_dc::toPointsF(lpPoints, nCount);
        pts.insert(pts.end(), rest.begin(), rest.end());
        d->appendToPath(pts);
    } else {
        // The format has no "to" form: a polyline from the current position, then the move.
        std::vector<POINT> pts{POINT{cur.x, cur.y}};
        pts.insert(pts.end(), lpPoints, lpPoints + nCount);
        d->polyline(pts);
        // A polyline record leaves the player's position alone. Without this move, a later LINETO
        // would start from the old point while GetCurrentPosition reports the new one.
        d->rec().Record(wmf::META_MOVETO, {lpPoints[nCount - 1].y, lpPoints[nCount - 1].x});
    }
    CDC::MoveTo(lpPoints[nCount - 1].x, lpPoints[nCount - 1].y);
    return TRUE;
}

BOOL CMetaFileDC::PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount)
{
    if (!d->recording || !lpPoints || !lpPolyPoints || nCount <= 0)
        return FALSE;
    // Every count is checked before anything is drawn, so one bad entry at the end does not leave
    // the earlier lines recorded.
    for (int i = 0; i < nCount; ++i)
        if (lpPolyPoints[i] < 2 || lpPolyPoints[i] > (1u << 24))
            return FALSE;
    size_t at = 0;
    std::vector<Impl::Figure> figs;
    for (int i = 0; i < nCount; ++i) {
        const int n = int(lpPolyPoints[i]);
        // In a path the figures are gathered and added in one call after the loop; otherwise each
        // line is recorded on its own.
        if (d->inPath()) {
            Impl::Figure f;
            f.pts = wmf_dc::toPointsF(lpPoints + at, n);
            figs.push_back(std::move(f));
        } else {
            d->polyline(std::vector<POINT>(lpPoints + at, lpPoints + at + n));
        }
        // lpPoints is one run of all the lines: counts of 3 and 2 make the second line start at
        // index 3.
        at += size_t(n);
    }
    if (d->inPath())
        d->addFigures(std::move(figs));
    return TRUE;
}

BOOL CMetaFileDC::PolyBezier(const POINT* lpPoints, int nCount)
{
    // A chain of curves has a start point and three more points per curve, so 4, 7 or 10 points
    // pass and 5 or 6 do not.
    if (!d->recording || !lpPoints || nCount < 4 || (nCount - 1) % 3 != 0)
        return FALSE;
    Impl::Figure f;
    // The format has no curve record, so the chain is turned into a run of short lines. A path
    // takes the unrounded points; a record needs whole units.
    f.pts = wmf_dc::flattenBeziers(wmf_dc::toPointsF(lpPoints, nCount));
    if (d->inPath())
        d->addFigures({f});
    else
        d->polyline(wmf_dc::roundPoints(f.pts));
    return TRUE;
}

BOOL CMetaFileDC::PolyBezierTo(const POINT* lpPoints, int nCount)
{
    // The start is the current position here, so the count is a plain multiple of three: 6 points
    // plus the start make the 7 that two curves need.
    if (!d->recording || !lpPoints || nCount < 3 || nCount % 3 != 0)
        return FALSE;
    const CPoint cur = GetCurrentPosition();
    std::vector<QPointF> ctl{QPointF(cur.x, cur.y)};
    const std::vector<QPointF> rest = wmf_dc::toPointsF(lpPoints, nCount);
    ctl.insert(ctl.end(), rest.begin(), rest.end());
    const std::vector<QPointF> pts = wmf_dc::flattenBeziers(ctl);
    if (d->inPath()) {
        d->appendToPath(pts);
    } else {
        d->polyline(wmf_dc::roundPoints(pts));
        // As after PolylineTo, the player's position has to be carried to the last point by hand.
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
    // A path gets the arc as a figure of its own, not joined to the current position; ArcTo is the
    // method that joins.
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
    // With no width or height there is no ellipse to find the start on, so LineTo does all the
    // work, including the move of the current position.
    if (x1 == x2 || y1 == y2)
        return LineTo(x3, y3); // an empty box draws only the line to the start point
    const CPoint cur = GetCurrentPosition();
    QPointF start, end;
    // The points x3, y3 and x4, y4 only give directions from the centre; the true ends on the
    // curve come back in start and end.
    const Impl::Figure f = d->shapeFigure(Impl::kArcTo, x1, y1, x2, y2, x3, y3, x4, y4, &start, &end);
    // Rounded once and used for both the MOVETO record and the tracked position, so the two agree.
    const POINT e = wmf_dc::roundPoints({end}).front();
    if (d->inPath()) {
        // Putting the current position first adds the line that leads to the arc's start.
        std::vector<QPointF> pts{QPointF(cur.x, cur.y)};
        pts.insert(pts.end(), f.pts.begin(), f.pts.end());
        d->appendToPath(pts);
    } else {
        // The line to the arc's start, the arc, then the move to its end.
        const POINT s = wmf_dc::roundPoints({start}).front();
        // The record's line ends at the rounded start on the curve, not at x3, y3, which may lie
        // far off the ellipse.
        d->rec().Record(wmf::META_LINETO, {s.y, s.x});
        if (GetArcDirection() == AD_CLOCKWISE)
            arcRecord(d->rec(), wmf::META_ARC, x1, y1, x2, y2, x4, y4, x3, y3);
        else
            arcRecord(d->rec(), wmf::META_ARC, x1, y1, x2, y2, x3, y3, x4, y4);
        // An arc record does not move the player's position, which still stands at the arc's start
        // after the LINETO.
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
        f.pts = wmf_dc::toPointsF(lpPoints, nCount);
        f.closed = true;
        d->addFigures({f});
        return TRUE;
    }
    // The point limit belongs to the record, so it is tested after the path branch, where larger
    // polygons are accepted.
    if (nCount > wmf_dc::kMaxPoints)
        return FALSE;
    d->polygon(std::vector<POINT>(lpPoints, lpPoints + nCount));
    return TRUE;
}

BOOL CMetaFileDC::PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount)
{
    if (!d->recording || !lpPoints || !lpPolyCounts || nCount <= 0)
        return FALSE;
    // All counts are checked before Begin, because a record once begun would be left incomplete by
    // a failure. The tighter limit applies outside a path, where each count is written as a short.
    for (int i = 0; i < nCount; ++i)
        if (lpPolyCounts[i] < 2 || lpPolyCounts[i] > (1 << 24) || (!d->inPath() && lpPolyCounts[i] > wmf_dc::kMaxPoints))
            return FALSE;
    if (!d->inPath() && nCount > wmf_dc::kMaxPoints)
        return FALSE;
    size_t at = 0;
    if (d->inPath()) {
        std::vector<Impl::Figure> figs;
        for (int i = 0; i < nCount; ++i) {
            Impl::Figure f;
            f.pts = wmf_dc::toPointsF(lpPoints + at, lpPolyCounts[i]);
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
    // All the counts come before all the points: counts of 3 and 4 give 2, 3, 4 and then seven
    // points. This is why the array is walked twice.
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
    // x3 and y3 are the width and height of the corner ellipse, not a point; in the record they
    // stand ahead of the box.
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
    // The slice runs from the first radial to the second, so with a clockwise direction the ends
    // are swapped as in Arc; left unswapped, the record would describe the rest of the ellipse.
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
    // The ends are swapped for the same reason as in Pie: they decide which side of the cutting
    // line is filled.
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
    // The record wants a size, not a far corner: left 10, top 20, right 110, bottom 70 become 50,
    // 100, 20, 10. The differences are taken in 64 bits, as two far-apart ints could overflow.
    r.RecordDword(wmf::META_PATBLT, rop,
                  {(long long)rc.bottom - rc.top, (long long)rc.right - rc.left, rc.top, rc.left});
}
} // namespace

void CMetaFileDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!d->recording || !lpRect || !pBrush || !pBrush->GetData() || pBrush->GetData()->type != OBJ_BRUSH)
        return;
    // The PATBLT record names no brush and paints with the selected one, so it is written from
    // inside withBrush.
    d->withBrush(pBrush->GetData(), [&] { patBltRecord(d->rec(), *lpRect, PATCOPY); });
}

void CMetaFileDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!d->recording || !lpRect || !pBrush || !pBrush->GetData() || pBrush->GetData()->type != OBJ_BRUSH)
        return;
    CRect rc(*lpRect);
    // The strips below are measured from the top left inwards, which needs ordered edges; a
    // reversed rectangle is put in order first.
    rc.NormalizeRect();
    if (rc.IsRectEmpty())
        return;
    d->withBrush(pBrush->GetData(), [&] {
        // The frame is up to four strips one unit thick, and the corners belong to the top and
        // bottom ones. A 10 by 5 rectangle gives two strips of 10 by 1 and two sides of 1 by 3.
        patBltRecord(d->rec(), CRect(rc.left, rc.top, rc.right, rc.top + 1), PATCOPY);
        // A height of 1 is covered by the top strip alone, and a height of 2 by top and bottom, so
        // the sides wait for more than 2.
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
    // DSTINVERT uses neither brush nor source, so no object has to be selected around the record.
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
    // The background colour is changed first and stays changed after the call, also when nothing
    // is being recorded.
    SetBkColor(clr);
    if (!d->recording)
        return;
    // A solid brush of the colour for one pattern copy.
    auto brush = std::make_shared<GdiBrushData>();
    brush->color = clr;
    d->flushDeleted();
    // The create record is written before a slot is taken: a player gives a new object its slot on
    // reading that record, so a failed write must not use one up here.
    if (!d->writeBrush(*brush))
        return;
    const int slot = d->allocSlot(brush, true);
    d->select(slot);
    patBltRecord(d->rec(), *lpRect, PATCOPY);
    // The DC's own brush is selected again before the temporary one is deleted, so that no deleted
    // object is left selected in the player.
    d->selectCurrent(OBJ_BRUSH);
    d->deleteTemporary(slot);
}

// ---- text ----------------------------------------------------------------------------------------------------------------

namespace {

// The text in the ANSI code page, and for each byte the UTF-16 unit it came from.
QByteArray ansiText(const QString& str, std::vector<int>* unitOfByte)
{
    QByteArray out;
    for (qsizetype i = 0; i < str.size(); ++i) {
        // Converted one UTF-16 unit at a time, so that each byte can be traced to its unit. A
        // letter followed by a double-byte character gives the units 0, 1, 1.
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
    // The limit is on bytes after conversion, which can be more than str.size() in a double-byte
    // code page.
    if (text.size() > wmf_dc::kMaxPoints)
        return FALSE;
    WmfRecordWriter& r = d->rec();
    r.Begin(wmf::META_TEXTOUT);
    r.Word(WORD(text.size()));
    r.Bytes(text);
    // Records are made of 16-bit words, so an odd text gets one extra byte: 3 bytes take up 4. The
    // length written above stays 3.
    if (text.size() % 2)
        r.Bytes("", 1);
    // The position follows the text here, whereas in ExtTextOut it comes ahead of it.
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
    if (text.size() > wmf_dc::kMaxPoints)
        return FALSE;
    // The rectangle is stored only if an option makes use of it; otherwise it is dropped.
    const bool withRect = lpRect && (nOptions & (ETO_OPAQUE | ETO_CLIPPED));
    WmfRecordWriter& r = d->rec();
    r.Begin(wmf::META_EXTTEXTOUT);
    r.Short(y);
    r.Short(x);
    r.Short(text.size());
    // A reader tells from these two flags whether a rectangle follows. They are cleared when none
    // is written, or the first text bytes would be taken for its corners.
    r.Word(WORD((withRect ? nOptions : nOptions & ~(ETO_OPAQUE | ETO_CLIPPED)) & 0xFFFF));
    if (withRect) {
        // Unlike the other parameters, the rectangle goes in its natural order, left first.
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
            // The caller gives one width per UTF-16 unit, the record one per byte. The first byte
            // of a character takes the whole width and the rest get 0: units 0, 1, 1 with widths 8
            // and 16 give 8, 16, 0.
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
    // The base class gets the values in every case, so its state is the same with and without a
    // recording.
    return CDC::SetTextJustification(nBreakExtra, nBreakCount);
}

// ---- regions ---------------------------------------------------------------------------------------------------------

BOOL CMetaFileDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    if (!d->recording || !pRgn || pRgn->GetObjectType() != OBJ_REGION || !pBrush || !pBrush->GetData() ||
        pBrush->GetData()->type != OBJ_BRUSH)
        return FALSE;
    // The brush is secured before the region is created, so the failure below has no temporary
    // object to remove.
    const int brush = d->ensureObject(pBrush->GetData());
    if (brush < 0)
        return FALSE;
    const int rgn = d->createRegion(pRgn->GetRegion());
    // The record refers to both objects by their numbers in the metafile's object table, so their
    // create records must already be in the stream.
    d->rec().Record(wmf::META_FILLREGION, {rgn, brush});
    // The region serves this one record, so its slot is released at once; the brush is left in
    // place.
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
    // Object numbers first, then the frame's height ahead of its width.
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
    // No brush number is stored: the player fills the region with the brush selected at that
    // point.
    d->rec().Record(wmf::META_PAINTREGION, {rgn});
    d->deleteTemporary(rgn);
    return TRUE;
}

// ---- paths ------------------------------------------------------------------------------------------------------------

BOOL CMetaFileDC::BeginPath()
{
    if (!d->recording)
        return FALSE;
    // A path already open or finished is thrown away, so two BeginPath calls in a row do not add
    // up.
    d->dropPath();
    d->pathState = 1;
    return TRUE;
}

BOOL CMetaFileDC::EndPath()
{
    if (!d->recording || d->pathState != 1)
        return FALSE;
    // State 1 is a path under construction and 2 a finished one. Filling, stroking, widening and
    // clipping ask for 2, so EndPath has to come before them.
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
    // A path without figures is accepted and has nothing to mark.
    if (!d->path.empty())
        d->path.back().closed = true;
    // Without this flag the next line would go on extending the figure just closed.
    d->pathNewFigure = true;
    return TRUE;
}

BOOL CMetaFileDC::FillPath()
{
    if (!d->recording || d->pathState != 2)
        return FALSE;
    // Filled without an outline: a null pen for the polygons, then the pen again.
    const std::vector<std::vector<POINT>> polys = d->pathPolygons();
    // The polygons are taken out first, since dropPath discards the figures they are made from. It
    // also precedes the drawing, so the path is used up by this call.
    d->dropPath();
    d->select(d->ensureObject(gdi::stockObject(NULL_PEN)));
    d->polyPolygon(polys);
    // Puts back the DC's own pen; otherwise everything recorded later would be drawn without
    // lines.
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
        std::vector<POINT> pts = wmf_dc::roundPoints(f.pts);
        // A polyline does not close itself, so the first point is repeated: a closed triangle of 3
        // points is written with 4. Ends that already meet after rounding are left as they are.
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
    // The polygons go first, so their filling cannot cover the lines drawn after them.
    d->polyPolygon(polys);
    for (const std::vector<POINT>& l : lines)
        d->polyline(l);
    return TRUE;
}

BOOL CMetaFileDC::SelectClipPath(int nMode)
{
    // The RGN modes are consecutive numbers from RGN_AND to RGN_COPY, so this range check leaves
    // RGN_COPY as the one value for the default case below.
    if (!d->recording || d->pathState != 2 || nMode < RGN_AND || nMode > RGN_COPY)
        return FALSE;
    const QRegion r = d->pathRegion();
    d->dropPath();
    // No clip counts as the whole plane: RGN_AND then yields the path's own area, and RGN_DIFF
    // everything outside it.
    const QRegion base = d->hasClip ? d->clip : QRegion(wmf_dc::kWholePlane);
    switch (nMode) {
    case RGN_AND: d->clip = base.intersected(r); break;
    case RGN_OR: d->clip = base.united(r); break;
    case RGN_XOR: d->clip = base.xored(r); break;
    case RGN_DIFF: d->clip = base.subtracted(r); break;
    default: d->clip = r; break;
    }
    // The clip and its flag are both up to date before recordClip is called to bring the metafile
    // in line with them.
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
        // Closing the subpath gives its ends a join; an open one gets a cap at either end.
        if (f.closed)
            qp.closeSubpath();
    }
    QPainterPathStroker stroker;
    stroker.setWidth(pen->width);
    const UINT cap = pen->style & PS_ENDCAP_MASK, join = pen->style & PS_JOIN_MASK;
    // The round styles have the value 0, so a pen without style bits falls through to round caps
    // and joins.
    stroker.setCapStyle(cap == PS_ENDCAP_FLAT ? Qt::FlatCap : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap : Qt::RoundCap);
    stroker.setJoinStyle(join == PS_JOIN_MITER ? Qt::MiterJoin : join == PS_JOIN_BEVEL ? Qt::BevelJoin : Qt::RoundJoin);
    stroker.setMiterLimit(10.0);
    // The raw stroke overlaps itself at bends and crossings; simplified merges those parts into
    // plain outlines.
    const QPainterPath outline = stroker.createStroke(qp).simplified();
    // The old figures can go now that qp holds a copy of them. The state stays 2, so the widened
    // path can still be filled, stroked or used as a clip.
    d->path.clear();
    for (const QPolygonF& poly : outline.toSubpathPolygons()) {
        Impl::Figure f;
        f.pts.assign(poly.begin(), poly.end());
        // The outlines are areas, so every figure is closed, even where the original line was
        // open.
        f.closed = true;
        d->path.push_back(std::move(f));
    }
    return TRUE;
}
