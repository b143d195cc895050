/*
 * Converts a colour between byte channels, real fields and hue, lightness and saturation, and
 * shifts its brightness or contrast. The operations work in place on the three fields. Brighten
 * can push them out of range, while SetHSL and GetRGB clamp, so calling GetRGB also changes the
 * stored colour.
 */
#include "pictures/CColorValue.h"

#include <algorithm>
#include <cmath>

namespace {

double Limit(double v, double lo, double hi)
{
    // A NaN passes no comparison, so it is handled first: a range around zero gives 0, others
    // their lower end. A NaN shift over -1 to 1 therefore changes nothing.
    if (std::isnan(v))
        return lo < 0.0 && hi > 0.0 ? 0.0 : lo;
    return std::min(std::max(v, lo), hi);
}

// One channel of an HSL colour: h is brought into 0 to 360 first.
double Channel(double m1, double m2, double h)
{
    if (!std::isfinite(h))
        return m1;
    // fmod keeps the sign, hence the correction after it: -480 becomes -120, then 240.
    if (h > 360.0 || h < 0.0)
        h = std::fmod(h, 360.0);   // same result as stepping by 360, without a long loop
    if (h < 0.0)
        h += 360.0;
    // The channel rises from m1 to m2 over 0 to 60, stays at m2 up to 180, falls back until 240
    // and rests at m1.
    if (h < 60.0)
        return m1 + (m2 - m1) * h / 60.0;
    if (h < 180.0)
        return m2;
    if (h < 240.0)
        return m1 + (m2 - m1) * (240.0 - h) / 60.0;
    return m1;
}

} // namespace

void CColorValue::SetRGB(int nRed, int nGreen, int nBlue)
{
    m_dRed = nRed / 255.0;
    m_dGreen = nGreen / 255.0;
    m_dBlue = nBlue / 255.0;
}

void CColorValue::GetRGB(int& nRed, int& nGreen, int& nBlue)
{
    Clamp();
    nRed = int(m_dRed * 255.0);
    nGreen = int(m_dGreen * 255.0);
    nBlue = int(m_dBlue * 255.0);
}

void CColorValue::Clamp()
{
    m_dRed = Limit(m_dRed, 0.0, 1.0);
    m_dGreen = Limit(m_dGreen, 0.0, 1.0);
    m_dBlue = Limit(m_dBlue, 0.0, 1.0);
}

void CColorValue::Brighten(double dShift)
{
    dShift = Limit(dShift, -1.0, 1.0);
    if (dShift == 0.0)
        return;
    m_dRed += dShift;
    m_dGreen += dShift;
    m_dBlue += dShift;
}

void CColorValue::Contrast(double dAmount)
{
    dAmount = Limit(dAmount, -1.0, 1.0);
    if (dAmount == 0.0)
        return;
    // Half the amount is cut from each end of the range. With 0.5, h is 0.25 and f is 0.5: 0.4
    // becomes 0.3, and values below 0.25 become 0.
    double h = dAmount / 2.0;
    if (h > 0.0) {
        const double f = 1.0 - 2.0 * h;
        auto stretch = [h, f](double v) {
            if (v < h)
                return 0.0;
            if (v > 1.0 - h)
                return 1.0;
            // At full contrast only the middle value itself is left here; it stays.
            return f > 0.0 ? (v - h) / f : v;
        };
        m_dRed = stretch(m_dRed);
        m_dGreen = stretch(m_dGreen);
        m_dBlue = stretch(m_dBlue);
    } else {
        // The range is squeezed instead: with -0.5, 0 becomes 0.25 and 1 becomes 0.75. At -1 the
        // fields all become 0.5.
        h = -h;
        const double f = 1.0 - 2.0 * h;
        m_dRed = h + m_dRed * f;
        m_dGreen = h + m_dGreen * f;
        m_dBlue = h + m_dBlue * f;
    }
}

void CColorValue::SetHSL(double dHue, double dLightness, double dSaturation)
{
    const double l = dLightness;
    const double s = dSaturation;
    // m2 is the highest channel value and m1 the lowest, with l halfway between. For l 0.5 and s 1
    // they are 1 and 0, so hue 0 gives pure red.
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    if (s == 0.0) {
        m_dRed = m_dGreen = m_dBlue = l;
    } else {
        m_dRed = Channel(m1, m2, dHue + 120.0);
        m_dGreen = Channel(m1, m2, dHue);
        m_dBlue = Channel(m1, m2, dHue - 120.0);
    }
    Clamp();
}

void CColorValue::GetHSL(double& dHue, double& dLightness, double& dSaturation) const
{
    const double maxv = std::max({m_dRed, m_dGreen, m_dBlue});
    const double minv = std::min({m_dRed, m_dGreen, m_dBlue});
    dLightness = (maxv + minv) / 2.0;
    // Greys leave here, which keeps d from being zero in the divisions below.
    if (maxv == minv) {
        dHue = 0.0;
        dSaturation = 0.0;
        return;
    }
    const double d = maxv - minv;
    dSaturation = dLightness < 0.5 ? d / (maxv + minv) : d / (2.0 - maxv - minv);
    const double rc = (maxv - m_dRed) / d;
    const double gc = (maxv - m_dGreen) / d;
    const double bc = (maxv - m_dBlue) / d;
    double hue = 0.0;
    // When two fields share the maximum the later test wins, with the same final hue: magenta
    // gives -1 from red and 5 from blue, both 300 degrees after the wrap.
    if (maxv == m_dRed)
        hue = bc - gc;
    if (maxv == m_dGreen)
        hue = 2.0 + rc - bc;
    if (maxv == m_dBlue)
        hue = 4.0 + gc - rc;
    hue *= 60.0;
    if (hue < 0.0)
        hue += 360.0;
    dHue = hue;
}
