#pragma once
// One cut of a printed side in the web-print package reader: its object sections in file order
// (owned) and its own keys.
#include <QByteArray>

#include <vector>

class CFile;
class CWebObj;

class CWebCut {
public:
    CWebCut() = default;
    ~CWebCut();
    CWebCut(const CWebCut&) = delete;
    CWebCut& operator=(const CWebCut&) = delete;

    void ParseKey(const QByteArray& line);
    void Write(CFile* pFile);
    void MakeResources();

    QByteArray m_POS;
    int m_nROT = 0;
    QByteArray m_OFF;
    std::vector<CWebObj*> m_objects;
};
