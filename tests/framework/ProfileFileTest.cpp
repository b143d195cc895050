/*
 * Exercises reading, writing and deleting entries of INI files through the Windows-style profile
 * functions, and the parser and cache below them. Most tests put a known file into the output
 * folder, call the functions and compare either the returned text or the whole file byte by byte,
 * so that any side effect on other lines shows. Many calls are made in two forms, one filling a
 * caller's char16_t buffer and one working with QString, and both must agree. The lower layers are
 * also tested directly: IniFile turns bytes into sections and yields edited bytes, and
 * ProfileCache hands out shared parsed files. The profile folder, the ANSI code page and the cache
 * are shared by the whole process, so tests that change the first two put the old value back.
 */
#include "framework/profile/IniFile.h"
#include "framework/profile/ProfileCache.h"
#include "framework/profile/ProfileFile.h"
#include "framework/strings/CodePage.h"

#include "support/OrdinaryUser.h"
#include "support/TestPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using velmet::test::fixturePath;
using velmet::test::outputDir;

// A file that can't be opened gives the same empty array as an empty file, so a test that must
// tell the two apart also asks QFile::exists.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The old file is removed first, so the bytes land in a new file and not in one that kept its
// former permissions or link. The ASSERT macros need a void function and return only from this
// helper, not from the test that called it. The data is flushed when f goes out of scope, so it is
// on disk once the call returns.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Removes what an earlier run left under this name but creates nothing, so a test can rely on the
// file being absent until it writes it.
QString scratch(const QString& name)
{
    const QString path = outputDir(QStringLiteral("profile")) + u'/' + name;
    QFile::remove(path);
    return path;
}

// A fresh copy of a fixture under the test's own name.
QString copyFixture(const QString& fixture, const QString& name)
{
    const QString path = scratch(name);
    // QFile::copy refuses to overwrite, so this works only because scratch has just removed the
    // target.
    EXPECT_TRUE(QFile::copy(fixturePath(QStringLiteral("profile/") + fixture), path));
    // The copy takes over the fixture's permissions, and a read-only fixture would make each write
    // test fail.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

// Writes each code unit low byte first, whatever the byte order of the machine: "Z" (0x005A)
// becomes 5A 00. A character outside the basic plane is two QChars and so comes out as its two
// surrogates, four bytes.
QByteArray utf16le(const QString& s)
{
    QByteArray out;
    for (QChar c : s) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// The length 2 is given so that the mark is taken as raw bytes. This is also the form in which the
// write functions are expected to create new files.
QByteArray withBom(const QString& s)
{
    return QByteArray("\xFF\xFE", 2) + utf16le(s);
}

// The whole file with one piece replaced, which must occur exactly once.
QByteArray replacedOnce(const QByteArray& bytes, const QByteArray& from, const QByteArray& to)
{
    // Demanding a single match keeps the expected file unambiguous: with two matches the test
    // couldn't say which line the write should have touched. The second search starts one byte
    // further on, so overlapping matches count too.
    const qsizetype at = bytes.indexOf(from);
    EXPECT_GE(at, 0);
    EXPECT_EQ(bytes.indexOf(from, at + 1), -1) << "piece occurs more than once";
    QByteArray out = bytes;
    out.replace(at, from.size(), to);
    return out;
}

// Passes the size along, so a NUL inside the text is kept and doesn't end the string.
std::u16string u16(const QString& s)
{
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
}

// A buffer pre-filled with '#' so that untouched places show.
struct Buffer {
    // The four places beyond n are a margin: a write just past the size passed to a function lands
    // in memory the test owns and replaces a '#', where the test can see it. upTo copies by count,
    // so NULs are part of what is compared.
    explicit Buffer(size_t n) : data(n + 4, u'#') {}
    std::u16string upTo(size_t n) const { return std::u16string(data.data(), n); }
    std::vector<char16_t> data;
};

// Names as a list: each NUL-terminated, then one more NUL.
std::u16string nulList(const QStringList& names)
{
    // {"A", "B"} gives A, NUL, B, NUL, NUL, five characters. The functions return the length
    // without the last NUL, here 4, which is why tests compare with size() - 1.
    std::u16string out;
    for (const QString& name : names)
        out += u16(name) + u'\0';
    return out + u'\0';
}

// For calls of the buffer form. The QString form spells the name out, since overloads are chosen
// by argument type.
const char16_t* kSettings = u"Settings";

} // namespace

// ---- reading ----

TEST(ProfileFile, ReadsValuesAsWindowsDoes)
{
    // The fixture holds two sections that differ only in case, a repeated key, quoted values and a
    // bare name, so one file serves all the cases below.
    const QString path = copyFixture(QStringLiteral("settings-utf16.ini"), QStringLiteral("read-values.ini"));
    struct Case {
        const char16_t* section;
        const char16_t* key;
        const char16_t* def;
        std::u16string want;
    };
    const Case cases[] = {
        {u"settings", u"Zoom", u"", u"100"},            // section name ignoring case
        {u"SETTINGS", u"zoom", u"", u"100"},            // the first of two "Settings" sections wins
        {u"  Settings ", u" CopyPage\t", u"", u"1"},    // blanks around names and values
        {u"Settings", u"Title", u"", u"  quoted text  "}, // quotes removed, inner blanks kept
        {u"Settings", u"Single", u"", u"x"},
        {u"Settings", u"Mismatch", u"", u"\"abc'"},     // unmatched quotes stay
        {u"Settings", u"Empty", u"dflt", u""},          // present but empty: no default
        {u"Settings", u"BareKey", u"dflt", u"dflt"},    // a name without "=" has no value
        {u"Settings", u"Late", u"dflt", u"dflt"},       // only in the second "Settings"
        {u"Settings", u"Missing", u"dflt  ", u"dflt"},  // default loses trailing blanks
        {u"Settings", u"Missing", u"  dflt", u"  dflt"},
        {u"Settings", u"Missing", nullptr, u""},
        {u"Nowhere", u"Zoom", u"d", u"d"},
        {u"Settings", u"Projects", u"", u"/home/user/文件/"},
        {u"Blend", u"DrawLine", u"", u"15"},            // first of two keys wins
        {u"skin", u"curskin", u"", u"藍色"},            // "[ Skin ]" trimmed
        {u"Settings", u"; a comment inside a section", u"d", u"d"},
    };
    for (const Case& c : cases) {
        // A fresh buffer for each case, so text left by the previous one can't pass for a result.
        Buffer buf(64);
        // The size counts the terminator, the returned length doesn't. "100" in a buffer of 64
        // therefore returns 3.
        const DWORD n = GetPrivateProfileStringW(c.section, c.key, c.def, buf.data.data(), 64, path);
        EXPECT_EQ(n, c.want.size()) << QString::fromUtf16(c.key).toStdString();
        // One character more than the returned length is compared, so the terminator itself is
        // checked.
        EXPECT_EQ(buf.upTo(n + 1), c.want + u'\0') << QString::fromUtf16(c.key).toStdString();

        // The same lookup in the QString form must give the same text. A null default is passed as
        // a null QString, and both forms then give an empty text.
        const QString viaQString = GetPrivateProfileStringW(QString::fromUtf16(c.section), QString::fromUtf16(c.key),
                                                            c.def ? QString::fromUtf16(c.def) : QString(), path);
        EXPECT_EQ(u16(viaQString), c.want);
    }
}

TEST(ProfileFile, SmallBuffersAreCutAsWindowsCutsThem)
{
    // Here the rule is that at most size - 1 characters are copied and a NUL follows. "100" with
    // size 3 leaves "10" and NUL and returns 2, so a caller recognises a possible cut by a result
    // of size - 1. Size 0 writes nothing at all, not even the NUL.
    const QString path = copyFixture(QStringLiteral("settings-utf16.ini"), QStringLiteral("buffer-limits.ini"));
    struct Case {
        const char16_t* key;
        const char16_t* def;
        DWORD size;
        DWORD want;
        std::u16string contents; // what the buffer holds, terminator included
    };
    // The expected strings carry explicit lengths because a constructor without one would stop at
    // the first NUL. The '#' in the case of size 5 shows that the rest of the buffer isn't padded.
    const Case cases[] = {
        {u"Zoom", u"", 0, 0, u"#"}, // nothing written
        {u"Zoom", u"", 1, 0, std::u16string(1, u'\0')},
        {u"Zoom", u"", 2, 1, std::u16string(u"1\0", 2)},
        {u"Zoom", u"", 3, 2, std::u16string(u"10\0", 3)},
        {u"Zoom", u"", 4, 3, std::u16string(u"100\0", 4)},
        {u"Zoom", u"", 5, 3, std::u16string(u"100\0#", 5)},
        {u"Missing", u"default", 4, 3, std::u16string(u"def\0", 4)},
        {u"Title", u"", 5, 4, std::u16string(u"  qu\0", 5)}, // quotes go before the cut
    };
    for (const Case& c : cases) {
        // Holds twelve places, more than the largest size passed below, so the characters behind
        // the reported end can be inspected.
        Buffer buf(8);
        const DWORD n = GetPrivateProfileStringW(kSettings, c.key, c.def, buf.data.data(), c.size, path);
        EXPECT_EQ(n, c.want) << "size " << c.size;
        EXPECT_EQ(buf.upTo(c.contents.size()), c.contents) << "size " << c.size;
    }
    // A null buffer returns 0 even when a size is given. The QString form below takes a size too
    // and counts the terminator in it: size 3 leaves two characters of "100".
    EXPECT_EQ(GetPrivateProfileStringW(kSettings, u"Zoom", u"", nullptr, 10, path), 0u);
    EXPECT_EQ(GetPrivateProfileStringW(QStringLiteral("Settings"), QStringLiteral("Zoom"), QString(), path, 3),
              QStringLiteral("10"));
}

TEST(ProfileFile, ListsSectionsAndKeysAsDoubleNulLists)
{
    const QString path = copyFixture(QStringLiteral("settings-utf16.ini"), QStringLiteral("lists.ini"));
    // Both spellings of the repeated section are listed, each as the file has it, because listing
    // doesn't merge equal names. The keys, in contrast, come from the first matching section
    // alone, so "Late" is absent. The comment inside the section is left out as well.
    const std::u16string sections = nulList({"Settings", "Blend", "Skin", "SETTINGS"});
    const std::u16string keys =
        nulList({"Projects", "CopyPage", "Zoom", "Title", "Single", "Mismatch", "Empty", "BareKey", "DesignMode"});

    Buffer buf(200);
    // A null section asks for the section names, and key and default are then ignored. The call
    // below it that is made for section names must give the same list and count.
    DWORD n = GetPrivateProfileStringW(nullptr, u"ignored", u"ignored", buf.data.data(), 200, path);
    EXPECT_EQ(n, sections.size() - 1);
    EXPECT_EQ(buf.upTo(sections.size()), sections);

    n = GetPrivateProfileSectionNamesW(buf.data.data(), 200, path);
    EXPECT_EQ(buf.upTo(sections.size()), sections);
    EXPECT_EQ(n, sections.size() - 1);

    // A null key with a section asks for the key names, with the section still matched ignoring
    // case.
    n = GetPrivateProfileStringW(u"settings", nullptr, u"ignored", buf.data.data(), 200, path);
    EXPECT_EQ(n, keys.size() - 1);
    EXPECT_EQ(buf.upTo(keys.size()), keys);

    // A section without keys, or none at all, gives the default as a plain string.
    n = GetPrivateProfileStringW(u"Nowhere", nullptr, u"none  ", buf.data.data(), 200, path);
    // The count is that of an ordinary string here: "none" without its trailing blanks is 4, and
    // one NUL follows, not two.
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(buf.upTo(5), std::u16string(u"none\0", 5));

    EXPECT_EQ(GetPrivateProfileSectionNamesW(QString(path)),
              QStringList({"Settings", "Blend", "Skin", "SETTINGS"}));
    // Repeated keys are all listed, though a lookup by name finds only the first.
    EXPECT_EQ(GetPrivateProfileKeyNames(QStringLiteral("BLEND"), path), QStringList({"DrawLine", "PrintLine", "drawline"}));
    // Whole entries lose the blanks around name and "=", so "  CopyPage = 1" is given as
    // "CopyPage=1". Quotes stay here, unlike in a single value, and a bare name is listed without
    // "=".
    EXPECT_EQ(GetPrivateProfileSectionW(QStringLiteral("Settings"), path),
              QStringList({QStringLiteral("Projects=/home/user/文件/"), "CopyPage=1", "Zoom=100",
                           "Title=\"  quoted text  \"", "Single='x'", "Mismatch=\"abc'", "Empty=", "BareKey",
                           "DesignMode=0x1F"}));
}

TEST(ProfileFile, ListsThatDoNotFitEndInTwoNulsAndReturnSizeMinusTwo)
{
    const QString path = copyFixture(QStringLiteral("settings-utf16.ini"), QStringLiteral("list-limits.ini"));
    const std::u16string full = nulList({"Settings", "Blend", "Skin", "SETTINGS"});
    // Nine characters for each "Settings" with its NUL, six for "Blend", five for "Skin" and one
    // closing NUL make 30. The sizes in the table are chosen around this number, so it is checked
    // before they are used.
    ASSERT_EQ(full.size(), 30u);
    struct Case {
        DWORD size;
        DWORD want;
        std::u16string contents;
    };
    // A list that is too long keeps its first size - 2 characters and gets two NULs. With size 18
    // that is 16 characters, "Settings", NUL, "Blend", NUL and "S", so a name may be cut in the
    // middle. With size 17 the 15 kept characters end in a name's own NUL, and three NULs stand in
    // a row. Size 1 has room for one NUL only.
    const Case cases[] = {
        {30, 29, full},                                       // exactly fits
        {29, 27, std::u16string(u"Settings\0Blend\0Skin\0SETTING\0\0", 29)},
        {16, 14, std::u16string(u"Settings\0Blend\0\0", 16)}, // cut at a name's end
        {17, 15, std::u16string(u"Settings\0Blend\0\0\0", 17)},
        {18, 16, std::u16string(u"Settings\0Blend\0S\0\0", 18)},
        {5, 3, std::u16string(u"Set\0\0", 5)},
        {2, 0, std::u16string(u"\0\0", 2)},
        {1, 0, std::u16string(u"\0", 1)},
    };
    for (const Case& c : cases) {
        Buffer buf(40);
        EXPECT_EQ(GetPrivateProfileSectionNamesW(buf.data.data(), c.size, path), c.want) << "size " << c.size;
        EXPECT_EQ(buf.upTo(c.contents.size()), c.contents) << "size " << c.size;
        // The place right behind the given size must still hold its filler. The largest size is
        // 30, well inside the buffer of 40.
        EXPECT_EQ(buf.data[c.size], u'#') << "wrote past the buffer at size " << c.size;
    }

    Buffer buf(12);
    // Entries are cut by the same rule: 12 - 2 = 10 characters leave "DrawLine=1", so a cut entry
    // can look like a complete one with another value. Callers have to look at the returned count.
    EXPECT_EQ(GetPrivateProfileSectionW(u"blend", buf.data.data(), 12, path), 10u);
    EXPECT_EQ(buf.upTo(12), std::u16string(u"DrawLine=15\0", 12).substr(0, 10) + std::u16string(2, u'\0'));

    // An empty list is still a list: two NULs when there is room.
    const QString empty = scratch(QStringLiteral("list-empty.ini"));
    writeAll(empty, "; nothing here\r\n");
    Buffer e(4);
    // The file has a comment but no header. The count is 0, yet a caller that walks the list until
    // the double NUL still finds its end.
    EXPECT_EQ(GetPrivateProfileSectionNamesW(e.data.data(), 4, empty), 0u);
    EXPECT_EQ(e.upTo(2), std::u16string(2, u'\0'));
}

TEST(ProfileFile, IntegersAsWindowsReadsThem)
{
    // A plain file without a mark, so the numbers are read through the ANSI path and not as
    // UTF-16.
    const QString path = scratch(QStringLiteral("ints.ini"));
    writeAll(path, "[Int]\r\n"
                   "plain=15\r\n"
                   "hex=0x1F\r\n"
                   "HEXUP=0X1F\r\n"
                   "octal=0o17\r\n"
                   "binary=0b101\r\n"
                   "leadingZero=010\r\n"
                   "negative=-5\r\n"
                   "plus=  +12xyz\r\n"
                   "letters=abc\r\n"
                   "empty=\r\n"
                   "bare\r\n"
                   "quoted=\"7\"\r\n"
                   "quotedBlank=\" 8\"\r\n"
                   "wraps=4294967297\r\n"
                   "long=000000000000000000000000000000000000042\r\n"
                   "minusHex=-0x10\r\n");
    struct Case {
        const char16_t* key;
        INT def;
        UINT want;
    };
    // Reading stops at the first character that doesn't fit: "+12xyz" gives 12 and "abc" gives 0,
    // not the default. The default is for a missing, empty or bare entry. Prefixes count in lower
    // case only, so "0X1F" stops after its 0, and a leading zero alone doesn't mean octal: "010"
    // is 10. Values wrap at 32 bits, so 4294967297, which is 2^32 + 1, gives 1. Negative numbers
    // come back as UINT: -5 is 4294967291.
    const Case cases[] = {
        {u"plain", 3, 15},      {u"hex", 3, 31},       {u"HEXUP", 3, 0},        {u"octal", 3, 15},
        {u"binary", 3, 5},      {u"leadingZero", 3, 10}, {u"negative", 3, UINT(-5)}, {u"plus", 3, 12},
        {u"letters", 3, 0},     {u"empty", 3, 3},      {u"bare", 3, 3},         {u"missing", -7, UINT(-7)},
        {u"quoted", 3, 7},      {u"quotedBlank", 3, 8}, {u"wraps", 3, 1},
        {u"long", 3, 0}, // read through a 30-character buffer: the digits that count are cut off
        {u"minusHex", 3, UINT(-16)},
    };
    for (const Case& c : cases) {
        // Section and key are matched ignoring case, and quotes are removed before the number is
        // read, as for strings.
        EXPECT_EQ(GetPrivateProfileIntW(u"int", c.key, c.def, path), c.want) << QString::fromUtf16(c.key).toStdString();
        EXPECT_EQ(GetPrivateProfileIntW(QStringLiteral("INT"), QString::fromUtf16(c.key), c.def, path), c.want)
            << QString::fromUtf16(c.key).toStdString();
    }
}

// ---- writing ----

TEST(ProfileFile, ChangingOneKeyChangesExactlyThatLine)
{
    const QString path = copyFixture(QStringLiteral("settings-utf16.ini"), QStringLiteral("change-one.ini"));
    // The expected file is built from these bytes step by step, so every comparison below covers
    // the whole file, with comments, blank lines and the second "Settings" section.
    const QByteArray before = readAll(path);

    // Asked for as "ZOOM", the key still stays "Zoom" in the file: an existing entry keeps the
    // spelling it has there.
    ASSERT_TRUE(WritePrivateProfileStringW(u"settings", u"ZOOM", u"150", path));
    QByteArray want = replacedOnce(before, utf16le("Zoom=100\r\n"), utf16le("Zoom=150\r\n"));
    EXPECT_EQ(readAll(path), want);

    // The name keeps its spelling; the blanks around it and the "=" go, as Windows writes it.
    ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("Settings"), QStringLiteral("copypage"), QStringLiteral("0"), path));
    want = replacedOnce(want, utf16le("  CopyPage = 1\r\n"), utf16le("CopyPage=0\r\n"));
    EXPECT_EQ(readAll(path), want);

    ASSERT_TRUE(WritePrivateProfileStringW(u"Skin", u"CurSkin", u"綠色", path));
    want = replacedOnce(want, utf16le(QStringLiteral("CurSkin=藍色")), utf16le(QStringLiteral("CurSkin=綠色")));
    EXPECT_EQ(readAll(path), want);

    // The same value again leaves the file alone: not even rewritten.
    struct stat st1{}, st2{};
    // A save that puts a new file in the place of the old one gives the path another inode number.
    // Comparing bytes alone would miss such a needless rewrite.
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st1), 0);
    EXPECT_TRUE(WritePrivateProfileStringW(u"SETTINGS", u"zoom", u"150", path));
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st2), 0);
    EXPECT_EQ(st1.st_ino, st2.st_ino);
    EXPECT_EQ(readAll(path), want);

    EXPECT_EQ(GetPrivateProfileStringW(QStringLiteral("settings"), QStringLiteral("zoom"), QString(), path),
              QStringLiteral("150"));
}

TEST(ProfileFile, NewKeyGoesAfterTheSectionsLastEntry)
{
    const QString path = copyFixture(QStringLiteral("settings-utf16.ini"), QStringLiteral("new-key.ini"));
    const QByteArray before = readAll(path);

    // The new entry goes below the last line that is an entry, not to the end of the section's
    // lines. At the very end it would stand under the comment that belongs to the skin section.
    ASSERT_TRUE(WritePrivateProfileStringW(u"blend", u"Extra", u"1", path));
    // Before the blank line and the comment that introduce the next section.
    QByteArray want = replacedOnce(before, utf16le("drawline=99\r\n"), utf16le("drawline=99\r\nExtra=1\r\n"));
    EXPECT_EQ(readAll(path), want);

    // In the first of two sections of the same name, after its last entry (the comment stays above).
    ASSERT_TRUE(WritePrivateProfileStringW(u"settings", u"Late", u"2", path));
    want = replacedOnce(want, utf16le("DesignMode=0x1F\r\n"), utf16le("DesignMode=0x1F\r\nLate=2\r\n"));
    EXPECT_EQ(readAll(path), want);

    // A bare name becomes a full entry in place.
    ASSERT_TRUE(WritePrivateProfileStringW(u"settings", u"barekey", u"on", path));
    want = replacedOnce(want, utf16le("BareKey\r\n"), utf16le("BareKey=on\r\n"));
    EXPECT_EQ(readAll(path), want);
}

TEST(ProfileFile, WritingCreatesTheFileAndTheSection)
{
    // A new file gets the UTF-16 mark and CR LF line ends, so any text can be stored in it from
    // the start.
    const QString path = scratch(QStringLiteral("created.ini"));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Velmet", u"CopyPage", u"1", path));
    EXPECT_EQ(readAll(path), withBom("[Velmet]\r\nCopyPage=1\r\n"));

    // "velmet" finds the section written as "Velmet", so no second header appears. The next call
    // finds no match and appends a section directly, without a blank line before it.
    ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("velmet"), QStringLiteral("Projects"), QStringLiteral("/home/使用者/"), path));
    ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("Class Setting"), QStringLiteral("Class"), QStringLiteral("2"), path));
    EXPECT_EQ(readAll(path), withBom(QStringLiteral("[Velmet]\r\nCopyPage=1\r\nProjects=/home/使用者/\r\n"
                                                    "[Class Setting]\r\nClass=2\r\n")));

    // A file whose last line has no line end gets one before the new section.
    const QString open = scratch(QStringLiteral("no-final-eol.ini"));
    writeAll(open, "[A]\r\nx=1");
    // Without the added line end the header would be glued to the last entry, giving "x=1[B]". The
    // file has no mark and stays without one, as its encoding is kept.
    ASSERT_TRUE(WritePrivateProfileStringW(u"B", u"y", u"2", open));
    EXPECT_EQ(readAll(open), QByteArray("[A]\r\nx=1\r\n[B]\r\ny=2\r\n"));
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"z", u"3", open));
    EXPECT_EQ(readAll(open), QByteArray("[A]\r\nx=1\r\nz=3\r\n[B]\r\ny=2\r\n"));

    // An empty file is written as a new one.
    const QString empty = scratch(QStringLiteral("empty.ini"));
    writeAll(empty, QByteArray());
    // With no bytes there is no encoding to keep, so the file gets the mark like a newly created
    // one.
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", empty));
    EXPECT_EQ(readAll(empty), withBom("[S]\r\nk=v\r\n"));

    // A QString that is null is an empty text, never a deletion.
    ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("S"), QStringLiteral("k"), QString(), empty));
    EXPECT_EQ(readAll(empty), withBom("[S]\r\nk=\r\n"));
}

TEST(ProfileFile, NewLinesFollowTheFilesLineEnds)
{
    // The file uses bare LF, and so must the added key as well as the added header. CR LF here
    // would leave the file with mixed line ends.
    const QString path = scratch(QStringLiteral("lf.ini"));
    writeAll(path, "[A]\nx=1\n");
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"y", u"2", path));
    ASSERT_TRUE(WritePrivateProfileStringW(u"B", u"z", u"3", path));
    EXPECT_EQ(readAll(path), QByteArray("[A]\nx=1\ny=2\n[B]\nz=3\n"));
}

TEST(ProfileFile, DeletesKeysAndSections)
{
    const QString path = copyFixture(QStringLiteral("settings-utf16.ini"), QStringLiteral("delete.ini"));
    const QByteArray before = readAll(path);

    // A null value deletes the key, and a null key deletes the section. The line goes with its
    // line end, so no blank line stays behind.
    ASSERT_TRUE(WritePrivateProfileStringW(u"SETTINGS", u"title", nullptr, path));
    QByteArray want = replacedOnce(before, utf16le("Title=\"  quoted text  \"\r\n"), QByteArray());
    EXPECT_EQ(readAll(path), want);

    // Deleting the first of two equal keys uncovers the second.
    ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("Blend"), QStringLiteral("DrawLine"), nullptr, path));
    want = replacedOnce(want, utf16le("DrawLine=15\r\n"), QByteArray());
    EXPECT_EQ(readAll(path), want);
    // The lookup now reaches "drawline=99", since key names are compared ignoring case. A caller
    // who wants a repeated key gone has to delete it once for each entry.
    EXPECT_EQ(GetPrivateProfileIntW(u"Blend", u"DrawLine", 0, path), 99u);

    // Nothing to delete: success, file untouched.
    EXPECT_TRUE(WritePrivateProfileStringW(u"Settings", u"NoSuchKey", nullptr, path));
    EXPECT_TRUE(WritePrivateProfileStringW(u"NoSuchSection", nullptr, nullptr, path));
    EXPECT_EQ(readAll(path), want);

    // A section goes with everything up to the next header; both "Settings" sections go.
    ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("settings"), nullptr, nullptr, path));
    EXPECT_EQ(readAll(path), withBom("; Program settings\r\n"
                                     "; kept by the program itself\r\n"
                                     "\r\n"
                                     "[Blend]\r\n"
                                     "PrintLine=40\r\n"
                                     "drawline=99\r\n"
                                     "\r\n"
                                     "; belongs to the skin section below\r\n"
                                     "[ Skin ]\r\n" +
                                     QStringLiteral("CurSkin=藍色\r\n")));
    EXPECT_EQ(GetPrivateProfileSectionNamesW(path), QStringList({"Blend", "Skin"}));

    // Deleting from a missing file does not create it.
    const QString missing = scratch(QStringLiteral("delete-missing.ini"));
    EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"b", nullptr, missing));
    EXPECT_TRUE(WritePrivateProfileStringW(u"A", nullptr, nullptr, missing));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(ProfileFile, WritesOneLinePerCall)
{
    const QString path = scratch(QStringLiteral("one-line.ini"));
    // The value is cut at its first line break. Written in full, it would add a header and an
    // entry of its own to the file.
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"a\r\n[Injected]\r\nx=1", path));
    EXPECT_EQ(GetPrivateProfileSectionNamesW(path), QStringList({"S"}));
    EXPECT_EQ(GetPrivateProfileStringW(QStringLiteral("S"), QStringLiteral("k"), QString(), path), QStringLiteral("a"));
    // A name of blanks is empty after trimming and can't be found again by any lookup, so it is
    // refused. A null section is refused as well. The last comparison shows that neither call
    // touched the file.
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"  ", u"v", path)); // no key name
    EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"k", u"v", path));
    EXPECT_EQ(readAll(path), withBom("[S]\r\nk=a\r\n"));
}

TEST(ProfileFile, WritesWholeSections)
{
    const QString path = copyFixture(QStringLiteral("settings-utf16.ini"), QStringLiteral("sections.ini"));
    const QByteArray before = readAll(path);

    // The given entries take the place of all the old ones, in one call, while the header, the
    // blank line and the comment below them stay. The list ends at the double NUL.
    ASSERT_TRUE(WritePrivateProfileSectionW(u"blend", u"A=1\0B=2\0\0", path));
    const QByteArray want = replacedOnce(before, utf16le("DrawLine=15\r\nPrintLine=40\r\ndrawline=99\r\n"),
                                         utf16le("A=1\r\nB=2\r\n"));
    EXPECT_EQ(readAll(path), want);

    Buffer buf(32);
    // "A=1" and "B=2" with a NUL each make 8 characters. The closing NUL isn't counted, so nine
    // are compared.
    EXPECT_EQ(GetPrivateProfileSectionW(u"Blend", buf.data.data(), 32, path), 8u);
    EXPECT_EQ(buf.upTo(9), std::u16string(u"A=1\0B=2\0\0", 9));

    // The section doesn't exist yet and is appended. The empty string in the list is skipped and
    // makes no blank line, while "y" is written as a bare name.
    ASSERT_TRUE(WritePrivateProfileSectionW(QStringLiteral("New"), QStringList({"x=1", "", "y"}), path));
    EXPECT_EQ(readAll(path), want + utf16le("[New]\r\nx=1\r\ny\r\n"));

    // A null list removes the section with its header, which brings the file back to the bytes it
    // had before "New" was added.
    ASSERT_TRUE(WritePrivateProfileSectionW(u"New", nullptr, path));
    EXPECT_EQ(readAll(path), want);
}

TEST(ProfileFile, AnsiFileInTheSystemCodePage)
{
    // A file without a mark doesn't say which code page it is in. The expectations below hold only
    // while the process's ANSI code page is the one the fixture was written in.
    const QString path = copyFixture(QStringLiteral("classinf-cp950.ini"), QStringLiteral("classinf.ini"));
    const QByteArray before = readAll(path);

    EXPECT_EQ(GetPrivateProfileKeyNames(QStringLiteral("ClassInfo"), path), QStringList({"一年級", "二年級"}));
    EXPECT_EQ(GetPrivateProfileStringW(QStringLiteral("ClassInfo"), QStringLiteral("一年級"), QString(), path),
              QStringLiteral("國語,數學"));
    // "包" and "裝" are double-byte characters whose second byte is "]".
    EXPECT_EQ(GetPrivateProfileSectionNamesW(path), QStringList({"ClassInfo", "包裝", "Class Setting"}));
    EXPECT_EQ(GetPrivateProfileStringW(QStringLiteral("包裝"), QStringLiteral("紙"), QString(), path), QStringLiteral("藍色"));
    // The value is -1, returned as an unsigned number. The default 0 would show a failed lookup.
    EXPECT_EQ(GetPrivateProfileIntW(QStringLiteral("Class Setting"), QStringLiteral("SubClass"), 0, path), UINT(-1));

    // 二年級=自然 -> 二年級=自然,社會, written back in the code page; nothing else moves.
    ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("ClassInfo"), QStringLiteral("二年級"), QStringLiteral("自然,社會"), path));
    // Spelled out as bytes, so the expected file doesn't depend on the conversion that is being
    // tested.
    const QByteArray oldLine("\xA4\x47\xA6\x7E\xAF\xC5=\xA6\xDB\xB5\x4D\r\n");
    const QByteArray newLine("\xA4\x47\xA6\x7E\xAF\xC5=\xA6\xDB\xB5\x4D,\xAA\xC0\xB7\x7C\r\n");
    QByteArray want = replacedOnce(before, oldLine, newLine);
    EXPECT_EQ(readAll(path), want);

    ASSERT_TRUE(WritePrivateProfileStringW(u"Class Setting", u"Class", u"1", path));
    want = replacedOnce(want, "Class=0\r\n", "Class=1\r\n");
    EXPECT_EQ(readAll(path), want);
}

TEST(ProfileFile, AnsiFileThatCannotHoldATextBecomesUtf16)
{
    const QString path = copyFixture(QStringLiteral("classinf-cp950.ini"), QStringLiteral("classinf-widened.ini"));
    // The accented letter and the emoji are the parts the fixture's code page can't hold. Writing
    // a replacement character would lose text, so the whole file changes its encoding instead.
    const QString text = QStringLiteral("Café 😀");
    ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("Class Setting"), QStringLiteral("Note"), text, path));

    const QByteArray after = readAll(path);
    ASSERT_TRUE(after.startsWith("\xFF\xFE"));
    // All old lines must be converted along with the new one, because one file can't mix two
    // encodings. The line ends and the order of entries stay.
    EXPECT_EQ(after, withBom(QStringLiteral("[ClassInfo]\r\n一年級=國語,數學\r\n二年級=自然\r\n\r\n[包裝]\r\n紙=藍色\r\n\r\n"
                                            "[Class Setting]\r\nClass=0\r\nSubClass=-1\r\nNote=Café 😀\r\n")));
    EXPECT_EQ(GetPrivateProfileStringW(QStringLiteral("Class Setting"), QStringLiteral("Note"), QString(), path), text);
}

TEST(ProfileFile, UserProfileAndBareNamesLiveInTheProfileFolder)
{
    // The folder is removed first, so the first write has to create it. A folder named in a full
    // path isn't created that way, as the test of bad files shows.
    const QString folder = outputDir(QStringLiteral("profile")) + QStringLiteral("/user-folder");
    QDir(folder).removeRecursively();
    // The folder applies to the whole process, so the old one is kept here and set again at the
    // end. Otherwise later lookups by bare name would go to this test's folder.
    const QString previous = ProfileFolder();
    SetProfileFolder(folder);

    // Neither folder nor file exists yet: reading gives the default and is no error.
    EXPECT_EQ(GetProfileStringW(QStringLiteral("Desktop"), QStringLiteral("Wallpaper"), QStringLiteral("none")),
              QStringLiteral("none"));
    ASSERT_TRUE(WriteProfileStringW(u"Desktop", u"Wallpaper", u"/pictures/a.bmp"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/win.ini")));
    Buffer buf(255);
    // The path is 15 characters long, and the section is found although it is spelled "DeskTop".
    EXPECT_EQ(GetProfileStringW(u"DeskTop", u"Wallpaper", u"", buf.data.data(), 255), 15u);
    EXPECT_EQ(GetProfileIntW(u"Desktop", u"Missing", 4), 4u);

    // A name without a folder is looked up in the profile folder and made lower case. On a
    // case-sensitive file system "SYSTEM.INI" and "system.ini" would otherwise be two files.
    ASSERT_TRUE(WritePrivateProfileStringW(u"boot", u"SCRNSAVE.EXE", u"/opt/velmet/slidesaver.scr", QStringLiteral("SYSTEM.INI")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/system.ini")));
    EXPECT_EQ(GetPrivateProfileStringW(QStringLiteral("Boot"), QStringLiteral("scrnsave.exe"), QString(), QStringLiteral("system.ini")),
              QStringLiteral("/opt/velmet/slidesaver.scr"));

    // For the user profile, too, a null value deletes the entry, and the read that follows falls
    // back to its default.
    ASSERT_TRUE(WriteProfileStringW(QStringLiteral("Desktop"), QStringLiteral("Wallpaper"), nullptr));
    EXPECT_EQ(GetProfileStringW(QStringLiteral("Desktop"), QStringLiteral("Wallpaper"), QString()), QString());

    SetProfileFolder(previous);
}

// ---- bad files ----

TEST(ProfileFile, UnreadableFilesReadAsEmptyAndAreNeverOverwritten)
{
    // A folder where the file should be.
    const QString dir = outputDir(QStringLiteral("profile")) + QStringLiteral("/a-folder.ini");
    // The folder exists but can't be read as a file. Reads give the default, and the write reports
    // failure instead of replacing it.
    QDir().mkpath(dir);
    EXPECT_EQ(GetPrivateProfileIntW(u"A", u"b", 9, dir), 9u);
    EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"b", u"c", dir));

    // A file too large to be a profile.
    const QString big = scratch(QStringLiteral("too-large.ini"));
    QByteArray bytes = "[A]\r\nb=1\r\n";
    // Ten bytes of text plus kMaxBytes blanks exceed the limit by ten. The entry itself stands at
    // the front, so a default of 9 shows that the file is refused as a whole and not read up to
    // the limit.
    bytes.append(QByteArray(IniFile::kMaxBytes, ' '));
    writeAll(big, bytes);
    EXPECT_EQ(GetPrivateProfileIntW(u"A", u"b", 9, big), 9u);
    // A file that was refused on reading counts as unknown, not as empty. Treating it as empty
    // would make this write replace its content with a single entry.
    EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"b", u"2", big));
    EXPECT_EQ(readAll(big), bytes);
    QFile::remove(big);

    // A folder that does not exist.
    const QString nowhere = outputDir(QStringLiteral("profile")) + QStringLiteral("/no-such-folder/x.ini");
    // Only the file may be created, never the folder of an explicit path.
    EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"b", u"c", nowhere));
    EXPECT_FALSE(QFile::exists(nowhere));

    EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"b", u"c", QString()));
    EXPECT_EQ(GetPrivateProfileIntW(u"A", u"b", 5, QString()), 5u);
}

TEST(ProfileFile, ReadOnlyFileIsLeftAsItWas)
{
    // Permission bits don't hold back root, so the refusals below show only for an ordinary user.
    VELMET_RUN_AS_ORDINARY_USER();
    const QString path = scratch(QStringLiteral("read-only.ini"));
    writeAll(path, "[A]\r\nb=1\r\n");
    // Renaming a new file over a read-only one needs write permission for the folder alone. A save
    // that works by replacement must therefore check the file's own permission to fail here.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"b", u"2", path));
    EXPECT_EQ(readAll(path), QByteArray("[A]\r\nb=1\r\n"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Now the file can be written but not read, and the lookup has to give its default instead of
    // the stored 1.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    EXPECT_EQ(GetPrivateProfileIntW(u"A", u"b", 7, path), 7u);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(ProfileFile, FilesReadOnlyInPartAreNeverWrittenBack)
{
    // Each file holds "[A] b=1" that reads well, and bytes that are no text in its encoding.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"ANSI bytes outside the code page", QByteArray("[A]\r\nb=1\r\nc=\xFF\xFF\x80\r\n")},
        {"broken UTF-8", QByteArray("\xEF\xBB\xBF[A]\r\nb=1\r\nc=\xC3\x28\xF0\r\n")},
        {"text behind a NUL", QByteArray("[A]\r\nb=1\r\nc=x\0hidden\r\n", 22)},
        {"UTF-16 text behind a NUL", withBom(QStringLiteral("[A]\r\nb=1\r\nc=x")) + QByteArray(2, '\0') +
                                         utf16le(QStringLiteral("hidden\r\n"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = scratch(QStringLiteral("partly-read.ini"));
        writeAll(path, c.bytes);
        // What can be decoded is still served: the entry reads as 1, not as the default 9.
        EXPECT_EQ(GetPrivateProfileIntW(u"A", u"b", 9, path), 1u);
        // A save writes the file from its decoded text, so bytes that couldn't be decoded would be
        // lost. Every kind of edit is tried: changing an entry, adding a section, deleting a key,
        // deleting a section and replacing a section's entries.
        EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"b", u"2", path));
        EXPECT_FALSE(WritePrivateProfileStringW(u"New", u"k", u"v", path));
        EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"b", nullptr, path));
        EXPECT_FALSE(WritePrivateProfileStringW(u"A", nullptr, nullptr, path));
        EXPECT_FALSE(WritePrivateProfileSectionW(u"A", u"b=3\0\0", path));
        EXPECT_EQ(readAll(path), c.bytes);
        QFile::remove(path);
    }
}

TEST(ProfileFile, BigEndianFileIsReadAndWrittenBigEndian)
{
    // The mirror image of utf16le, high byte first: "Z" becomes 00 5A.
    auto utf16be = [](const QString& s) {
        QByteArray out;
        for (QChar ch : s) {
            out.append(char(ch.unicode() >> 8));
            out.append(char(ch.unicode() & 0xFF));
        }
        return out;
    };
    const QByteArray bom("\xFE\xFF", 2);
    const QString path = scratch(QStringLiteral("big-endian.ini"));
    writeAll(path, bom + utf16be(QStringLiteral("[設定]\r\n名稱=藍色\r\nZoom=100\r\n")));

    EXPECT_EQ(GetPrivateProfileStringW(QStringLiteral("設定"), QStringLiteral("名稱"), QString(), path), QStringLiteral("藍色"));
    EXPECT_EQ(GetPrivateProfileIntW(u"設定", u"zoom", 0, path), 100u);
    EXPECT_EQ(GetPrivateProfileSectionNamesW(path), QStringList({"設定"}));

    // Both a changed line and an appended section have to be written high byte first.
    // Little-endian text behind this mark would be read back with its bytes swapped.
    ASSERT_TRUE(WritePrivateProfileStringW(u"設定", u"Zoom", u"75", path));
    ASSERT_TRUE(WritePrivateProfileStringW(u"新", u"色", u"紅", path));
    EXPECT_EQ(readAll(path), bom + utf16be(QStringLiteral("[設定]\r\n名稱=藍色\r\nZoom=75\r\n[新]\r\n色=紅\r\n")));
    EXPECT_EQ(GetPrivateProfileStringW(QStringLiteral("新"), QStringLiteral("色"), QString(), path), QStringLiteral("紅"));
}

TEST(ProfileFile, ChangesMadeByOthersAreSeenAtOnce)
{
    const QString path = scratch(QStringLiteral("outside-change.ini"));
    writeAll(path, "[A]\r\nb=1\r\n");
    EXPECT_EQ(GetPrivateProfileIntW(u"A", u"b", 0, path), 1u);
    // Same size, same moment, same file: only the bytes tell.
    {
        // ReadWrite opens the file without emptying it, so it remains the same file with the same
        // size. writeAll would make a new one. The block closes the file, and so flushes the byte,
        // before the next lookup.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // "[A]" with CR LF takes five bytes and "b=" two more, so offset 7 is the digit.
        f.seek(7);
        f.write("2");
    }
    EXPECT_EQ(GetPrivateProfileIntW(u"A", u"b", 0, path), 2u);
    QFile::remove(path);
    // After the file is gone, the value read before must not be served any longer.
    EXPECT_EQ(GetPrivateProfileIntW(u"A", u"b", 0, path), 0u);
}

TEST(ProfileFile, WritesKeepTheFilesLinkAndPermissions)
{
    const QString target = scratch(QStringLiteral("link-target.ini"));
    const QString link = scratch(QStringLiteral("link.ini"));
    writeAll(target, "[A]\r\nb=1\r\n");
    // Read and write for the owner and read for the group, 0640. The mode is set explicitly, so a
    // replacement file that merely got default permissions would probably differ from it.
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QFile::setPermissions(target, permissions);
    ASSERT_TRUE(QFile::link(target, link));

    // The write goes through the link. Replacing the path as given would put a plain file where
    // the link was and leave the target with the old value.
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"b", u"2", link));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(target), QByteArray("[A]\r\nb=2\r\n"));
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ProfileCache, ParsesAnUntouchedFileOnceAndNoticesEveryChange)
{
    // The cache is asked directly here, so the test passes an absolute path.
    const QString path = QFileInfo(scratch(QStringLiteral("cache.ini"))).absoluteFilePath();
    writeAll(path, "[A]\r\nb=1\r\n");
    // A file last changed an hour ago is trusted by its stamp alone.
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
    // Sets the modification time only. Doing so updates the change time, which an ordinary program
    // can't set back, and the checks below build on that.
    auto setOld = [&] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    };
    setOld();
    ProfileCache& cache = ProfileCache::Instance();
    // Holding this pointer keeps the first parse alive, so a later parse can't land at the same
    // address and make the comparison pass by accident.
    const std::shared_ptr<const IniFile> first = cache.Load(path);
    EXPECT_EQ(cache.Load(path).get(), first.get());
    EXPECT_EQ(first->Value(u"A", u"b"), QString("1"));

    // Same size, modification time put back: the change time still gives it away.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(7);
        f.write("3");
    }
    // With size, modification time and file identity as before, only the change time differs. A
    // cache comparing fewer of these would still answer "1".
    setOld();
    EXPECT_EQ(cache.Load(path)->Value(u"A", u"b"), QString("3"));

    // Replaced by another file of the same size.
    const QString other = scratch(QStringLiteral("cache-other.ini"));
    writeAll(other, "[A]\r\nb=4\r\n");
    // Renaming moves another file to this path. The replaced file's parse must not be used,
    // although size and modification time are the same again.
    ASSERT_TRUE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
    setOld();
    EXPECT_EQ(cache.Load(path)->Value(u"A", u"b"), QString("4"));

    QFile::remove(path);
    // A missing file still yields an object, with the state Missing, so there is no null pointer
    // here.
    EXPECT_EQ(cache.Load(path)->state(), IniFile::State::Missing);
}

TEST(ProfileCache, KeepsAFilesOwnBytesAndReadsOneAtTheLimitWhole)
{
    // A small profile holds about its own size, not the room of the largest readable one.
    const QString small = QFileInfo(scratch(QStringLiteral("cache-small.ini"))).absoluteFilePath();
    writeAll(small, "[A]\r\nb=1\r\n");
    const std::shared_ptr<const IniFile> file = ProfileCache::Instance().Load(small);
    EXPECT_EQ(file->Value(u"A", u"b"), QString("1"));
    // The capacity is checked, not the size: a read buffer made for the largest file and then
    // merely shortened would hold that room as long as the entry is cached.
    EXPECT_LT(file->bytes().capacity(), 4096);

    // A file of exactly the limit is read whole; one byte more is refused.
    const QString limit = QFileInfo(scratch(QStringLiteral("cache-limit.ini"))).absoluteFilePath();
    QByteArray bytes = "[A]\r\nb=2\r\n";
    // The text takes ten bytes and the blanks fill the rest, so the total is exactly kMaxBytes.
    bytes.append(QByteArray(IniFile::kMaxBytes - bytes.size(), ' '));
    writeAll(limit, bytes);
    const std::shared_ptr<const IniFile> whole = ProfileCache::Instance().Load(limit);
    EXPECT_EQ(whole->bytes().size(), IniFile::kMaxBytes);
    EXPECT_EQ(whole->Value(u"A", u"b"), QString("2"));
    // One blank more puts the file over the limit. The lookup must give the default 9, not the 2
    // of the copy that was cached a moment ago.
    writeAll(limit, bytes + ' ');
    EXPECT_EQ(GetPrivateProfileIntW(u"A", u"b", 9, limit), 9u);
    QFile::remove(limit);
    QFile::remove(small);
    // The cache outlives this test, and one of its two entries is as large as an entry may be, so
    // both are dropped.
    ProfileCache::Instance().Forget(limit);
    ProfileCache::Instance().Forget(small);
}

TEST(ProfileCache, AnsiFilesFollowTheCodePage)
{
    const QString path = copyFixture(QStringLiteral("classinf-cp950.ini"), QStringLiteral("code-page.ini"));
    EXPECT_EQ(GetPrivateProfileSectionNamesW(path), QStringList({"ClassInfo", "包裝", "Class Setting"}));
    // The code page is a setting of the whole process, so it is remembered and set again before
    // the last check.
    const UINT previous = CodePage::AnsiCodePage();
    CodePage::SetAnsiCodePage(1252);
    // The file hasn't changed, only the way its bytes are to be read. A parse cached under the old
    // code page must not be reused, and the same goes for the way back.
    EXPECT_FALSE(GetPrivateProfileSectionNamesW(path).contains(QStringLiteral("包裝")));
    CodePage::SetAnsiCodePage(previous);
    EXPECT_EQ(GetPrivateProfileSectionNamesW(path), QStringList({"ClassInfo", "包裝", "Class Setting"}));
}

TEST(IniFile, ReadsDamagedAndUnusualFiles)
{
    // An absent optional means that there is no value, as for a missing key or a bare name, while
    // an empty QString would be a value that is present but empty.
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList sections;
        QString section;
        QString key;
        std::optional<QString> value;
    };
    // A line of more than a million characters, to show that no fixed line length is assumed.
    const QByteArray hugeLine = "[S]\nk=" + QByteArray(1 << 20, 'v');
    // A header needs its closing bracket: "[T" is an entry, bare or with a value, and the last "]"
    // closes, so "[a]b]" names "a]b". Sections with an empty name can be looked up but aren't
    // listed. Entries before the first header belong to no section, so "k=0" doesn't hide the
    // "k=1" below it.
    const Case cases[] = {
        {"empty", QByteArray(), {}, "S", "k", std::nullopt},
        {"only a byte-order mark", QByteArray("\xFF\xFE", 2), {}, "S", "k", std::nullopt},
        {"odd UTF-16 length", withBom("[S]\r\nk=v") + 'x', {"S"}, "S", "k", QString("v")},
        {"lone surrogates", withBom("[S]\r\nk=") + QByteArray("\x00\xDC\x00\xD8", 4), {"S"}, "S", "k",
         QString(QChar(0xDC00)) + QChar(0xD800)},
        {"UTF-16 big-endian", QByteArray("\xFE\xFF\x00[\x00S\x00]\x00\n\x00k\x00=\x00v", 16), {"S"}, "S", "k", QString("v")},
        {"UTF-8 with a mark", QByteArray("\xEF\xBB\xBF[S]\nk=\xC3\xA9"), {"S"}, "S", "k", QString("é")},
        {"NUL ends the line's text", QByteArray("[S]\nk=ab\0cd\nj=2", 15), {"S"}, "S", "k", QString("ab")},
        {"no line ends", QByteArray("[S]"), {"S"}, "S", "k", std::nullopt},
        {"lone CR line ends", QByteArray("[S]\rk=1\r[T]\rk=2"), {"S", "T"}, "T", "k", QString("2")},
        {"huge line", hugeLine, {"S"}, "S", "k", QString(1 << 20, 'v')},
        {"bracket without close", QByteArray("[S]\n[T\nk=1"), {"S"}, "S", "[T", std::nullopt},
        {"entry named like a header", QByteArray("[S]\n[T=1\n"), {"S"}, "S", "[T", QString("1")},
        {"keys before any section", QByteArray("k=0\n[S]\nk=1"), {"S"}, "S", "k", QString("1")},
        {"empty section name", QByteArray("[]\nk=1\n[ ]\nk=2"), {}, "", "k", QString("1")},
        {"last bracket closes", QByteArray("[a]b]\nk=1"), {"a]b"}, "a]b", "k", QString("1")},
        {"blank around equals", QByteArray("[S]\n\t k \t=\t v w \t\n"), {"S"}, "S", "k", QString("v w")},
        {"comment is no key", QByteArray("[S]\n;k=1\n"), {"S"}, "S", ";k", std::nullopt},
    };
    for (const Case& c : cases) {
        // Parse takes the bytes directly, without file or cache, so each case tests the parser
        // alone.
        const IniFile f = IniFile::Parse(c.bytes);
        EXPECT_EQ(f.SectionNames(), c.sections) << c.what;
        EXPECT_EQ(f.Value(c.section, c.key), c.value) << c.what;
        // Every edit yields a file that parses again with the edit in it.
        const std::optional<QByteArray> edited = f.WithValue(u"Added", u"key", u"value");
        ASSERT_TRUE(edited) << c.what;
        EXPECT_EQ(IniFile::Parse(*edited).Value(u"added", u"KEY"), QString("value")) << c.what;
    }
}

TEST(IniFile, StrayByteOfAUtf16FileStaysLast)
{
    // The text has an even number of bytes, and the extra one is half a code unit.
    const QByteArray bytes = withBom("[S]\r\nk=v") + 'x';
    const IniFile f = IniFile::Parse(bytes);
    // New text goes before the stray byte. Appended behind it, every following code unit would be
    // paired one byte off and read as other characters. The last line had no line end, so it gets
    // one first.
    const std::optional<QByteArray> added = f.WithValue(u"S", u"j", u"w");
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, withBom("[S]\r\nk=v\r\nj=w\r\n") + 'x');
    // Starts again from the unchanged f, so "j=w" of the first edit isn't in this result.
    const std::optional<QByteArray> appended = f.WithValue(u"T", u"j", u"w");
    ASSERT_TRUE(appended);
    EXPECT_EQ(*appended, withBom("[S]\r\nk=v\r\n[T]\r\nj=w\r\n") + 'x');
}

// ---- threads ----

TEST(ProfileFileThread, ConcurrentWritersLoseNoKey)
{
    const QString path = scratch(QStringLiteral("threads.ini"));
    // Each save rewrites a whole file. If two writers read the same state, the later save would
    // drop the key of the earlier one, so reading and saving have to be one step for all threads.
    constexpr int kThreads = 4;
    constexpr int kKeys = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it. path can be a reference,
        // since all threads are joined before it goes out of scope.
        threads.emplace_back([t, &path] {
            // Threads 0 and 2 share "Writer0" and threads 1 and 3 share "Writer1", so writers meet
            // both within one section and across two.
            const QString section = QStringLiteral("Writer%1").arg(t % 2);
            for (int k = 0; k < kKeys; ++k) {
                // The thread number is part of the key, so no thread overwrites another's entry
                // and every value can be foretold.
                const QString key = QStringLiteral("t%1k%2").arg(t).arg(k);
                WritePrivateProfileStringW(section, key, QString::number(k * 7), path);
                // Reading in between exercises the cache against the writers.
                GetPrivateProfileIntW(section, key, -1, path);
                GetPrivateProfileSectionNamesW(path);
            }
        });
    }
    // All writers must be done before the result is checked, and a std::thread that is destroyed
    // without being joined ends the program.
    for (std::thread& t : threads)
        t.join();

    // The default -1 becomes the largest UINT, which no k * 7 reaches (24 * 7 = 168 is the
    // highest), so a lost key can't pass as a value.
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(GetPrivateProfileIntW(QStringLiteral("Writer%1").arg(t % 2), QStringLiteral("t%1k%2").arg(t).arg(k), -1, path),
                      UINT(k * 7));
    // Two threads with 25 keys each make 50. The count also shows a key that was added twice,
    // which the lookups above wouldn't notice.
    EXPECT_EQ(GetPrivateProfileKeyNames(QStringLiteral("Writer0"), path).size(), 2 * kKeys);
}
