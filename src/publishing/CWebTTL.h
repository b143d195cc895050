#pragma once
// A word-art title section ("[TTL]") as the web-print package reader holds it.
#include "publishing/CWebObj.h"

class CWebTTL : public CWebObj {
public:
    void ParseKey(const QByteArray& line) override;
    void Write(CFile* pFile) override;
    // Maps the face through the web-print font lists, then the pattern fill.
    void MakeResources() override;

    QByteArray m_CHA, m_FTN, m_FTT, m_FTC, m_FLC, m_SDC, m_FGM, m_FGE;
    int m_nSDS = 0, m_nSDP = 0, m_nFGD = 0, m_nSHP = 0;
    int m_RPS[4] = {0, 0, 0, 0};
};
