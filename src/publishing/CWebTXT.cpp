// The reader's text box section.
#include "publishing/CWebTXT.h"

// Runs once per line of the section. CHA may repeat, so each one is appended and the text keeps
// its line order. The base class sees every line, also those matched here.
void CWebTXT::ParseKey(const QByteArray& line)
{
    const QByteArray key = KeyOf(line);
    const QByteArray value = ValueOf(line);
    ReadField(key, value,
              {{"LCT", &m_nLCT}, {"FTS", &m_nFTS}, {"THA", &m_nTHA}, {"TVA", &m_nTVA}, {"WED", &m_nWED},
               {"LED", &m_nLED}, {"FIT", &m_nFIT}},
              {{"FTN", &m_FTN}, {"FTT", &m_FTT}, {"FTC", &m_FTC}, {"FTA", &m_FTA}});
    if (key == "CHA")
        m_CHA.push_back(value);
    CWebObj::ParseKey(line);
}

// LCT and the CHA lines go out ahead of the common keys, the font keys after them.
void CWebTXT::Write(CFile* pFile)
{
    WriteLine(pFile, "[TXT]");
    WriteInt(pFile, "LCT", m_nLCT);
    WriteKeys(pFile, "CHA", m_CHA);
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
    // The size tests keep a short or empty FTA from being indexed past its end: "1" gives bold
    // only, "01" italic only, an empty value neither.
    const bool bold = m_FTA.size() > 0 && m_FTA[0] == '1';
    const bool italic = m_FTA.size() > 1 && m_FTA[1] == '1';
    MapFaceWithList(&m_FTN, &m_FTT, bold, italic);
    CWebObj::MakeResources();
}
