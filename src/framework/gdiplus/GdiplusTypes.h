/*
 * Supplies the vocabulary the drawing classes share: status codes, mode enumerations, pixel format
 * numbers, colours, geometry and plain records for pixel access, properties and encoders. The
 * geometry classes are simple values with public fields; they do not normalise or validate, so
 * negative sizes can occur and callers test for them with IsEmptyArea. Integer types convert
 * implicitly to their float partners where a point or rectangle is wanted, but not back. Colours
 * hold straight alpha, while premultiplied pixels are told apart by their pixel format. The
 * records own nothing they point to.
 */
#pragma once
// Value types, enumerations and small records of the anti-aliased drawing layer.
// Names, numeric values and member layouts follow the platform API the program
// was written against, so callers port line by line.
#include "framework/core/WinTypes.h"

#include <cstddef>
#include <cstdint>

namespace Gdiplus {

using REAL = float;
using ARGB = DWORD;
using PixelFormat = INT;
using PROPID = ULONG;
using GraphicsState = UINT;
using GraphicsContainer = UINT;
using UINT_PTR = std::uintptr_t;
using ULONG_PTR = std::uintptr_t;

// The largest finite float.
constexpr REAL REAL_MAX = 3.402823466e+38f;
// The step from 1 to the next float. RectF::IsEmptyArea uses it as a fixed limit, not scaled to
// the size of the coordinates.
constexpr REAL REAL_EPSILON = 1.192092896e-07f;

// Ok is the only zero value, so a plain test against Ok separates success from failure.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
    ProfileNotFound = 21,
};

// A point is 1/72 inch and a document unit 1/300 inch.
enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};

// These values are the common base of the smoothing, pixel offset, interpolation and compositing
// quality modes below, whose specific modes start at 3.
enum QualityMode { QualityModeInvalid = -1, QualityModeDefault = 0, QualityModeLow = 1, QualityModeHigh = 2 };

enum SmoothingMode {
    SmoothingModeInvalid = QualityModeInvalid,
    SmoothingModeDefault = QualityModeDefault,
    SmoothingModeHighSpeed = QualityModeLow,
    SmoothingModeHighQuality = QualityModeHigh,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    // Same value as SmoothingModeAntiAlias, so a switch cannot have a case for both.
    SmoothingModeAntiAlias8x4 = SmoothingModeAntiAlias,
    SmoothingModeAntiAlias8x8 = 5,
};

enum PixelOffsetMode {
    PixelOffsetModeInvalid = QualityModeInvalid,
    PixelOffsetModeDefault = QualityModeDefault,
    PixelOffsetModeHighSpeed = QualityModeLow,
    PixelOffsetModeHighQuality = QualityModeHigh,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};

enum InterpolationMode {
    InterpolationModeInvalid = QualityModeInvalid,
    InterpolationModeDefault = QualityModeDefault,
    InterpolationModeLowQuality = QualityModeLow,
    InterpolationModeHighQuality = QualityModeHigh,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

// SourceOver blends by alpha; SourceCopy replaces the target pixel, alpha included.
enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };

enum CompositingQuality {
    CompositingQualityInvalid = QualityModeInvalid,
    CompositingQualityDefault = QualityModeDefault,
    CompositingQualityHighSpeed = QualityModeLow,
    CompositingQualityHighQuality = QualityModeHigh,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4,
};

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

// Alternate counts crossings and Winding sums directions. Two nested squares drawn in the same
// direction leave a hole with Alternate and are filled throughout with Winding.
enum FillMode : INT { FillModeAlternate = 0, FillModeWinding = 1 };

// Anchors carry bit 0x10, so masking with LineCapAnchorMask tells them from plain caps: 0x14 gives
// 0x10, while LineCapRound gives 0. LineCapCustom also gives a non-zero result, 0xf0.
enum LineCap {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
    LineCapNoAnchor = 0x10,
    LineCapSquareAnchor = 0x11,
    LineCapRoundAnchor = 0x12,
    LineCapDiamondAnchor = 0x13,
    LineCapArrowAnchor = 0x14,
    LineCapCustom = 0xff,
    LineCapAnchorMask = 0xf0,
};

// The value 1 is left out because there is no square dash cap; the others equal the LineCap of the
// same shape.
enum DashCap { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };

enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };

enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5,
};

enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };

// Values 0 to 4 match BrushType, so the type of a pen's brush converts directly. PenTypeUnknown
// has no brush counterpart.
enum PenType {
    PenTypeSolidColor = 0,
    PenTypeHatchFill = 1,
    PenTypeTextureFill = 2,
    PenTypePathGradient = 3,
    PenTypeLinearGradient = 4,
    PenTypeUnknown = -1,
};

enum BrushType {
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill = 1,
    BrushTypeTextureFill = 2,
    BrushTypePathGradient = 3,
    BrushTypeLinearGradient = 4,
};

// The flips act as bits: FlipX (1) and FlipY (2) together give FlipXY (3). Clamp does not repeat
// the picture at all.
enum WrapMode { WrapModeTile = 0, WrapModeTileFlipX = 1, WrapModeTileFlipY = 2, WrapModeTileFlipXY = 3, WrapModeClamp = 4 };

enum LinearGradientMode {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3,
};

// Prepend applies the new transform before the existing one, Append after it. On a matrix that
// scales by 2, prepending a move by 10 shifts the result by 20, appending it by 10.
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

// The last two are mirror images: Exclude keeps the existing area without the new one, Complement
// the new area without the existing one.
enum CombineMode {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

enum CoordinateSpace { CoordinateSpaceWorld = 0, CoordinateSpacePage = 1, CoordinateSpaceDevice = 2 };

enum FlushIntention { FlushIntentionFlush = 0, FlushIntentionSync = 1 };

// One byte per path point: the low three bits give the kind and the high bits are flags. 0x83 is a
// Bezier point that closes its figure, and masking with 0x07 leaves 3. A curve takes three such
// points after its starting point.
enum PathPointType : BYTE {
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    PathPointTypeBezier = 3,
    PathPointTypePathTypeMask = 0x07,
    PathPointTypeDashMode = 0x10,
    PathPointTypePathMarker = 0x20,
    PathPointTypeCloseSubpath = 0x80,
    PathPointTypeBezier3 = 3,
};

enum ImageType { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };

// Bit flags that may be combined; 3 asks for both reading and writing.
enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };

enum ColorAdjustType {
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
    ColorAdjustTypeBrush = 2,
    ColorAdjustTypePen = 3,
    ColorAdjustTypeText = 4,
    // The number of categories before it, not a category itself.
    ColorAdjustTypeCount = 5,
    ColorAdjustTypeAny = 6,
};

enum ColorMatrixFlags { ColorMatrixFlagsDefault = 0, ColorMatrixFlagsSkipGrays = 1, ColorMatrixFlagsAltGray = 2 };

enum ColorChannelFlags {
    ColorChannelFlagsC = 0,
    ColorChannelFlagsM,
    ColorChannelFlagsY,
    ColorChannelFlagsK,
    // Equals 4, the number of channels, as the values count up from 0.
    ColorChannelFlagsLast,
};

// Pixel formats: index | bits per pixel << 8 | flags, as the platform numbers them.
constexpr PixelFormat PixelFormatIndexed = 0x00010000;
// The flags from here on lie above bit 15, clear of the index in the low byte and the pixel size
// in the second.
constexpr PixelFormat PixelFormatGDI = 0x00020000;
constexpr PixelFormat PixelFormatAlpha = 0x00040000;
constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
constexpr PixelFormat PixelFormatExtended = 0x00100000;
constexpr PixelFormat PixelFormatCanonical = 0x00200000;
constexpr PixelFormat PixelFormatUndefined = 0;
// Same value as PixelFormatUndefined, so the two cannot be told apart. It has a pixel size of 0
// and no flags.
constexpr PixelFormat PixelFormatDontCare = 0;
constexpr PixelFormat PixelFormat1bppIndexed = 1 | (1 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr PixelFormat PixelFormat4bppIndexed = 2 | (4 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr PixelFormat PixelFormat8bppIndexed = 3 | (8 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr PixelFormat PixelFormat16bppRGB565 = 6 | (16 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat24bppRGB = 8 | (24 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat32bppRGB = 9 | (32 << 8) | PixelFormatGDI;
// Works out as 0x0026200A: index 10, 0x20 = 32 bits per pixel, then the flags.
constexpr PixelFormat PixelFormat32bppARGB = 10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical;
// Carries both alpha flags; PixelFormatPAlpha is what marks the colours as already multiplied by
// alpha.
constexpr PixelFormat PixelFormat32bppPARGB = 11 | (32 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatGDI;

// Bits, not bytes: 0x0026200A >> 8 is 0x2620, whose low byte 0x20 is 32. Row sizes must therefore
// divide by 8.
constexpr UINT GetPixelFormatSize(PixelFormat format) { return UINT((format >> 8) & 0xff); }
constexpr bool IsIndexedPixelFormat(PixelFormat format) { return (format & PixelFormatIndexed) != 0; }
// True for straight and premultiplied alpha alike.
constexpr bool IsAlphaPixelFormat(PixelFormat format) { return (format & PixelFormatAlpha) != 0; }

// Image property ids and value types used for animated pictures.
constexpr PROPID PropertyTagFrameDelay = 0x5100;
constexpr PROPID PropertyTagLoopCount = 0x5101;
// Type codes for PropertyItem::type, telling how the bytes at value are read; a short has 16 bits,
// a long 32.
constexpr WORD PropertyTagTypeByte = 1;
constexpr WORD PropertyTagTypeASCII = 2;
constexpr WORD PropertyTagTypeShort = 3;
constexpr WORD PropertyTagTypeLong = 4;

// A 128-bit identifier (codecs, frame dimensions, encoder parameters).
struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using CLSID = GUID;
// Compares field by field, which also works in constant expressions, where memcmp does not.
constexpr bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    // The last bytes matter: the frame dimension ids below differ only in the final one.
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

// Frame dimensions of a multi-frame picture: frames in time (animation) or pages.
constexpr GUID FrameDimensionTime = {0x76656c01, 0x6d65, 0x4701, {0x8a, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
constexpr GUID FrameDimensionPage = {0x76656c01, 0x6d65, 0x4701, {0x8a, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}};
constexpr GUID FrameDimensionResolution = {0x76656c01, 0x6d65, 0x4701, {0x8a, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}};

// The record does not free value. length counts bytes and not elements, so four longs have length
// 16.
struct PropertyItem {
    PROPID id;
    ULONG length; // bytes of value
    WORD type;
    void* value;
};

// Filled by Bitmap::LockBits. Row y begins at Scan0 + y * Stride, with Stride in bytes and
// possibly negative, so it must not be derived from Width.
struct BitmapData {
    UINT Width;
    UINT Height;
    INT Stride;
    // The type is qualified because the member has the same name and would otherwise change what
    // that name means inside the struct.
    Gdiplus::PixelFormat PixelFormat;
    void* Scan0;
    // LockBits stores the lock flags here; UnlockBits does not read them back.
    UINT_PTR Reserved;
};

// Applied to the row vector (red, green, blue, alpha, 1), so the fifth row holds the amounts added
// to each channel.
struct ColorMatrix {
    REAL m[5][5];
};

class Color;

struct ColorMap;

using DrawImageAbort = BOOL (*)(void*);
using GetThumbnailImageAbort = BOOL (*)(void*);

// Colour with alpha: 0xAARRGGBB, not premultiplied.
class Color {
public:
    // The fixed unsigned type lets constants with alpha 0xFF fit and convert to ARGB unchanged.
    // Green is the half-bright 0x008000, with Lime as full green, and Transparent is white with
    // zero alpha.
    enum : ARGB {
        AliceBlue = 0xFFF0F8FF,
        Black = 0xFF000000,
        Blue = 0xFF0000FF,
        Cyan = 0xFF00FFFF,
        DarkGray = 0xFFA9A9A9,
        Gray = 0xFF808080,
        Green = 0xFF008000,
        LightGray = 0xFFD3D3D3,
        Lime = 0xFF00FF00,
        Magenta = 0xFFFF00FF,
        Orange = 0xFFFFA500,
        Red = 0xFFFF0000,
        Silver = 0xFFC0C0C0,
        Transparent = 0x00FFFFFF,
        White = 0xFFFFFFFF,
        Yellow = 0xFFFFFF00,
    };
    enum { AlphaShift = 24, RedShift = 16, GreenShift = 8, BlueShift = 0 };
    enum : ARGB { AlphaMask = 0xff000000, RedMask = 0x00ff0000, GreenMask = 0x0000ff00, BlueMask = 0x000000ff };

    // The default is opaque black, not transparent.
    constexpr Color() : Argb(Black) {}
    constexpr Color(BYTE r, BYTE g, BYTE b) : Argb(MakeARGB(255, r, g, b)) {}
    constexpr Color(BYTE a, BYTE r, BYTE g, BYTE b) : Argb(MakeARGB(a, r, g, b)) {}
    // Implicit, so a number passed as a Color is read as 0xAARRGGBB. A red in COLORREF order,
    // 0x000000FF, would become fully transparent blue; SetFromCOLORREF does the reordering.
    constexpr Color(ARGB argb) : Argb(argb) {}

    constexpr BYTE GetAlpha() const { return BYTE(Argb >> AlphaShift); }
    constexpr BYTE GetA() const { return GetAlpha(); }
    // The cast keeps the low byte only, so no mask is needed: 0x80FF0000 >> 16 is 0x80FF, which
    // becomes 0xFF.
    constexpr BYTE GetRed() const { return BYTE(Argb >> RedShift); }
    constexpr BYTE GetR() const { return GetRed(); }
    constexpr BYTE GetGreen() const { return BYTE(Argb >> GreenShift); }
    constexpr BYTE GetG() const { return GetGreen(); }
    constexpr BYTE GetBlue() const { return BYTE(Argb >> BlueShift); }
    constexpr BYTE GetB() const { return GetBlue(); }
    constexpr ARGB GetValue() const { return Argb; }
    constexpr void SetValue(ARGB argb) { Argb = argb; }
    // From 0x00BBGGRR; the result is opaque.
    constexpr void SetFromCOLORREF(COLORREF rgb)
    {
        Argb = MakeARGB(255, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    }
    // Alpha is lost: 0x80FF0000 gives plain red, 0x000000FF, and converting back gives an opaque
    // colour.
    constexpr COLORREF ToCOLORREF() const { return RGB(GetRed(), GetGreen(), GetBlue()); }

    static constexpr ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
    {
        // Each byte is widened to ARGB before the shift; left as a BYTE it would be promoted to a
        // signed int, and an alpha of 128 or more would reach the sign bit.
        return (ARGB(a) << AlphaShift) | (ARGB(r) << RedShift) | (ARGB(g) << GreenShift) | (ARGB(b) << BlueShift);
    }

    // Compares all 32 bits, so two fully transparent colours with different red, green or blue are
    // not equal.
    constexpr bool operator==(const Color& o) const { return Argb == o.Argb; }

protected:
    ARGB Argb;
};

struct ColorMap {
    Color oldColor;
    Color newColor;
};

class SizeF;
class PointF;

class Size {
public:
    constexpr Size() : Width(0), Height(0) {}
    constexpr Size(INT w, INT h) : Width(w), Height(h) {}
    constexpr Size operator+(const Size& o) const { return Size(Width + o.Width, Height + o.Height); }
    constexpr Size operator-(const Size& o) const { return Size(Width - o.Width, Height - o.Height); }
    constexpr bool Equals(const Size& o) const { return Width == o.Width && Height == o.Height; }
    // True only when both are zero: a size of 0 x 5 is not Empty although it has no area.
    // Rect::IsEmptyArea is the stricter test.
    constexpr bool Empty() const { return Width == 0 && Height == 0; }
    INT Width;
    INT Height;
};

class SizeF {
public:
    constexpr SizeF() : Width(0), Height(0) {}
    constexpr SizeF(REAL w, REAL h) : Width(w), Height(h) {}
    constexpr SizeF operator+(const SizeF& o) const { return SizeF(Width + o.Width, Height + o.Height); }
    constexpr SizeF operator-(const SizeF& o) const { return SizeF(Width - o.Width, Height - o.Height); }
    constexpr bool Equals(const SizeF& o) const { return Width == o.Width && Height == o.Height; }
    // Exact comparison with zero, without the tolerance RectF::IsEmptyArea has.
    constexpr bool Empty() const { return Width == 0 && Height == 0; }
    REAL Width;
    REAL Height;
};

class Point {
public:
    constexpr Point() : X(0), Y(0) {}
    constexpr Point(INT x, INT y) : X(x), Y(y) {}
    // Explicit, so that a size is not taken for a position by accident.
    constexpr explicit Point(const Size& s) : X(s.Width), Y(s.Height) {}
    constexpr Point operator+(const Point& o) const { return Point(X + o.X, Y + o.Y); }
    constexpr Point operator-(const Point& o) const { return Point(X - o.X, Y - o.Y); }
    constexpr bool Equals(const Point& o) const { return X == o.X && Y == o.Y; }
    INT X;
    INT Y;
};

class PointF {
public:
    constexpr PointF() : X(0), Y(0) {}
    constexpr PointF(REAL x, REAL y) : X(x), Y(y) {}
    // Implicit, so integer points can be passed where float ones are expected. A float holds whole
    // numbers exactly only up to 2^24 (16777216).
    constexpr PointF(const Point& p) : X(REAL(p.X)), Y(REAL(p.Y)) {}
    constexpr explicit PointF(const SizeF& s) : X(s.Width), Y(s.Height) {}
    constexpr PointF operator+(const PointF& o) const { return PointF(X + o.X, Y + o.Y); }
    constexpr PointF operator-(const PointF& o) const { return PointF(X - o.X, Y - o.Y); }
    // Exact comparison; results of different calculations may differ in the last bit and count as
    // unequal.
    constexpr bool Equals(const PointF& o) const { return X == o.X && Y == o.Y; }
    REAL X;
    REAL Y;
};

// A half-open rectangle: the left and top edges belong to it, the right and bottom ones do not. X
// = 10 with Width = 5 covers columns 10 to 14, and GetRight returns 15.
class Rect {
public:
    constexpr Rect() : X(0), Y(0), Width(0), Height(0) {}
    constexpr Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
    constexpr Rect(const Point& p, const Size& s) : X(p.X), Y(p.Y), Width(s.Width), Height(s.Height) {}

    // Allocated with new, so the caller deletes it.
    Rect* Clone() const { return new Rect(X, Y, Width, Height); }
    constexpr void GetLocation(Point* p) const { p->X = X; p->Y = Y; }
    constexpr void GetSize(Size* s) const { s->Width = Width; s->Height = Height; }
    constexpr void GetBounds(Rect* r) const { *r = *this; }
    constexpr INT GetLeft() const { return X; }
    constexpr INT GetTop() const { return Y; }
    constexpr INT GetRight() const { return X + Width; }
    constexpr INT GetBottom() const { return Y + Height; }
    constexpr bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    constexpr bool Equals(const Rect& r) const { return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height; }
    // With a zero or negative size no point is inside, as the two limits then exclude each other.
    constexpr bool Contains(INT x, INT y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    constexpr bool Contains(const Point& p) const { return Contains(p.X, p.Y); }
    constexpr bool Contains(const Rect& r) const
    {
        // Shared edges are allowed, so a rectangle contains itself.
        return X <= r.X && r.GetRight() <= GetRight() && Y <= r.Y && r.GetBottom() <= GetBottom();
    }
    // Grows on all four sides: (10, 10, 20, 20) by 5 gives (5, 5, 30, 30). Negative amounts shrink
    // it, and the size may drop below zero.
    constexpr void Inflate(INT dx, INT dy) { X -= dx; Y -= dy; Width += 2 * dx; Height += 2 * dy; }
    constexpr void Inflate(const Point& p) { Inflate(p.X, p.Y); }
    constexpr void Offset(INT dx, INT dy) { X += dx; Y += dy; }
    constexpr void Offset(const Point& p) { Offset(p.X, p.Y); }
    // Passes this rectangle as both result and input, which works because the static form computes
    // all four edges before it writes to c.
    constexpr bool Intersect(const Rect& r) { return Intersect(*this, *this, r); }
    static constexpr bool Intersect(Rect& c, const Rect& a, const Rect& b)
    {
        const INT right = a.GetRight() < b.GetRight() ? a.GetRight() : b.GetRight();
        const INT bottom = a.GetBottom() < b.GetBottom() ? a.GetBottom() : b.GetBottom();
        const INT left = a.X > b.X ? a.X : b.X;
        const INT top = a.Y > b.Y ? a.Y : b.Y;
        c.X = left;
        c.Y = top;
        // When the inputs do not overlap this goes negative, and c is overwritten all the same.
        // For (0, 0, 10, 10) and (20, 0, 5, 5) right is 10 and left 20, so Width is -10 and the
        // result false.
        c.Width = right - left;
        c.Height = bottom - top;
        return !c.IsEmptyArea();
    }
    constexpr bool IntersectsWith(const Rect& r) const
    {
        // Strict comparisons, so rectangles that merely touch along an edge do not intersect.
        return GetLeft() < r.GetRight() && GetTop() < r.GetBottom() && GetRight() > r.GetLeft() && GetBottom() > r.GetTop();
    }
    // The smallest rectangle around both. An empty input still counts by its position: (0, 0, 10,
    // 10) with a zero-size one at (100, 100) gives 100 x 100.
    static constexpr bool Union(Rect& c, const Rect& a, const Rect& b)
    {
        const INT right = a.GetRight() > b.GetRight() ? a.GetRight() : b.GetRight();
        const INT bottom = a.GetBottom() > b.GetBottom() ? a.GetBottom() : b.GetBottom();
        const INT left = a.X < b.X ? a.X : b.X;
        const INT top = a.Y < b.Y ? a.Y : b.Y;
        c.X = left;
        c.Y = top;
        c.Width = right - left;
        c.Height = bottom - top;
        return !c.IsEmptyArea();
    }

    INT X;
    INT Y;
    INT Width;
    INT Height;
};

class RectF {
public:
    constexpr RectF() : X(0), Y(0), Width(0), Height(0) {}
    constexpr RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    constexpr RectF(const PointF& p, const SizeF& s) : X(p.X), Y(p.Y), Width(s.Width), Height(s.Height) {}
    // Implicit, so code written for RectF accepts a Rect; there is no conversion back, since that
    // needs a choice of rounding.
    constexpr RectF(const Rect& r) : X(REAL(r.X)), Y(REAL(r.Y)), Width(REAL(r.Width)), Height(REAL(r.Height)) {}

    RectF* Clone() const { return new RectF(X, Y, Width, Height); }
    constexpr void GetLocation(PointF* p) const { p->X = X; p->Y = Y; }
    constexpr void GetSize(SizeF* s) const { s->Width = Width; s->Height = Height; }
    constexpr void GetBounds(RectF* r) const { *r = *this; }
    constexpr REAL GetLeft() const { return X; }
    constexpr REAL GetTop() const { return Y; }
    constexpr REAL GetRight() const { return X + Width; }
    constexpr REAL GetBottom() const { return Y + Height; }
    // Sizes up to REAL_EPSILON count as empty, so slivers left by rounding are treated as no area.
    constexpr bool IsEmptyArea() const { return Width <= REAL_EPSILON || Height <= REAL_EPSILON; }
    constexpr bool Equals(const RectF& r) const
    {
        return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height;
    }
    // Half-open like Rect, with no tolerance: a point exactly on the right or bottom edge is
    // outside.
    constexpr bool Contains(REAL x, REAL y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    constexpr bool Contains(const PointF& p) const { return Contains(p.X, p.Y); }
    constexpr bool Contains(const RectF& r) const
    {
        return X <= r.X && r.GetRight() <= GetRight() && Y <= r.Y && r.GetBottom() <= GetBottom();
    }
    constexpr void Inflate(REAL dx, REAL dy) { X -= dx; Y -= dy; Width += 2 * dx; Height += 2 * dy; }
    constexpr void Inflate(const PointF& p) { Inflate(p.X, p.Y); }
    constexpr void Offset(REAL dx, REAL dy) { X += dx; Y += dy; }
    constexpr void Offset(const PointF& p) { Offset(p.X, p.Y); }
    constexpr bool Intersect(const RectF& r) { return Intersect(*this, *this, r); }
    // As with Rect, the edges are computed first so that c may be a or b, and c is written even
    // when false is returned.
    static constexpr bool Intersect(RectF& c, const RectF& a, const RectF& b)
    {
        const REAL right = a.GetRight() < b.GetRight() ? a.GetRight() : b.GetRight();
        const REAL bottom = a.GetBottom() < b.GetBottom() ? a.GetBottom() : b.GetBottom();
        const REAL left = a.X > b.X ? a.X : b.X;
        const REAL top = a.Y > b.Y ? a.Y : b.Y;
        c.X = left;
        c.Y = top;
        c.Width = right - left;
        c.Height = bottom - top;
        return !c.IsEmptyArea();
    }
    constexpr bool IntersectsWith(const RectF& r) const
    {
        return GetLeft() < r.GetRight() && GetTop() < r.GetBottom() && GetRight() > r.GetLeft() && GetBottom() > r.GetTop();
    }
    static constexpr bool Union(RectF& c, const RectF& a, const RectF& b)
    {
        const REAL right = a.GetRight() > b.GetRight() ? a.GetRight() : b.GetRight();
        const REAL bottom = a.GetBottom() > b.GetBottom() ? a.GetBottom() : b.GetBottom();
        const REAL left = a.X < b.X ? a.X : b.X;
        const REAL top = a.Y < b.Y ? a.Y : b.Y;
        c.X = left;
        c.Y = top;
        c.Width = right - left;
        c.Height = bottom - top;
        // False when the enclosing rectangle itself has no area, as for two empty rectangles at
        // the same place.
        return !c.IsEmptyArea();
    }

    REAL X;
    REAL Y;
    REAL Width;
    REAL Height;
};

// Encoder parameters passed to Image::Save (only the JPEG quality is read).
struct EncoderParameter {
    // Tells which setting Value holds; the array it is part of is searched by this id and not by
    // position.
    GUID Guid;
    ULONG NumberOfValues;
    ULONG Type;
    void* Value;
};
struct EncoderParameters {
    UINT Count;
    // Declared with one element, but Count may be larger when the caller allocates room for more
    // behind the structure.
    EncoderParameter Parameter[1];
};
// For EncoderParameter::Type: Value points to 32-bit unsigned numbers.
constexpr ULONG EncoderParameterValueTypeLong = 4;
constexpr GUID EncoderQuality = {0x76656c02, 0x6d65, 0x4702, {0x8a, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};

} // namespace Gdiplus
