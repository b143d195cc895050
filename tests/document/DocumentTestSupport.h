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

#include <memory>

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

// Success when bytes read into obj without an archive error and the record used every byte.
inline ::testing::AssertionResult readsWhole(CObject& obj, const QByteArray& bytes, CDtpDocument* pDoc)
{
    bool allRead = false;
    const int cause = load(obj, bytes, pDoc, &allRead);
    if (cause != -1)
        return ::testing::AssertionFailure() << "archive error " << cause;
    if (!allRead)
        return ::testing::AssertionFailure() << "bytes left after the record";
    return ::testing::AssertionSuccess();
}

// Writes obj as an object (its class name, then its record) and reads it back: the object made
// again from the class name, or null.
inline std::unique_ptr<CObject> throughArchive(const CObject& obj)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << &obj;
        ar.Close();
    }
    CMemFile in(file.Detach());
    CArchive ar(&in, CArchive::load);
    CObject* pRead = nullptr;
    ar >> pRead;
    return std::unique_ptr<CObject>(pRead);
}

} // namespace doctest
