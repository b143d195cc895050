#pragma once
// The colour progression shared by the gradient brushes: either blend factors
// at positions (the share of the second colour), or preset colours at
// positions, with optional gamma-corrected interpolation.
#include "framework/gdiplus/GdiplusTypes.h"

#include <QRgb>

#include <vector>

namespace Gdiplus::detail {

class GradientBlend {
public:
    // Entries for p in [0, 1]: neighbouring entries differ by at most a quarter level.
    static constexpr int kTableSize = 1024;

    Status SetBlend(const REAL* factors, const REAL* positions, INT count);
    INT GetBlendCount() const;
    Status GetBlend(REAL* factors, REAL* positions, INT count) const;
    Status SetInterpolationColors(const Color* colors, const REAL* positions, INT count);
    INT GetInterpolationColorCount() const { return INT(m_presetColors.size()); }
    Status GetInterpolationColors(Color* colors, REAL* positions, INT count) const;
    Status SetBellShape(REAL focus, REAL scale);
    Status SetTriangularShape(REAL focus, REAL scale);
    void SetGammaCorrection(bool on) { m_gamma = on; }
    bool GammaCorrection() const { return m_gamma; }
    bool HasPresetColors() const { return !m_presetColors.empty(); }

    // The blend factor at p in [0, 1].
    double FactorAt(double p) const;
    // Colour at p (preset colours, or c1 and c2 mixed by the factor), not premultiplied.
    QRgb ColorAt(double p, ARGB c1, ARGB c2) const;
    // kTableSize premultiplied colours for p = i / (kTableSize - 1).
    std::vector<QRgb> BuildTable(ARGB c1, ARGB c2) const;
    std::vector<float> BuildFactorTable() const;
    // c1 and c2 mixed: f = 0 gives c1, f = 1 gives c2; not premultiplied.
    QRgb Mix(ARGB c1, ARGB c2, double f) const;

private:
    std::vector<REAL> m_factors{0.0f, 1.0f};
    std::vector<REAL> m_positions{0.0f, 1.0f};
    std::vector<ARGB> m_presetColors;
    std::vector<REAL> m_presetPositions;
    bool m_gamma = false;
};

} // namespace Gdiplus::detail
