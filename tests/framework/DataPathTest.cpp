/*
 * Checks case-insensitive path lookup against a real temporary folder, and joining, splitting and
 * bare-name tests that work on strings alone. The fixture builds a fresh tree for each lookup test
 * and keeps its path, with a trailing slash, in root, so an expected result is root plus a
 * relative name. A successful lookup gives the path in the spelling found on disk; an empty string
 * means that nothing fits or that the name is refused.
 */
#include "framework/paths/DataPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// A small program folder whose names are in other cases than the program writes them.
class DataPathTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // half-built tree.
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + u'/';
        // Skin and skin must become two folders, so the tree needs a file system that tells case
        // apart; otherwise the exact-match and ordinal-order cases cannot hold.
        for (const char* folder : {"Skin", "Skin/blue", "skin", "folder", "Ä-Ordner", "範本"})
            ASSERT_TRUE(QDir().mkpath(root + QString::fromUtf8(folder)));
        for (const char* file : {"Skin/Bg.bmp", "Skin/blue/Btn.PNG", "skin/only.txt", "data.INI", "Both.txt",
                                 "both.TXT", "FOLDER", "folder/inside.dat", "Ä-Ordner/äbc.txt", "範本/封面.vmd"})
            touch(root + QString::fromUtf8(file));
    }

    // ASSERT_TRUE returns from this function alone, so SetUp goes on to the next file, but the
    // recorded failure still keeps the test body from running.
    static void touch(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    }

    QTemporaryDir dir;
    QString root;
};

} // namespace

TEST_F(DataPathTree, FindsEachComponentIgnoringCase)
{
    struct Case { const char* name; const char* want; };
    // A component is settled before the next is looked at, with no going back. For
    // skin\BLUE\btn.png the exact folder skin is taken and the search ends there, although
    // Skin/blue/Btn.PNG would fit. For SKIN there is no exact entry, and 'S' (0x53) sorts before
    // 's' (0x73), so Skin wins.
    const Case cases[] = {
        {"SKIN\\BG.BMP", "Skin/Bg.bmp"},        // "Skin" and "skin" both match: the first in ordinal order
        {"skin\\BLUE\\btn.png", nullptr},       // an exact folder is taken first, and it has no blue/
        {"Skin\\blue\\BTN.png", "Skin/blue/Btn.PNG"},
        {"skin/only.txt", "skin/only.txt"},
        {"DATA.ini", "data.INI"},
        {"data.INI", "data.INI"},
        {"both.TXT", "both.TXT"},               // exact
        {"BOTH.TXT", "Both.txt"},               // two case-insensitive matches: ordinal first
        {"FOLDER\\INSIDE.DAT", "folder/inside.dat"}, // "FOLDER" is a file, so the folder wins
        {"FOLDER", "FOLDER"},
        {"Skin\\", "Skin/"},                    // a trailing separator asks for a folder
        {"SKIN/BLUE/", "Skin/blue/"},
        {"ä-ordner\\ÄBC.TXT", "Ä-Ordner/äbc.txt"}, // case beyond ASCII
        {"範本\\封面.VMD", "範本/封面.vmd"},
        {"data.ini\\", nullptr},                // a file where a folder is asked for
        {"nothing.bmp", nullptr},
        {"Skin\\nothing.bmp", nullptr},
        {"none\\Bg.bmp", nullptr},
    };
    for (const Case& c : cases) {
        const QString got = DataPath::FindCaseInsensitive(root, QString::fromUtf8(c.name));
        if (!c.want) {
            EXPECT_TRUE(got.isEmpty()) << c.name << " -> " << got.toStdString();
        } else {
            EXPECT_EQ(got, root + QString::fromUtf8(c.want)) << c.name;
        }
    }
}

TEST_F(DataPathTree, RefusesNamesThatLeaveTheFolder)
{
    const QString skin = root + Q("Skin");
    // Each of these names an existing file, from the skin folder, by a way out of it.
    const char* const refused[] = {
        "",
        "..\\data.INI",
        "../data.INI",
        "blue/../../data.INI",
        "./Bg.bmp",
        "blue//Btn.PNG",
        "\\Bg.bmp",
        "Bg.bmp\\\\",
        "C:\\Bg.bmp",
        "C:Bg.bmp",
        ":/Bg.bmp",
    };
    for (const char* name : refused)
        EXPECT_TRUE(DataPath::FindCaseInsensitive(skin, QString::fromUtf8(name)).isEmpty()) << name;

    EXPECT_TRUE(DataPath::FindCaseInsensitive(skin, root + Q("data.INI")).isEmpty()); // absolute
    // The NUL is appended as a QChar because fromUtf8 on a plain C string would stop at it and
    // test the ordinary name.
    EXPECT_TRUE(DataPath::FindCaseInsensitive(skin, QStringLiteral("Bg.bmp") + QChar(0)).isEmpty());
    // The same folder does find a plain name, so the refusals above come from the names and not
    // from the folder.
    EXPECT_EQ(DataPath::FindCaseInsensitive(skin, Q("BG.BMP")), skin + Q("/Bg.bmp"));
}

TEST_F(DataPathTree, FolderIsUsedAsGiven)
{
    const QString want = root + Q("Skin/Bg.bmp");
    EXPECT_EQ(DataPath::FindCaseInsensitive(root + Q("Skin"), Q("bg.bmp")), want);
    EXPECT_EQ(DataPath::FindCaseInsensitive(root + Q("Skin/"), Q("bg.bmp")), want);
    // Case is ignored in the name but not in the folder argument, which has to exist as spelled.
    EXPECT_TRUE(DataPath::FindCaseInsensitive(root + Q("SKIN"), Q("bg.bmp")).isEmpty());      // not searched
    EXPECT_TRUE(DataPath::FindCaseInsensitive(root + Q("data.INI"), Q("x")).isEmpty());       // not a folder
    EXPECT_TRUE(DataPath::FindCaseInsensitive(root + Q("missing"), Q("bg.bmp")).isEmpty());
    EXPECT_TRUE(DataPath::FindCaseInsensitive(QString(), Q("data.INI")).isEmpty());
}

TEST_F(DataPathTree, BareFileNamesFromOutside)
{
    struct Case { const char* name; bool bare; };
    // Dots are refused only when they are the whole name "." or "..", so "a..b" and "..." pass. A
    // colon or either slash is refused wherever it stands.
    const Case cases[] = {
        {"BG.BMP", true},  {"封面.vmd", true}, {"a..b", true},   {"...", true},  {" x ", true},
        {"", false},       {".", false},       {"..", false},    {"a/b", false}, {"a\\b", false},
        {"/x", false},     {"\\x", false},     {"C:x", false},   {"x:", false},  {"x/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataPath::IsBareFileName(QString::fromUtf8(c.name)), c.bare) << c.name;
    EXPECT_FALSE(DataPath::IsBareFileName(QStringLiteral("a") + QChar(0)));

    const QString skin = root + Q("Skin/");
    EXPECT_EQ(DataPath::FindBareFile(skin, Q("BG.BMP")), skin + Q("Bg.bmp"));
    EXPECT_TRUE(DataPath::FindBareFile(skin, Q("blue\\BTN.PNG")).isEmpty()); // exists, but not bare
    EXPECT_TRUE(DataPath::FindBareFile(skin, Q("..\\data.INI")).isEmpty());
    EXPECT_TRUE(DataPath::FindBareFile(skin, Q("..")).isEmpty());
    EXPECT_EQ(DataPath::FindBareFile(skin, Q("BLUE")), skin + Q("blue")); // a folder is a file name too
}

TEST(DataPath, JoinPutsOneSeparatorBetween)
{
    struct Case { const char* folder; const char* name; const char* want; };
    // Separators at the joint collapse to one '/', also when the folder ends in a backslash. An
    // empty name still leaves the separator, while an empty folder adds none, so a relative name
    // does not turn into an absolute one.
    const Case cases[] = {
        {"/data", "Skin", "/data/Skin"},   {"/data/", "Skin", "/data/Skin"},  {"/data\\", "Skin", "/data/Skin"},
        {"/data/", "/Skin", "/data/Skin"}, {"/data", "\\Skin", "/data/Skin"}, {"/", "x", "/x"},
        {"/data", "", "/data/"},           {"", "x", "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataPath::Join(QString::fromUtf8(c.folder), QString::fromUtf8(c.name)), QString::fromUtf8(c.want))
            << c.folder << " + " << c.name;
}

TEST(DataPath, SplitRelative)
{
    QStringList parts;
    // Starts as true so that the false expected below shows that the call wrote it.
    bool folder = true;
    ASSERT_TRUE(DataPath::SplitRelative(Q("SKIN\\Blue/BG.BMP"), parts, &folder));
    EXPECT_EQ(parts, QStringList({Q("SKIN"), Q("Blue"), Q("BG.BMP")}));
    EXPECT_FALSE(folder);
    // parts still holds three entries here; getting just one back shows that the list is replaced
    // and not appended to.
    ASSERT_TRUE(DataPath::SplitRelative(Q("Skin\\"), parts, &folder));
    EXPECT_EQ(parts, QStringList({Q("Skin")}));
    EXPECT_TRUE(folder);
    // On failure the outputs are reset too: parts held "Skin" and folder was true from the call
    // before.
    EXPECT_FALSE(DataPath::SplitRelative(Q("\\"), parts, &folder));
    EXPECT_TRUE(parts.isEmpty());
    EXPECT_FALSE(folder);
}
