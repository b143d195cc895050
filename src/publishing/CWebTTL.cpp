// The reader's title section.
#include "publishing/CWebTTL.h"

void CWebTTL::ParseKey(const QByteArray& line)
{
    const QByteArray key = KeyOf(line);
    const QByteArray value = ValueOf(line);
    QByteArray* texts[] = {&m_CHA, &m_FTN, &m_FTT, &m_FTC, &m_FLC, &m_SDC, &m_FGM, &m_FGE};
    const char* textKeys[] = {"CHA", "FTN", "FTT", "FTC", "FLC", "SDC", "FGM", "FGE"};
    for (int i = 0; i < 8; ++i) {
        if (key == textKeys[i])
            *texts[i] = value;
    }
    if (key == "SDS")
        m_nSDS = ReadInt(value);
    else if (key == "SDP")
        m_nSDP = ReadInt(value);
    else if (key == "FGD")
        m_nFGD = ReadInt(value);
    else if (key == "SHP")
        m_nSHP = ReadInt(value);
    else if (key == "RPS")
        ReadInts(value, m_RPS, 4);
    CWebObj::ParseKey(line);
}

void CWebTTL::Write(CFile* pFile)
{
    WriteLine(pFile, "[TTL]");
    WriteKey(pFile, "CHA", m_CHA);
    WriteCommon(pFile);
    WriteKey(pFile, "FTN", m_FTN);
    WriteKey(pFile, "FTT", m_FTT);
    WriteKey(pFile, "FTC", m_FTC);
    if (!m_FLC.isEmpty())
        WriteKey(pFile, "FLC", m_FLC);
    WriteInt(pFile, "SDS", m_nSDS);
    WriteKey(pFile, "SDC", m_SDC);
    WriteInt(pFile, "SDP", m_nSDP);
    WriteInt(pFile, "FGD", m_nFGD);
    if (!m_FGM.isEmpty())
        WriteKey(pFile, "FGM", m_FGM);
    if (!m_FGE.isEmpty())
        WriteKey(pFile, "FGE", m_FGE);
    WriteInt(pFile, "SHP", m_nSHP);
    WriteRect(pFile, "RPS", m_RPS);
}

void CWebTTL::MakeResources()
{
    if (!m_FTN.isEmpty()) {
        int nList = -1;
        const QByteArray mapped = MapFont(m_FTN, false, false, &nList);
        if (!mapped.isEmpty()) {
            m_FTN = mapped;
            m_FTT = QByteArray::number(nList);
        }
    }
    CWebObj::MakeResources();
}
