#pragma once
// A text box section ("[TXT]") as the web-print package reader holds it.
#include "publishing/CWebObj.h"

#include <vector>

class CWebTXT : public CWebObj {
public:
    void ParseKey(const QByteArray& line) override;
    void Write(CFile* pFile) override;
    // Maps the face (bold and italic from FTA) through the font lists, then the pattern fill.
    void MakeResources() override;

    int m_nLCT = 0;
    std::vector<QByteArray> m_CHA;
    QByteArray m_FTN, m_FTT, m_FTC, m_FTA;
    int m_nFTS = 0, m_nTHA = 0, m_nTVA = 0, m_nWED = 0, m_nLED = 0, m_nFIT = 0;
};
