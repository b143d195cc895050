/*
 * Turns font descriptions into records held by a CFont. Each creation path fills a LOGFONTW and
 * ends in CreateFontIndirect, which copies it into a new GdiFontData for AttachNew; the point-size
 * path first converts the height through the DC. GetLogFont reads the record back through
 * GetObject.
 */
#include "framework/dc/CFont.h"

#include "framework/dc/CDC.h"
#include "framework/dc/GdiObjectData.h"

#include <cstdlib>

CFont* CFont::FromHandle(HFONT hFont)
{
    return static_cast<CFont*>(CGdiObject::FromHandle(hFont));
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* lpLogFont)
{
    if (!lpLogFont)
        return FALSE;
    auto f = std::make_shared<GdiFontData>();
    f->logfont = *lpLogFont;
    // A caller's name may fill the whole field, so the last unit is forced to zero to keep the
    // stored name terminated.
    f->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
    return AttachNew(std::move(f));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, const QString& faceName)
{
    LOGFONTW lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    SetFaceName(lf, faceName);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, const QString& faceName, CDC* pDC)
{
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    SetFaceName(lf, faceName);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTW* lpLogFont, CDC* pDC)
{
    if (!lpLogFont)
        return FALSE;
    LOGFONTW lf = *lpLogFont;
    // 72 points an inch, 10 units a point; the height goes through the DC's mapping.
    const int logPixelsY = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 96;
    // At 96 dpi, 120 tenths (12 points) give 96 * 120 / 720 = 16 pixels.
    POINT pt{0, MulDiv(logPixelsY, lf.lfHeight, 720)};
    POINT org{0, 0};
    if (pDC) {
        pDC->DPtoLP(&pt);
        pDC->DPtoLP(&org);
    }
    // Subtracting the mapped origin cancels the mapping's offsets and leaves a length. Its sign
    // follows the axis direction, hence abs; a negative lfHeight means character height, not cell
    // height. Without a DC, 16 becomes -16.
    lf.lfHeight = -std::abs(pt.y - org.y);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONTW* pLogFont) const
{
    // Another object type would have its own structure copied into the LOGFONTW.
    if (!pLogFont || GetObjectType() != OBJ_FONT)
        return 0;
    return GetObject(int(sizeof(LOGFONTW)), pLogFont);
}

void CFont::SetFaceName(LOGFONTW& lf, const QString& face)
{
    int i = 0;
    for (; i < LF_FACESIZE - 1 && i < face.size(); ++i)
        lf.lfFaceName[i] = face.at(i).unicode();
    // Clears what a longer earlier name left behind and terminates the new one.
    for (; i < LF_FACESIZE; ++i)
        lf.lfFaceName[i] = 0;
}

QString CFont::FaceName(const LOGFONTW& lf)
{
    int n = 0;
    // The bound ends the scan when the field has no terminator.
    while (n < LF_FACESIZE && lf.lfFaceName[n])
        ++n;
    return QString::fromUtf16(lf.lfFaceName, n);
}
