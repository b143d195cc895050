// The reader's table and calendar grid section.
#include "publishing/CWebTBL.h"

#include <cstdio>
#include <functional>

namespace {

// A "face,rest" text with its face mapped through the font lists, bold and italic as styleOf
// reads them from ",rest"; left as it is when the face maps to nothing.
void MapLeadingFace(QByteArray* pText, const std::function<void(const QByteArray& rest, bool*, bool*)>& styleOf)
{
    const int comma = pText->indexOf(',');
    const QByteArray face = comma < 0 ? *pText : pText->left(comma);
    const QByteArray rest = comma < 0 ? QByteArray() : pText->mid(comma);
    bool bold = false, italic = false;
    styleOf(rest, &bold, &italic);
    const QByteArray mapped = CWebObj::MapFont(face, bold, italic, nullptr);
    if (!mapped.isEmpty())
        *pText = mapped + rest;
}

} // namespace

void CWebTBL::ParseKey(const QByteArray& line)
{
    const QByteArray key = KeyOf(line);
    const QByteArray value = ValueOf(line);
    ReadField(key, value, {{"STY", &m_nSTY}, {"LSZ", &m_nLSZ}, {"ROW", &m_nROW}, {"COL", &m_nCOL}, {"LST", &m_nLST}},
              {{"MST", &m_MST}, {"WST", &m_WST}, {"DST", &m_DST}});
    if (key == "DAT")
        m_DAT.push_back(value);
    CWebObj::ParseKey(line);
}

void CWebTBL::Write(CFile* pFile)
{
    WriteSectionStart(pFile, "[TBL]");
    if (m_nSTY != -1) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d", m_nSTY);
        WriteKey(pFile, "STY", text);
    }
    WriteKeyIfAny(pFile, "MST", m_MST);
    WriteKeyIfAny(pFile, "WST", m_WST);
    WriteKeyIfAny(pFile, "DST", m_DST);
    WriteIntIfSet(pFile, "LSZ", m_nLSZ);
    WriteInt(pFile, "ROW", m_nROW);
    WriteInt(pFile, "COL", m_nCOL);
    WriteInt(pFile, "LST", m_nLST);
    WriteKeys(pFile, "DAT", m_DAT);
}

void CWebTBL::MakeResources()
{
    // "face,size,bbb": bold and italic are the first two of the last three digits.
    if (!m_DST.isEmpty()) {
        MapLeadingFace(&m_DST, [](const QByteArray& rest, bool* pBold, bool* pItalic) {
            if (rest.indexOf(',', 1) > 0 && rest.size() >= 3 && ReadInt(rest.right(3)) != 0) {
                *pBold = rest[rest.size() - 3] == '1';
                *pItalic = rest[rest.size() - 2] == '1';
            }
        });
    }
    // A cell: "face,flags,..." with bold and italic the third and fourth flag digits.
    for (QByteArray& cell : m_DAT) {
        bool blank = true;
        for (const char c : cell)
            blank = blank && (c == ',' || c == ' ');
        if (blank)
            continue;
        MapLeadingFace(&cell, [](const QByteArray& rest, bool* pBold, bool* pItalic) {
            *pBold = rest.size() > 3 && rest[3] == '1';
            *pItalic = rest.size() > 4 && rest[4] == '1';
        });
    }
    CWebObj::MakeResources();
}
