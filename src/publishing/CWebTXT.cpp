// The reader's text box section.
#include "publishing/CWebTXT.h"

void CWebTXT::ParseKey(const QByteArray& line)
{
    const QByteArray key = KeyOf(line);
    const QByteArray value = ValueOf(line);
    int* ints[] = {&m_nLCT, &m_nFTS, &m_nTHA, &m_nTVA, &m_nWED, &m_nLED, &m_nFIT};
    const char* intKeys[] = {"LCT", "FTS", "THA", "TVA", "WED", "LED", "FIT"};
    for (int i = 0; i < 7; ++i) {
        if (key == intKeys[i])
            *ints[i] = ReadInt(value);
    }
    if (key == "CHA")
        m_CHA.push_back(value);
    else if (key == "FTN")
        m_FTN = value;
    else if (key == "FTT")
        m_FTT = value;
    else if (key == "FTC")
        m_FTC = value;
    else if (key == "FTA")
        m_FTA = value;
    CWebObj::ParseKey(line);
}

void CWebTXT::Write(CFile* pFile)
{
    WriteLine(pFile, "[TXT]");
    WriteInt(pFile, "LCT", m_nLCT);
    for (const QByteArray& text : m_CHA)
        WriteKey(pFile, "CHA", text);
    WriteCommon(pFile);
    WriteKey(pFile, "FTN", m_FTN);
    WriteKey(pFile, "FTT", m_FTT);
    WriteKey(pFile, "FTC", m_FTC);
    WriteInt(pFile, "FTS", m_nFTS);
    WriteInt(pFile, "THA", m_nTHA);
    WriteInt(pFile, "TVA", m_nTVA);
    WriteKey(pFile, "FTA", m_FTA);
    WriteInt(pFile, "WED", m_nWED);
    WriteInt(pFile, "LED", m_nLED);
    WriteInt(pFile, "FIT", m_nFIT);
}

void CWebTXT::MakeResources()
{
    if (!m_FTN.isEmpty()) {
        const bool bold = m_FTA.size() > 0 && m_FTA[0] == '1';
        const bool italic = m_FTA.size() > 1 && m_FTA[1] == '1';
        int nList = -1;
        const QByteArray mapped = MapFont(m_FTN, bold, italic, &nList);
        if (!mapped.isEmpty()) {
            m_FTN = mapped;
            m_FTT = QByteArray::number(nList);
        }
    }
    CWebObj::MakeResources();
}
