// A printed side of the web-print package reader.
#include "publishing/CWebDoc.h"

#include "publishing/CWebCut.h"

#include <algorithm>

// Reads and writes one printed side and has its cuts make the files they need. Key lines fill
// plain text fields, and writing puts the side's keys ahead of its cuts. Resource making starts
// with the first cut because later ones may take over its results.
CWebDoc::~CWebDoc()
{
    for (CWebCut* pCut : m_cuts)
        delete pCut;
}

void CWebDoc::ParseKey(const QByteArray& line)
{
    const QByteArray key = KeyOf(line);
    QByteArray* texts[] = {&m_VER, &m_SPE, &m_TYP, &m_ORI, &m_SIZ, &m_DPI, &m_CCH};
    const char* keys[] = {"VER", "SPE", "TYP", "ORI", "SIZ", "DPI", "CCH"};
    for (int i = 0; i < 7; ++i) {
        if (key == keys[i])
            *texts[i] = ValueOf(line);
    }
}

void CWebDoc::Write(CFile* pFile)
{
    WriteLine(pFile, "[DOC]");
    WriteKey(pFile, "VER", m_VER);
    WriteKey(pFile, "TYP", m_TYP);
    WriteKey(pFile, "ORI", m_ORI);
    WriteKey(pFile, "DPI", m_DPI);
    WriteKey(pFile, "SIZ", m_SIZ);
    WriteKey(pFile, "CCH", m_CCH);
    for (CWebCut* pCut : m_cuts)
        pCut->Write(pFile);
}

void CWebDoc::MakeResources()
{
    if (m_cuts.empty())
        return;
    m_cuts.front()->MakeResources();
    for (std::size_t i = 1; i < m_cuts.size(); ++i) {
        // Sharing must come before this cut's own MakeResources, which then finds the first cut's
        // pattern path in m_FPN.
        if (m_TYP == "KVB")
            ShareCutResources(m_cuts.front(), m_cuts[i]);
        m_cuts[i]->MakeResources();
    }
}

void CWebDoc::ShareCutResources(CWebCut* pFirst, CWebCut* pLater)
{
    // Sections pair up by index: with 3 objects in one cut and 5 in the other, the first 3 are
    // shared.
    const std::size_t n = std::min(pFirst->m_objects.size(), pLater->m_objects.size());
    for (std::size_t i = 0; i < n; ++i)
        pLater->m_objects[i]->ShareResource(pFirst->m_objects[i]);
}
