// A cut of the web-print package reader.
#include "publishing/CWebCut.h"

#include "publishing/CWebObj.h"

// Holds one cut's keys and passes writing and resource making on to its object sections in list
// order. The sections are deleted here, so none may sit in two cuts.
CWebCut::~CWebCut()
{
    for (CWebObj* pObj : m_objects)
        delete pObj;
}

void CWebCut::ParseKey(const QByteArray& line)
{
    const QByteArray key = CWebObj::KeyOf(line);
    if (key == "POS")
        m_POS = CWebObj::ValueOf(line);
    else if (key == "OFF")
        m_OFF = CWebObj::ValueOf(line);
    else if (key == "ROT")
        m_nROT = CWebObj::ReadInt(CWebObj::ValueOf(line));
}

void CWebCut::Write(CFile* pFile)
{
    // Object sections come out ahead of the [CUT] line, so the cut's own keys close its block.
    for (CWebObj* pObj : m_objects)
        pObj->Write(pFile);
    CWebObj::WriteLine(pFile, "[CUT]");
    CWebObj::WriteKey(pFile, "POS", m_POS);
    CWebObj::WriteInt(pFile, "ROT", m_nROT);
    CWebObj::WriteKey(pFile, "OFF", m_OFF);
}

void CWebCut::MakeResources()
{
    for (CWebObj* pObj : m_objects)
        pObj->MakeResources();
}
