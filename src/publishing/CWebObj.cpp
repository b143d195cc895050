// The keys every web-print object section shares, and the reading and writing helpers of the
// package reader.
#include "publishing/CWebObj.h"

#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "framework/file/CFile.h"
#include "framework/strings/CodePage.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

// Reads, holds and writes the keys common to the object sections, and supplies the parsing and
// formatting helpers that the section classes build on. A line is split by KeyOf and ValueOf into
// a field, and WriteCommon spells the fields out again. Between the two, MakeResources can turn a
// fill number into a metafile whose path lands in m_FPN, so it has to run before Write for the
// output to name that file.
void CWebObj::ParseKey(const QByteArray& line)
{
    const QByteArray key = KeyOf(line);
    const QByteArray value = ValueOf(line);
    ReadField(key, value,
              {{"KND", &m_nKND}, {"ROT", &m_nROT}, {"OLW", &m_nOLW}, {"GDD", &m_nGDD}, {"GDR", &m_nGDR}, {"FPT", &m_nFPT}},
              {{"OLC", &m_OLC}, {"FPN", &m_FPN}});
    if (key == "POS") {
        ReadInts(value, m_pos, 4);
    } else if (key == "FLP") {
        // -1 stands for not given: "FLP=1" sets the horizontal value and puts the vertical one
        // back to -1, and WriteCommon then writes a single number again.
        int flip[2] = {-1, -1};
        if (ReadInts(value, flip, 2) > 0) {
            m_nFlipH = flip[0];
            m_nFlipV = flip[1];
        }
    } else if (key == "BGC")
        ReadColour(value, &m_crBGC);
    else if (key == "FGC")
        ReadColour(value, &m_crFGC);
}

void CWebObj::Write(CFile* pFile)
{
    WriteCommon(pFile);
}

void CWebObj::WriteSectionStart(CFile* pFile, const char* header)
{
    WriteLine(pFile, header);
    WriteCommon(pFile);
}

void CWebObj::WriteCommon(CFile* pFile)
{
    WriteIntIfSet(pFile, "KND", m_nKND);
    WriteRect(pFile, "POS", m_pos);
    WriteInt(pFile, "ROT", m_nROT);
    if (m_nFlipH != -1)
        WriteKey(pFile, "FLP", m_nFlipV != -1 ? IntPair(m_nFlipH, m_nFlipV) : QByteArray::number(m_nFlipH));
    WriteKey(pFile, "OLC", m_OLC);
    WriteInt(pFile, "OLW", m_nOLW);
    WriteColour(pFile, "BGC", m_crBGC);
    WriteColour(pFile, "FGC", m_crFGC);
    WriteInt(pFile, "GDD", m_nGDD);
    WriteInt(pFile, "GDR", m_nGDR);
    WriteInt(pFile, "FPT", m_nFPT);
    WriteKey(pFile, "FPN", m_FPN);
}

void CWebObj::MakeResources()
{
    // A section without a shape of its own is drawn as shape 0 with fixed handle and corner
    // values; CWebRGP passes its own instead.
    MakePatternFill(0, 0.25f, 16, 16);
}

void CWebObj::MakePatternFill(int nShape, float fHandle, int nRoundX, int nRoundY)
{
    // A pattern file the section names is used only when it is one of the resource folder's.
    if (!m_FPN.isEmpty()) {
        const QString name = BaseName(m_FPN);
        // A hit ends the method, so a pattern taken over by ShareResource or made by an earlier
        // call is reused, not drawn again.
        if (!name.isEmpty() && QFileInfo(m_strResourceFolder + name).isFile()) {
            m_FPN = CodePage::ToAnsi(m_strResourceFolder + name);
            return;
        }
    }
    if (m_nFPT < 2 || m_nFPT == 16 || m_strResourceFolder.isEmpty())
        return;
    const QString path = NewPatternFileName();
    if (path.isEmpty())
        return;
    CDrawRect shape(CRect(m_pos[0], m_pos[1], m_pos[2], m_pos[3]), UINT(nShape), nRoundX, nRoundY, fHandle);
    shape.SetHandleParam(fHandle);
    shape.SetRoundness(nRoundX, nRoundY);
    shape.ExportMetafile(CString(path), m_nFPT, m_crFGC, m_crBGC);
    // Success is judged by whether the file exists; if it does not, m_FPN is cleared so that Write
    // names no missing file.
    m_FPN = QFileInfo(path).isFile() ? CodePage::ToAnsi(path) : QByteArray();
}

void CWebObj::ShareResource(CWebObj* pOther)
{
    // Only the path is copied, so both sections name the same file.
    if (pOther)
        m_FPN = pOther->m_FPN;
}

QString CWebObj::NewPatternFileName() const
{
    QString path = m_strResourceFolder + QStringLiteral("Pattern.WMF");
    // Tries Pattern.WMF, then Pattern1.WMF up to Pattern99999.WMF. Nothing is created here, so two
    // calls without a file written in between give the same name.
    for (int n = 1; QFileInfo::exists(path) && n < 100000; ++n)
        path = m_strResourceFolder + QStringLiteral("Pattern%1.WMF").arg(n);
    // The loop can also end on its count with the last name taken, hence the second check; the
    // empty result makes MakePatternFill give up.
    return QFileInfo::exists(path) ? QString() : path;
}

void CWebObj::MapFaceWithList(QByteArray* pFace, QByteArray* pList, bool bBold, bool bItalic)
{
    if (pFace->isEmpty())
        return;
    int nList = -1;
    const QByteArray mapped = MapFont(*pFace, bBold, bItalic, &nList);
    if (mapped.isEmpty())
        return;
    *pFace = mapped;
    *pList = QByteArray::number(nList);
}

QByteArray CWebObj::MapFont(const QByteArray& face, bool bBold, bool bItalic, int* pnList)
{
    if (pnList)
        *pnList = -1;
    if (face.isEmpty())
        return QByteArray();
    QString plain = CodePage::FromAnsi(face);
    // The "@" is taken off for the lookup, which goes by the plain name, and put back on the
    // result.
    const bool vertical = plain.startsWith(u'@');
    if (vertical)
        plain.remove(0, 1);
    // Names go from most to least specific and the first hit wins: bold italic "Abc" tries "Abc
    // Bold Italic", "Abc Italic", "Abc Bold", then "Abc".
    QStringList tries;
    if (bBold && bItalic)
        tries << plain + QStringLiteral(" Bold Italic") << plain + QStringLiteral(" Italic") << plain + QStringLiteral(" Bold");
    else if (bBold)
        tries << plain + QStringLiteral(" Bold");
    else if (bItalic)
        tries << plain + QStringLiteral(" Italic");
    tries << plain;
    QString mapped;
    int nList = -1;
    for (const QString& name : tries) {
        mapped = QString(CDtpDocument::MapWebPrintFont(CString(name), &nList));
        if (!mapped.isEmpty())
            break;
    }
    if (mapped.isEmpty()) {
        mapped = QStringLiteral("MingLiU");
        // Gives the fallback face -1 whatever the failed lookups left in nList.
        nList = -1;
    }
    if (pnList)
        *pnList = nList;
    return CodePage::ToAnsi(vertical ? u'@' + mapped : mapped);
}

// ---- values ---------------------------------------------------------------------------------------

int CWebObj::ReadInt(const QByteArray& text, int nStart, int* pEnd)
{
    int i = std::max(0, nStart);
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    const int digits = i;
    // Capping at each digit keeps value from overflowing on a long run: "99999999999" gives
    // 2147483647, and with a minus sign -2147483647.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX);
    // -1 marks text without digits, such as "-" or "abc", which the returned 0 alone could not
    // tell from a real zero.
    if (pEnd)
        *pEnd = i == digits ? -1 : i;
    return int(negative ? -value : value);
}

int CWebObj::ReadInts(const QByteArray& text, int* pValues, int nCount)
{
    int pos = 0;
    for (int n = 0; n < nCount; ++n) {
        int end = 0;
        const int value = ReadInt(text, pos, &end);
        // Returns before storing, so entries not read keep the caller's defaults: "5,,7" returns 1
        // and changes only the first.
        if (end < 0)
            return n;
        pValues[n] = value;
        if (n + 1 < nCount) {
            // The comma must follow the digits directly: "5 ,7" gives one value, but "5, 7" gives
            // both because ReadInt skips leading blanks.
            if (end >= text.size() || text[end] != ',')
                return n + 1;
            pos = end + 1;
        }
    }
    return nCount;
}

double CWebObj::ReadReal(const QByteArray& text)
{
    const std::string s = text.toStdString();
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // v != v is true only for NaN, which strtod can read from text; it becomes 0.0, as does text
    // without a number.
    return end == s.c_str() || v != v ? 0.0 : v;
}

void CWebObj::ReadField(const QByteArray& key, const QByteArray& value, std::initializer_list<IntField> ints,
                        std::initializer_list<TextField> texts)
{
    for (const IntField& field : ints) {
        if (key == field.key) {
            *field.pValue = ReadInt(value);
            return;
        }
    }
    for (const TextField& field : texts) {
        if (key == field.key) {
            *field.pValue = value;
            return;
        }
    }
}

bool CWebObj::ReadColour(const QByteArray& text, COLORREF* pColour)
{
    const int first = text.indexOf(',');
    const int last = text.lastIndexOf(',');
    // With a single comma first equals last, so "1,2" is refused before the colour is touched.
    if (first < 0 || first == last)
        return false;
    // Parts that cannot be read stay 0: "10,x,30" stops at the x and gives 10,0,0.
    int rgb[3] = {0, 0, 0};
    ReadInts(text, rgb, 3);
    *pColour = RGB(BYTE(rgb[0]), BYTE(rgb[1]), BYTE(rgb[2]));
    return true;
}

void CWebObj::WriteLine(CFile* pFile, const QByteArray& line)
{
    pFile->Write(line.constData(), UINT(line.size()));
    pFile->Write("\r\n", 2);
}

void CWebObj::WriteKey(CFile* pFile, const char* key, const QByteArray& value)
{
    QByteArray line(key);
    line += '=';
    line += value;
    WriteLine(pFile, line);
}

void CWebObj::WriteInt(CFile* pFile, const char* key, int value)
{
    WriteKey(pFile, key, QByteArray::number(value));
}

void CWebObj::WriteRect(CFile* pFile, const char* key, const int* pValues)
{
    // Four ints of at most 11 characters, three commas and the terminator take 48 bytes, so
    // nothing is cut off.
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", pValues[0], pValues[1], pValues[2], pValues[3]);
    WriteKey(pFile, key, text);
}

void CWebObj::WriteColour(CFile* pFile, const char* key, COLORREF colour)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d,%d", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    WriteKey(pFile, key, text);
}

void CWebObj::WriteKeys(CFile* pFile, const char* key, const std::vector<QByteArray>& values)
{
    for (const QByteArray& value : values)
        WriteKey(pFile, key, value);
}

void CWebObj::WriteKeyIfAny(CFile* pFile, const char* key, const QByteArray& value)
{
    if (!value.isEmpty())
        WriteKey(pFile, key, value);
}

void CWebObj::WriteIntIfSet(CFile* pFile, const char* key, int value)
{
    if (value != -1)
        WriteInt(pFile, key, value);
}

QByteArray CWebObj::IntPair(int a, int b)
{
    return QByteArray::number(a) + ',' + QByteArray::number(b);
}

QString CWebObj::BaseName(const QByteArray& name)
{
    QString text = CodePage::FromAnsi(name);
    // A missing separator gives -1, so a bare name has cut -1 and is kept whole from index 0,
    // while "a/b\c.wmf" is cut to "c.wmf".
    const int cut = std::max({text.lastIndexOf(u'/'), text.lastIndexOf(u'\\'), text.lastIndexOf(u':')});
    text = text.mid(cut + 1);
    if (text.isEmpty() || text == u"." || text == u".." )
        return QString();
    for (const QChar c : text) {
        // One control character rejects the whole name; MakePatternFill treats the empty result as
        // no file.
        if (c.unicode() < 0x20)
            return QString();
    }
    return text;
}
