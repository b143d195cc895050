// The program's string table as the framework reads it.
#include "resources/StringResources.h"

#include "framework/strings/CString.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/AfxIds.h"

#include <gtest/gtest.h>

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
