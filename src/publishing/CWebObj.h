#pragma once
// One object section of a web-print ".pi" file as the package reader holds it: the keys every
// section shares, the folders the reader makes files in, and the operations each section kind
// overrides (reading a key line, writing itself out, making the files it names, sharing them with
// the same section of a business card's other side). Texts are kept as the file's own bytes.
#include "framework/core/WinTypes.h"
#include "framework/strings/CString.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <vector>

class CDtpDocument;
class CFile;

class CWebObj {
public:
    CWebObj() = default;
    virtual ~CWebObj() = default;
    CWebObj(const CWebObj&) = delete;
    CWebObj& operator=(const CWebObj&) = delete;

    // Takes one "KEY=value" line; keys this section does not know are ignored.
    virtual void ParseKey(const QByteArray& line);
    virtual void Write(CFile* pFile);
    virtual void MakeResources();
    // Takes over what the section at the same place of the first cut made.
    virtual void ShareResource(CWebObj* pOther);

    // A free name "Pattern.WMF", "Pattern1.WMF", ... in the resource folder (its full path).
    QString NewPatternFileName() const;
    // The face to print with for face (bold, italic) and its list number; "MingLiU" and -1 when
    // no list has it. A vertical face ("@") stays vertical.
    static QByteArray MapFont(const QByteArray& face, bool bBold, bool bItalic, int* pnList);

    // ---- reading values ------------------------------------------------------------------------
    static QByteArray KeyOf(const QByteArray& line) { return line.left(3); }
    static QByteArray ValueOf(const QByteArray& line) { return line.size() > 4 ? line.mid(4) : QByteArray(); }
    // A decimal integer after leading blanks (a sign allowed); 0 when the text starts otherwise.
    // *pEnd gets the index after it.
    static int ReadInt(const QByteArray& text, int nStart = 0, int* pEnd = nullptr);
    // Up to nCount integers separated by commas into pValues; the number read.
    static int ReadInts(const QByteArray& text, int* pValues, int nCount);
    static double ReadReal(const QByteArray& text);
    // "r,g,b" into a colour; FALSE (colour unchanged) without two commas at different places.
    static bool ReadColour(const QByteArray& text, COLORREF* pColour);
    // A key's value into the field the key names among ints (read as ReadInt) and texts (taken
    // as they are); nothing when none does.
    struct IntField {
        const char* key;
        int* pValue;
    };
    struct TextField {
        const char* key;
        QByteArray* pValue;
    };
    static void ReadField(const QByteArray& key, const QByteArray& value, std::initializer_list<IntField> ints,
                          std::initializer_list<TextField> texts = {});
    static void WriteLine(CFile* pFile, const QByteArray& line);
    static void WriteKey(CFile* pFile, const char* key, const QByteArray& value);
    static void WriteInt(CFile* pFile, const char* key, int value);
    static void WriteRect(CFile* pFile, const char* key, const int* pValues);
    static void WriteColour(CFile* pFile, const char* key, COLORREF colour);
    // One line of the key for each value, in order.
    static void WriteKeys(CFile* pFile, const char* key, const std::vector<QByteArray>& values);
    // The key only when its value is not empty, or (an int) not -1, the reader's "not given".
    static void WriteKeyIfAny(CFile* pFile, const char* key, const QByteArray& value);
    static void WriteIntIfSet(CFile* pFile, const char* key, int value);
    // "a,b".
    static QByteArray IntPair(int a, int b);
    // A file name from the file reduced to its last component; empty for "." or "..".
    static QString BaseName(const QByteArray& name);

    int m_nKND = -1;
    int m_pos[4] = {0, 0, 0, 0};
    int m_nROT = 0;
    int m_nFlipH = -1, m_nFlipV = -1;
    QByteArray m_OLC;
    int m_nOLW = 0;
    COLORREF m_crBGC = 0, m_crFGC = 0;
    int m_nGDD = 0, m_nGDR = 0, m_nFPT = 0;
    QByteArray m_FPN;
    QString m_strResourceFolder;   // where made files go ("/"-terminated)
    QString m_strParseFolder;      // the folder of the ".pi" being read ("/"-terminated)
    CDtpDocument* m_pDocument = nullptr;

protected:
    // The keys every section shares, in the reader's order.
    void WriteCommon(CFile* pFile);
    // A section's header line ("[TBL]"), then the keys every section shares.
    void WriteSectionStart(CFile* pFile, const char* header);
    // The face mapped through the font lists (MapFont) and its list number into *pList; both
    // left as they are without a face, or when the face maps to nothing.
    static void MapFaceWithList(QByteArray* pFace, QByteArray* pList, bool bBold, bool bItalic);
    // Makes the pattern fill's metafile with a shape of kind nShape.
    void MakePatternFill(int nShape, float fHandle, int nRoundX, int nRoundY);
};
