// The reader's title section.
#include "publishing/CWebTTL.h"

// Reads and writes a title section and maps its font before the pattern is made. Its own keys are
// picked out first, then each line goes on to the base class for the common ones. MakeResources
// changes the face and list number in place, so a later Write gives the mapped ones.
void CWebTTL::ParseKey(const QByteArray& line)
{
    const QByteArray key = KeyOf(line);
    const QByteArray value = ValueOf(line);
    ReadField(key, value, {{"SDS", &m_nSDS}, {"SDP", &m_nSDP}, {"FGD", &m_nFGD}, {"SHP", &m_nSHP}},
              {{"CHA", &m_CHA}, {"FTN", &m_FTN}, {"FTT", &m_FTT}, {"FTC", &m_FTC}, {"FLC", &m_FLC}, {"SDC", &m_SDC},
               {"FGM", &m_FGM}, {"FGE", &m_FGE}});
    if (key == "RPS")
        ReadInts(value, m_RPS, 4);
    CWebObj::ParseKey(line);
}

void CWebTTL::Write(CFile* pFile)
{
    // CHA goes between the header and the common keys, so WriteSectionStart, which writes those
    // two together, does not fit here.
    WriteLine(pFile, "[TTL]");
    WriteKey(pFile, "CHA", m_CHA);
    WriteCommon(pFile);
    WriteKey(pFile, "FTN", m_FTN);
    WriteKey(pFile, "FTT", m_FTT);
    WriteKey(pFile, "FTC", m_FTC);
    WriteKeyIfAny(pFile, "FLC", m_FLC);
    WriteInt(pFile, "SDS", m_nSDS);
    WriteKey(pFile, "SDC", m_SDC);
    WriteInt(pFile, "SDP", m_nSDP);
    WriteInt(pFile, "FGD", m_nFGD);
    WriteKeyIfAny(pFile, "FGM", m_FGM);
    WriteKeyIfAny(pFile, "FGE", m_FGE);
    WriteInt(pFile, "SHP", m_nSHP);
    WriteRect(pFile, "RPS", m_RPS);
}

void CWebTTL::MakeResources()
{
    // With both flags false only the plain face name is looked up.
    MapFaceWithList(&m_FTN, &m_FTT, false, false);
    CWebObj::MakeResources();
}
