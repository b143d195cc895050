/*
 * Holds a gradient's colour progression and evaluates it, either for one position or as a table of
 * kTableSize entries. The setters check their arguments before they change a member, and the two
 * shape setters compute knots and pass them to SetBlend. A filled m_presetColors takes priority
 * over the blend factors, so SetBlend empties it and SetInterpolationColors puts the factors back
 * to the plain 0 to 1 ramp. FactorAt and ColorAt look up the segment around p and interpolate in
 * it. BuildTable calls ColorAt per entry when gamma is on and walks the knots itself when it is
 * off.
 */
#include "framework/gdiplus/GradientBlend.h"

#include <algorithm>
#include <cmath>

namespace Gdiplus::detail {

namespace {

// Equal neighbours pass, since only a step downwards is refused; two knots at one position make a
// hard colour edge.
bool validPositions(const REAL* positions, INT count)
{
    if (count < 2 || positions[0] != 0.0f || positions[count - 1] != 1.0f)
        return false;
    for (INT i = 0; i < count; ++i) {
        // A NaN would slip through the order test below, because comparing with it yields false.
        if (!std::isfinite(positions[i]))
            return false;
        if (i > 0 && positions[i] < positions[i - 1])
            return false;
    }
    return true;
}

// Piecewise linear value at p over ascending positions.
template <typename Get>
double piecewise(const std::vector<REAL>& positions, double p, Get value)
{
    const size_t n = positions.size();
    if (n == 1 || p <= positions.front())
        return value(0);
    if (p >= positions.back())
        return value(n - 1);
    const size_t k = size_t(std::upper_bound(positions.begin(), positions.end(), REAL(p)) - positions.begin());
    const size_t a = k - 1;
    const double span = positions[k] - positions[a];
    if (span <= 0)
        return value(k);
    const double t = (p - positions[a]) / span;
    return value(a) + (value(k) - value(a)) * t;
}

double toLinear(int c) { return std::pow(c / 255.0, 2.2); }
// The clamp comes first because SetBlend takes any finite factor: a mix can fall below 0, and pow
// of a negative base with this exponent is NaN.
int fromLinear(double v) { return int(std::lround(std::pow(std::clamp(v, 0.0, 1.0), 1 / 2.2) * 255)); }

// S-shaped rise from 0 to 1 over [0, 1].
double bell(double x)
{
    const double k = 4.0;
    // erf(2) is about 0.995, so the raw curve stops short of its limits. Subtracting lo and
    // dividing by hi - lo makes bell(0) exactly 0 and bell(1) exactly 1.
    const double lo = std::erf(-k / 2), hi = std::erf(k / 2);
    return (std::erf(k * (x - 0.5)) - lo) / (hi - lo);
}

} // namespace

Status GradientBlend::SetBlend(const REAL* factors, const REAL* positions, INT count)
{
    if (!factors || !positions || count < 1)
        return InvalidParameter;
    for (INT i = 0; i < count; ++i)
        if (!std::isfinite(factors[i]))
            return InvalidParameter;
    if (count >= 2 && !validPositions(positions, count))
        return InvalidParameter;
    m_factors.assign(factors, factors + count);
    m_positions.assign(positions, positions + count);
    // A lone factor holds over the whole range, so its given position is neither checked nor kept.
    if (count == 1)
        m_positions[0] = 0;
    m_presetColors.clear();
    m_presetPositions.clear();
    return Ok;
}

INT GradientBlend::GetBlendCount() const { return INT(m_factors.size()); }

Status GradientBlend::GetBlend(REAL* factors, REAL* positions, INT count) const
{
    // A larger count is fine: only the stored entries are written and the rest of the arrays stays
    // as it was.
    if (!factors || !positions || count < INT(m_factors.size()))
        return InvalidParameter;
    std::copy(m_factors.begin(), m_factors.end(), factors);
    std::copy(m_positions.begin(), m_positions.end(), positions);
    return Ok;
}

Status GradientBlend::SetInterpolationColors(const Color* colors, const REAL* positions, INT count)
{
    if (!colors || !positions || !validPositions(positions, count))
        return InvalidParameter;
    m_presetColors.clear();
    for (INT i = 0; i < count; ++i)
        m_presetColors.push_back(colors[i].GetValue());
    m_presetPositions.assign(positions, positions + count);
    m_factors = {0.0f, 1.0f};
    m_positions = {0.0f, 1.0f};
    return Ok;
}

Status GradientBlend::GetInterpolationColors(Color* colors, REAL* positions, INT count) const
{
    if (!colors || !positions || m_presetColors.empty() || count < INT(m_presetColors.size()))
        return InvalidParameter;
    for (size_t i = 0; i < m_presetColors.size(); ++i) {
        colors[i] = Color(m_presetColors[i]);
        positions[i] = m_presetPositions[i];
    }
    return Ok;
}

Status GradientBlend::SetBellShape(REAL focus, REAL scale)
{
    // Written as negated ranges so that NaN is refused too.
    if (!(focus >= 0 && focus <= 1) || !(scale >= 0 && scale <= 1))
        return InvalidParameter;
    std::vector<REAL> f, p;
    const int steps = 16;
    // The rising side has 16 knots and stops short of the peak, which is added once below. With
    // focus 0.5, i = 8 gives position 0.25 and half of scale.
    if (focus > 0)
        for (int i = 0; i < steps; ++i) {
            const double x = double(i) / steps;
            p.push_back(REAL(x * focus));
            f.push_back(REAL(scale * bell(x)));
        }
    p.push_back(focus);
    f.push_back(scale);
    // x runs downwards here so that the positions still ascend. With focus 0.5 the first one is 1
    // - 0.9375 * 0.5 = 0.53125 and the last is 1.
    if (focus < 1)
        for (int i = steps - 1; i >= 0; --i) {
            const double x = double(i) / steps;
            p.push_back(REAL(1 - x * (1 - focus)));
            f.push_back(REAL(scale * bell(x)));
        }
    p.front() = 0;
    p.back() = 1;
    return SetBlend(f.data(), p.data(), INT(f.size()));
}

Status GradientBlend::SetTriangularShape(REAL focus, REAL scale)
{
    if (!(focus >= 0 && focus <= 1) || !(scale >= 0 && scale <= 1))
        return InvalidParameter;
    // With the peak at an end, two knots describe the whole ramp; the same goes for focus 1.
    if (focus == 0) {
        const REAL f[] = {scale, 0}, p[] = {0, 1};
        return SetBlend(f, p, 2);
    }
    if (focus == 1) {
        const REAL f[] = {0, scale}, p[] = {0, 1};
        return SetBlend(f, p, 2);
    }
    const REAL f[] = {0, scale, 0}, p[] = {0, focus, 1};
    return SetBlend(f, p, 3);
}

double GradientBlend::FactorAt(double p) const
{
    return piecewise(m_positions, p, [&](size_t i) { return double(m_factors[i]); });
}

QRgb GradientBlend::Mix(ARGB c1, ARGB c2, double f) const
{
    auto ch = [](ARGB c, int shift) { return int((c >> shift) & 0xff); };
    auto lerp = [&](int shift) {
        const double a = ch(c1, shift), b = ch(c2, shift);
        // The 0.5 turns the truncating cast into rounding: 0 to 255 at f = 0.5 gives 128. Testing
        // the range before the cast makes factors outside 0 to 1 saturate.
        const double v = a + (b - a) * f + 0.5;
        return v <= 0 ? 0 : v >= 255 ? 255 : int(v);
    };
    const int alpha = lerp(24);
    if (!m_gamma)
        return qRgba(lerp(16), lerp(8), lerp(0), alpha);
    // Only colour channels pass through linear light; alpha stays a plain mix. Black to white at f
    // = 0.5 gives 186 here instead of 128.
    auto glerp = [&](int shift) {
        const double a = toLinear(ch(c1, shift)), b = toLinear(ch(c2, shift));
        return fromLinear(a + (b - a) * f);
    };
    return qRgba(glerp(16), glerp(8), glerp(0), alpha);
}

QRgb GradientBlend::ColorAt(double p, ARGB c1, ARGB c2) const
{
    if (m_presetColors.empty())
        return Mix(c1, c2, FactorAt(p));
    const std::vector<REAL>& pos = m_presetPositions;
    if (p <= pos.front())
        return QRgb(m_presetColors.front());
    if (p >= pos.back())
        return QRgb(m_presetColors.back());
    const size_t k = size_t(std::upper_bound(pos.begin(), pos.end(), REAL(p)) - pos.begin());
    const size_t a = k - 1;
    const double span = pos[k] - pos[a];
    const double t = span > 0 ? (p - pos[a]) / span : 1.0;
    return Mix(m_presetColors[a], m_presetColors[k], t);
}

std::vector<QRgb> GradientBlend::BuildTable(ARGB c1, ARGB c2) const
{
    std::vector<QRgb> table(kTableSize);
    // With gamma the channels curve between knots, so no straight run can stand in for them and
    // each entry is evaluated separately.
    if (m_gamma) {
        for (int i = 0; i < kTableSize; ++i)
            table[size_t(i)] = qPremultiply(ColorAt(double(i) / (kTableSize - 1), c1, c2));
        return table;
    }
    // Without gamma the colours run linearly between the knots of the blend
    // (or the preset colours): walk the knots once.
    struct Knot {
        double p;
        double c[4]; // a, r, g, b
    };
    auto channels = [](ARGB v, double* c) {
        c[0] = (v >> 24) & 0xff;
        c[1] = (v >> 16) & 0xff;
        c[2] = (v >> 8) & 0xff;
        c[3] = v & 0xff;
    };
    std::vector<Knot> knots;
    if (!m_presetColors.empty()) {
        for (size_t k = 0; k < m_presetColors.size(); ++k) {
            Knot n{m_presetPositions[k], {}};
            channels(m_presetColors[k], n.c);
            knots.push_back(n);
        }
    } else {
        double a[4], b[4];
        channels(c1, a);
        channels(c2, b);
        for (size_t k = 0; k < m_factors.size(); ++k) {
            Knot n{m_positions[k], {}};
            // Clamping at the knots keeps the interpolated channels below within a byte, whatever
            // the factors are.
            for (int j = 0; j < 4; ++j)
                n.c[j] = std::clamp(a[j] + (b[j] - a[j]) * m_factors[k], 0.0, 255.0);
            knots.push_back(n);
        }
    }
    // The loop below reads knots[k + 1], so a single knot gets a twin at 1 with the same colour.
    if (knots.size() == 1)
        knots.push_back(Knot{1.0, {knots[0].c[0], knots[0].c[1], knots[0].c[2], knots[0].c[3]}});
    size_t k = 0;
    for (int i = 0; i < kTableSize; ++i) {
        const double p = double(i) / (kTableSize - 1);
        // p only grows, so k only moves forward, and it stops at the last segment. With knots at
        // 0, 0.5, 0.5 and 1, entry 512 (p about 0.5005) moves k from 0 to 2, past the empty
        // segment.
        while (k + 2 < knots.size() && p >= knots[k + 1].p)
            ++k;
        const Knot& lo = knots[k];
        const Knot& hi = knots[k + 1];
        const double span = hi.p - lo.p;
        // An empty segment can be current at the end: with knots at 0, 1 and 1, p = 1 selects the
        // last two, and t = 1 takes the later colour.
        const double t = span > 0 ? std::clamp((p - lo.p) / span, 0.0, 1.0) : 1.0;
        int v[4];
        for (int j = 0; j < 4; ++j)
            v[j] = int(lo.c[j] + (hi.c[j] - lo.c[j]) * t + 0.5);
        table[size_t(i)] = qPremultiply(qRgba(v[1], v[2], v[3], v[0]));
    }
    return table;
}

std::vector<float> GradientBlend::BuildFactorTable() const
{
    std::vector<float> table(kTableSize);
    for (int i = 0; i < kTableSize; ++i)
        table[size_t(i)] = float(FactorAt(double(i) / (kTableSize - 1)));
    return table;
}

} // namespace Gdiplus::detail
