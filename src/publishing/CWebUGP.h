#pragma once
// A line or poly section ("[UGP]") as the web-print package reader holds it.
#include "publishing/CWebObj.h"

#include <vector>

class CWebUGP : public CWebObj {
public:
    void ParseKey(const QByteArray& line) override;
    void Write(CFile* pFile) override;

    int m_nPTC = 0;
    std::vector<QByteArray> m_PTS;
    int m_nRDP = -1, m_nLTP = -1;
};
