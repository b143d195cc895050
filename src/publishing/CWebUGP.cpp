// The reader's line and poly section.
#include "publishing/CWebUGP.h"

void CWebUGP::ParseKey(const QByteArray& line)
{
    const QByteArray key = KeyOf(line);
    if (key == "PTC")
        m_nPTC = ReadInt(ValueOf(line));
    else if (key == "RDP")
        m_nRDP = ReadInt(ValueOf(line));
    else if (key == "LTP")
        m_nLTP = ReadInt(ValueOf(line));
    else if (key == "PTS")
        m_PTS.push_back(ValueOf(line));
    CWebObj::ParseKey(line);
}

void CWebUGP::Write(CFile* pFile)
{
    WriteLine(pFile, "[UGP]");
    WriteCommon(pFile);
    WriteInt(pFile, "PTC", m_nPTC);
    for (const QByteArray& points : m_PTS)
        WriteKey(pFile, "PTS", points);
    if (m_nRDP != -1)
        WriteInt(pFile, "RDP", m_nRDP);
    if (m_nLTP != -1)
        WriteInt(pFile, "LTP", m_nLTP);
}
