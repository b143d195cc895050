#pragma once
// A logical font: the LOGFONTW it was made from. Metrics and glyphs come from the font module;
// a device context keeps the selected font's record in its state.
#include "framework/dc/CGdiObject.h"
#include "framework/font/FontRecords.h"

#include <QString>

class CDC;

class CFont : public CGdiObject {
public:
    CFont() = default;

    static CFont* FromHandle(HFONT hFont);

    BOOL CreateFontIndirect(const LOGFONTW* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, const QString& faceName);
    // nPointSize in tenths of a point, converted to a character height in the DC's logical units
    // (the screen's when pDC is null): lfHeight = -|DPtoLP(MulDiv(LOGPIXELSY, size, 720))|.
    BOOL CreatePointFont(int nPointSize, const QString& faceName, CDC* pDC = nullptr);
    // lfHeight holds tenths of a point on entry.
    BOOL CreatePointFontIndirect(const LOGFONTW* lpLogFont, CDC* pDC = nullptr);

    int GetLogFont(LOGFONTW* pLogFont) const;

    // Face-name helpers for the fixed 32-unit UTF-16 field (truncated to 31 units).
    static void SetFaceName(LOGFONTW& lf, const QString& face);
    static QString FaceName(const LOGFONTW& lf);
};
