/*
 * Stores a cell style as its raw memory image or as three 32-bit values followed by a narrow font.
 * The stream carries no mark of the form, so reader and writer must be given the same bNarrow.
 */
#include "text/TableCellStyle.h"

#include "framework/archive/CArchive.h"
#include "framework/except/CArchiveException.h"
#include "text/LogFontConversion.h"

namespace {

void ReadExactly(CArchive& ar, void* p, UINT n)
{
    if (ar.Read(p, n) != n)
        throw CArchiveException(CArchiveException::endOfFile);
}

} // namespace

void WriteTableCellStyle(CArchive& ar, const TableCellStyle& style, bool bNarrow)
{
    if (!bNarrow) {
        ar.Write(&style, sizeof style);
        return;
    }
    // The order is that of the struct, and the reader must follow it: 12 bytes here plus a 60-byte
    // LOGFONTA make the 72.
    ar << unsigned(style.crText) << style.nVAlign << style.nHAlign;
    LOGFONTA narrow{};
    LogFontWToA(&style.logFont, &narrow);
    ar.Write(&narrow, sizeof narrow);
}

void ReadTableCellStyle(CArchive& ar, TableCellStyle* pStyle, bool bNarrow)
{
    if (!bNarrow) {
        ReadExactly(ar, pStyle, sizeof *pStyle);
        return;
    }
    unsigned cr = 0;
    ar >> cr >> pStyle->nVAlign >> pStyle->nHAlign;
    pStyle->crText = cr;
    LOGFONTA narrow{};
    ReadExactly(ar, &narrow, sizeof narrow);
    LogFontAToW(&narrow, &pStyle->logFont);
}
