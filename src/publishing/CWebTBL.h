#pragma once
// A table or calendar grid section ("[TBL]") as the web-print package reader holds it.
#include "publishing/CWebObj.h"

#include <vector>

class CWebTBL : public CWebObj {
public:
    void ParseKey(const QByteArray& line) override;
    void Write(CFile* pFile) override;
    // Maps the day-number face and every cell's face through the font lists, then the pattern.
    void MakeResources() override;

    int m_nSTY = -1;
    QByteArray m_MST, m_WST, m_DST;
    int m_nLSZ = -1;
    int m_nROW = 0, m_nCOL = 0, m_nLST = 0;
    std::vector<QByteArray> m_DAT;
};
