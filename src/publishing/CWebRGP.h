#pragma once
// A shape section ("[RGP]") as the web-print package reader holds it.
#include "publishing/CWebObj.h"

class CWebRGP : public CWebObj {
public:
    void ParseKey(const QByteArray& line) override;
    void Write(CFile* pFile) override;
    // The pattern fill's metafile is made with this shape's kind, handle and corners.
    void MakeResources() override;

    double m_dHDL = 0.0;
    int m_nRoundX = 0, m_nRoundY = 0;
};
