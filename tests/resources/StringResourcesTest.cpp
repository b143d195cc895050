// The program's string table as the framework reads it.
#include "resources/StringResources.h"
#include "resources/StringEntry.h"

#include "framework/strings/CString.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/AfxIds.h"

#include <gtest/gtest.h>

#include <set>

TEST(StringResources, FrameworkLoadsTheProgramsTexts)
{
    StringResources::Install();
    CString title;
    ASSERT_TRUE(title.LoadString(AFX_IDS_APP_TITLE));
    EXPECT_EQ(title, CString(u"彩箋坊 Vellumetry"));
    CString doc;
    ASSERT_TRUE(doc.LoadString(StringResources::IDR_MAINFRAME));
    EXPECT_TRUE(doc.startsWith(u"彩箋坊 Vellumetry\n"));
    EXPECT_EQ(StringResources::Lookup(1), nullptr);
    CString none;
    EXPECT_FALSE(none.LoadString(1));
    StringTable::Install(nullptr);
}

// The tables are kept apart by area; an id must have one text only, and each table must be
// sorted for the lookup to find it.
TEST(StringResources, EveryIdLivesInOneSortedTable)
{
    std::set<UINT> seen;
    for (StringTableSpan table : AllStringTables()) {
        for (std::size_t i = 0; i < table.count; ++i) {
            const StringEntry& row = table.rows[i];
            if (row.id == 0)
                continue;
            if (i > 0) {
                EXPECT_LT(table.rows[i - 1].id, row.id);
            }
            EXPECT_TRUE(seen.insert(row.id).second) << "id " << row.id << " is in two tables";
            EXPECT_EQ(StringResources::Lookup(row.id), row.text);
        }
    }
}
