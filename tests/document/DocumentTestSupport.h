#pragma once
// Shared pieces of the page-object tests: storing one object's record into bytes, reading it
// back with the archive error's cause, and comparing rectangles with a readable failure.
#include "document/CDtpDocument.h"
#include "framework/archive/CArchive.h"
#include "framework/core/CRect.h"
#include "framework/except/CArchiveException.h"
#include "framework/file/CMemFile.h"
#include "framework/object/CObject.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace doctest {

inline ::testing::AssertionResult sameRect(const CRect& a, const CRect& b)
{
    if (a.EqualRect(b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.left << "," << a.top << "," << a.right << "," << a.bottom
                                         << ") != (" << b.left << "," << b.top << "," << b.right << ","
                                         << b.bottom << ")";
}

// Stores obj; with a document, at that document's save level.
inline QByteArray store(CObject& obj, CDtpDocument* pDoc)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = pDoc;
        obj.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// Reads bytes into obj with the document's file version; the archive error's cause, or -1 when
// the record was read. allRead tells whether every byte was used.
inline int load(CObject& obj, const QByteArray& bytes, CDtpDocument* pDoc, bool* allRead = nullptr)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = pDoc;
    try {
        obj.Serialize(ar);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    if (allRead)
        *allRead = ar.GetBytesLeft() == 0;
    return -1;
}

} // namespace doctest
