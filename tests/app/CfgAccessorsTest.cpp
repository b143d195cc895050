/*
 * Exercises the application's settings accessors and the saving of the main CFG, with the path
 * globals redirected to a temporary folder. Written values go into profiles in memory and reach
 * the disk when the profiles are reloaded, deleted or saved. A save keeps the previous main file
 * as a backup and marks its progress in the WriteCFGOK flag of the user INI. The last two tests
 * lay out main file, backup and flag by hand, reload, and check which content is in force.
 */
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "framework/core/Seam.h"
#include "settings/CMProfile.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/profile/ProfileFile.h"
#include "framework/wnd/WinMessages.h"
#include "AppTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using apptest::CfgBytes;
using apptest::ReadFile;
using apptest::WriteFile;

// An application object with its four profiles in a temporary user folder.
class CfgAccessors : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // TearDown restores these by index, so the order here and there must match.
        m_saved = {g_strProgDir, g_strUserDir, g_strUserIni, g_strExeName};
        g_strProgDir = m_dir.path() + QStringLiteral("/prog/");
        g_strUserDir = m_dir.path() + QStringLiteral("/user/");
        g_strUserIni = g_strUserDir + QStringLiteral("VELMET.INI");
        g_strExeName = CString(u"VELMET");
        QDir().mkpath(g_strProgDir);
        QDir().mkpath(g_strUserDir);
        m_app.m_strCfgPath = g_strUserDir + QStringLiteral("VELMETU.CFG");
        m_app.m_strGifTemplatePath = g_strUserDir + QStringLiteral("GifTemplateU.cfg");
        m_app.m_strFramePath = g_strProgDir + QStringLiteral("FRAME/FRAME.CFG");
        m_app.m_strDetailCatyPath = g_strUserDir + QStringLiteral("DetailCatyU.cfg");
    }
    void TearDown() override
    {
        // Comes before the globals are put back, because dropping the profiles can still write
        // pending changes, and the save flag lives in the INI that g_strUserIni names.
        m_app.DeleteProfiles();
        g_strProgDir = m_saved[0];
        g_strUserDir = m_saved[1];
        g_strUserIni = m_saved[2];
        g_strExeName = m_saved[3];
    }

    QString MainCfg() const { return g_strUserDir + QStringLiteral("VELMETU.CFG"); }
    QString Backup() const { return g_strUserDir + QStringLiteral("VELMETBK.CFG"); }
    QString Flag() const { return apptest::CfgWriteFlag(); }

    // Declared first and so destroyed last: the folder outlives m_app and the hook.
    QTemporaryDir m_dir;
    AfxMessageBoxHook m_hook{IDOK};
    std::vector<CString> m_saved;
    CDtpApp m_app;
};

} // namespace

TEST_F(CfgAccessors, EachAccessorReadsItsOwnProfile)
{
    WriteFile(m_app.m_strCfgPath, CfgBytes(QStringLiteral("[Kind]\r\nmain=m\r\nsecond=2\r\n\r\n")));
    WriteFile(m_app.m_strGifTemplatePath, CfgBytes(QStringLiteral("[Kind]\r\ngif=g\r\n\r\n")));
    WriteFile(m_app.m_strFramePath, CfgBytes(QStringLiteral("[Kind]\r\nframe=f\r\n\r\n")));
    WriteFile(m_app.m_strDetailCatyPath, CfgBytes(QStringLiteral("[Kind]\r\ndetail=d\r\n\r\n")));
    m_app.CreateProfiles();
    ASSERT_NE(m_app.m_pFrameProfile, nullptr);

    // Key lists come back as names each ended by a NUL, so main and second take 5 + 7 = 12 units.
    // The explicit lengths are needed because fromUtf16 would otherwise stop at the first NUL.
    EXPECT_EQ(m_app.GetCfgKeys(CString(u"kind")), QString::fromUtf16(u"main\0second\0", 12));
    EXPECT_EQ(m_app.GetGifTemplateKeys(CString(u"kind")), QString::fromUtf16(u"gif\0", 4));
    EXPECT_EQ(m_app.GetFrameKeys(CString(u"kind")), QString::fromUtf16(u"frame\0", 6));
    EXPECT_EQ(m_app.GetDetailCatyKeys(CString(u"kind")), QString::fromUtf16(u"detail\0", 7));
    EXPECT_EQ(m_app.GetCfgString(CString(u"KIND"), CString(u"MAIN")), QStringLiteral("m"));
    // The key gif is only in the GIF template file, so an empty result here shows that the
    // profiles are not mixed. A missing key or section gives an empty string and no message box.
    EXPECT_EQ(m_app.GetCfgString(CString(u"KIND"), CString(u"gif")), QString());
    EXPECT_EQ(m_app.GetDetailCatyString(CString(u"kind"), CString(u"detail")), QStringLiteral("d"));
    EXPECT_EQ(m_app.GetCfgKeys(CString(u"none")), QString());
    EXPECT_TRUE(m_hook.Calls().empty());
}

TEST_F(CfgAccessors, LongValuesAreCutToTheBuffer)
{
    // Longer than what the accessor returns: of 40000 characters the first 32765 come back and the
    // other 7235 are dropped.
    const QString longValue(40000, u'v');
    WriteFile(m_app.m_strCfgPath, CfgBytes(QStringLiteral("[SS]\r\nlong=") + longValue + QStringLiteral("\r\n\r\n")));
    m_app.CreateProfiles();
    EXPECT_EQ(m_app.GetCfgString(CString(u"SS"), CString(u"long")), QString(32765, u'v'));
}

TEST_F(CfgAccessors, WritesReachTheDiskWhenTheProfilesGo)
{
    WriteFile(m_app.m_strCfgPath, CfgBytes(QStringLiteral("[SS]\r\n\r\n")));
    m_app.CreateProfiles();
    m_app.WriteCfgString(CString(u"SS"), CString(u"K"), CString(u"v"));
    m_app.WriteGifTemplateString(CString(u"GG"), CString(u"K"), CString(u"w"));
    // The new value is readable at once, in another letter case too, while the main file still has
    // its old bytes and the GIF template file does not yet exist.
    EXPECT_EQ(m_app.GetCfgString(CString(u"ss"), CString(u"k")), QStringLiteral("v"));
    EXPECT_EQ(ReadFile(m_app.m_strCfgPath), CfgBytes(QStringLiteral("[SS]\r\n\r\n")));
    EXPECT_FALSE(QFileInfo::exists(m_app.m_strGifTemplatePath));

    // Saves pending changes before loading again. The key written as K is stored as k, while the
    // section name keeps its case.
    m_app.ReloadProfiles();
    EXPECT_EQ(ReadFile(m_app.m_strCfgPath), CfgBytes(QStringLiteral("[SS]\r\nk=v\r\n\r\n")));
    EXPECT_EQ(ReadFile(m_app.m_strGifTemplatePath), CfgBytes(QStringLiteral("[GG]\r\nk=w\r\n\r\n")));
    EXPECT_EQ(m_app.GetGifTemplateKeys(CString(u"gg")), QString::fromUtf16(u"k\0", 2));
    EXPECT_EQ(Flag(), QStringLiteral("1"));

    // The key-and-file removal saves at once.
    m_app.DeleteCfgKeyAndFile(CString(u"SS"), CString(u"k"));
    EXPECT_EQ(ReadFile(m_app.m_strCfgPath), CfgBytes(QStringLiteral("[SS]\r\n\r\n")));
    m_app.DeleteGifTemplateKeyAndFile(CString(u"GG"), CString(u"k"));
    EXPECT_EQ(ReadFile(m_app.m_strGifTemplatePath), CfgBytes(QStringLiteral("[GG]\r\n\r\n")));

    m_app.WriteCfgString(CString(u"SS"), CString(u"exit"), CString(u"1"));
    // Deleting also saves the pending write and leaves the pointer null; TearDown then calls it a
    // second time.
    m_app.DeleteProfiles();
    EXPECT_EQ(m_app.m_pCfgProfile, nullptr);
    EXPECT_EQ(ReadFile(m_app.m_strCfgPath), CfgBytes(QStringLiteral("[SS]\r\nexit=1\r\n\r\n")));
}

TEST_F(CfgAccessors, ReloadRestoresTheBackupOnlyWhenTheMainCfgIsGone)
{
    const QByteArray good = CfgBytes(QStringLiteral("[SS]\r\nk=good\r\n\r\n"));
    const QByteArray older = CfgBytes(QStringLiteral("[SS]\r\nk=older\r\n\r\n"));
    struct Case {
        const char* name;
        const char* flag; // null: no key in the user INI
        QByteArray mainBefore;
        QByteArray backup;
        QByteArray mainAfter;
        QString flagAfter;
        QString value;
    };
    // Only the first row lacks a main CFG, and only there does the backup take its place and the
    // flag turn to 1. In the second row flag 0 alone changes nothing: the value stays good
    // although the backup says older.
    const Case cases[] = {
        {"main CFG gone during a save", "0", QByteArray(), good, good, "1", "good"},
        {"flag 0, a whole main CFG", "0", good, older, good, "0", "good"},
        {"flag written, file good", "1", good, older, good, "1", "good"},
        {"no flag at all", nullptr, good, older, good, "<none>", "good"},
        {"flag 0 without a backup", "0", good, QByteArray(), good, "0", "good"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(g_strUserIni);
        QFile::remove(Backup());
        // Without a flag another key is written, so the INI exists but has no WriteCFGOK.
        if (c.flag)
            WritePrivateProfileStringW(QStringLiteral("VELMET"), QStringLiteral("WriteCFGOK"),
                                       QString::fromLatin1(c.flag), g_strUserIni);
        else
            WritePrivateProfileStringW(QStringLiteral("VELMET"), QStringLiteral("Other"), QStringLiteral("x"),
                                       g_strUserIni);
        QFile::remove(MainCfg());
        if (!c.mainBefore.isEmpty())
            WriteFile(MainCfg(), c.mainBefore);
        if (!c.backup.isEmpty())
            WriteFile(Backup(), c.backup);
        // The profile left from the previous row is unmodified, so reloading does not write it
        // over the files just laid out.
        m_app.ReloadProfiles();
        EXPECT_EQ(ReadFile(MainCfg()), c.mainAfter);
        EXPECT_EQ(Flag(), c.flagAfter);
        EXPECT_EQ(m_app.GetCfgString(CString(u"SS"), CString(u"k")), c.value);
    }
}

TEST_F(CfgAccessors, ACrashAnywhereInASaveLeavesTheOldOrTheNewFile)
{
    const QByteArray older = CfgBytes(QStringLiteral("[SS]\r\nk=older\r\n\r\n"));
    const QByteArray before = CfgBytes(QStringLiteral("[SS]\r\nk=before\r\n\r\n"));
    const QByteArray after = CfgBytes(QStringLiteral("[SS]\r\nk=after\r\n\r\n"));
    // Each step of a save, stopped right after it as a crash there would: what the writer left,
    // and what the next start finds. Up to the main CFG's rename the old file is in force, from
    // it on the new one; the backup is never taken back over either.
    struct Case {
        const char* name;
        std::optional<CMProfile::SaveStep> stop;
        QByteArray backup;   // as the save left them
        QString flag;
        QByteArray main;
    };
    // Rows follow the order of the steps. After kFileInPlace the flag is still 0 but the main CFG
    // is already new, and the reload must keep it because the file exists; restoring on the flag
    // alone would bring back before and lose the finished write.
    const Case cases[] = {
        {"backup written beside its place", CMProfile::kBackupBeside, older, "1", before},
        {"backup in place", CMProfile::kBackupInPlace, before, "1", before},
        {"flag cleared", CMProfile::kFlagCleared, before, "0", before},
        {"file written beside its place", CMProfile::kFileBeside, before, "0", before},
        {"file in place, flag not set yet", CMProfile::kFileInPlace, before, "0", after},
        {"flag set", CMProfile::kFlagSet, before, "1", after},
        {"the whole save", std::nullopt, before, "1", after},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good save of "before" came first; the backup then held an older file.
        m_app.DeleteProfiles();
        WriteFile(MainCfg(), before);
        // Differs from the main file so that the first row can show the old backup still in place,
        // and the later rows its replacement by before.
        WriteFile(Backup(), older);
        WritePrivateProfileStringW(QStringLiteral("VELMET"), QStringLiteral("WriteCFGOK"), QStringLiteral("1"),
                                   g_strUserIni);
        m_app.CreateProfiles();
        ASSERT_EQ(m_app.GetCfgString(CString(u"SS"), CString(u"k")), QStringLiteral("before"));
        // Returning true makes Save stop right after that step. The hook is cleared once Save
        // returns, so it cannot cut short a later save.
        Seam<CMProfile::SaveStop>::Set([&](CMProfile::SaveStep step) { return c.stop && step == *c.stop; });
        m_app.WriteCfgString(CString(u"SS"), CString(u"k"), CString(u"after"));
        // Save gives 1 only when it ran to its end; a stop gives 0, even at kFlagSet, where the
        // files and the flag already match those of a whole save.
        EXPECT_EQ(m_app.m_pCfgProfile->Save(), c.stop ? 0 : 1);
        Seam<CMProfile::SaveStop>::Set({});
        // The process ends there: nothing of it saves again.
        m_app.m_pCfgProfile->m_bModified = 0;
        EXPECT_EQ(ReadFile(Backup()), c.backup);
        EXPECT_EQ(Flag(), c.flag);
        EXPECT_EQ(ReadFile(MainCfg()), c.main);

        m_app.ReloadProfiles();
        EXPECT_EQ(ReadFile(MainCfg()), c.main);
        EXPECT_EQ(m_app.GetCfgString(CString(u"SS"), CString(u"k")), QString::fromLatin1(c.main == after ? "after" : "before"));
    }
}
