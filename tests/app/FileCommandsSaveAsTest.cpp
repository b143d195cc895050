// The Save As dialog of the file commands: its type list by kind, the level and path each choice
// gives, the older formats keeping a document extension, the picture-library check box, and the
// projects folder; and the document's Save As going through it.
#include "FileCommandsTestSupport.h"

#include "framework/storage/CStorage.h"

#include "framework/ctrl/CButton.h"
#include "settings/CurrentDocumentKind.h"

namespace {

using filetest::FileCommandsTest;
using filetest::ModalScript;

// The picture-library check box (control 1280) of the panel below the file list.
CButton* OptionBox(QWidget* dialog)
{
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        CWnd* p = CWnd::FromWidget(w);
        if (p && p->GetWidget() == w && p->GetDlgCtrlID() == 1280)
            return dynamic_cast<CButton*>(p);
    }
    return nullptr;
}

struct Seen {
    QStringList filters;
    QString directory;
    QString name;
    bool optionVisible = false;
    bool optionChecked = false;
};

// Records the dialog, then picks the type, sets the check box and types the name.
ModalScript::Step SaveAs(Seen* seen, int typeIndex, const QString& name, int check = -1, const char* png = nullptr)
{
    return [=](QWidget* w) {
        auto* q = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(q, nullptr);
        if (png) {
            velmet::test::win::settle();
            w->grab().save(velmet::test::outputDir(QStringLiteral("app")) + u'/' + QString::fromLatin1(png) + QStringLiteral(".png"));
        }
        seen->filters = q->nameFilters();
        seen->directory = q->directory().absolutePath();
        if (auto* edit = q->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            seen->name = edit->text();
        CButton* box = OptionBox(q);
        ASSERT_NE(box, nullptr);
        seen->optionVisible = box->GetWidget()->isVisibleTo(q);
        seen->optionChecked = box->GetCheck() == BST_CHECKED;
        if (check >= 0)
            box->SetCheck(check != 0 ? BST_CHECKED : BST_UNCHECKED);
        filetest::ChooseFile(name, typeIndex)(w);
    };
}

} // namespace

TEST_F(FileCommandsTest, SaveAsGivesTheLevelAndPathOfTheChosenEntry)
{
    struct Case {
        int kind, option;
        int typeIndex;
        const char* typed;
        int level;
        const char* saved;  // file name of the path given back
        int entries;
    };
    const Case cases[] = {
        {2, 0, 0, "card", 0, "card.KVGX", 9},
        {2, 0, 1, "card", 1, "card.KVG", 9},
        {2, 0, 1, "card.bmp", 1, "card.bmp.KVG", 9}, // an older format keeps a document name
        {2, 0, 1, "card.KVGX", 1, "card.KVGX", 9},
        {2, 0, 2, "card.bmp", 0, "card.bmp", 9},     // BMP: a picture, no older level
        {1, 0, 3, "poster", 3, "poster.KVS", 11},
        {1, 0, 2, "poster.txt", 2, "poster.txt.KVS", 11},
        {5, 2, 1, "cal", 1, "cal.KVC", 9},
        {11, 0, 0, "face", 0, "face.BMP", 7},       // a photo sticker saves pictures only
        {11, 0, 3, "face", 0, "face.JPG", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.typeIndex << " " << c.typed);
        CDtpDocument* pDoc = app->GetCurrentDocument() ? app->GetCurrentDocument() : NewDocWithView();
        ASSERT_NE(pDoc, nullptr);
        pDoc->m_nKindOption = c.option;
        g_nDocType = c.kind;
        app->m_strProjectsDir = m_tmp.path();
        app->m_nSaveLevel = -1;
        Seen seen;
        CString path(Path(QStringLiteral("elsewhere/proposed.KVGX")));
        {
            ModalScript script;
            script.Then(SaveAs(&seen, c.typeIndex, Path(QString::fromLatin1(c.typed))));
            ASSERT_TRUE(app->PromptSaveAs(path));
            EXPECT_TRUE(script.Done());
        }
        EXPECT_EQ(seen.filters.size(), c.entries);
        EXPECT_EQ(seen.directory, m_tmp.path());
        EXPECT_EQ(seen.name, QStringLiteral("proposed.KVGX"));
        EXPECT_EQ(app->m_nSaveLevel, c.level);
        EXPECT_EQ(path, Path(QString::fromLatin1(c.saved)));
        EXPECT_EQ(app->m_strProjectsDir, m_tmp.path());
    }
}

TEST_F(FileCommandsTest, SaveAsCancelStoresNothing)
{
    NewDocWithView();
    g_nDocType = 3;
    app->m_nSaveLevel = 7;
    app->m_nSaveAsOption = 1;
    app->m_strProjectsDir = Path(QStringLiteral("start"));
    QDir().mkpath(app->m_strProjectsDir);
    CString path(u"/x/letter.KVLX");
    ModalScript script;
    script.Then(filetest::RejectDialog());
    EXPECT_FALSE(app->PromptSaveAs(path));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(path, CString(u"/x/letter.KVLX"));
    EXPECT_EQ(app->m_nSaveLevel, 7);
    EXPECT_EQ(app->m_nSaveAsOption, 1);
    EXPECT_EQ(app->m_strProjectsDir, Path(QStringLiteral("start")));
}

TEST_F(FileCommandsTest, ThePictureLibraryBoxComesInAndGoesOut)
{
    NewDocWithView();
    struct Case {
        int kind;
        int optionIn;
        int check;      // -1: left as shown
        bool visible;   // shown when the dialog opens (a document entry is chosen first)
        int optionOut;
    };
    const Case cases[] = {{3, 1, -1, true, 1}, {3, 0, 1, true, 1}, {3, 1, 0, true, 0}, {0, 1, -1, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.optionIn << " " << c.check);
        g_nDocType = c.kind;
        app->m_nSaveAsOption = c.optionIn;
        Seen seen;
        CString path(Path(QStringLiteral("letter.KVLX")));
        {
            ModalScript script;
            script.Then(SaveAs(&seen, -1, Path(QStringLiteral("out")), c.check, c.check == -1 && c.visible ? "save-as" : nullptr));
            ASSERT_TRUE(app->PromptSaveAs(path));
        }
        EXPECT_EQ(seen.optionVisible, c.visible);
        EXPECT_EQ(seen.optionChecked, c.optionIn != 0);
        EXPECT_EQ(app->m_nSaveAsOption, c.optionOut);
    }
}

TEST_F(FileCommandsTest, TheDocumentsSaveAsWritesTheChosenLevel)
{
    CDtpDocument* pDoc = NewDocWithView();
    ASSERT_NE(pDoc, nullptr);
    g_nDocType = 3;
    pDoc->m_nDocKind = 3;
    auto* pPage = new CDtpPage(827, 1169, 0, 0, FALSE);
    pPage->m_pDocument = pDoc;
    pDoc->m_pages.AddTail(pPage);
    Seen seen;
    {
        ModalScript script;
        // Letter paper: its entry, then versions 8, 7 and 6; version 7 is the third.
        script.Then(SaveAs(&seen, 2, Path(QStringLiteral("old.png"))));
        pDoc->OnFileSaveAs();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Unexpected(), 0);
    }
    const QString saved = Path(QStringLiteral("old.png.KVL"));
    EXPECT_EQ(pDoc->GetPathName(), saved);
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("old.png"))));
    // The stream carries the older version word where a current file carries 0x901.
    const QString current = Path(QStringLiteral("current.KVLX"));
    WriteDoc(current, 3);
    const QByteArray now = CStorage::OpenTransacted(current)->ReadStream(QStringLiteral("Contents"));
    const QByteArray old = CStorage::OpenTransacted(saved)->ReadStream(QStringLiteral("Contents"));
    const qsizetype at = now.indexOf(QByteArray("\x01\x09", 2));
    ASSERT_GE(at, 0);
    EXPECT_EQ(old.mid(at, 2), QByteArray("\x00\x07", 2));
    // It opens again as a document.
    auto* pAgain = dynamic_cast<CDtpDocument*>(app->OpenDocumentFile(CString(saved)));
    ASSERT_NE(pAgain, nullptr);
    EXPECT_EQ(pAgain->m_nDocKind, 3);
}
