// The template catalogue: the kind sections, sub-kinds read in upper case, where a template is
// found (template folder, then add-in folder, any letter case) and its thumbnail (packs first),
// the own-template numbering, and deleting an own template with the list renumbered.
#include "controls/SkinFixtures.h"

#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "app/AppTestSupport.h"
#include "catalogue/CDocReadyDlg1.h"
#include "catalogue/CatalogueList.h"
#include "catalogue/TemplateCatalogue.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dib/PackedDib.h"
#include "resources/StringResources.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace skintest;

namespace {

// The text goes to disk through CfgBytes, so tests can hand over a plain QString with Chinese
// titles.
void WriteProfile(const QString& path, const QString& text) { apptest::WriteFile(path, apptest::CfgBytes(text)); }

// Creates the parent folders first, because opening a file for writing does not create them. An
// existing file is overwritten, and a short write counts as failure, so callers wrap the call in
// ASSERT_TRUE. The one-byte default is enough where only the file's presence matters.
bool Touch(const QString& path, const QByteArray& bytes = QByteArray("x"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Takes over the handle: the width is read before the DIB is freed, so the caller must not use it
// afterwards. A null handle gives 0, so a thumbnail that failed to load shows up as a wrong width.
int WidthOf(HDIB dib)
{
    const int width = dib ? DIBWidth(dib) : 0;
    FreeDib(dib);
    return width;
}

// The four profiles of an application in the user folder of a FolderGuard.
struct CatalogueApp {
    // The paths are built from g_strUserDir at this moment, so a FolderGuard must be declared
    // before this object. Locals are destroyed in reverse order, so the profiles are then also
    // deleted before the guard goes.
    CatalogueApp(const QString& cfg, const QString& detail, const QString& gif)
    {
        app.m_strCfgPath = g_strUserDir + QStringLiteral("VELMETU.CFG");
        app.m_strDetailCatyPath = g_strUserDir + QStringLiteral("DetailCatyU.cfg");
        app.m_strGifTemplatePath = g_strUserDir + QStringLiteral("GifTemplateU.cfg");
        app.m_strFramePath = g_strUserDir + QStringLiteral("FRAME.CFG");
        WriteProfile(app.m_strCfgPath, cfg);
        WriteProfile(app.m_strDetailCatyPath, detail);
        WriteProfile(app.m_strGifTemplatePath, gif);
        WriteProfile(app.m_strFramePath, QString());
        app.CreateProfiles();
    }
    ~CatalogueApp() { app.DeleteProfiles(); }
    CDtpApp app;
};

} // namespace

TEST(TemplateCatalogue, EveryKindHasItsSection)
{
    // The index is the kind number. Sections are shared, so the mapping cannot be reversed: kinds
    // 0, 1, 25 and 30 all give RDMS.
    const char* sections[31] = {"RDMS", "RDMS", "RDMG", "RDML", "RDME", "RDMC", "RDMB", "RDMK",
                                "RDMT", "RDMA", "RDMD", "RDMI", "RDMO", "RDMX", "RDMZ", "RDMN",
                                "RDMQ", "RDMR", "RDMH", "RDMH", "RDMF", "RDMB", "RDMG", "RDMD",
                                "RDMP", "RDMS", "RDMI", "RDMM", "RDMY", "RDMI", "RDMS"};
    for (int kind = 0; kind <= 30; ++kind)
        EXPECT_EQ(QString(GetCatalogueSection(kind)), QString::fromLatin1(sections[kind])) << kind;
    // A number below the range falls back to the section of kind 0 instead of giving an empty
    // name.
    EXPECT_EQ(QString(GetCatalogueSection(-3)), QStringLiteral("RDMS"));
}

TEST(TemplateCatalogue, SubKindsAndTemplatesComeBackInUpperCase)
{
    FolderGuard folders;
    // One sub-kind key and the template key are in lower case on purpose, so the upper-case
    // results below can only come from the reading code. The code of a sub-kind is also the name
    // of the section that lists its templates.
    CatalogueApp cfg(QStringLiteral("[RDMN]\r\nrdmn_001=直式\r\nRDMN_002=橫式\r\n[RDMN_001]\r\nabc.kvnx=春節\r\n"),
                     QString(), QString());
    QStringList codes, names;
    // Kind 15 maps to RDMN, the section written above.
    ReadSubKinds(&cfg.app, 15, &codes, &names);
    EXPECT_EQ(codes, (QStringList{QStringLiteral("RDMN_001"), QStringLiteral("RDMN_002")}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("直式"), QStringLiteral("橫式")}));
    // Kind 11 maps to RDMI, which this profile lacks. The lists still hold the RDMN results, so
    // this also checks that old codes are cleared.
    ReadSubKinds(&cfg.app, 11, &codes, &names);
    EXPECT_TRUE(codes.isEmpty()) << "a missing section gives no sub-kinds";

    CatalogueList list;
    // Set before the entries are read, so that the keys come back converted.
    list.SetUpperCaseKeys(true);   // as the template browser reads
    list.ReadGroups(&cfg.app, CString(u"RDMN_001"));
    list.ReadEntries(&cfg.app, 0);
    EXPECT_EQ(list.Keys(), QStringList{QStringLiteral("ABC.KVNX")});
    EXPECT_EQ(QString(TemplateThumbnailName(CString(list.Keys().front()))), QStringLiteral("ABC.BMP"));
    // Only the extension is swapped; the mixed case of the base name is kept.
    EXPECT_EQ(QString(TemplateAnimationName(CString(u"UserTemp3.KVGX"))), QStringLiteral("UserTemp3.GIF"));
}

TEST(TemplateCatalogue, TemplatesAreFoundInTheTemplateFolderThenTheAddInFolder)
{
    StringResources::Install();
    FolderGuard folders;
    // Both folders hold this template in different letter case. The upper-case request must return
    // the template folder's file, spelled as it is on disk.
    ASSERT_TRUE(Touch(g_strReadyDir + QStringLiteral("abc.kvgx")));
    ASSERT_TRUE(Touch(g_strAddInReadyDir + QStringLiteral("ABC.KVGX")));
    ASSERT_TRUE(Touch(g_strAddInReadyDir + QStringLiteral("UserTemp1.KVGX")));
    AfxMessageBoxHook boxes(IDOK);
    EXPECT_EQ(QString(ResolveTemplatePath(CString(u"ABC.KVGX"))), g_strReadyDir + QStringLiteral("abc.kvgx"));
    EXPECT_EQ(QString(ResolveTemplatePath(CString(u"USERTEMP1.KVGX"))), g_strAddInReadyDir + QStringLiteral("UserTemp1.KVGX"));
    EXPECT_TRUE(boxes.Calls().empty());

    // Missing, or not a bare file name: the message names the template folder and the file.
    for (const char16_t* name : {u"NONE.KVGX", u"../ready/abc.kvgx"}) {
        // Cleared for each name, so the count of one below belongs to this call alone.
        boxes.Clear();
        EXPECT_TRUE(ResolveTemplatePath(CString(name)).isEmpty());
        ASSERT_EQ(boxes.Calls().size(), 1u);
        const QString text(boxes.Calls().front().text);
        EXPECT_TRUE(text.startsWith(g_strReadyDir + QString::fromUtf16(name) + QStringLiteral(" : 範例檔案找不到！")))
            << text.toStdString();
    }
    boxes.Clear();
    // With FALSE as second argument a missing template still gives an empty path, but no message
    // is shown.
    EXPECT_TRUE(ResolveTemplatePath(CString(u"NONE.KVGX"), FALSE).isEmpty());
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST(TemplateCatalogue, ThumbnailsComeFromThePackBeforeTheFileAndThenTheAddInFolder)
{
    FolderGuard folders;
    // Each picture has its own width, which tells where a thumbnail came from: 4 is the pack, 6
    // and 8 are loose files in the template folder, 10 is the add-in folder.
    ASSERT_TRUE(writePack(g_strReadyDir + QStringLiteral("PREVIEW.BIX"), g_strReadyDir + QStringLiteral("PREVIEW.BPK"),
                          {{QStringLiteral("ABC.BMP"), solidBmp(4, 2, 1, 2, 3)}}));
    ASSERT_TRUE(Touch(g_strReadyDir + QStringLiteral("abc.bmp"), solidBmp(6, 2, 1, 2, 3)));
    ASSERT_TRUE(Touch(g_strReadyDir + QStringLiteral("DEF.BMP"), solidBmp(8, 2, 1, 2, 3)));
    ASSERT_TRUE(Touch(g_strAddInReadyDir + QStringLiteral("usertemp2.bmp"), solidBmp(10, 2, 1, 2, 3)));
    // ABC.KVGX is looked up as ABC.BMP, which exists both in the pack (4) and as a loose file (6);
    // the pack wins.
    EXPECT_EQ(WidthOf(LoadTemplateThumbnail(CString(u"ABC.KVGX"))), 4);
    EXPECT_EQ(WidthOf(LoadTemplateThumbnail(CString(u"DEF.KVCX"))), 8);
    EXPECT_EQ(WidthOf(LoadTemplateThumbnail(CString(u"USERTEMP2.KVGX"))), 10);
    EXPECT_EQ(LoadTemplateThumbnail(CString(u"NONE.KVGX")), nullptr);
    // The bare name DEF.KVCX loads above, but with a folder part in front it is refused.
    EXPECT_EQ(LoadTemplateThumbnail(CString(u"../ready/DEF.KVCX")), nullptr);
}

TEST(TemplateCatalogue, DeletingAnOwnTemplateRenumbersTheList)
{
    FolderGuard folders;
    // The values are display positions, not file numbers: UserTemp5 stands third. Only UserTemp2
    // has an entry in the GIF profile.
    CatalogueApp cfg(QStringLiteral("[RDMZ]\r\nRDMZ_000=範本\r\nRDMZ_001=我的範本\r\n"
                                    "[RDMZ_001]\r\nUserTemp1.KVGX=1\r\nUserTemp2.KVGX=2\r\nUserTemp5.KVGX=3\r\n"),
                     QString(), QStringLiteral("[RDMZ_001]\r\nUserTemp2.KVGX=2\r\n"));
    for (const char* name : {"UserTemp1.KVGX", "UserTemp2.KVGX", "UserTemp2.BMP", "UserTemp2.GIF", "UserTemp5.KVGX",
                             "UserTemp5.BMP"})
        ASSERT_TRUE(Touch(g_strAddInReadyDir + QLatin1String(name)));
    // A file named like a display number must survive: the values are not paths.
    ASSERT_TRUE(Touch(g_strAddInReadyDir + QStringLiteral("2")));
    // The next number follows the highest one in use, 5, although 3 and 4 are free and the list
    // has just three entries.
    EXPECT_EQ(NextUserTemplateNumber(&cfg.app), 6);

    AfxMessageBoxHook boxes(IDOK);
    // The name is passed in upper case while key and files are spelled UserTemp2, so the deletion
    // has to match without regard to case.
    ASSERT_TRUE(CDocReadyDlg1::DeleteUserTemplate(CString(u"RDMZ_001"), CString(u"USERTEMP2.KVGX")));
    EXPECT_TRUE(boxes.Calls().empty());
    for (const char* gone : {"UserTemp2.KVGX", "UserTemp2.BMP", "UserTemp2.GIF"})
        EXPECT_FALSE(QFile::exists(g_strAddInReadyDir + QLatin1String(gone))) << gone;
    for (const char* kept : {"UserTemp1.KVGX", "UserTemp5.KVGX", "UserTemp5.BMP", "2"})
        EXPECT_TRUE(QFile::exists(g_strAddInReadyDir + QLatin1String(kept))) << kept;
    CDtpApp& app = cfg.app;
    EXPECT_EQ(CatalogueList::SplitKeys(app.GetCfgKeys(CString(u"RDMZ_001"))),
              (QStringList{QStringLiteral("USERTEMP1.KVGX"), QStringLiteral("USERTEMP5.KVGX")}));
    EXPECT_EQ(QString(app.GetCfgString(CString(u"RDMZ_001"), CString(u"UserTemp1.KVGX"))), QStringLiteral("1"));
    // UserTemp5 moves from 3 to 2, closing the gap, while its key and its files keep the number 5.
    EXPECT_EQ(QString(app.GetCfgString(CString(u"RDMZ_001"), CString(u"UserTemp5.KVGX"))), QStringLiteral("2"));
    // The deleted template was the sole key of this section, so nothing is left in it.
    EXPECT_TRUE(app.GetGifTemplateKeys(CString(u"RDMZ_001")).isEmpty());
    EXPECT_EQ(NextUserTemplateNumber(&app), 6) << "numbers are not reused while later keys exist";

    // A template without an animation picture goes without a word; one whose file cannot be
    // deleted leaves the list as it was.
    ASSERT_TRUE(CDocReadyDlg1::DeleteUserTemplate(CString(u"RDMZ_001"), CString(u"USERTEMP5.KVGX")));
    EXPECT_TRUE(boxes.Calls().empty());
    // No USERTEMP9.KVGX was ever created, so the deletion fails and reports it once.
    EXPECT_FALSE(CDocReadyDlg1::DeleteUserTemplate(CString(u"RDMZ_001"), CString(u"USERTEMP9.KVGX")));
    // The hook was not cleared in this test, but it was still empty just before, so the one
    // message comes from the failed call.
    EXPECT_EQ(boxes.Calls().size(), 1u);
    // UserTemp5 went with the successful deletion before; the failed one removed nothing more.
    EXPECT_EQ(CatalogueList::SplitKeys(app.GetCfgKeys(CString(u"RDMZ_001"))), QStringList{QStringLiteral("USERTEMP1.KVGX")});
}
