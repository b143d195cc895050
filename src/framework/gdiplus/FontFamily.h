#pragma once
// A font family by name for text outlines. The name is a Windows face name the font
// layer maps ("新細明體", "Arial" ...) or an installed family; any other name leaves the
// family unavailable (status FontFamilyNotFound). Metrics are in the face's design units
// for the style asked; every style is available, since bold and italic are simulated
// for faces that lack them.
#include "framework/gdiplus/GdiplusTypes.h"

#include <QString>

#include <cstdint>
#include <memory>

class GdiFont;

namespace Gdiplus {

using UINT16 = std::uint16_t;

class FontFamily {
public:
    FontFamily() = default;
    explicit FontFamily(const WCHAR* name);

    BOOL IsAvailable() const { return m_available; }
    BOOL IsStyleAvailable(INT style) const;
    // The name given, at most LF_FACESIZE units with the terminator.
    Status GetFamilyName(WCHAR* name) const;

    UINT16 GetEmHeight(INT style) const;
    UINT16 GetCellAscent(INT style) const;
    UINT16 GetCellDescent(INT style) const;
    // Baseline to baseline: the cell and the face's external leading.
    UINT16 GetLineSpacing(INT style) const;

    Status GetLastStatus() const;

    // For the drawing layer: the font of this family in a style (bold, italic) with an em
    // of `emPixels` device units. Null when the family is not available.
    std::shared_ptr<const GdiFont> FontFor(INT style, int emPixels) const;

private:
    Status SetStatus(Status s) const;

    QString m_name;
    bool m_available = false;
    mutable Status m_lastResult = Ok;
};

} // namespace Gdiplus
