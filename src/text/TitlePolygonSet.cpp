/*
 * Stores the outline polygons of a title, hands them out one at a time and paints them.
 * AddPolygonRecord admits only records whose counts match their points; NextPolygon and
 * PaintPolygonSet check again, because the vectors are open to other code. The walk keeps its
 * place in the set: it starts with bNext FALSE and goes on with TRUE, and painting does not
 * disturb it.
 */
#include "text/TitlePolygonSet.h"

#include "framework/dc/CDC.h"

namespace {

// A record whose vertex counts are all at least 1 and add up to its points.
bool IsWhole(const TitlePolygonRecord& record)
{
    size_t total = 0;
    for (INT n : record.vertexCounts) {
        // Refused before the cast, which would turn a negative count into a huge one. Counts 4 and
        // 3 need exactly 7 points.
        if (n <= 0)
            return false;
        total += size_t(n);
    }
    return total == record.points.size();
}

} // namespace

BOOL AddPolygonRecord(TitlePolygonSet* pSet, const INT* lpCounts, int nPolygons, const POINT* lpPoints, int nPoints)
{
    if (!pSet || nPolygons < 0 || nPoints < 0 || (nPolygons > 0 && !lpCounts) || (nPoints > 0 && !lpPoints))
        return FALSE;
    TitlePolygonRecord record;
    // With no polygons lpCounts may be null and the range is empty; a record without polygons and
    // points is accepted.
    record.vertexCounts.assign(lpCounts, lpCounts + nPolygons);
    record.points.assign(lpPoints, lpPoints + nPoints);
    if (!IsWhole(record))
        return FALSE;
    pSet->records.push_back(std::move(record));
    return TRUE;
}

TitlePolygonSet* CopyPolygonSet(const TitlePolygonSet* pSet)
{
    if (!pSet)
        return nullptr;
    return new TitlePolygonSet(*pSet);
}

void FreePolygonSet(TitlePolygonSet* pSet)
{
    if (!pSet)
        return;
    pSet->records.clear();
    pSet->records.shrink_to_fit();
    // The walk goes back to the start, as its old place no longer exists.
    pSet->walkRecord = pSet->walkPolygon = pSet->walkPoint = 0;
}

POINT* NextPolygon(TitlePolygonSet* pSet, BOOL bNext, int* pnVertices)
{
    if (pnVertices)
        *pnVertices = 0;
    if (!pSet)
        return nullptr;
    int r = pSet->walkRecord, p = pSet->walkPolygon, at = pSet->walkPoint;
    if (!bNext) {
        r = p = at = 0;
    } else if (r < pSet->RecordCount()) {
        // Step over the polygon the walk stands on.
        const TitlePolygonRecord& record = pSet->records[size_t(r)];
        // With counts 4 and 3, the step from polygon 0 at point 0 leads to polygon 1 at point 4.
        if (p < record.PolygonCount())
            at += record.vertexCounts[size_t(p)];
        ++p;
    }
    // Forward to the next polygon that lies wholly inside its record.
    for (; r < pSet->RecordCount(); ++r, p = 0, at = 0) {
        TitlePolygonRecord& record = pSet->records[size_t(r)];
        if (p < record.PolygonCount()) {
            const INT n = record.vertexCounts[size_t(p)];
            // A polygon that does not fit ends its record, and the walk goes on with the next one.
            if (n > 0 && at >= 0 && size_t(at) + size_t(n) <= record.points.size()) {
                pSet->walkRecord = r;
                pSet->walkPolygon = p;
                pSet->walkPoint = at;
                if (pnVertices)
                    *pnVertices = n;
                return record.points.data() + at;
            }
        }
    }
    // Parked behind the last record, so further calls with TRUE give null again.
    pSet->walkRecord = pSet->RecordCount();
    pSet->walkPolygon = pSet->walkPoint = 0;
    return nullptr;
}

BOOL PaintPolygonSet(CDC* pDC, const TitlePolygonSet* pSet)
{
    if (!pDC || !pSet)
        return FALSE;
    BOOL painted = FALSE, failed = FALSE;
    for (const TitlePolygonRecord& record : pSet->records) {
        if (record.vertexCounts.empty())
            continue;
        if (!IsWhole(record) || !pDC->PolyPolygon(record.points.data(), record.vertexCounts.data(),
                                                  record.PolygonCount())) {
            failed = TRUE;
            // The remaining records are still painted, though the result will be FALSE.
            continue;
        }
        painted = TRUE;
    }
    return painted && !failed;
}
