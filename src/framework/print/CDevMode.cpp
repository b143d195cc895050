/*
 * Translates between paper ids, portrait sizes in tenths of a millimetre and Qt page size ids
 * through one constant table. Searches run from the top and stop at the first match, so the order
 * of entries decides which id a shared size or Qt id yields. The setters keep the id, width and
 * length in step, while GetPaperSize reads them back with the id taking precedence. Orientation
 * plays no part here.
 */
#include "framework/print/CDevMode.h"

#include <QPageSize>

#include <cstdlib>

namespace {

// An entry with the Qt id Custom has a size but no Qt counterpart, and both Qt conversions leave
// it out.
struct Paper {
    short id;
    int width; // tenths of a millimetre, portrait
    int length;
    QPageSize::PageSizeId qt;
};

// Inch sizes are converted at 254 tenths of a millimetre per inch, rounded.
constexpr Paper kPapers[] = {
    {DMPAPER_LETTER, 2159, 2794, QPageSize::Letter},
    {DMPAPER_LETTERSMALL, 2159, 2794, QPageSize::Letter},
    {DMPAPER_TABLOID, 2794, 4318, QPageSize::Tabloid},
    {DMPAPER_LEDGER, 4318, 2794, QPageSize::Ledger},
    {DMPAPER_LEGAL, 2159, 3556, QPageSize::Legal},
    {DMPAPER_STATEMENT, 1397, 2159, QPageSize::Statement},
    {DMPAPER_EXECUTIVE, 1842, 2667, QPageSize::ExecutiveStandard},
    {DMPAPER_A3, 2970, 4200, QPageSize::A3},
    {DMPAPER_A4, 2100, 2970, QPageSize::A4},
    {DMPAPER_A4SMALL, 2100, 2970, QPageSize::A4Small},
    {DMPAPER_A5, 1480, 2100, QPageSize::A5},
    {DMPAPER_B4, 2570, 3640, QPageSize::JisB4},
    {DMPAPER_B5, 1820, 2570, QPageSize::JisB5},
    {DMPAPER_FOLIO, 2159, 3302, QPageSize::FanFoldGermanLegal},
    {DMPAPER_QUARTO, 2150, 2750, QPageSize::Custom}, // Qt's quarto is 215.9 x 275.1 mm
    {DMPAPER_10X14, 2540, 3556, QPageSize::Imperial10x14},
    {DMPAPER_11X17, 2794, 4318, QPageSize::Tabloid},
    {DMPAPER_NOTE, 2159, 2794, QPageSize::Note},
    {DMPAPER_ENV_9, 984, 2254, QPageSize::Envelope9},
    {DMPAPER_ENV_10, 1048, 2413, QPageSize::Envelope10},
    {DMPAPER_ENV_11, 1143, 2635, QPageSize::Envelope11},
    {DMPAPER_ENV_12, 1207, 2794, QPageSize::Envelope12},
    {DMPAPER_ENV_14, 1270, 2921, QPageSize::Envelope14},
    {DMPAPER_ENV_DL, 1100, 2200, QPageSize::EnvelopeDL},
    {DMPAPER_ENV_C5, 1620, 2290, QPageSize::EnvelopeC5},
    {DMPAPER_ENV_C3, 3240, 4580, QPageSize::EnvelopeC3},
    {DMPAPER_ENV_C4, 2290, 3240, QPageSize::EnvelopeC4},
    {DMPAPER_ENV_C6, 1140, 1620, QPageSize::EnvelopeC6},
    {DMPAPER_ENV_C65, 1140, 2290, QPageSize::EnvelopeC65},
    {DMPAPER_ENV_B4, 2500, 3530, QPageSize::EnvelopeB4},
    {DMPAPER_ENV_B5, 1760, 2500, QPageSize::EnvelopeB5},
    {DMPAPER_ENV_B6, 1760, 1250, QPageSize::EnvelopeB6},
    {DMPAPER_ENV_ITALY, 1100, 2300, QPageSize::EnvelopeItalian},
    {DMPAPER_ENV_MONARCH, 984, 1905, QPageSize::EnvelopeMonarch},
    {DMPAPER_ENV_PERSONAL, 921, 1651, QPageSize::EnvelopePersonal},
    {DMPAPER_A2, 4200, 5940, QPageSize::A2},
    {DMPAPER_A6, 1050, 1480, QPageSize::A6},
    {DMPAPER_B6_JIS, 1280, 1820, QPageSize::JisB6},
};

const Paper* findPaper(short id)
{
    for (const Paper& p : kPapers)
        if (p.id == id)
            return &p;
    return nullptr;
}

// Limits a size to 1 to 32767, so it fits the field and stays positive.
short clampShort(int v)
{
    return short(v < 1 ? 1 : (v > 32767 ? 32767 : v));
}

} // namespace

bool CDevMode::LookupPaper(short nPaperSize, CSize& sizeTenthsMm)
{
    const Paper* p = findPaper(nPaperSize);
    if (!p)
        return false;
    sizeTenthsMm = CSize(p->width, p->length);
    return true;
}

int CDevMode::PaperToPageSizeId(short nPaperSize)
{
    const Paper* p = findPaper(nPaperSize);
    return p && p->qt != QPageSize::Custom ? int(p->qt) : -1;
}

// Not an exact inverse of PaperToPageSizeId: DMPAPER_11X17 goes to Tabloid and comes back as
// DMPAPER_TABLOID. Custom is turned away before the search, which would otherwise return the
// quarto entry.
short CDevMode::PaperFromPageSizeId(int nPageSizeId)
{
    // The first entry wins, so Letter maps to DMPAPER_LETTER, not its small variant.
    if (nPageSizeId == int(QPageSize::Custom))
        return 0;
    for (const Paper& p : kPapers)
        if (int(p.qt) == nPageSizeId)
            return p.id;
    return 0;
}

// While dmPaperSize is in the table, changing dmPaperWidth or dmPaperLength alone has no effect on
// the result.
CSize CDevMode::GetPaperSize() const
{
    CSize size;
    if (LookupPaper(dmPaperSize, size))
        return size;
    // One missing dimension discards the other too, and A4 is returned.
    if (dmPaperWidth > 0 && dmPaperLength > 0)
        return CSize(dmPaperWidth, dmPaperLength);
    return CSize(2100, 2970);
}

bool CDevMode::SetPaper(short nPaperSize)
{
    CSize size;
    if (!LookupPaper(nPaperSize, size))
        return false;
    // Nothing is written before the lookup succeeds, so an unknown id leaves the record as it was.
    // The casts lose nothing, as the table's largest value is 5940.
    dmPaperSize = nPaperSize;
    dmPaperWidth = short(size.cx);
    dmPaperLength = short(size.cy);
    return true;
}

void CDevMode::SetPaperSizeTenthsMm(int nWidth, int nLength)
{
    // The first entry of a size wins: Letter before its small and note variants, A4 before
    // A4 small, Tabloid before 11 x 17.
    for (const Paper& p : kPapers) {
        // Both sides must be within 5 tenths: 2156 by 2790 becomes Letter and is stored as 2159 by
        // 2794. Sides are not swapped, so 2970 by 2100 is not taken for A4.
        if (std::abs(p.width - nWidth) <= 5 && std::abs(p.length - nLength) <= 5) {
            SetPaper(p.id);
            return;
        }
    }
    // This id is not in the table, so GetPaperSize falls through to the two fields below. Clamping
    // keeps them positive, so its A4 fallback is not reached.
    dmPaperSize = DMPAPER_USER;
    dmPaperWidth = clampShort(nWidth);
    dmPaperLength = clampShort(nLength);
}
