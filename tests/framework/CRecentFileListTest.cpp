/*
 * Checks a most-recent-first list of file paths from adding and removing entries, through saving
 * and loading them in a settings store, to the shortened names and numbered texts shown in a menu.
 * Each test builds its own lists, so no order between tests matters, and the tests that use a
 * store put it in a temporary directory. Expected results are compared as whole lists, which
 * catches a wrong order, a leftover entry or a missing one together.
 */
#include "framework/settings/CRecentFileList.h"
#include "framework/settings/CSettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Decodes literals as UTF-8, which the Chinese paths below need to compare correctly.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

QStringList Entries(const CRecentFileList& list)
{
    QStringList names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(list[i]);
    return names;
}

// Several expectations depend on the four slots: the fifth Add drops an entry, and File5 lies
// beyond what is read. The display length is left at its default, which the shortened names in the
// menu test rely on.
CRecentFileList StandardList()
{
    return CRecentFileList(0, Q("Recent File List"), Q("File%d"), 4);
}

} // namespace

TEST(CRecentFileList, AddMovesToTheFrontAndDropsTheOldest)
{
    CRecentFileList list = StandardList();
    EXPECT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list[0].IsEmpty());

    // Each Add inserts at the front, so the list reads in the reverse of this order.
    for (const char* p : {"/d/a.vmd", "/d/b.vmd", "/d/c.vmd", "/d/d.vmd"})
        list.Add(Q(p));
    EXPECT_EQ(Entries(list), QStringList({Q("/d/d.vmd"), Q("/d/c.vmd"), Q("/d/b.vmd"), Q("/d/a.vmd")}));

    list.Add(Q("/d/B.VMD")); // the same file by case: moved, not repeated; the new spelling is kept
    EXPECT_EQ(Entries(list), QStringList({Q("/d/B.VMD"), Q("/d/d.vmd"), Q("/d/c.vmd"), Q("/d/a.vmd")}));

    list.Add(Q("/d/e.vmd")); // full: the oldest goes
    EXPECT_EQ(Entries(list), QStringList({Q("/d/e.vmd"), Q("/d/B.VMD"), Q("/d/d.vmd"), Q("/d/c.vmd")}));

    list.Add(Q("/d/e.vmd")); // already first
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list[0], u"/d/e.vmd");

    list.Add(QString()); // ignored
    list.Add(Q("/d/x/../c.vmd")); // cleaned before comparing
    EXPECT_EQ(Entries(list), QStringList({Q("/d/c.vmd"), Q("/d/e.vmd"), Q("/d/B.VMD"), Q("/d/d.vmd")}));

    // Index 1 is /d/e.vmd. Indexes 9 and -1 are out of range and must leave the list unchanged.
    list.Remove(1);
    list.Remove(9);
    list.Remove(-1);
    EXPECT_EQ(Entries(list), QStringList({Q("/d/c.vmd"), Q("/d/B.VMD"), Q("/d/d.vmd")}));
    EXPECT_TRUE(list[3].IsEmpty());
    EXPECT_TRUE(list[-1].IsEmpty());
}

TEST(CRecentFileList, RelativePathsBecomeAbsolute)
{
    CRecentFileList list = StandardList();
    list.Add(Q("doc.vmd"));
    // cleanPath also folds the double slash that arises when the current folder is the root.
    EXPECT_EQ(list[0], QDir::cleanPath(QDir::currentPath() + Q("/doc.vmd")));
}

TEST(CRecentFileList, SizeIsKeptInRange)
{
    // Zero and negative sizes are raised to 1, so a list has at least one slot; large ones are cut
    // to kMaxSize.
    EXPECT_EQ(CRecentFileList(0, Q("s"), Q("File%d"), 0).GetSize(), 1);
    EXPECT_EQ(CRecentFileList(0, Q("s"), Q("File%d"), -3).GetSize(), 1);
    EXPECT_EQ(CRecentFileList(0, Q("s"), Q("File%d"), 100).GetSize(), CRecentFileList::kMaxSize);
}

TEST(CRecentFileList, WritesAndReadsTheStore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        CSettingsStore store(Q("Vellumetry9"), Q("velmet"), dir.path());
        // Entries left from a longer list must not come back.
        ASSERT_TRUE(store.WriteProfileString(Q("Recent File List"), Q("File4"), Q("/old/stale.vmd")));
        CRecentFileList list = StandardList();
        list.Add(Q("/home/ann/月曆.vmd"));
        list.Add(Q("/home/ann/a&b.vmd"));
        // Entry numbers start at 1, so index 0, the newest path, goes to File1. Writing two paths
        // must also delete the stale File4, or a later read would pick it up.
        EXPECT_TRUE(list.WriteList(store));
        EXPECT_EQ(store.GetProfileString(Q("Recent File List"), Q("File1")), Q("/home/ann/a&b.vmd"));
        EXPECT_EQ(store.GetProfileString(Q("Recent File List"), Q("File2")), Q("/home/ann/月曆.vmd"));
        EXPECT_EQ(store.GetProfileEntries(Q("Recent File List")), QStringList({Q("File1"), Q("File2")}));
    }
    // The first store was destroyed with its block, so this new one has to find the entries
    // through the shared directory.
    CSettingsStore store(Q("Vellumetry9"), Q("velmet"), dir.path());
    CRecentFileList list = StandardList();
    list.ReadList(store);
    EXPECT_EQ(Entries(list), QStringList({Q("/home/ann/a&b.vmd"), Q("/home/ann/月曆.vmd")}));
}

TEST(CRecentFileList, ReadListSkipsHolesDuplicatesAndDamage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CSettingsStore store(Q("Vellumetry9"), Q("velmet"), dir.path());
    const QString section = Q("recent file list"); // the section is found whatever its case
    ASSERT_TRUE(store.WriteProfileString(section, Q("File1"), Q("/a.vmd")));
    ASSERT_TRUE(store.WriteProfileString(section, Q("File2"), Q("")));
    ASSERT_TRUE(store.WriteProfileString(section, Q("File3"), Q("/A.VMD")));
    ASSERT_TRUE(store.WriteProfileString(section, Q("File4"), QString(5000, u'x')));
    ASSERT_TRUE(store.WriteProfileString(section, Q("File5"), Q("/beyond the size.vmd")));

    // The path added beforehand must vanish, since reading replaces the list. Of the stored
    // entries, File2 is empty, File3 equals File1 apart from case, File4 is 5000 characters long
    // and File5 is past the fourth slot, which leaves /a.vmd.
    CRecentFileList list = StandardList();
    list.Add(Q("/replaced.vmd"));
    list.ReadList(store);
    EXPECT_EQ(Entries(list), QStringList({Q("/a.vmd")}));

    CRecentFileList empty = StandardList();
    CSettingsStore other(Q("Vellumetry9"), Q("other"), dir.path());
    empty.ReadList(other);
    EXPECT_EQ(empty.GetCount(), 0);
}

// The first folder and the file name stay, and as many trailing folders as fit follow the dots.
// The calendar path has 46 characters. At 45, keeping Documents would again take 46, so it goes
// too, giving 36; at 21 even /home/.../calendar.vmd, with 22, is too long and the bare name
// remains. If that does not fit either, atLeastName decides between the name and an empty string.
TEST(CRecentFileList, AbbreviateName)
{
    struct Case { const char* path; int max; bool atLeastName; const char* want; };
    const Case cases[] = {
        {"/home/ann/Documents/Projects/2024/calendar.vmd", 30, true, "/home/.../2024/calendar.vmd"},
        {"/home/ann/Documents/Projects/2024/calendar.vmd", 40, true, "/home/.../Projects/2024/calendar.vmd"},
        {"/home/ann/Documents/Projects/2024/calendar.vmd", 46, true, "/home/ann/Documents/Projects/2024/calendar.vmd"},
        {"/home/ann/Documents/Projects/2024/calendar.vmd", 45, true, "/home/.../Projects/2024/calendar.vmd"},
        {"/home/ann/Documents/Projects/2024/calendar.vmd", 22, true, "/home/.../calendar.vmd"},
        {"/home/ann/Documents/Projects/2024/calendar.vmd", 21, true, "calendar.vmd"},
        {"/home/ann/Documents/Projects/2024/calendar.vmd", 12, true, "calendar.vmd"},
        {"/home/ann/Documents/Projects/2024/calendar.vmd", 11, true, "calendar.vmd"},
        {"/home/ann/Documents/Projects/2024/calendar.vmd", 11, false, ""},
        {"/short.vmd", 30, true, "/short.vmd"},
        {"/a-rather-long-file-name-in-the-root.vmd", 30, true, "a-rather-long-file-name-in-the-root.vmd"},
        {"/a-rather-long-file-name-in-the-root.vmd", 30, false, ""},
        {"/home/x-long-enough-to-shorten.vmd", 20, true, "x-long-enough-to-shorten.vmd"},
        {"rel/one/two/three/name.vmd", 20, true, "rel/.../name.vmd"},
        {"rel/one/two/three/name.vmd", 22, true, "rel/.../three/name.vmd"},
        {"/文件/資料夾一/資料夾二/資料夾三/月曆.vmd", 20, true, "/文件/.../資料夾三/月曆.vmd"},
        {"/p/q", -5, true, "q"},
    };
    for (const Case& c : cases) {
        const CString got = CRecentFileList::AbbreviateName(Q(c.path), c.max, c.atLeastName);
        EXPECT_EQ(got, Q(c.want)) << c.path << " in " << c.max;
        // A bare name may exceed the limit, as with 12 characters for a limit of 11, so the bound
        // is the larger of the two. The explicit type is needed because max is an int and size() a
        // qsizetype.
        if (c.max >= 0) {
            EXPECT_LE(got.size(), std::max<qsizetype>(c.max, QFileInfo(Q(c.path)).fileName().size()));
        }
    }
}

TEST(CRecentFileList, DisplayNamesAndMenuTexts)
{
    CRecentFileList list = StandardList();
    list.Add(Q("/home/ann/Documents/Projects/2024/calendar.vmd"));
    list.Add(Q("/home/ann/R&D.vmd"));

    CString name;
    ASSERT_TRUE(list.GetDisplayName(name, 1));
    EXPECT_EQ(name, u"/home/.../2024/calendar.vmd");
    // The folder matches regardless of case or a trailing slash, but must directly hold the file:
    // its parent, Projects, still gives the shortened path.
    ASSERT_TRUE(list.GetDisplayName(name, 1, Q("/home/ann/documents/projects/2024")));
    EXPECT_EQ(name, u"calendar.vmd"); // in the current folder: the name alone
    ASSERT_TRUE(list.GetDisplayName(name, 1, Q("/home/ann/Documents/Projects/2024/")));
    EXPECT_EQ(name, u"calendar.vmd");
    ASSERT_TRUE(list.GetDisplayName(name, 1, Q("/home/ann/Documents/Projects")));
    EXPECT_EQ(name, u"/home/.../2024/calendar.vmd");
    EXPECT_FALSE(list.GetDisplayName(name, 2));
    EXPECT_FALSE(list.GetDisplayName(name, -1));

    // The ampersand in the file name is doubled so that a menu shows it instead of taking it as a
    // mnemonic marker.
    EXPECT_EQ(list.GetMenuText(0), u"&1 /home/ann/R&&D.vmd");
    EXPECT_EQ(list.GetMenuText(1, Q("/home/ann/Documents/Projects/2024")), u"&2 calendar.vmd");
    EXPECT_TRUE(list.GetMenuText(2).IsEmpty());

    // A display length of -1 turns shortening off here, whereas AbbreviateName given a negative
    // limit returns the bare name.
    CRecentFileList unshortened(0, Q("s"), Q("File%d"), 4, -1);
    unshortened.Add(Q("/home/ann/Documents/Projects/2024/calendar.vmd"));
    ASSERT_TRUE(unshortened.GetDisplayName(name, 0));
    EXPECT_EQ(name, u"/home/ann/Documents/Projects/2024/calendar.vmd");

    // Mnemonics: &1 to &9, then 1&0, then plain numbers.
    CRecentFileList many(0, Q("s"), Q("File%d"), 16);
    // Counting down adds /f1 last, so it lands at index 0 and each file's number matches its menu
    // number.
    for (int i = 16; i >= 1; --i)
        many.Add(Q("/f") + QString::number(i));
    EXPECT_EQ(many.GetMenuText(0), u"&1 /f1");
    EXPECT_EQ(many.GetMenuText(8), u"&9 /f9");
    EXPECT_EQ(many.GetMenuText(9), u"1&0 /f10");
    EXPECT_EQ(many.GetMenuText(15), u"16 /f16");
}
