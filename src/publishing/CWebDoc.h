#pragma once
// One printed side ("[DOC]" block) of a web-print ".pi" file in the package reader: its keys and
// its cuts (owned).
#include "publishing/CWebObj.h"

#include <vector>

class CWebCut;

class CWebDoc : public CWebObj {
public:
    CWebDoc() = default;
    ~CWebDoc() override;

    void ParseKey(const QByteArray& line) override;
    void Write(CFile* pFile) override;
    // The first cut's resources, then each later cut's; a business card's later side first takes
    // over what the first made for the section at the same place.
    void MakeResources() override;
    void ShareCutResources(CWebCut* pFirst, CWebCut* pLater);

    QByteArray m_VER, m_SPE, m_TYP, m_ORI, m_SIZ, m_DPI, m_CCH;
    std::vector<CWebCut*> m_cuts;
};
