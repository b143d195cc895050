/*
 * Holds colour adjustments per category of drawing and applies them to an image pixel by pixel.
 * The setters check their input before they change a category and mark it as set; a category that
 * is not set falls back to the default one. Apply picks the effective category and runs each pixel
 * through remapping, colour key, matrix and gamma, in that order. Failures go into a last status
 * that is reset when read.
 */
#include "framework/gdiplus/ImageAttributes.h"

#include <algorithm>
#include <cmath>

namespace Gdiplus {

namespace {

// Rejects NaN and infinity up front, since Apply clamps and rounds the products without checking
// them again.
bool finiteMatrix(const ColorMatrix& m)
{
    for (const auto& row : m.m)
        for (REAL v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

} // namespace

ImageAttributes::ImageAttributes() = default;

// The copy starts with a status of Ok; a pending error stays with the original. The caller owns
// the result.
ImageAttributes* ImageAttributes::Clone() const
{
    auto* a = new ImageAttributes();
    a->m_categories = m_categories;
    a->m_wrapMode = m_wrapMode;
    a->m_wrapColor = m_wrapColor;
    return a;
}

Status ImageAttributes::SetStatus(Status s) const
{
    if (s != Ok)
        m_lastResult = s;
    return s;
}

Status ImageAttributes::GetLastStatus() const
{
    const Status s = m_lastResult;
    m_lastResult = Ok;
    return s;
}

// Null for a type outside the categories, which the setters turn into InvalidParameter.
ImageAttributes::Category* ImageAttributes::CategoryFor(ColorAdjustType type)
{
    if (type < ColorAdjustTypeDefault || type >= ColorAdjustTypeCount)
        return nullptr;
    return &m_categories[size_t(type)];
}

// Unlike CategoryFor this always gives a category: a type that is out of range or not set uses the
// default one.
const ImageAttributes::Category& ImageAttributes::Effective(ColorAdjustType type) const
{
    if (type > ColorAdjustTypeDefault && type < ColorAdjustTypeCount && m_categories[size_t(type)].set)
        return m_categories[size_t(type)];
    return m_categories[ColorAdjustTypeDefault];
}

// Clears the set mark too, so the category follows the default one again.
Status ImageAttributes::Reset(ColorAdjustType type)
{
    Category* c = CategoryFor(type);
    if (!c)
        return SetStatus(InvalidParameter);
    *c = Category();
    return Ok;
}

Status ImageAttributes::SetToIdentity(ColorAdjustType type)
{
    Category* c = CategoryFor(type);
    if (!c)
        return SetStatus(InvalidParameter);
    *c = Category();
    // Set but with nothing switched on, the category now shields its type from the default
    // adjustments. This is what sets it apart from Reset.
    c->set = true;
    return Ok;
}

Status ImageAttributes::SetNoOp(ColorAdjustType type)
{
    Category* c = CategoryFor(type);
    if (!c)
        return SetStatus(InvalidParameter);
    // The other settings are kept underneath, so ClearNoOp brings them back.
    c->noOp = true;
    c->set = true;
    return Ok;
}

Status ImageAttributes::ClearNoOp(ColorAdjustType type)
{
    Category* c = CategoryFor(type);
    if (!c)
        return SetStatus(InvalidParameter);
    // The set mark stays, here and in the other clearing methods, so a category emptied this way
    // still hides the default one.
    c->noOp = false;
    return Ok;
}

Status ImageAttributes::SetColorMatrix(const ColorMatrix* colorMatrix, ColorMatrixFlags mode, ColorAdjustType type)
{
    return SetColorMatrices(colorMatrix, nullptr, mode, type);
}

Status ImageAttributes::SetColorMatrices(const ColorMatrix* colorMatrix, const ColorMatrix* grayMatrix,
                                         ColorMatrixFlags mode, ColorAdjustType type)
{
    Category* c = CategoryFor(type);
    // Everything is checked before the first write, so a refused call leaves the earlier matrices
    // in force. The alternate grey mode needs a grey matrix to switch to.
    if (!c || !colorMatrix || !finiteMatrix(*colorMatrix) || (grayMatrix && !finiteMatrix(*grayMatrix))
        || mode < ColorMatrixFlagsDefault || mode > ColorMatrixFlagsAltGray
        || (mode == ColorMatrixFlagsAltGray && !grayMatrix))
        return SetStatus(InvalidParameter);
    c->matrixOn = true;
    c->matrix = *colorMatrix;
    // A call without a grey matrix switches off one given earlier.
    c->grayOn = grayMatrix != nullptr;
    if (grayMatrix)
        c->gray = *grayMatrix;
    c->flags = mode;
    c->set = true;
    return Ok;
}

Status ImageAttributes::ClearColorMatrix(ColorAdjustType type)
{
    Category* c = CategoryFor(type);
    if (!c)
        return SetStatus(InvalidParameter);
    c->matrixOn = false;
    c->grayOn = false;
    return Ok;
}

Status ImageAttributes::ClearColorMatrices(ColorAdjustType type) { return ClearColorMatrix(type); }

Status ImageAttributes::SetColorKey(const Color& low, const Color& high, ColorAdjustType type)
{
    Category* c = CategoryFor(type);
    if (!c)
        return SetStatus(InvalidParameter);
    c->keyOn = true;
    c->keyLow = low.GetValue();
    c->keyHigh = high.GetValue();
    c->set = true;
    return Ok;
}

Status ImageAttributes::ClearColorKey(ColorAdjustType type)
{
    Category* c = CategoryFor(type);
    if (!c)
        return SetStatus(InvalidParameter);
    c->keyOn = false;
    return Ok;
}

Status ImageAttributes::SetGamma(REAL gamma, ColorAdjustType type)
{
    Category* c = CategoryFor(type);
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!c || !(gamma > 0) || !std::isfinite(gamma))
        return SetStatus(InvalidParameter);
    c->gammaOn = true;
    c->gamma = gamma;
    c->set = true;
    return Ok;
}

Status ImageAttributes::ClearGamma(ColorAdjustType type)
{
    Category* c = CategoryFor(type);
    if (!c)
        return SetStatus(InvalidParameter);
    c->gammaOn = false;
    return Ok;
}

Status ImageAttributes::SetRemapTable(UINT mapSize, const ColorMap* map, ColorAdjustType type)
{
    Category* c = CategoryFor(type);
    if (!c || !map || mapSize == 0 || mapSize > 65536)
        return SetStatus(InvalidParameter);
    // Replaces the earlier table with a copy, so the caller's array need not outlive the call.
    c->remap.assign(map, map + mapSize);
    c->set = true;
    return Ok;
}

Status ImageAttributes::ClearRemapTable(ColorAdjustType type)
{
    Category* c = CategoryFor(type);
    if (!c)
        return SetStatus(InvalidParameter);
    c->remap.clear();
    return Ok;
}

Status ImageAttributes::SetWrapMode(WrapMode wrap, const Color& color, BOOL)
{
    if (wrap < WrapModeTile || wrap > WrapModeClamp)
        return SetStatus(InvalidParameter);
    m_wrapMode = wrap;
    m_wrapColor = color.GetValue();
    return Ok;
}

bool ImageAttributes::HasAdjustments(ColorAdjustType type) const
{
    const Category& c = Effective(type);
    return !c.noOp && (c.matrixOn || c.keyOn || c.gammaOn || !c.remap.empty());
}

QImage ImageAttributes::Apply(const QImage& source, ColorAdjustType type) const
{
    // With nothing to do the source comes back in its own format; otherwise the result is ARGB32.
    if (!HasAdjustments(type) || source.isNull())
        return source;
    const Category& c = Effective(type);
    // Straight alpha lets the steps below work on true colour values. If the source already has
    // this format the data is shared at first, and scanLine detaches it before writing, so the
    // source keeps its pixels.
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    if (img.isNull())
        return source;
    auto channel = [](ARGB v, int shift) { return int((v >> shift) & 0xff); };
    // Both bounds are inclusive and alpha is ignored. With bounds F0F0F0 and FFFFFF, the colour
    // (250, 245, 240) matches and (250, 239, 255) does not.
    auto inKey = [&](QRgb p) {
        for (int shift : {16, 8, 0})
            if (channel(p, shift) < channel(c.keyLow, shift) || channel(p, shift) > channel(c.keyHigh, shift))
                return false;
        return true;
    };
    // Filled and read only when gamma is on. With a gamma of 2, channel value 128 maps to about
    // 64.25 and is rounded to 64 on use.
    double gammaTable[256];
    if (c.gammaOn)
        for (int i = 0; i < 256; ++i)
            gammaTable[i] = std::pow(i / 255.0, double(c.gamma)) * 255.0;
    const int width = img.width(), height = img.height();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb p = line[x];
            // The match includes alpha, and the first hit ends the search, so a replaced colour is
            // not mapped again by a later entry.
            for (const ColorMap& m : c.remap)
                if (p == m.oldColor.GetValue()) {
                    p = m.newColor.GetValue();
                    break;
                }
            // Tests the remapped colour. A hit becomes fully transparent and skips matrix and
            // gamma, which could otherwise make it visible again.
            if (c.keyOn && inKey(p)) {
                line[x] = 0;
                continue;
            }
            if (c.matrixOn) {
                const bool grey = qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
                if (!(grey && c.flags == ColorMatrixFlagsSkipGrays)) {
                    const ColorMatrix& m = (grey && c.flags == ColorMatrixFlagsAltGray && c.grayOn) ? c.gray : c.matrix;
                    const double in[5] = {qRed(p) / 255.0, qGreen(p) / 255.0, qBlue(p) / 255.0, qAlpha(p) / 255.0, 1.0};
                    int out[4];
                    for (int j = 0; j < 4; ++j) {
                        double v = 0;
                        // The pixel is a row vector whose constant fifth entry makes the last
                        // matrix row an offset. Red 128 with a factor of 0.5 and an offset of 0.2
                        // gives 64 + 51 = 115.
                        for (int i = 0; i < 5; ++i)
                            v += in[i] * m.m[i][j];
                        out[j] = int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
                    }
                    p = qRgba(out[0], out[1], out[2], out[3]);
                }
            }
            // Works on the matrix result and leaves alpha as it is.
            if (c.gammaOn)
                p = qRgba(int(std::lround(gammaTable[qRed(p)])), int(std::lround(gammaTable[qGreen(p)])),
                          int(std::lround(gammaTable[qBlue(p)])), qAlpha(p));
            line[x] = p;
        }
    }
    return img;
}

} // namespace Gdiplus
