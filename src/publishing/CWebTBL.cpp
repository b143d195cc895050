// The reader's table and calendar grid section.
#include "publishing/CWebTBL.h"

#include <cstdio>

void CWebTBL::ParseKey(const QByteArray& line)
{
    const QByteArray key = KeyOf(line);
    const QByteArray value = ValueOf(line);
    if (key == "STY")
        m_nSTY = ReadInt(value);
    else if (key == "LSZ")
        m_nLSZ = ReadInt(value);
    else if (key == "ROW")
        m_nROW = ReadInt(value);
    else if (key == "COL")
        m_nCOL = ReadInt(value);
    else if (key == "LST")
        m_nLST = ReadInt(value);
    else if (key == "MST")
        m_MST = value;
    else if (key == "WST")
        m_WST = value;
    else if (key == "DST")
        m_DST = value;
    else if (key == "DAT")
        m_DAT.push_back(value);
    CWebObj::ParseKey(line);
}

void CWebTBL::Write(CFile* pFile)
{
    WriteLine(pFile, "[TBL]");
    WriteCommon(pFile);
    if (m_nSTY != -1) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d", m_nSTY);
        WriteKey(pFile, "STY", text);
    }
    if (!m_MST.isEmpty())
        WriteKey(pFile, "MST", m_MST);
    if (!m_WST.isEmpty())
        WriteKey(pFile, "WST", m_WST);
    if (!m_DST.isEmpty())
        WriteKey(pFile, "DST", m_DST);
    if (m_nLSZ != -1)
        WriteInt(pFile, "LSZ", m_nLSZ);
    WriteInt(pFile, "ROW", m_nROW);
    WriteInt(pFile, "COL", m_nCOL);
    WriteInt(pFile, "LST", m_nLST);
    for (const QByteArray& cell : m_DAT)
        WriteKey(pFile, "DAT", cell);
}

void CWebTBL::MakeResources()
{
    // "face,size,bbb": bold and italic are the first two of the last three digits.
    if (!m_DST.isEmpty()) {
        const int comma = m_DST.indexOf(',');
        const QByteArray face = comma < 0 ? m_DST : m_DST.left(comma);
        const QByteArray rest = comma < 0 ? QByteArray() : m_DST.mid(comma);
        bool bold = false, italic = false;
        if (rest.indexOf(',', 1) > 0 && rest.size() >= 3 && ReadInt(rest.right(3)) != 0) {
            bold = rest[rest.size() - 3] == '1';
            italic = rest[rest.size() - 2] == '1';
        }
        const QByteArray mapped = MapFont(face, bold, italic, nullptr);
        if (!mapped.isEmpty())
            m_DST = mapped + rest;
    }
    // A cell: "face,flags,..." with bold and italic the third and fourth flag digits.
    for (QByteArray& cell : m_DAT) {
        bool blank = true;
        for (const char c : cell)
            blank = blank && (c == ',' || c == ' ');
        if (blank)
            continue;
        const int comma = cell.indexOf(',');
        const QByteArray face = comma < 0 ? cell : cell.left(comma);
        const QByteArray rest = comma < 0 ? QByteArray() : cell.mid(comma);
        const bool bold = rest.size() > 3 && rest[3] == '1';
        const bool italic = rest.size() > 4 && rest[4] == '1';
        const QByteArray mapped = MapFont(face, bold, italic, nullptr);
        if (!mapped.isEmpty())
            cell = mapped + rest;
    }
    CWebObj::MakeResources();
}
