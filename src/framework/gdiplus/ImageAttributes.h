#pragma once
// Colour adjustments applied to pictures as they are drawn: colour remap
// tables, colour key, colour matrix ([r g b a 1] times the 5x5 matrix, on
// 0..1 values, clamped) and gamma, kept per category (bitmap, brush, ...).
#include "framework/gdiplus/GdiplusTypes.h"

#include <QImage>

#include <array>
#include <vector>

namespace Gdiplus {

class ImageAttributes {
public:
    ImageAttributes();
    ImageAttributes(const ImageAttributes&) = delete;
    ImageAttributes& operator=(const ImageAttributes&) = delete;

    ImageAttributes* Clone() const;
    Status Reset(ColorAdjustType type = ColorAdjustTypeDefault);

    Status SetToIdentity(ColorAdjustType type = ColorAdjustTypeDefault);
    Status SetNoOp(ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearNoOp(ColorAdjustType type = ColorAdjustTypeDefault);

    Status SetColorMatrix(const ColorMatrix* colorMatrix, ColorMatrixFlags mode = ColorMatrixFlagsDefault,
                          ColorAdjustType type = ColorAdjustTypeDefault);
    Status SetColorMatrices(const ColorMatrix* colorMatrix, const ColorMatrix* grayMatrix,
                            ColorMatrixFlags mode = ColorMatrixFlagsDefault,
                            ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorMatrices(ColorAdjustType type = ColorAdjustTypeDefault);

    // Pixels whose red, green and blue all lie between the two colours become transparent.
    Status SetColorKey(const Color& colorLow, const Color& colorHigh, ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorKey(ColorAdjustType type = ColorAdjustTypeDefault);

    Status SetGamma(REAL gamma, ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearGamma(ColorAdjustType type = ColorAdjustTypeDefault);

    Status SetRemapTable(UINT mapSize, const ColorMap* map, ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearRemapTable(ColorAdjustType type = ColorAdjustTypeDefault);

    // How a picture is extended past its edges when sampled near them.
    Status SetWrapMode(WrapMode wrap, const Color& color = Color(), BOOL clamp = FALSE);
    WrapMode GetWrapMode() const { return m_wrapMode; }

    Status GetLastStatus() const;

    // For the drawing layer: the picture with the adjustments of the category
    // (the default category's when the category has none of its own).
    QImage Apply(const QImage& source, ColorAdjustType type) const;
    bool HasAdjustments(ColorAdjustType type) const;

private:
    struct Category {
        bool set = false; // any adjustment of its own
        bool noOp = false;
        bool matrixOn = false;
        ColorMatrix matrix{};
        bool grayOn = false;
        ColorMatrix gray{};
        ColorMatrixFlags flags = ColorMatrixFlagsDefault;
        bool keyOn = false;
        ARGB keyLow = 0;
        ARGB keyHigh = 0;
        bool gammaOn = false;
        REAL gamma = 1;
        std::vector<ColorMap> remap;
    };

    Status SetStatus(Status s) const;
    Category* CategoryFor(ColorAdjustType type);
    const Category& Effective(ColorAdjustType type) const;

    std::array<Category, ColorAdjustTypeCount> m_categories;
    WrapMode m_wrapMode = WrapModeClamp;
    ARGB m_wrapColor = 0;
    mutable Status m_lastResult = Ok;
};

} // namespace Gdiplus
