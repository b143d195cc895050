// The reader's shape section.
#include "publishing/CWebRGP.h"

#include <cstdio>

// Keeps a shape's handle and corner rounding beside the common keys, which the base class reads,
// and passes them to the pattern drawing.
void CWebRGP::ParseKey(const QByteArray& line)
{
    const QByteArray key = KeyOf(line);
    if (key == "HDL") {
        m_dHDL = ReadReal(ValueOf(line));
    } else if (key == "RDN") {
        // Starting from the current values lets "RDN=8" change m_nRoundX alone.
        int r[2] = {m_nRoundX, m_nRoundY};
        ReadInts(ValueOf(line), r, 2);
        m_nRoundX = r[0];
        m_nRoundY = r[1];
    }
    CWebObj::ParseKey(line);
}

void CWebRGP::Write(CFile* pFile)
{
    WriteSectionStart(pFile, "[RGP]");
    char text[64];
    std::snprintf(text, sizeof text, "%f", m_dHDL);
    WriteKey(pFile, "HDL", text);
    WriteKey(pFile, "RDN", IntPair(m_nRoundX, m_nRoundY));
}

void CWebRGP::MakeResources()
{
    // Kinds 0 to 15 and 17 pass through; 16 and anything outside 0 to 17, such as the default -1,
    // become shape 0.
    const int nShape = m_nKND == 16 || m_nKND < 0 || m_nKND > 17 ? 0 : m_nKND;
    MakePatternFill(nShape, float(m_dHDL), m_nRoundX, m_nRoundY);
}
