/*
 * Writes settings through one store object and reads them back, often through a second store on
 * the same folder, so that what is checked has gone through the file. A fixture supplies a
 * temporary folder and opens as many stores on it as a test needs. The tests cover texts that
 * resemble file syntax, names that differ in case, number parsing, refused names, deletion and
 * replacement. Others place a folder or damaged bytes where the settings file belongs, before a
 * store is opened. Failed writes are expected as false results and failed reads as the caller's
 * default.
 */
#include "framework/settings/CSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// A byte literal with its zeros.
template <std::size_t N>
QByteArray Raw(const char (&bytes)[N])
{
    // N counts the literal's closing zero, hence N - 1. Passing the length keeps zeros inside the
    // data, where the constructor without one would stop at the first.
    return QByteArray(bytes, qsizetype(N - 1));
}

class CSettingsStoreFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Each call makes a new store on the same folder, so a second store knows the first one's
    // values just through the file.
    std::unique_ptr<CSettingsStore> Open() const
    {
        return std::make_unique<CSettingsStore>(Q("Vellumetry9"), Q("velmet"), dir.path());
    }
    // Removes the folder and what the stores wrote there when the test ends.
    QTemporaryDir dir;
};

} // namespace

TEST_F(CSettingsStoreFile, TextsSurviveTheFile)
{
    // These texts hold characters that a settings file could take for syntax: outer spaces, list
    // commas, comment marks, quotes, escapes, line breaks, brackets, and the @ forms that
    // QSettings uses for typed values.
    const char* const values[] = {
        "", "plain", "  leading and trailing  ", "a,b", "a, b", "@at", "@Variant(x)", "@@", "semi;colon",
        "#hash", "back\\slash", "quote\"s", "line\nbreak\r\n", "tab\t", "中文路徑", "=equals=", "[bracket]",
        "/home/ann/文件/月曆.vmd", "C:\\Program Files\\x.vmd", "\xF0\x9F\x98\x80", "true", "0x10", "%41",
    };
    {
        // The inner scope ends this store before the reading one is opened.
        auto store = Open();
        // The index names the entries Entry0, Entry1 and so on; the reading loop below must walk
        // the values in the same order to match.
        int i = 0;
        for (const char* v : values)
            EXPECT_TRUE(store->WriteProfileString(Q("Values"), Q("Entry") + QString::number(i++), Q(v))) << v;
        EXPECT_TRUE(store->WriteProfileString(Q("最近 的 檔案"), Q("名 稱"), Q("值")));
        // QSettings keeps entries without a section under the name General, so a real section of
        // that name needs its own check.
        EXPECT_TRUE(store->WriteProfileString(Q("General"), Q("x"), Q("in a section named General")));
    }
    // A fresh store reads what the first one wrote: every write reached the file.
    auto store = Open();
    int i = 0;
    for (const char* v : values)
        EXPECT_EQ(store->GetProfileString(Q("Values"), Q("Entry") + QString::number(i++), Q("default")), Q(v)) << v;
    EXPECT_EQ(store->GetProfileString(Q("最近 的 檔案"), Q("名 稱")), Q("值"));
    EXPECT_EQ(store->GetProfileString(Q("General"), Q("x")), Q("in a section named General"));
    EXPECT_TRUE(QFile::exists(dir.path() + Q("/Vellumetry9/velmet.ini")));
    EXPECT_EQ(store->FileName(), dir.path() + Q("/Vellumetry9/velmet.ini"));
}

TEST_F(CSettingsStoreFile, NamesMatchIgnoringCase)
{
    auto store = Open();
    ASSERT_TRUE(store->WriteProfileInt(Q("Settings"), Q("Width"), 5));
    EXPECT_EQ(store->GetProfileInt(Q("SETTINGS"), Q("width"), 0), 5);
    // Writing under another spelling must update the existing entry, not add a second one beside
    // it.
    ASSERT_TRUE(store->WriteProfileInt(Q("settings"), Q("WIDTH"), 6));
    EXPECT_EQ(store->GetProfileInt(Q("Settings"), Q("Width"), 0), 6);
    EXPECT_EQ(store->GetProfileEntries(Q("sEtTiNgS")), QStringList{Q("Width")}); // still one entry, first spelling

    // Nested sections, with either separator.
    ASSERT_TRUE(store->WriteProfileString(Q("Outer\\Inner"), Q("k"), Q("v")));
    // Written with a backslash and read with a slash and other case: both separators lead to the
    // same nested section.
    EXPECT_EQ(store->GetProfileString(Q("outer/INNER"), Q("K")), Q("v"));
}

TEST_F(CSettingsStoreFile, IntegersAndDefaults)
{
    auto store = Open();
    struct Case { const char* stored; int want; };
    // Outer spaces and a sign are accepted. Values from -2147483648 to 4294967295 are taken, the
    // upper half wrapping, so 4294967295 becomes -1. One step beyond either end, or any text that
    // is not wholly a decimal integer, gives the default 99. The lowest int is written as
    // -2147483647 - 1 because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"12", 12},     {"  12 ", 12},     {"-3", -3},         {"+7", 7},          {"0", 0},
        {"2147483647", 2147483647},        {"-2147483648", -2147483647 - 1},
        {"4294967295", -1},                // a DWORD's full range wraps as it does in the registry
        {"4294967296", 99}, {"-2147483649", 99}, {"12abc", 99}, {"0x10", 99}, {"", 99}, {"1.5", 99},
        {"a,b", 99},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(store->WriteProfileString(Q("Ints"), Q("n"), Q(c.stored)));
        EXPECT_EQ(store->GetProfileInt(Q("Ints"), Q("n"), 99), c.want) << '"' << c.stored << '"';
    }
    ASSERT_TRUE(store->WriteProfileInt(Q("Ints"), Q("m"), -123456));
    // Integers are stored as decimal text, so the two kinds of read can be mixed on one entry.
    EXPECT_EQ(store->GetProfileString(Q("Ints"), Q("m")), Q("-123456"));

    EXPECT_EQ(store->GetProfileInt(Q("Ints"), Q("absent"), 42), 42);
    EXPECT_EQ(store->GetProfileInt(Q("Absent"), Q("n"), 43), 43);
    EXPECT_EQ(store->GetProfileString(Q("Absent"), Q("n"), Q("dflt")), Q("dflt"));
    EXPECT_TRUE(store->GetProfileString(Q("Absent"), Q("n")).isEmpty());

    // An empty text is a value, not an absence.
    ASSERT_TRUE(store->WriteProfileString(Q("Ints"), Q("empty"), QString()));
    // A null text is written, and an empty one comes back in place of the default.
    EXPECT_EQ(store->GetProfileString(Q("Ints"), Q("empty"), Q("dflt")), Q(""));
}

TEST_F(CSettingsStoreFile, RefusesBadNames)
{
    auto store = Open();
    struct Case { QString section, entry; };
    // In turn: no section, no entry, either separator inside an entry name, an empty part in a
    // section path, a path of nothing but a separator, and a zero character.
    const Case cases[] = {
        {QString(), Q("e")}, {Q("s"), QString()}, {Q("s"), Q("a/b")}, {Q("s"), Q("a\\b")},
        {Q("a//b"), Q("e")}, {Q("/"), Q("e")},    {Q("s"), Q("e") + QChar(0)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(store->WriteProfileString(c.section, c.entry, Q("v"))) << c.section.toStdString() << " / " << c.entry.toStdString();
        // Reading under a refused name is no error; it gives the default, as for an absent entry.
        EXPECT_EQ(store->GetProfileString(c.section, c.entry, Q("d")), Q("d"));
        EXPECT_EQ(store->GetProfileInt(c.section, c.entry, 7), 7);
        EXPECT_FALSE(store->DeleteProfileEntry(c.section, c.entry));
    }
    EXPECT_FALSE(store->DeleteProfileSection(QString()));
    // The valid pair comes first, so the names must all be checked before anything is written, or
    // "ok" would be left behind.
    EXPECT_FALSE(store->ReplaceProfileSection(Q("s"), {{Q("ok"), Q("1")}, {Q("bad/name"), Q("2")}}));
    EXPECT_TRUE(store->GetProfileEntries(Q("s")).isEmpty()); // nothing of a refused replacement was written
}

TEST_F(CSettingsStoreFile, DeleteAndReplace)
{
    auto store = Open();
    ASSERT_TRUE(store->WriteProfileString(Q("A"), Q("one"), Q("1")));
    ASSERT_TRUE(store->WriteProfileString(Q("A"), Q("two"), Q("2")));
    ASSERT_TRUE(store->WriteProfileString(Q("B"), Q("three"), Q("3")));

    EXPECT_TRUE(store->DeleteProfileEntry(Q("a"), Q("ONE")));
    EXPECT_EQ(store->GetProfileString(Q("A"), Q("one"), Q("gone")), Q("gone"));
    EXPECT_EQ(store->GetProfileString(Q("A"), Q("two")), Q("2"));

    // Replacing drops the remaining entry "two" as well as adding the new ones, and the null text
    // for y is kept as an empty value.
    EXPECT_TRUE(store->ReplaceProfileSection(Q("a"), {{Q("x"), Q("X")}, {Q("y"), QString()}}));
    EXPECT_EQ(store->GetProfileEntries(Q("A")), QStringList({Q("x"), Q("y")}));
    EXPECT_EQ(store->GetProfileString(Q("A"), Q("y"), Q("d")), Q(""));

    EXPECT_TRUE(store->DeleteProfileSection(Q("A")));
    EXPECT_TRUE(store->GetProfileEntries(Q("A")).isEmpty());
    EXPECT_EQ(store->GetProfileString(Q("B"), Q("three")), Q("3"));

    // Opened while the first store still exists, so the deletions must already be in the file.
    auto again = Open();
    EXPECT_TRUE(again->GetProfileEntries(Q("A")).isEmpty());
    EXPECT_EQ(again->GetProfileString(Q("B"), Q("three")), Q("3"));
}

TEST_F(CSettingsStoreFile, DefaultsToTheUsersConfigFolder)
{
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // qgetenv gives an empty result both for an unset variable and for an empty one, so this flag
    // is needed to restore the right state below.
    const bool hadPrevious = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    {
        CSettingsStore store(Q("Vellumetry9"), Q("velmet"));
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Qt's test mode uses folders of its own and ignores the variable, so the comparison
        // applies only outside it. The file name check below holds in both cases.
        if (!QStandardPaths::isTestModeEnabled()) {
            EXPECT_EQ(config, dir.path());
        }
        EXPECT_EQ(store.FileName(), config + Q("/Vellumetry9/velmet.ini"));
        EXPECT_EQ(store.ApplicationKey(), Q("Vellumetry9"));
        EXPECT_EQ(store.ProfileName(), Q("velmet"));
    }
    // The environment belongs to the whole process, so it is put back for the tests that follow.
    if (hadPrevious)
        qputenv("XDG_CONFIG_HOME", previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(CSettingsStoreFile, ReportsAFileThatCannotBeWritten)
{
    // The file's place is taken by a folder, which no user can write over.
    ASSERT_TRUE(QDir().mkpath(dir.path() + Q("/Vellumetry9/velmet.ini")));
    // Opening a store on such a path is not where the trouble shows; it is reported by the result
    // of each write.
    auto store = Open();
    EXPECT_FALSE(store->WriteProfileString(Q("S"), Q("e"), Q("v")));
    EXPECT_FALSE(store->WriteProfileInt(Q("S"), Q("n"), 1));
}

TEST_F(CSettingsStoreFile, DamagedFilesReadAsDefaultsOrText)
{
    ASSERT_TRUE(QDir().mkpath(dir.path() + Q("/Vellumetry9")));
    const QByteArray damaged[] = {
        Raw("[Sec\0tion]\nk=\"unterminated\n\xff\xfe[[[\n=\n[Recent File List]\nFile1=a,b\nFile2=\"x\n"),
        Raw("[Recent File List]\nFile1=a,b\nFile2=@Variant(\0\0\0\x7f\0\0\0\xff)\nFile3=@Invalid()\n"),
        // A stored list claiming 268 million elements
        Raw("[Recent File List]\nFile1=@Variant(\\x00\\x00\\x00\\x09\\x00\\x0f\\xff\\xff\\xf0)\n"),
        QByteArray(5000, '['),
        QByteArray(5000, '\0'),
        QByteArray("\xEF\xBB\xBF[Recent File List]\r\nFile1=/x/y.vmd\r\n"),
    };
    for (const QByteArray& bytes : damaged) {
        QFile f(dir.path() + Q("/Vellumetry9/velmet.ini"));
        // Truncating matters because the previous round's store has written its own entry to this
        // file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        auto store = Open();
        // The values read here are dropped: for damaged data it is enough that the calls return.
        for (const char* entry : {"File1", "File2", "File3"}) {
            (void)store->GetProfileString(Q("Recent File List"), Q(entry));
            (void)store->GetProfileInt(Q("Recent File List"), Q(entry), 0);
        }
        EXPECT_EQ(store->GetProfileString(Q("Absent"), Q("k"), Q("d")), Q("d"));
        // A damaged file must still accept new entries and give them back.
        EXPECT_TRUE(store->WriteProfileString(Q("After"), Q("k"), Q("v")));
        EXPECT_EQ(store->GetProfileString(Q("After"), Q("k")), Q("v"));
    }
    // A hand-written unquoted list reads back as the text it was.
    QFile f(dir.path() + Q("/Vellumetry9/velmet.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Recent%20File%20List]\nFile1=a,b\n");
    f.close();
    // The %20 sequences in the section name stand for spaces, so the lookup uses the plain name.
    // The comma must not split the value into a list.
    EXPECT_EQ(Open()->GetProfileString(Q("Recent File List"), Q("File1")), Q("a,b"));
}
