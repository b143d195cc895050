#pragma once
// A colour held as three reals, nominally 0 to 1, with the conversions to and from hue,
// lightness and saturation and the brightness and contrast shifts of picture recolouring.
// Fields may leave 0 to 1 between operations; Clamp (and GetRGB) brings them back.
class CColorValue {
public:
    constexpr CColorValue() = default;
    constexpr CColorValue(double dRed, double dGreen, double dBlue)
        : m_dRed(dRed), m_dGreen(dGreen), m_dBlue(dBlue)
    {
    }

    // Each field = value / 255.
    void SetRGB(int nRed, int nGreen, int nBlue);
    // Clamps, then each field times 255, truncated toward zero.
    void GetRGB(int& nRed, int& nGreen, int& nBlue);
    // Each field limited to 0 to 1 (a field that is not a number becomes 0).
    void Clamp();
    // Adds the shift (limited to -1 to 1) to each field, without limiting the result.
    void Brighten(double dShift);
    // Stretches (amount above 0) or flattens (below 0) the fields around the middle; the
    // amount is limited to -1 to 1.
    void Contrast(double dAmount);
    // Hue in degrees (any value; brought into 0 to 360), lightness and saturation 0 to 1.
    void SetHSL(double dHue, double dLightness, double dSaturation);
    // Hue 0 to 360 (0 for a grey), lightness and saturation from the fields as they are.
    void GetHSL(double& dHue, double& dLightness, double& dSaturation) const;

    double m_dRed = 0.0;
    double m_dGreen = 0.0;
    double m_dBlue = 0.0;
};
