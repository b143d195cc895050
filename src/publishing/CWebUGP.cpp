// The reader's line and poly section.
#include "publishing/CWebUGP.h"

// Each PTS line is appended, so the points keep their file order; the base class is handed every
// line as well.
void CWebUGP::ParseKey(const QByteArray& line)
{
    const QByteArray key = KeyOf(line);
    const QByteArray value = ValueOf(line);
    ReadField(key, value, {{"PTC", &m_nPTC}, {"RDP", &m_nRDP}, {"LTP", &m_nLTP}});
    if (key == "PTS")
        m_PTS.push_back(value);
    CWebObj::ParseKey(line);
}

void CWebUGP::Write(CFile* pFile)
{
    WriteSectionStart(pFile, "[UGP]");
    WriteInt(pFile, "PTC", m_nPTC);
    WriteKeys(pFile, "PTS", m_PTS);
    // RDP and LTP start at -1 rather than 0, so 0 stays usable as a value.
    WriteIntIfSet(pFile, "RDP", m_nRDP);
    WriteIntIfSet(pFile, "LTP", m_nLTP);
}
