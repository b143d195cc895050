// The framework's string list.
#include "framework/collections/CStringList.h"

#include "framework/archive/CArchive.h"
#include "framework/except/CArchiveException.h"
#include "framework/file/CMemFile.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CStringList, KeepsOrderFindsAndRemoves)
{
    CStringList list;
    list.AddTail(CString(u"b"));
    list.AddHead(CString(u"a"));
    // Keeps the position of "c" so that InsertBefore has an anchor; "b2" then lands between "b"
    // and "c".
    POSITION c = list.AddTail(CString(u"c"));
    list.InsertBefore(c, CString(u"b2"));
    EXPECT_EQ(list.GetCount(), 4);
    std::vector<QString> order;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        order.push_back(list.GetNext(pos));
    EXPECT_EQ(order, (std::vector<QString>{"a", "b", "b2", "c"}));
    // The search is case-sensitive, so "B" misses the stored "b" and the result is a null
    // position.
    EXPECT_EQ(list.Find(CString(u"B")), nullptr);
    POSITION b = list.Find(CString(u"b"));
    ASSERT_NE(b, nullptr);
    list.RemoveAt(b);
    // With "b" gone the order is a, b2, c, so index 1 has moved on to "b2".
    EXPECT_EQ(list.GetAt(list.FindIndex(1)), CString(u"b2"));
    EXPECT_EQ(list.RemoveTail(), CString(u"c"));
    EXPECT_EQ(list.RemoveHead(), CString(u"a"));
    EXPECT_EQ(list.GetCount(), 1);
    // Appending a list to itself must copy only the elements present at the start. Here the single
    // "b2" is doubled; a loop that chased the growing tail would not end.
    list.AddTail(&list);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(CStringList, SerializeRoundTripsAndRefusesACountBeyondTheData)
{
    CMemFile file;
    {
        CStringList out;
        out.AddTail(CString(u"中文"));
        // The empty string sits in the middle, so a loader that dropped it would give a count of
        // 2.
        out.AddTail(CString());
        out.AddTail(CString(u"abc"));
        CArchive ar(&file, CArchive::store);
        out.Serialize(ar);
        ar.Close();
    }
    file.SeekToBegin();
    {
        CStringList in;
        CArchive ar(&file, CArchive::load);
        in.Serialize(ar);
        ASSERT_EQ(in.GetCount(), 3);
        EXPECT_EQ(in.GetHead(), CString(u"中文"));
        EXPECT_EQ(in.GetTail(), CString(u"abc"));
    }
    // A count of 0x7000 with two bytes behind it fails as an archive error.
    CMemFile bad;
    // The low byte comes first: 0x00, 0x70 reads as 0x7000, or 28672 strings.
    const BYTE bytes[] = {0x00, 0x70, 0x01, 0x41};
    bad.Write(bytes, sizeof bytes);
    bad.SeekToBegin();
    CStringList in;
    CArchive ar(&bad, CArchive::load);
    EXPECT_THROW(in.Serialize(ar), CArchiveException);
}
