#pragma once
// The data behind each GDI handle. Only the dc folder's sources include this; the public
// headers see the handle types as opaque pointers.
#include "framework/dc/GdiConst.h"

#include <QImage>
#include <QRegion>

#include <memory>
#include <vector>

class CGdiObject;
class CDC;

struct GdiObjectData : std::enable_shared_from_this<GdiObjectData> {
    explicit GdiObjectData(UINT objType) : type(objType) {}
    virtual ~GdiObjectData() = default;
    GdiObjectData(const GdiObjectData&) = delete;
    GdiObjectData& operator=(const GdiObjectData&) = delete;

    const UINT type; // OBJ_PEN, OBJ_EXTPEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION
    bool stock = false;
    // The permanent wrapper that created or attached the object; FromHandle returns it.
    CGdiObject* owner = nullptr;
};

struct GdiPenData : GdiObjectData {
    explicit GdiPenData(bool extended) : GdiObjectData(extended ? OBJ_EXTPEN : OBJ_PEN), ext(extended) {}
    bool ext;           // made by ExtCreatePen (cosmetic or geometric with caps and joins)
    UINT style = PS_SOLID; // full style word: style, end cap, join, type
    int width = 0;      // logical units (0: one pixel whatever the mapping)
    COLORREF color = 0;
    UINT brushStyle = BS_SOLID;
    DWORD hatch = 0;
    std::vector<DWORD> userStyle; // PS_USERSTYLE runs, on/off alternating

    UINT baseStyle() const { return style & PS_STYLE_MASK; }
    bool geometric() const { return ext && (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

struct GdiBrushData : GdiObjectData {
    GdiBrushData() : GdiObjectData(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    // BS_PATTERN / BS_DIBPATTERN: the pattern as 32-bit pixels. A monochrome pattern keeps
    // black for 0 bits and white for 1 bits and takes the DC's text and background colours.
    QImage pattern;
    bool monoPattern = false;
};

struct GdiFontData : GdiObjectData {
    GdiFontData() : GdiObjectData(OBJ_FONT) {}
    LOGFONTW logfont{};
};

struct GdiBitmapData : GdiObjectData {
    GdiBitmapData() : GdiObjectData(OBJ_BITMAP) {}
    // Always Format_RGB32 with alpha 0xFF; a monochrome bitmap holds only black and white.
    QImage image;
    int bitsPixel = 32; // 1 for monochrome bitmaps, else the depth the bitmap was made with
    CDC* selectedIn = nullptr; // a bitmap is selected into one memory DC at a time
};

struct GdiRgnData : GdiObjectData {
    GdiRgnData() : GdiObjectData(OBJ_REGION) {}
    QRegion region; // device pixels
};

// The handle table: every object made by a Create call lives here until DeleteObject.
namespace gdi {
HGDIOBJ registerObject(std::shared_ptr<GdiObjectData> data);
// The shared data of a live handle, or null when the handle is not (or no longer) valid.
std::shared_ptr<GdiObjectData> lookupObject(HGDIOBJ h);
// Removes a handle from the table; stock objects stay. False for an unknown handle.
bool unregisterObject(HGDIOBJ h);
// The stock objects, made once and never changed (shared by every thread).
std::shared_ptr<GdiObjectData> stockObject(int index);
// Realised colour of a COLORREF on a 32-bit surface: 0x00RRGGBB (palette flags dropped).
inline uint32_t rgbOf(COLORREF c)
{
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF colorrefOf(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16);
}
} // namespace gdi
