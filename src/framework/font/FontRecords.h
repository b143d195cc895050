#pragma once
// The records and constants of the Windows font interface: text metrics, character
// widths and glyph outlines, laid out byte for byte as a 32-bit Windows program sees them.
#include "framework/core/WinStructs.h"

#include <cmath>
#include <cstddef>

// Character sets (LOGFONTW::lfCharSet, TEXTMETRICW::tmCharSet).
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE HANGUL_CHARSET = 129;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE CHINESEBIG5_CHARSET = 136;
constexpr BYTE GREEK_CHARSET = 161;
constexpr BYTE TURKISH_CHARSET = 162;
constexpr BYTE BALTIC_CHARSET = 186;
constexpr BYTE RUSSIAN_CHARSET = 204;
constexpr BYTE EASTEUROPE_CHARSET = 238;
constexpr BYTE OEM_CHARSET = 255;

// Weights.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;

// Pitch and family (LOGFONTW::lfPitchAndFamily).
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

// TEXTMETRICW::tmPitchAndFamily low bits. TMPF_FIXED_PITCH set means a variable pitch.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr BYTE TMPF_DEVICE = 0x08;

// Precision and quality (LOGFONTW byte fields).
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_STROKE_PRECIS = 3;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_STROKE_PRECIS = 2;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;

// Font types reported by enumeration.
constexpr DWORD RASTER_FONTTYPE = 0x0001;
constexpr DWORD DEVICE_FONTTYPE = 0x0002;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

// NEWTEXTMETRIC flags that enumeration reports.
constexpr DWORD NTM_REGULAR = 0x00000040;
constexpr DWORD NTM_BOLD = 0x00000020;
constexpr DWORD NTM_ITALIC = 0x00000001;
constexpr DWORD NTM_PS_OPENTYPE = 0x00020000;
constexpr DWORD NTM_TT_OPENTYPE = 0x00040000;

// GetGlyphOutline formats and flags.
constexpr UINT GGO_METRICS = 0;
constexpr UINT GGO_BITMAP = 1;
constexpr UINT GGO_NATIVE = 2;
constexpr UINT GGO_BEZIER = 3;
constexpr UINT GGO_GRAY2_BITMAP = 4;
constexpr UINT GGO_GRAY4_BITMAP = 5;
constexpr UINT GGO_GRAY8_BITMAP = 6;
constexpr UINT GGO_GLYPH_INDEX = 0x0080;
constexpr UINT GGO_UNHINTED = 0x0100;
constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;

// Native outline record types.
constexpr DWORD TT_POLYGON_TYPE = 24;
constexpr WORD TT_PRIM_LINE = 1;
constexpr WORD TT_PRIM_QSPLINE = 2;
constexpr WORD TT_PRIM_CSPLINE = 3;

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

struct ABC {
    INT abcA;
    UINT abcB;
    INT abcC;
};

// 16.16 fixed point: the fraction first, then the signed integer part.
struct FIXED {
    WORD fract;
    SHORT value;
};

struct MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};

struct POINTFX {
    FIXED x;
    FIXED y;
};

struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    SHORT gmCellIncX;
    SHORT gmCellIncY;
};

// One contour of a native outline: cb counts this header and all the curves after it.
struct TTPOLYGONHEADER {
    DWORD cb;
    DWORD dwType;
    POINTFX pfxStart;
};

// One curve record: cpfx points follow the two words (apfx is declared with one).
struct TTPOLYCURVE {
    WORD wType;
    WORD cpfx;
    POINTFX apfx[1];
};

static_assert(sizeof(TEXTMETRICW) == 60);
static_assert(offsetof(TEXTMETRICW, tmFirstChar) == 44);
static_assert(offsetof(TEXTMETRICW, tmItalic) == 52);
static_assert(offsetof(TEXTMETRICW, tmCharSet) == 56);
static_assert(sizeof(ABC) == 12);
static_assert(sizeof(FIXED) == 4);
static_assert(offsetof(FIXED, value) == 2);
static_assert(sizeof(MAT2) == 16);
static_assert(sizeof(POINTFX) == 8);
static_assert(sizeof(GLYPHMETRICS) == 20);
static_assert(offsetof(GLYPHMETRICS, gmptGlyphOrigin) == 8);
static_assert(offsetof(GLYPHMETRICS, gmCellIncX) == 16);
static_assert(sizeof(TTPOLYGONHEADER) == 16);
static_assert(offsetof(TTPOLYGONHEADER, pfxStart) == 8);
static_assert(sizeof(TTPOLYCURVE) == 12);
static_assert(offsetof(TTPOLYCURVE, apfx) == 4);

// FIXED <-> double. The conversion to FIXED rounds to the nearest 1/65536 and saturates.
inline double FixedToDouble(FIXED f)
{
    return double(f.value) + double(f.fract) / 65536.0;
}
inline LONG FixedToLong(FIXED f)
{
    return LONG(f.value) * 65536 + LONG(f.fract);
}
inline FIXED DoubleToFixed(double v)
{
    double scaled = std::nearbyint(v * 65536.0);
    if (!(scaled >= -2147483648.0))
        scaled = -2147483648.0;
    if (scaled > 2147483647.0)
        scaled = 2147483647.0;
    const LONG l = LONG(scaled);
    return FIXED{WORD(DWORD(l) & 0xFFFFu), SHORT(l >> 16)};
}
inline FIXED LongToFixed(LONG v)
{
    return FIXED{WORD(DWORD(v) & 0xFFFFu), SHORT(v >> 16)};
}
inline MAT2 IdentityMat2()
{
    return MAT2{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
}
