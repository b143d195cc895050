// Saving a document as one of the user's own templates: the numbered file in the add-in template
// folder, its thumbnail, its entry in the catalogue's own-template list (and the animated list),
// an e-diary saved without its password, and the next Save asking for a name.
#include "PublishTestSupport.h"
#include "framework/core/Seam.h"
#include "publishing/PublishingCommands.h"
#include "settings/ProgramFolders.h"

#include <QFileInfo>

using namespace publishtest;

namespace {

// Fixture that points the global add-in folder at a directory inside the test's temporary one, so
// the save command writes real files there. A test first writes a catalogue, then puts pages into
// m_doc, runs OnSaveToMyTemplates and compares the folder with the list the application holds.
class OwnTemplateTest : public PublishTest {
protected:
    // The base SetUp runs first because m_dir comes from it. The tests append file names straight
    // to m_addIn, so its trailing slash must stay.
    void SetUp() override
    {
        PublishTest::SetUp();
        // The folder is a global that outlives the test, so the old value is kept here and put
        // back in TearDown.
        m_savedAddIn = g_strAddInReadyDir;
        m_addIn = m_dir.path() + QStringLiteral("/addin/");
        QDir().mkpath(m_addIn);
        g_strAddInReadyDir = CString(m_addIn);
    }
    void TearDown() override
    {
        // Clears any prompt a test installed: the e-diary test's lambda holds a reference to a
        // local counter that is gone by now.
        Seam<CDtpDocument::PasswordPrompt>::Set({});
        g_strAddInReadyDir = m_savedAddIn;
        PublishTest::TearDown();
    }
    // Writes the whole configuration file, then reloads it so the application sees the new text.
    // ownSection holds complete "key=place" lines, each with its own line end. An empty string
    // still leaves the [RDMZ_001] header in place, which is a different case from having no such
    // section.
    void UseCatalogue(const QString& ownSection)
    {
        apptest::WriteFile(m_app.m_strCfgPath,
                           apptest::CfgBytes(QStringLiteral("[RDMZ]\r\nRDMZ_000=範本\r\nRDMZ_001=我的範本\r\n\r\n"
                                                            "[RDMZ_001]\r\n") +
                                             ownSection + QStringLiteral("\r\n")));
        m_app.ReloadProfiles();
    }
    QString Own(const QString& key) { return QString(m_app.GetCfgString(CString(u"RDMZ_001"), CString(key))); }
    // Whether the animated-template list holds the key.
    bool Animated(const QString& key)
    {
        // The keys come back as one string separated by NUL characters. Splitting it first makes
        // contains compare whole keys, so UserTemp1.KVKX cannot match inside a longer name.
        return QString(m_app.GetGifTemplateKeys(CString(u"RDMZ_001"))).split(QChar(0)).contains(key, Qt::CaseInsensitive);
    }
    // Adds one more page on every call, so calling it twice gives a two-page document. The
    // rectangle is built without a document and gets its pointer before it joins the page.
    void AddShapePage()
    {
        CDtpPage* page = AddPage(827, 1169);
        auto* rect = new CDrawRect(CRect(100, 100, 500, 400));
        rect->m_pDocument = &m_doc;
        page->AddObject(rect);
    }

    QString m_addIn;
    CString m_savedAddIn;
};

} // namespace

TEST(OwnTemplateNumbers, FollowTheLastKeyOfTheList)
{
    struct Case {
        QStringList keys;
        int next;
    };
    // The result is one past the number in the last key, not the count of keys: three keys ending
    // in 5 give 6, and the gap at 3 and 4 stays open. USERTEMP12 giving 13 shows that the number
    // is read with all its digits.
    const Case cases[] = {
        {{}, 1},
        {{"USERTEMP1.KVSX", "USERTEMP2.KVSX", "USERTEMP3.KVSX", "USERTEMP4.KVSX"}, 5},
        {{"USERTEMP1.KVGX", "USERTEMP2.KVGX", "USERTEMP5.KVGX"}, 6}, // numbers are never reused
        {{"USERTEMP12.KVXX"}, 13},
        {{"USERTEMPX.KVSX"}, 1}, // a key without a number starts again
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDtpDocument::NextOwnTemplateNumber(c.keys), c.next) << c.keys.join(u',').toStdString();
}

TEST(OwnTemplateNumbers, EachKindHasItsExtensionAndSomeAreNotSaved)
{
    // Several kinds share an extension, such as 17, 19 and 26. The last two rows are kinds that
    // are not saved; the final test puts 23 through the command itself.
    const std::pair<int, const char16_t*> cases[] = {
        {1, u"KVSX"}, {2, u"KVGX"}, {3, u"KVTX"}, {8, u"KVTX"}, {9, u"KVAX"}, {13, u"KVXX"},
        {17, u"KVKX"}, {19, u"KVKX"}, {24, u"KVRX"}, {26, u"KVKX"}, {14, u""}, {23, u""},
    };
    for (const auto& [kind, ext] : cases)
        EXPECT_EQ(CDtpDocument::OwnTemplateExtension(kind), CString(ext)) << kind;
}

// File number and list place differ here: the last key is number 4, so the file is number 5, but
// only three entries exist, so its place is 4.
TEST_F(OwnTemplateTest, ThePosterJoinsTheListAfterTheLastOwnTemplate)
{
    UseCatalogue(QStringLiteral("UserTemp1.KVSX=1\r\nUserTemp2.KVSX=2\r\nUserTemp4.KVSX=3\r\n"));
    AddShapePage();
    // Gives the document a path of its own, so the later check can tell whether saving the
    // template replaced it.
    m_doc.SetPathName(CString(m_out + QStringLiteral("mine.kvsx")), FALSE);
    PublishingCommands(m_doc).OnSaveToMyTemplates();

    const QString file = m_addIn + QStringLiteral("UserTemp5.KVSX");
    ASSERT_TRUE(QFileInfo::exists(file)) << "the template was not written";
    EXPECT_TRUE(QFileInfo::exists(m_addIn + QStringLiteral("UserTemp5.BMP"))) << "no thumbnail";
    EXPECT_FALSE(QFileInfo::exists(m_addIn + QStringLiteral("UserTemp5.GIF"))) << "nothing here moves";
    EXPECT_EQ(Own(QStringLiteral("UserTemp5.KVSX")), QStringLiteral("4")) << "its place in the list";
    EXPECT_FALSE(Animated(QStringLiteral("UserTemp5.KVSX")));
    EXPECT_EQ(QString(m_doc.GetPathName()), m_out + QStringLiteral("mine.kvsx")) << "the document keeps its own file";
    EXPECT_TRUE(m_doc.m_bAskForName) << "the next Save asks for a name";

    // A second document reads the file back, proving that it opens as a one-page document of kind
    // 1 and does not merely exist.
    CDtpDocument read(CDtpDocument::Scratch{});
    ASSERT_TRUE(read.OnOpenDocument(CString(file)));
    EXPECT_EQ(read.m_nDocKind, 1);
    EXPECT_EQ(read.GetPageCount(), 1);
}

TEST_F(OwnTemplateTest, ANumberWhoseFileIsThereIsSkipped)
{
    // The profile lists two templates, but files 3 and 4 are there already (the profile was
    // rolled back after they were written): the new one is 5 and the old files stay.
    UseCatalogue(QStringLiteral("UserTemp1.KVSX=1\r\nUserTemp2.KVSX=2\r\n"));
    for (const QString& name : {QStringLiteral("UserTemp3.KVSX"), QStringLiteral("UserTemp4.KVSX")})
        apptest::WriteFile(m_addIn + name, QByteArray("kept"));
    AddShapePage();
    PublishingCommands(m_doc).OnSaveToMyTemplates();
    EXPECT_TRUE(QFileInfo::exists(m_addIn + QStringLiteral("UserTemp5.KVSX")));
    EXPECT_EQ(apptest::ReadFile(m_addIn + QStringLiteral("UserTemp3.KVSX")), QByteArray("kept"));
    EXPECT_EQ(apptest::ReadFile(m_addIn + QStringLiteral("UserTemp4.KVSX")), QByteArray("kept"));
    // The place follows the two listed entries, giving 3; the skipped files 3 and 4 do not count
    // towards it.
    EXPECT_EQ(Own(QStringLiteral("UserTemp5.KVSX")), QStringLiteral("3")) << "its place in the list";
}

TEST_F(OwnTemplateTest, AGifBannerIsAlsoAnAnimatedTemplate)
{
    // With no own templates listed yet, both the file number and the place start at 1.
    UseCatalogue(QString());
    SetKind(CDtpDocument::kindGifBanner);
    AddShapePage();
    AddShapePage();
    PublishingCommands(m_doc).OnSaveToMyTemplates();
    EXPECT_TRUE(QFileInfo::exists(m_addIn + QStringLiteral("UserTemp1.KVKX")));
    EXPECT_EQ(Own(QStringLiteral("UserTemp1.KVKX")), QStringLiteral("1"));
    EXPECT_TRUE(Animated(QStringLiteral("UserTemp1.KVKX")));
    EXPECT_TRUE(QFileInfo::exists(m_addIn + QStringLiteral("UserTemp1.GIF"))) << "no animation picture";
}

TEST_F(OwnTemplateTest, AnEDiaryTemplateOpensWithoutThePassword)
{
    UseCatalogue(QString());
    SetKind(CDtpDocument::kindEDiary);
    AddShapePage();
    ASSERT_TRUE(m_doc.SetDiaryPassword(CString(u"secret")));
    int prompts = 0;
    // Counts each request and answers with cancel, so an unexpected prompt shows up in the count
    // and no password is ever supplied.
    Seam<CDtpDocument::PasswordPrompt>::Set([&](CString&, CString&) {
        ++prompts;
        return IDCANCEL;
    });
    PublishingCommands(m_doc).OnSaveToMyTemplates();
    EXPECT_EQ(prompts, 0) << "no password is asked for";
    // Saving the template must not strip the open document, so both the flag and the password
    // itself are checked afterwards.
    EXPECT_FALSE(m_doc.m_bNoPassword) << "the diary keeps its password";
    EXPECT_TRUE(m_doc.CheckDiaryPassword(CString(u"secret")));

    // The cancelling prompt is still installed, so this open has to succeed without anyone
    // entering a password.
    CDtpDocument read(CDtpDocument::Scratch{});
    ASSERT_TRUE(read.OnOpenDocument(CString(m_addIn + QStringLiteral("UserTemp1.KVXX"))));
    EXPECT_TRUE(read.m_bNoPassword) << "the template has no password";
}

TEST_F(OwnTemplateTest, WithoutTheCatalogueSectionOrForACdSleeveNothingIsSaved)
{
    // This configuration has no [RDMZ_001] section at all, so the save has no own-template list to
    // join.
    apptest::WriteFile(m_app.m_strCfgPath, apptest::CfgBytes(QStringLiteral("[OTHER]\r\nA=1\r\n")));
    m_app.ReloadProfiles();
    AddShapePage();
    PublishingCommands(m_doc).OnSaveToMyTemplates();
    EXPECT_TRUE(QDir(m_addIn).entryList(QDir::Files).isEmpty());

    // The section is back and the page from the first half is still there, which leaves the kind
    // as the reason nothing is saved.
    UseCatalogue(QString());
    SetKind(23);
    PublishingCommands(m_doc).OnSaveToMyTemplates();
    EXPECT_TRUE(QDir(m_addIn).entryList(QDir::Files).isEmpty());
    // Checked after both attempts, so neither of them may have set the flag that a successful save
    // sets.
    EXPECT_FALSE(m_doc.m_bAskForName);
}
