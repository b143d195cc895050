/*
 * Runs the INI-style profile class against real files: reading and normalising, filling caller
 * buffers, writing, saving under a flag and a backup, and deleting a key together with the file it
 * names. The fixture points the program-wide folder strings at a temporary folder and puts them
 * back afterwards. A profile loads on first use, and a modified one is saved when it is destroyed,
 * so many tests keep it in an inner block and compare the file's bytes after that block. Read
 * failures are injected by a profile subclass that hands the loader a file class failing at a
 * chosen offset.
 */
#include "settings/CMProfile.h"

#include "settings/ProgramFolders.h"
#include "settings/CUnicodeFile.h"
#include "framework/except/CFileException.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/profile/ProfileFile.h"
#include "framework/wnd/WinMessages.h"
#include "support/TestPaths.h"
#include "AppTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using apptest::CfgBytes;
using apptest::ReadFile;
using apptest::Utf16;
using apptest::WriteFile;

// Reads one key through the buffer form of GetString. The returned length, not the closing zero,
// sets how much is converted. The temporary CString objects live until the call has returned, so
// the pointers taken from them stay valid for it. A null default makes a missing key read as an
// empty string.
QString Value(CMProfile& profile, const QString& section, const QString& key, const char16_t* def = nullptr)
{
    std::vector<WCHAR> buffer(CMProfile::kBufferSize, 0);
    const DWORD n = profile.GetString(CString(section).GetString(), CString(key).GetString(), def, buffer.data(),
                                      CMProfile::kBufferSize);
    return QString::fromUtf16(buffer.data(), n);
}

// Program and user folders in a temporary folder, with the program-wide strings pointing at
// them while the test runs.
class CfgFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Copies are taken before any string changes, in the same order as the pointers in
        // TearDown. A string added to one list needs the same place in the other, or it is
        // restored into the wrong global.
        m_saved = {g_strProgDir, g_strUserDir, g_strUserIni, g_strExeName, g_strImportDir,
                   g_strAddInReadyDir, g_strAddInLibsDir, g_strReadyDir};
        QDir().mkpath(Prog());
        QDir().mkpath(User());
        g_strProgDir = Prog();
        g_strUserDir = User();
        g_strExeName = CString(u"VELMET");
        g_strUserIni = User() + QStringLiteral("VELMET.INI");
        // These stay empty unless a test sets one itself, as the deletion test does with
        // g_strReadyDir.
        g_strImportDir.Empty();
        g_strAddInReadyDir.Empty();
        g_strAddInLibsDir.Empty();
        g_strReadyDir.Empty();
    }
    void TearDown() override
    {
        CString* targets[] = {&g_strProgDir, &g_strUserDir, &g_strUserIni, &g_strExeName, &g_strImportDir,
                              &g_strAddInReadyDir, &g_strAddInLibsDir, &g_strReadyDir};
        for (size_t i = 0; i < std::size(targets); ++i)
            *targets[i] = m_saved[i];
    }

    // Both paths end in a slash, so tests append file names directly. The two folders are
    // siblings, so neither contains the other.
    QString Prog() const { return m_dir.path() + QStringLiteral("/prog/"); }
    QString User() const { return m_dir.path() + QStringLiteral("/user/"); }
    QString Flag() const { return apptest::CfgWriteFlag(); }

    QTemporaryDir m_dir;
    // Records the message boxes raised during a test, so that tests can check through Calls() that
    // none came up, or what one said.
    AfxMessageBoxHook m_hook{IDOK};
    std::vector<CString> m_saved;
};

using CMProfileFile = CfgFolders;

// Each odd line exercises one reading rule. A header needs a name of at least two characters, so
// the keys after [X] and [] fall to the section already open, Main. A header repeated in any case
// drops the keys under it. The name in [c]d] runs to the last bracket, and text after a bracket is
// ignored.
const char16_t kMessy[] =
    u"; leading comment\r\n"
    u"orphan=before any section\r\n"
    u"[Main]\r\n"
    u"  Name  =  'Quoted Value'  \r\n"
    u"Path=C:\\x\\y.dtp\r\n"
    u"name=second\r\n"
    u"no equals sign here\r\n"
    u"   ; comment in a section\r\n"
    u"Apos='\r\n"
    u"Mixed='abc\"\r\n"
    u"Eq = a=b\r\n"
    u"[X]\r\n"
    u"lost=a one-letter header is no header\r\n"
    u"[]\r\n"
    u"also=an empty header neither\r\n"
    u"[ab] text after the bracket\r\n"
    u"Key=v\r\n"
    u"[AB]\r\n"
    u"dropped=repeated header\r\n"
    u"[Empty]\r\n"
    u"\r\n"
    u"[c]d]\r\n"
    u"k=1\r\n"
    u"[main]\r\n"
    u"dup=dropped too\r\n"
    u"[ sp]\r\n"
    u"x=blank kept in the name\r\n"
    u"[Last]\r\n"
    u"Tab\t=\t\"dq\"\t\r\n"
    u"中文=值\r\n";

// What kMessy must become: section names in capitals, key names in small letters, one empty line
// after each section. Values lose outer blanks and one matching pair of quotes, so a lone quote
// and the unequal pair around abc stay. Only the first equals sign splits a line, so Eq keeps a=b.
// Comments, lines without an equals sign and keys before the first header are not written back,
// while a second line with the same key is.
const char16_t kMessySaved[] =
    u"[MAIN]\r\n"
    u"name=Quoted Value\r\n"
    u"path=C:\\x\\y.dtp\r\n"
    u"name=second\r\n"
    u"apos='\r\n"
    u"mixed='abc\"\r\n"
    u"eq=a=b\r\n"
    u"lost=a one-letter header is no header\r\n"
    u"also=an empty header neither\r\n"
    u"\r\n"
    u"[AB]\r\n"
    u"key=v\r\n"
    u"\r\n"
    u"[EMPTY]\r\n"
    u"\r\n"
    u"[C]D]\r\n"
    u"k=1\r\n"
    u"\r\n"
    u"[ SP]\r\n"
    u"x=blank kept in the name\r\n"
    u"\r\n"
    u"[LAST]\r\n"
    u"tab=dq\r\n"
    u"中文=值\r\n"
    u"\r\n";

} // namespace

TEST_F(CMProfileFile, SaveWritesTheNormalisedFileByteForByte)
{
    const QString path = Prog() + QStringLiteral("TEST.CFG");
    WriteFile(path, CfgBytes(QString::fromUtf16(kMessy)));
    {
        // With FALSE as the second argument a write only changes memory, and the file waits for
        // Save or the end of the profile.
        CMProfile profile(CString(path), FALSE);
        profile.Load();
        ASSERT_TRUE(profile.m_pSections);
        // Sections keep the order in which they were first met. The repeated [AB] and [main] add
        // no entry.
        EXPECT_EQ(profile.m_aSectionOrder,
                  QStringList({"MAIN", "AB", "EMPTY", "C]D", " SP", "LAST"}));
        EXPECT_EQ(profile.Save(), 1);
    }
    const QByteArray expected = CfgBytes(QString::fromUtf16(kMessySaved));
    EXPECT_EQ(ReadFile(path), expected);
    // Keeps a copy in the test output folder, since the temporary folder goes with the fixture.
    WriteFile(velmet::test::outputDir(QStringLiteral("app")) + QStringLiteral("/saved-profile.cfg"), ReadFile(path));

    // Loading the saved file and saving it again changes nothing.
    {
        // The saved form must be stable: if normalising a second time changed anything, a file
        // would drift a little with each load and save.
        CMProfile profile(CString(path), FALSE);
        profile.Load();
        EXPECT_EQ(profile.Save(), 1);
    }
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_TRUE(m_hook.Calls().empty());
}

TEST_F(CMProfileFile, ReadsKeysAsLoaded)
{
    const QString path = Prog() + QStringLiteral("TEST.CFG");
    WriteFile(path, CfgBytes(QString::fromUtf16(kMessy)));
    CMProfile profile(CString(path), FALSE); // loads on first use
    struct Case {
        const char* section;
        const char* key;
        const char16_t* def;
        QString expected;
    };
    // Section and key names match in any case. The default passes through the same unquoting as a
    // stored value, as the row with the quoted default shows.
    const Case cases[] = {
        {"Main", "name", nullptr, "Quoted Value"}, // the first of two lines with one key
        {"MAIN", "NAME", nullptr, "Quoted Value"},
        {"main", "Path", nullptr, "C:\\x\\y.dtp"},
        {"MAIN", "apos", nullptr, "'"},
        {"MAIN", "mixed", nullptr, "'abc\""},
        {"MAIN", "eq", nullptr, "a=b"},
        {"MAIN", "lost", nullptr, "a one-letter header is no header"},
        {"MAIN", "dup", u"d", "d"},          // dropped with its repeated header
        {"MAIN", "orphan", u"d", "d"},       // before the first header
        {"AB", "dropped", u"d", "d"},
        {"SP", "x", u"d", "d"},              // the blank is part of the name
        {" sp", "x", nullptr, "blank kept in the name"},
        {"c]d", "k", nullptr, "1"},
        {"nope", "k", nullptr, ""},
        {"nope", "k", u"'quoted default'", "quoted default"},
        {"LAST", "tab", nullptr, "dq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        EXPECT_EQ(Value(profile, c.section, c.key, c.def), c.expected);
    }
    EXPECT_EQ(Value(profile, "last", QString::fromUtf16(u"中文")), QString::fromUtf16(u"值"));
    // The list holds a zero after each key, so the length must be given or the literal would end
    // at the first one. The names with their zeros come to 5 + 5 + 5 + 5 + 6 + 3 + 5 + 5 = 39. A
    // key that occurs twice is listed twice.
    EXPECT_EQ(profile.GetSectionKeys(CString(u"main")),
              QString::fromUtf16(u"name\0path\0name\0apos\0mixed\0eq\0lost\0also\0", 39));
    EXPECT_EQ(profile.GetSectionKeys(CString(u"EMPTY")), QString());
    EXPECT_EQ(profile.GetSectionKeys(CString(u"NOPE")), QString());
    // Reading must not mark the profile as modified, or just looking up a value would rewrite the
    // file when the profile goes.
    EXPECT_EQ(profile.m_bModified, 0);
}

TEST_F(CMProfileFile, BuffersAreFilledAsFarAsTheyReach)
{
    const QString path = Prog() + QStringLiteral("BUF.CFG");
    WriteFile(path, CfgBytes(QStringLiteral("[SS]\r\nname=abcdef\r\npath=x\r\n\r\n[EE]\r\n\r\n")));
    CMProfile profile(CString(path), FALSE);

    struct ValueCase {
        DWORD size;
        DWORD result;
        QString text;
    };
    // The size counts the closing zero but the result does not: size 4 holds "abc" and a zero and
    // returns 3. With size 1 only the zero fits.
    for (const ValueCase& c : {ValueCase{7, 6, "abcdef"}, ValueCase{6, 5, "abcde"}, ValueCase{4, 3, "abc"},
                               ValueCase{1, 0, ""}}) {
        SCOPED_TRACE(c.size);
        std::vector<WCHAR> buffer(10, u'Z');
        EXPECT_EQ(profile.GetString(u"ss", u"name", nullptr, buffer.data(), c.size), c.result);
        EXPECT_EQ(QString::fromUtf16(buffer.data(), c.result), c.text);
        EXPECT_EQ(buffer[c.result], 0);
    }

    struct ListCase {
        const char16_t* section;
        DWORD size;
        DWORD result;
        std::u16string buffer; // the first 12 places afterwards
    };
    // A null key asks for the list of key names. "name" and "path" with their zeros take 10 places
    // and the final zero one more, so 11 is the smallest size that holds it all. Size 10 must
    // still end in two zeros, so 8 characters remain: "name", its zero and "pat".
    const ListCase lists[] = {
        {u"SS", 12, 10, std::u16string(u"name\0path\0\0Z", 12)},
        {u"SS", 11, 10, std::u16string(u"name\0path\0\0Z", 12)},
        {u"SS", 10, 8, std::u16string(u"name\0pat\0\0ZZ", 12)}, // cut: two zeros at the end
        {u"SS", 5, 3, std::u16string(u"nam\0\0ZZZZZZZ", 12)},
        {u"EE", 12, 0, std::u16string(u"\0ZZZZZZZZZZZ", 12)},    // empty section: one zero
        {u"NOPE", 12, 0, std::u16string(u"ZZZZZZZZZZZZ", 12)},  // missing: buffer untouched
    };
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.size);
        // The Z filling shows which places were written: nothing after the final zero may change,
        // and a missing section must leave the buffer alone, unlike an empty one.
        std::u16string buffer(12, u'Z');
        EXPECT_EQ(profile.GetString(c.section, nullptr, nullptr, buffer.data(), c.size), c.result);
        EXPECT_EQ(buffer, c.buffer);
    }
}

TEST_F(CMProfileFile, WritesReplaceTheFirstKeyAndAppendNewOnes)
{
    const QString path = Prog() + QStringLiteral("W.CFG");
    WriteFile(path, CfgBytes(QStringLiteral("[AA]\r\nk=1\r\nK=2\r\n\r\n[BB]\r\nz=0\r\n\r\n")));
    {
        CMProfile profile(CString(path), FALSE);
        // Both lines hold the same key once case is ignored. Only the first is replaced; the
        // second keeps its value 2 and is merely written with a small k.
        EXPECT_EQ(profile.WriteString(CString(u"aa"), CString(u"K"), CString(u"new")), 1);
        EXPECT_EQ(profile.m_bModified, 1);
        EXPECT_EQ(profile.WriteString(CString(u"AA"), CString(u"Added"), CString(u"  'blank'")), 1);
        EXPECT_EQ(profile.WriteString(CString(u"cc"), CString(u"x"), CString(u"y")), 1);
        // A null or empty section name is refused with 0 and leaves no trace in the file checked
        // below.
        EXPECT_EQ(profile.WriteString(CString(), CString(u"x"), CString(u"y")), 0);
        EXPECT_EQ(profile.WriteString(CString(u""), CString(u"x"), CString(u"y")), 0);
        // A written value is held exactly as given, so until the file is loaded again it reads
        // back with its blanks and quotes.
        EXPECT_EQ(Value(profile, "AA", "added"), QStringLiteral("  'blank'"));
        // Not on disk before the profile goes.
        EXPECT_EQ(ReadFile(path), CfgBytes(QStringLiteral("[AA]\r\nk=1\r\nK=2\r\n\r\n[BB]\r\nz=0\r\n\r\n")));
    }
    EXPECT_EQ(ReadFile(path),
              CfgBytes(QStringLiteral("[AA]\r\nk=new\r\nk=2\r\nadded=  'blank'\r\n\r\n"
                                      "[BB]\r\nz=0\r\n\r\n[CC]\r\nx=y\r\n\r\n")));
    // Opened after the block, so it loads what the first profile wrote on its way out. The same
    // value now reads differently, because loading trims and unquotes while writing does not.
    CMProfile again(CString(path), FALSE);
    EXPECT_EQ(Value(again, "AA", "added"), QStringLiteral("blank")); // trimmed and unquoted on reading
    EXPECT_EQ(Value(again, "AA", "k"), QStringLiteral("new"));
}

TEST_F(CMProfileFile, AutoSaveWritesAtOnce)
{
    const QString path = Prog() + QStringLiteral("AUTO.CFG");
    WriteFile(path, CfgBytes(QStringLiteral("[AA]\r\n\r\n")));
    CMProfile profile(CString(path), TRUE);
    EXPECT_EQ(profile.WriteString(CString(u"AA"), CString(u"k"), CString(u"v")), 1);
    // The profile is still alive here, so the cleared mark and the bytes on disk come from
    // WriteString itself, not from the end of the profile.
    EXPECT_EQ(profile.m_bModified, 0);
    EXPECT_EQ(ReadFile(path), CfgBytes(QStringLiteral("[AA]\r\nk=v\r\n\r\n")));
}

TEST_F(CMProfileFile, AMissingFileIsCreatedByTheFirstWrite)
{
    const QString path = Prog() + QStringLiteral("NEW.CFG");
    {
        CMProfile profile(CString(path), FALSE);
        // Reading from a missing file gives the default and an empty key list and leaves
        // m_pSections unset. Only the write below sets up sections, and the file appears when the
        // profile goes.
        EXPECT_EQ(Value(profile, "SS", "k", u"def"), QStringLiteral("def"));
        EXPECT_EQ(profile.GetSectionKeys(CString(u"SS")), QString());
        EXPECT_FALSE(profile.m_pSections);
        EXPECT_EQ(profile.WriteString(CString(u"Sec"), CString(u"Key"), CString(u"v")), 1);
    }
    EXPECT_EQ(ReadFile(path), CfgBytes(QStringLiteral("[SEC]\r\nkey=v\r\n\r\n")));
    // A message box naming the full path has come up for the missing file.
    ASSERT_FALSE(m_hook.Calls().empty());
    EXPECT_TRUE(m_hook.Calls()[0].text.contains(path));
}

TEST_F(CMProfileFile, AProfileThatNeverLoadedWritesNothing)
{
    const QString existing = Prog() + QStringLiteral("KEEP.CFG");
    const QByteArray bytes = CfgBytes(QStringLiteral("[AA]\r\nk=1\r\n\r\n"));
    WriteFile(existing, bytes);
    {
        CMProfile profile(CString(existing), FALSE);
        // Nothing was loaded, so there is nothing to write: a Save that went ahead here would
        // replace the file's keys with an empty profile.
        EXPECT_EQ(profile.Save(), 0);
    }
    EXPECT_EQ(ReadFile(existing), bytes);

    const QString missing = Prog() + QStringLiteral("NONE.CFG");
    {
        // Even after a load attempt, a missing file is not created by Save alone. It takes a
        // write, as in the test before.
        CMProfile profile(CString(missing), FALSE);
        profile.Load();
        EXPECT_EQ(profile.Save(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A folder where the file should be: cannot be read, and is never replaced.
    const QString folder = Prog() + QStringLiteral("DIR.CFG");
    QDir().mkpath(folder);
    {
        CMProfile profile(CString(folder), FALSE);
        // This differs from a missing file, where the first write succeeds: something exists at
        // the path but cannot be read, so writing and deleting both return 0.
        EXPECT_EQ(profile.WriteString(CString(u"AA"), CString(u"k"), CString(u"v")), 0);
        EXPECT_EQ(profile.DeleteKeyAndFile(CString(u"AA"), CString(u"k")), 0);
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(CMProfileFile, BareNamesLieInTheProgramFolderInAnyCase)
{
    WriteFile(Prog() + QStringLiteral("skin.ini"), CfgBytes(QStringLiteral("[Skin]\r\nBlue=1\r\n\r\n")));
    // A name without a folder is looked up under g_strProgDir, and a file there that differs only
    // in case is the one used.
    CMProfile profile(CString(u"Skin.ini"), FALSE);
    EXPECT_EQ(profile.GetSectionKeys(CString(u"Skin")), QString::fromUtf16(u"blue\0", 5));
    EXPECT_EQ(CMProfile::ResolveFileName(CString(u"Skin.ini")), Prog() + QStringLiteral("skin.ini"));
    // With no matching file the name keeps the spelling it was given. A full path is matched in
    // the same way, so SKIN.INI below finds skin.ini.
    EXPECT_EQ(CMProfile::ResolveFileName(CString(u"Other.cfg")), Prog() + QStringLiteral("Other.cfg"));
    EXPECT_EQ(CMProfile::ResolveFileName(Prog() + QStringLiteral("SKIN.INI")), Prog() + QStringLiteral("skin.ini"));
}

TEST_F(CMProfileFile, AnsiFilesReadInTheCodePage)
{
    const QString path = Prog() + QStringLiteral("ANSI.CFG");
    // There is no byte-order mark, so the bytes are read in the code page, two to a character
    // here. The last line ends in a lone carriage return, which must not stay in the value.
    WriteFile(path, QByteArray("[Sec]\r\nKey=\xA4\xA4\xA4\xE5\r\nq = 'x' \r\nlast=end\r"));
    {
        CMProfile profile(CString(path), FALSE);
        EXPECT_EQ(Value(profile, "SEC", "key"), QString::fromUtf16(u"中文")); // no line end kept
        EXPECT_EQ(Value(profile, "SEC", "q"), QStringLiteral("x"));
        EXPECT_EQ(Value(profile, "SEC", "last"), QStringLiteral("end"));
        // Save writes even though no value was changed, and the file goes from the code page to
        // the form that CfgBytes builds.
        EXPECT_EQ(profile.Save(), 1);
    }
    EXPECT_EQ(ReadFile(path), CfgBytes(QString::fromUtf16(u"[SEC]\r\nkey=中文\r\nq=x\r\nlast=end\r\n\r\n")));
}

TEST_F(CMProfileFile, EverySaveIsGuardedByTheFlagAndTheBackup)
{
    const QString mainCfg = User() + QStringLiteral("VELMETU.CFG");
    const QByteArray before = CfgBytes(QStringLiteral("[AA]\r\nk=old\r\n\r\n"));
    WriteFile(mainCfg, before);
    EXPECT_EQ(Flag(), QStringLiteral("<none>"));
    {
        CMProfile profile(CString(mainCfg), FALSE);
        // The write stays in memory, so when Save starts the main CFG still holds k=old, and that
        // is what the backup must receive.
        profile.WriteString(CString(u"AA"), CString(u"k"), CString(u"new"));
        EXPECT_EQ(profile.Save(), 1);
    }
    EXPECT_EQ(Flag(), QStringLiteral("1"));
    // The backup has the main CFG's bytes from before the save, not the new ones.
    EXPECT_EQ(ReadFile(User() + QStringLiteral("VELMETBK.CFG")), before);
    const QByteArray after = CfgBytes(QStringLiteral("[AA]\r\nk=new\r\n\r\n"));
    EXPECT_EQ(ReadFile(mainCfg), after);

    // Saving another profile backs up the main CFG too.
    {
        // Until now the backup held k=old. Saving an unrelated profile renews it from the main
        // CFG, so it then holds k=new.
        CMProfile other(CString(User() + QStringLiteral("GifTemplateU.cfg")), FALSE);
        other.WriteString(CString(u"GG"), CString(u"aa"), CString(u"1"));
        EXPECT_EQ(other.Save(), 1);
    }
    EXPECT_EQ(ReadFile(User() + QStringLiteral("VELMETBK.CFG")), after);

    // A save that cannot write leaves the flag at "0" and the profile modified.
    const QString gone = m_dir.path() + QStringLiteral("/gone/");
    WriteFile(gone + QStringLiteral("X.CFG"), CfgBytes(QStringLiteral("[AA]\r\n\r\n")));
    CMProfile failing(CString(gone + QStringLiteral("X.CFG")), FALSE);
    // Loaded while the folder still exists, so the write below works in memory and only Save meets
    // the missing folder.
    failing.Load();
    ASSERT_TRUE(QDir(gone).removeRecursively());
    EXPECT_EQ(failing.WriteString(CString(u"AA"), CString(u"k"), CString(u"v")), 1);
    EXPECT_EQ(failing.Save(), 0);
    EXPECT_EQ(Flag(), QStringLiteral("0"));
    // The mark stays set, so the change still counts as unsaved after the failure.
    EXPECT_EQ(failing.m_bModified, 1);
    EXPECT_EQ(ReadFile(mainCfg), after);
}

TEST_F(CMProfileFile, BigEndianFilesReadInTheirOrder)
{
    const QString text = QString::fromUtf16(u"[Sec]\r\nKey=中文\r\nName=Ab\r\n");
    QByteArray big("\xFE\xFF", 2);
    // Writes each unit with its high byte first, to match the mark FE FF: U+4E2D becomes 4E 2D.
    for (QChar c : text)
        big += char(c.unicode() >> 8), big += char(c.unicode() & 0xFF);
    const QString path = Prog() + QStringLiteral("BIG.CFG");
    WriteFile(path, big);
    {
        CMProfile profile(CString(path), FALSE);
        EXPECT_EQ(Value(profile, "SEC", "key"), QString::fromUtf16(u"中文"));
        EXPECT_EQ(Value(profile, "SEC", "name"), QStringLiteral("Ab"));
        // The save does not keep the byte order of the loaded file, so the file's bytes change
        // although its keys and values do not.
        EXPECT_EQ(profile.Save(), 1);
    }
    // Written back in the program's own form.
    EXPECT_EQ(ReadFile(path), CfgBytes(QString::fromUtf16(u"[SEC]\r\nkey=中文\r\nname=Ab\r\n\r\n")));
}

TEST_F(CMProfileFile, AFileTooLargeToReadWholeIsNeverWrittenOver)
{
    const QString path = Prog() + QStringLiteral("HUGE.CFG");
    QByteArray bytes = CfgBytes(QStringLiteral("[AA]\r\nk=1\r\n"));
    // The filling alone is as long as the limit, so with the section before it the file is over.
    // The valid k=1 at the start would show up in the lookup below if the beginning were used
    // after all.
    bytes += QByteArray(CMProfile::kMaxFileBytes, ';');
    WriteFile(path, bytes);
    {
        // With saving at once switched on, a write that was accepted would reach the disk
        // immediately, so the refusal must come from WriteString itself.
        CMProfile profile(CString(path), TRUE);
        EXPECT_EQ(Value(profile, "AA", "k", u"default"), QStringLiteral("default"));
        EXPECT_EQ(profile.WriteString(CString(u"AA"), CString(u"k"), CString(u"2")), 0);
        EXPECT_EQ(profile.Save(), 0);
    }
    EXPECT_EQ(ReadFile(path), bytes);
}

namespace {

// A file whose reading fails from a given offset on, as at a bad stretch of a disk: a read
// gives the bytes before it, and a read starting there fails.
class FailingFile : public CUnicodeFile {
public:
    explicit FailingFile(qint64 failAt) : m_nFailAt(ULONGLONG(failAt)) {}
    // Cuts a read short at the failing offset, so the next one starts there and throws. With
    // failure at 9, a read of 16 bytes from position 2 returns 7, and the read from position 9
    // throws.
    UINT Read(void* buffer, UINT count) override
    {
        const ULONGLONG at = GetPosition();
        // A read of some bytes at or past the offset ends here, so the subtraction below cannot
        // wrap for it. A read of zero bytes is let through and yields zero.
        if (count > 0 && at >= m_nFailAt)
            throw CFileException(CFileException::genericException, GetFilePath());
        return CUnicodeFile::Read(buffer, UINT(std::min<ULONGLONG>(count, m_nFailAt - at)));
    }

private:
    ULONGLONG m_nFailAt;
};

// Puts FailingFile in place of the normal reader, so CMProfile's own loading code meets the error.
// It always saves at once, so a write wrongly accepted would show in the file.
class FailingProfile : public CMProfile {
public:
    FailingProfile(const CString& path, qint64 failAt) : CMProfile(path, TRUE), m_nFailAt(failAt) {}

protected:
    // This relies on loading happening after construction: a call from CMProfile's own constructor
    // would not reach this override, and m_nFailAt would not be set yet.
    std::unique_ptr<CUnicodeFile> NewReader() const override { return std::make_unique<FailingFile>(m_nFailAt); }

private:
    qint64 m_nFailAt;
};

} // namespace

// A file whose reading fails part way keeps what was read, but no write or save puts that part
// back over the whole file: it stays byte for byte as it was.
TEST_F(CMProfileFile, AFileReadOnlyInPartIsNeverWrittenOver)
{
    const QString path = Prog() + QStringLiteral("PART.CFG");
    QString text = QStringLiteral("[AA]\r\nfirst=1\r\n\r\n[BB]\r\n");
    // The many keys make the file long, so that a failure at half its size comes well after the
    // first section.
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("key%1=value %1\r\n").arg(i);
    text += QStringLiteral("\r\n[ZZ]\r\nlast=end\r\n");
    const QByteArray bytes = CfgBytes(text);
    WriteFile(path, bytes);
    // At the byte-order mark, inside the first line, and deep into the file (past the first
    // chunks the reader reads ahead).
    for (qint64 failAt : {qint64(2), qint64(9), qint64(bytes.size() / 2), qint64(bytes.size() - 3)}) {
        SCOPED_TRACE(failAt);
        {
            FailingProfile profile(CString(path), failAt);
            profile.Load();
            EXPECT_TRUE(profile.m_bPartlyRead);
            // Keys past the failure read as their defaults; no write reaches the file.
            EXPECT_EQ(Value(profile, "ZZ", "last", u"none"), QStringLiteral("none"));
            // Holds for the two deep offsets only. With failure at 2 or 9 the first section has
            // not been read, so no value is expected for its key.
            if (failAt > bytes.size() / 4)
                EXPECT_EQ(Value(profile, "AA", "first", u"none"), QStringLiteral("1"));
            EXPECT_EQ(profile.WriteString(CString(u"AA"), CString(u"first"), CString(u"2")), 0);
            EXPECT_EQ(profile.DeleteKey(CString(u"BB"), CString(u"key1")), 0);
            EXPECT_EQ(profile.Save(), 0);
        }
        EXPECT_EQ(ReadFile(path), bytes);
        EXPECT_FALSE(QFileInfo::exists(User() + QStringLiteral("VELMETBK.CFG")));
    }
    // The same file read whole is written back as usual.
    {
        // One past the end, because a reader may ask again at the end of the file. That read
        // starts at bytes.size(), still below the failing offset, so it reports the end and does
        // not throw.
        FailingProfile profile(CString(path), bytes.size() + 1);
        EXPECT_EQ(Value(profile, "ZZ", "last", u"none"), QStringLiteral("end"));
        EXPECT_FALSE(profile.m_bPartlyRead);
        // The same write that was refused above is accepted after a full read, and it is on disk
        // at once because this profile saves with each write.
        EXPECT_EQ(profile.WriteString(CString(u"AA"), CString(u"first"), CString(u"2")), 1);
    }
    EXPECT_NE(ReadFile(path), bytes);
}

TEST_F(CMProfileFile, ABackupThatCannotBeMadeNeverRollsAGoodSaveBack)
{
    const QString mainCfg = User() + QStringLiteral("VELMETU.CFG");
    WriteFile(mainCfg, CfgBytes(QStringLiteral("[AA]\r\nk=old\r\n\r\n")));
    {
        CMProfile profile(CString(mainCfg), FALSE);
        profile.WriteString(CString(u"AA"), CString(u"k"), CString(u"good"));
        // Leaves a good backup with k=old and the flag at "1", the state the rest of the test
        // starts from.
        EXPECT_EQ(profile.Save(), 1);
    }
    EXPECT_EQ(Flag(), QStringLiteral("1"));
    // The backup cannot be replaced now (a folder stands in its place) and the main CFG is saved
    // again; then another profile's save fails. The flag never says the stale backup is due.
    const QString backup = User() + QStringLiteral("VELMETBK.CFG");
    ASSERT_TRUE(QFile::remove(backup));
    ASSERT_TRUE(QDir().mkpath(backup));
    {
        CMProfile profile(CString(mainCfg), FALSE);
        profile.WriteString(CString(u"AA"), CString(u"k"), CString(u"newer"));
        // A backup that cannot be made does not stop the save: the newer value still goes to disk.
        EXPECT_EQ(profile.Save(), 1);
    }
    EXPECT_EQ(Flag(), QStringLiteral("1"));
    const QString gone = m_dir.path() + QStringLiteral("/gone/");
    WriteFile(gone + QStringLiteral("X.CFG"), CfgBytes(QStringLiteral("[AA]\r\n\r\n")));
    CMProfile failing(CString(gone + QStringLiteral("X.CFG")), FALSE);
    failing.Load();
    ASSERT_TRUE(QDir(gone).removeRecursively());
    failing.WriteString(CString(u"AA"), CString(u"k"), CString(u"v"));
    EXPECT_EQ(failing.Save(), 0);
    // The same failing save leaves "0" in the guard test above, where a fresh backup could be
    // made. Here none could, so the flag must stay at "1" and the main CFG keep k=newer.
    EXPECT_EQ(Flag(), QStringLiteral("1"));
    EXPECT_EQ(ReadFile(mainCfg), CfgBytes(QStringLiteral("[AA]\r\nk=newer\r\n\r\n")));
}

TEST_F(CMProfileFile, DeleteKeyAndFileDeletesOnlyInsideTheDataFolders)
{
    const QString outside = m_dir.path() + QStringLiteral("/outside/");
    const QString ready = m_dir.path() + QStringLiteral("/ready/");
    // Set after SetUp emptied it, so that a folder outside the user folder counts as a data folder
    // too.
    g_strReadyDir = ready;
    QDir().mkpath(User() + QStringLiteral("Import/sub"));
    for (const QString& f : {User() + "Import/a.bmp", User() + "ADDIN/READY/t.kvgx", User() + "ADDIN/LIBS/l.bmp",
                             ready + "tpl.kvsx", outside + "o.bmp", outside + "target.bmp", outside + "up.bmp"})
        WriteFile(f, QByteArray("x"));
    // The link lies inside a data folder but its target does not, so judging by the path alone
    // would delete the wrong thing.
    ASSERT_TRUE(QFile::link(outside + "target.bmp", User() + "Import/link.bmp"));
    QDir(Prog()).mkpath(QStringLiteral("Import"));
    WriteFile(Prog() + "Import/p.bmp", QByteArray("x"));

    struct Case {
        QString value;
        QString file;   // the file that must be gone or stay
        bool deleted;
    };
    // Import, ADDIN/READY and ADDIN/LIBS under the user folder and the folder in g_strReadyDir
    // allow deletion, also when the value uses backslashes. The path with two ".." steps climbs
    // from user/Import to the temporary root and then into outside, so its start does not count.
    // The program folder's own Import is no data folder, folders are never deleted, and the value
    // "1" names no file to check.
    const Case cases[] = {
        {User() + "Import/a.bmp", User() + "Import/a.bmp", true},
        {User() + "ADDIN/READY/t.kvgx", User() + "ADDIN/READY/t.kvgx", true},
        {QString(User() + "ADDIN/LIBS/l.bmp").replace(u'/', u'\\'), User() + "ADDIN/LIBS/l.bmp", true},
        {ready + "tpl.kvsx", ready + "tpl.kvsx", true},
        {outside + "o.bmp", outside + "o.bmp", false},
        {User() + "Import/link.bmp", outside + "target.bmp", false},
        {User() + "Import/../../outside/up.bmp", outside + "up.bmp", false},
        {User() + "Import/sub", User() + "Import/sub", false},
        {Prog() + "Import/p.bmp", Prog() + "Import/p.bmp", false},
        {QStringLiteral("1"), QString(), false},
        {User() + "Import", User() + "Import", false},
    };
    const QString path = User() + QStringLiteral("D.CFG");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // Written anew for each row, since the call removes the key. The second key must survive
        // it.
        WriteFile(path, CfgBytes(QStringLiteral("[Import]\r\nkey=") + c.value + QStringLiteral("\r\nother=2\r\n\r\n")));
        CMProfile profile(CString(path), FALSE);
        // The result concerns the key, not the file: it is 1 even where the file has to stay.
        EXPECT_EQ(profile.DeleteKeyAndFile(CString(u"import"), CString(u"KEY")), 1);
        // Saved at once without the key.
        EXPECT_EQ(ReadFile(path), CfgBytes(QStringLiteral("[IMPORT]\r\nother=2\r\n\r\n")));
        // The row with the value "1" has no file to look for.
        if (!c.file.isEmpty()) {
            EXPECT_EQ(QFileInfo::exists(c.file), !c.deleted);
        }
    }
    // The link itself is left as well as its target. This asks about the link, where a test for
    // existence would follow it.
    EXPECT_TRUE(QFileInfo(User() + "Import/link.bmp").isSymLink());
}

TEST_F(CMProfileFile, DeleteKeyAndFileRemovesTheFirstOfTwoKeys)
{
    const QString path = Prog() + QStringLiteral("D2.CFG");
    WriteFile(path, CfgBytes(QStringLiteral("[AA]\r\nk=first\r\nk=second\r\n\r\n")));
    {
        CMProfile profile(CString(path), FALSE);
        EXPECT_EQ(profile.DeleteKeyAndFile(CString(), CString(u"k")), 0);
        EXPECT_EQ(profile.DeleteKeyAndFile(CString(u"AA"), CString(u"k")), 1);
        // With the first line gone, the second one with the same key becomes visible. Deleting
        // does not remove both.
        EXPECT_EQ(Value(profile, "AA", "k"), QStringLiteral("second"));
        // A key that is not there changes nothing on disk; a missing section is never written.
        EXPECT_EQ(profile.DeleteKeyAndFile(CString(u"Ghost"), CString(u"k")), 1);
        // Deleting from a section that does not exist still returns 1 and marks the profile as
        // modified, so it is saved again at the end of the block. The check below shows that no
        // empty [GHOST] section comes of it.
        EXPECT_EQ(profile.m_bModified, 1);
    }
    EXPECT_EQ(ReadFile(path), CfgBytes(QStringLiteral("[AA]\r\nk=second\r\n\r\n")));
}
