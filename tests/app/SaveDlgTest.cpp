// The document file dialog: the name check of Save As (length, document extensions, older
// entries, picture types), the type switch, the phone-picture size lists, and the open
// dialog's first-page preview of real, damaged and non-document files.
#include "FileCommandsTestSupport.h"

#include "app/CSaveDlg.h"
#include "controls/CGroupBox.h"
#include "document/CDrawRect.h"
#include "framework/listctrl/CComboBox.h"
#include "pictures/ImageSaveFormats.h"
#include "resources/AppDialogs.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"

#include <QFile>

namespace win = velmet::test::win;

namespace {

using filetest::FileCommandsTest;
using filetest::ModalScript;

// Reaches the checks the dialog runs, without showing it.
class ProbeDlg : public CSaveDlg {
public:
    using CSaveDlg::CSaveDlg;
    using CSaveDlg::OnFileNameOK;
};

// Null while the dialog has no panel as well as when the panel lacks the control. The panel is
// gone again once DoModal returns, so this is of use only inside a ModalScript step.
CWnd* PanelItem(CSaveDlg* pDlg, int nID)
{
    return pDlg->GetPanel() ? pDlg->GetPanel()->GetDlgItem(nID) : nullptr;
}

// Selecting a file in the list, as the Qt dialog tells it.
void Select(QWidget* w, const QString& path)
{
    auto* q = qobject_cast<QFileDialog*>(w);
    // A failed ASSERT leaves only this helper, not the test that called it; the caller carries on
    // with its own checks.
    ASSERT_NE(q, nullptr);
    // Only the signal is sent. The Qt dialog's own selection and name field are not touched, so a
    // path that does not exist can be tried too.
    emit q->currentChanged(path);
    win::settle();
}

void Close(QWidget* w)
{
    // w must be the file dialog, as the cast result is used unchecked. Rejecting ends the modal
    // loop, and DoModal then returns IDCANCEL.
    static_cast<QDialog*>(qobject_cast<QFileDialog*>(w))->reject();
}

class SaveDlgTest : public FileCommandsTest {};


// Within a few steps per channel (the window surface may drop the lowest bits).
bool Near(QRgb a, QRgb b)
{
    // Alpha is not compared. Against 255 a channel of 247 still passes (difference 8) and 246 does
    // not.
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 && std::abs(qBlue(a) - qBlue(b)) <= 8;
}

} // namespace

// nFilterIndex counts from 1 and the document entries come first, so the first picture entry (BMP)
// is number 5 for the poster with its four levels and number 3 for the card with its two.
TEST_F(SaveDlgTest, NameCheckOfSaveAs)
{
    // Poster: its entry and the three older ones, then the pictures; a card: its entry and
    // version 8, then the pictures.
    const std::vector<int> poster{0, 1, 2, 3};
    const std::vector<int> card{0, 1};
    const QString dir = m_tmp.path() + u'/';
    struct Case {
        const std::vector<int>* levels;
        int index;
        QString path;
        bool accepted;
        int level;
        bool tooLong;
    };
    // The folder, the run of a's and the five characters of ".kvsx" add up to exactly 259, the
    // longest name accepted; the next path is one longer. This needs a temporary folder path
    // shorter than 254 characters.
    const QString len259 = dir + QString(259 - dir.size() - 5, u'a') + QStringLiteral(".kvsx");
    const QString len260 = dir + QString(260 - dir.size() - 5, u'a') + QStringLiteral(".kvsx");
    ASSERT_EQ(len259.size(), 259);
    // An accepted document entry yields levels[index - 1]: poster entry 3 gives 2, card entry 2
    // gives 1. Picture entries give 0. The older entries take whatever extension is typed, yet
    // entry 3 with 260 characters is still refused, so the length rule holds for them as well.
    const Case cases[] = {
        {&poster, 1, dir + "p.kvsx", true, 0, false},
        {&poster, 1, dir + "p.KVS", true, 0, false},
        {&poster, 1, dir + "p.bmp", true, 0, false},     // a BMP picture
        {&poster, 1, dir + "p.doc", false, 0, false},
        {&poster, 5, dir + "p.doc", false, 0, false},    // BMP entry, unlisted extension
        {&poster, 5, dir + "p.tiff", true, 0, false},    // begins with TIF
        {&poster, 3, dir + "p.doc", true, 2, false},     // version 7 whatever the extension
        {&poster, 4, dir + "p", true, 3, false},
        {&card, 3, dir + "c.bmp", true, 0, false},
        {&card, 2, dir + "c.png", true, 1, false},
        {&card, 2, dir + "c.kvgx", true, 1, false},
        {&poster, 1, len259, true, 0, false},
        {&poster, 1, len260, false, 0, true},
        {&poster, 3, len260, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.index << " " << c.path.toStdString());
        // The message boxes are collected across the whole test; without clearing, the too-long
        // message of one case would be counted in the next.
        m_boxes->Clear();
        ProbeDlg dlg(FALSE);
        dlg.SetDocumentEntries(*c.levels);
        dlg.m_ofn.nFilterIndex = DWORD(c.index);
        dlg.m_ofn.lpstrFile = c.path;
        // 9 is in neither level list, so a level of 0 afterwards proves that the check stored it
        // and did not just leave the field alone.
        dlg.m_nOldLevel = 9;
        // The return value is inverted: FALSE lets the dialog close with this name, TRUE keeps it
        // open.
        EXPECT_EQ(dlg.OnFileNameOK(), c.accepted ? FALSE : TRUE);
        // For refused names the level column of the table is only a filler and is not compared.
        if (c.accepted) {
            EXPECT_EQ(dlg.m_nOldLevel, c.level);
        }
        // Only the length refusal tells the user something; a wrong extension is turned down
        // without a message box.
        EXPECT_EQ(Boxes(), c.tooLong ? std::vector<QString>{Text(33263)} : std::vector<QString>{});
    }
}

TEST_F(SaveDlgTest, OpenModeAcceptsEveryName)
{
    ProbeDlg dlg(TRUE);
    // 404 characters and an extension that Save As turns down on a current entry: both rules must
    // be off when the dialog opens files.
    dlg.m_ofn.lpstrFile = CString(QString(400, u'x') + QStringLiteral(".doc"));
    EXPECT_FALSE(dlg.OnFileNameOK());
    EXPECT_TRUE(Boxes().empty());
}

TEST(CSaveDlg, ImageTypeIndex)
{
    struct Case {
        const char16_t* ext;
        int row;
    };
    // Rows 0 to 6 are the known types and 7 is the answer for everything else. Case does not
    // matter. "TIFF" counts as tif because of its beginning, but "jpeg" does not begin with "jpg"
    // and falls to 7, as does the too short "bm".
    const Case cases[] = {{u"bmp", 0}, {u"PNG", 1}, {u"gif", 2}, {u"jpg", 3}, {u"pcx", 4}, {u"tga", 5},
                          {u"tif", 6}, {u"TIFF", 6}, {u"jpeg", 7}, {u"", 7}, {u"doc", 7}, {u"bm", 7}};
    for (const Case& c : cases)
        EXPECT_EQ(ImageSaveFormats::GetImageTypeIndex(CString(c.ext)), c.row) << QString::fromUtf16(c.ext).toStdString();
}

TEST_F(SaveDlgTest, SwitchingTypesShowsTheBoxAndStripsTheExtension)
{
    NewDocWithView();
    g_nDocType = 2;
    std::vector<int> levels;
    // The filter text and the levels come from one call, so that entry n of the list and levels[n
    // - 1] speak of the same document version.
    const CString filter = CDtpApp::BuildSaveAsFilter(2, 0, &levels, nullptr);
    CSaveDlg dlg(FALSE, CString(u"KVGX"), CString(u"card.KVGX"), OFN_HIDEREADONLY, filter);
    dlg.m_ofn.lpTemplateName = IDD_FILE_SAVEAS;
    dlg.m_ofn.lpstrInitialDir = m_tmp.path();
    dlg.SetDocumentEntries(levels);
    // Has to be set before DoModal: the check box takes its first state from it, and its last
    // state is written back to it on closing.
    dlg.m_nOption = 1;
    struct Step {
        int index;          // 0-based entry chosen
        const char* typed;  // name in the field before the switch
        const char* name;   // name after it
        bool box;
    };
    // Card, version 8, BMP, PNG ...
    const Step steps[] = {{2, "card.KVGX", "card", false}, {1, "card.bmp", "card", true},
                          {3, "a.b.png", "a.b", false},    {0, "plain", "plain", true}};
    ModalScript script;
    // DoModal blocks, so the checks are queued beforehand and run while the dialog is open. The
    // captures by reference hold because DoModal returns before these locals go.
    script.Then([&](QWidget* w) {
        auto* q = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(q, nullptr);
        CWnd* pBox = PanelItem(&dlg, IDC_SAVE_PICTURES);
        ASSERT_NE(pBox, nullptr);
        EXPECT_TRUE(pBox->IsWindowVisible());
        EXPECT_EQ(static_cast<CButton*>(pBox)->GetCheck(), BST_CHECKED);
        auto* combo = q->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* edit = q->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(combo, nullptr);
        ASSERT_NE(edit, nullptr);
        // The box starts visible and every step flips it, so a switch that did nothing would be
        // noticed. Only the last extension goes: "a.b.png" becomes "a.b", and "plain" stays as it
        // is.
        for (const Step& s : steps) {
            SCOPED_TRACE(s.index);
            edit->setText(QString::fromLatin1(s.typed));
            combo->setCurrentIndex(s.index);
            // QComboBox sends textActivated only for a choice by the user, not for
            // setCurrentIndex, so it is sent by hand. The name must already be in the field, since
            // the switch edits it.
            emit combo->textActivated(combo->itemText(s.index));
            EXPECT_EQ(edit->text(), QString::fromLatin1(s.name));
            EXPECT_EQ(pBox->IsWindowVisible(), s.box);
        }
        win::grabPng(CWnd::FromWidget(dlg.GetPanel()->GetWidget()), QStringLiteral("app"), QStringLiteral("save-as-panel"));
        // The opposite of the starting state, so that the 0 expected in m_nOption after closing
        // can only come from reading the box back.
        static_cast<CButton*>(pBox)->SetCheck(BST_UNCHECKED);
        Close(w);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(dlg.m_nOption, 0);   // read back as the dialog closed
    EXPECT_EQ(dlg.GetPanel(), nullptr);
}

// ---- phone pictures -------------------------------------------------------------------------------

class SaveDlgPhoneTest : public SaveDlgTest {
protected:
    void SetUp() override
    {
        SaveDlgTest::SetUp();
        // Both folder globals are shared by the whole test program; they are kept here, user
        // folder first, and TearDown puts them back by the same positions.
        m_saved = {g_strUserDir, g_strProgDir};
        g_strUserDir = Path(QStringLiteral("user/"));
        g_strProgDir = Path(QStringLiteral("prog/"));
        QDir().mkpath(g_strProgDir);
        app->m_strCfgPath = g_strUserDir + QStringLiteral("VELMETU.CFG");
        app->m_strGifTemplatePath = g_strUserDir + QStringLiteral("GifTemplateU.cfg");
        app->m_strFramePath = g_strProgDir + QStringLiteral("FRAME.CFG");
        app->m_strDetailCatyPath = g_strUserDir + QStringLiteral("DetailCatyU.cfg");
        // The phone size list shows the key names in capitals, "qvga" as "QVGA"; the numbers after
        // the equals signs do not appear in it. The file is written before CreateProfiles so that
        // it is in place when the profiles are set up.
        apptest::WriteFile(app->m_strCfgPath,
                           apptest::CfgBytes(QStringLiteral("[CELL_RESOLUTION]\r\n176x220=1\r\n240x320=2\r\nqvga=3\r\n\r\n"
                                                            "[QQ_PHOTO]\r\nsmall=1\r\nbig=2\r\n\r\n")));
        app->CreateProfiles();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the profiles go while the folder globals still name this test's
        // folders, and the base fixture comes last.
        app->DeleteProfiles();
        g_strUserDir = m_saved[0];
        g_strProgDir = m_saved[1];
        SaveDlgTest::TearDown();
    }
    std::vector<CString> m_saved;
};

TEST_F(SaveDlgPhoneTest, TheSizeListFollowsTheKind)
{
    // Kind 16 lists the [QQ_PHOTO] keys, kind 1 those of [CELL_RESOLUTION]. A choose of -1 leaves
    // the selection alone, and the first row, index 0, is then the expected result.
    struct Case {
        int kind;
        QStringList sizes;
        const char16_t* label;
        int choose;
    };
    const Case cases[] = {
        {16, {QStringLiteral("SMALL"), QStringLiteral("BIG")}, u"Q 版人物圖片尺寸:", 1},
        {1, {QStringLiteral("176X220"), QStringLiteral("240X320"), QStringLiteral("QVGA")}, u"螢幕解析度:", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CDtpDocument doc;
        // The document lives on the stack and must not delete itself. It is declared before the
        // dialog, so the pointer given to the dialog stays valid for the dialog's whole life.
        doc.m_bAutoDelete = FALSE;
        doc.m_nDocKind = c.kind;
        CSaveDlg dlg(FALSE, CString(u"JPG"), CString(u"phone"), OFN_HIDEREADONLY, CString(u"JPG|*.JPG||"));
        dlg.m_ofn.lpTemplateName = IDD_FILE_PHONE;
        dlg.m_ofn.lpstrInitialDir = m_tmp.path();
        dlg.m_bPhoneMode = 1;
        dlg.m_pPhoneDoc = &doc;
        ModalScript script;
        script.Then([&](QWidget* w) {
            CFileDialogPanel* pPanel = dlg.GetPanel();
            ASSERT_NE(pPanel, nullptr);
            auto* pCombo = dynamic_cast<CComboBox*>(pPanel->GetDlgItem(IDC_PHONE_SIZES));
            ASSERT_NE(pCombo, nullptr);
            QStringList items;
            for (int i = 0; i < pCombo->GetCount(); ++i) {
                CString s;
                pCombo->GetLBText(i, s);
                items.append(s);
            }
            EXPECT_EQ(items, c.sizes);
            EXPECT_EQ(pCombo->GetCurSel(), 0);
            EXPECT_EQ(win::text(pPanel, IDC_PHONE_LABEL), CString(c.label));
            // The three controls stay in a row without overlapping: label, list, 5 pixels, unit.
            CRect label, combo, unit;
            // All three rectangles are in screen coordinates and can be compared without
            // conversion.
            pPanel->GetDlgItem(IDC_PHONE_LABEL)->GetWindowRect(&label);
            pCombo->GetWindowRect(&combo);
            pPanel->GetDlgItem(IDC_PHONE_UNIT)->GetWindowRect(&unit);
            EXPECT_LE(label.right, combo.left);
            EXPECT_LT(combo.right, unit.left);
            // Only kind 16 is held to the exact positions; for the other kind it is enough that
            // the controls do not overlap.
            if (c.kind == 16) {
                EXPECT_EQ(combo.left, label.right);
                EXPECT_EQ(unit.left, combo.right + 5);
            }
            win::grabPng(pPanel, QStringLiteral("app"), QStringLiteral("phone-panel-%1").arg(c.kind));
            if (c.choose >= 0)
                pCombo->SetCurSel(c.choose);
            Close(w);
        });
        dlg.DoModal();
        EXPECT_TRUE(script.Done());
        // The chosen row is read back as the dialog closes: 1 for kind 16, and 0 for kind 1, where
        // nothing was picked.
        EXPECT_EQ(dlg.m_nSizeIndex, c.choose >= 0 ? c.choose : 0);
        EXPECT_EQ(dlg.m_nOption, 0);   // no check box in this panel
    }
}

TEST_F(SaveDlgPhoneTest, WithoutDocumentNothingIsListed)
{
    CSaveDlg dlg(FALSE, CString(u"JPG"), CString(u"phone"), OFN_HIDEREADONLY, CString(u"JPG|*.JPG||"));
    dlg.m_ofn.lpTemplateName = IDD_FILE_PHONE;
    dlg.m_bPhoneMode = 1;
    ModalScript script;
    script.Then([&](QWidget* w) {
        auto* pCombo = dynamic_cast<CComboBox*>(PanelItem(&dlg, IDC_PHONE_SIZES));
        ASSERT_NE(pCombo, nullptr);
        EXPECT_EQ(pCombo->GetCount(), 0);
        Close(w);
    });
    dlg.DoModal();
    // An empty list has no selection, and -1 keeps that apart from row 0, the first size.
    EXPECT_EQ(dlg.m_nSizeIndex, -1);
}

// ---- the open dialog's preview ---------------------------------------------------------------------

TEST_F(SaveDlgTest, PreviewOfRealDamagedAndOtherFiles)
{
    // A portrait poster with a red block at its top left quarter, a landscape card.
    const QString poster = Path(QStringLiteral("poster.KVSX"));
    WriteDoc(poster, 1, 2, 0, 0, nullptr, [](CDtpDocument& doc) {
        auto* page = static_cast<CDtpPage*>(doc.m_pages.GetHead());
        page->m_nWidth = 800;
        page->m_nHeight = 1200;
        auto* rect = new CDrawRect(CRect(0, 0, 400, 600));
        rect->m_fill.nKind = 0;
        // Both fill colours are red, so the sampled pixel does not depend on which of them the
        // fill uses.
        rect->m_fill.crBack = rect->m_fill.crFore = RGB(255, 0, 0);
        page->AddObject(rect);
    });
    const QString card = Path(QStringLiteral("card.KVGX"));
    WriteDoc(card, 2, 1, 0, 0, nullptr, [](CDtpDocument& doc) {
        auto* page = static_cast<CDtpPage*>(doc.m_pages.GetHead());
        page->m_nWidth = 1200;
        page->m_nHeight = 600;
    });
    const QString empty = Path(QStringLiteral("empty.KVSX"));
    WriteDoc(empty, 1, 0);
    // Damaged: the poster cut in half, the poster with its middle overwritten, and noise.
    QFile in(poster);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray whole = in.readAll();
    // The file is closed when f goes out of scope at the return, so the bytes are written out
    // before the dialog reads the path.
    auto write = [this](const char* name, const QByteArray& bytes) {
        QFile f(Path(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    QByteArray scrambled = whole;
    // Overwrites the middle third and leaves the beginning and the end intact: with 3000 bytes,
    // offsets 1000 to 1999. The start still looks like a real document, unlike the noise file.
    for (qsizetype i = scrambled.size() / 3; i < scrambled.size() * 2 / 3; ++i)
        scrambled[i] = char(i * 7);
    const QString cut = write("cut.KVSX", whole.left(whole.size() / 2));
    const QString scrambledPath = write("scrambled.KVSX", scrambled);
    const QString noise = write("noise.KVSX", QByteArray(3000, '\x5A'));
    const QString text = write("notes.txt", QByteArray("hello"));

    struct Case {
        QString path;
        bool preview;
        bool portrait;
    };
    // One dialog goes through all paths in this order. The cut file follows the poster and the
    // scrambled one follows the card, so a preview left over from the file before would be caught.
    // The portrait column counts only where a preview is expected.
    const Case cases[] = {
        {poster, true, true},  {cut, false, false},      {card, true, false},     {scrambledPath, false, false},
        {noise, false, false}, {m_tmp.path(), false, false}, {text, false, false}, {empty, false, false},
        {Path(QStringLiteral("missing.KVSX")), false, false},
    };
    CSaveDlg dlg(TRUE, CString(), CString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                 CDtpApp::BuildOpenFilter(1, nullptr));
    dlg.m_ofn.lpTemplateName = IDD_FILE_PREVIEW;
    dlg.m_ofn.lpstrInitialDir = m_tmp.path();
    ModalScript script;
    script.Then([&](QWidget* w) {
        CFileDialogPanel* pPanel = dlg.GetPanel();
        ASSERT_NE(pPanel, nullptr);
        ASSERT_NE(dlg.GetPreviewWnd(), nullptr);
        EXPECT_EQ(win::text(pPanel, IDC_PREVIEW_GROUP), CString(u"預覽"));
        // The frame is the kit's own group box.
        EXPECT_TRUE(pPanel->GetDlgItem(IDC_PREVIEW_GROUP)->IsKindOf(RUNTIME_CLASS(CGroupBox)));
        CRect area;
        pPanel->GetDlgItem(IDC_PREVIEW_AREA)->GetWindowRect(&area);
        // The area and the preview window are both turned into panel coordinates, which also serve
        // as pixel positions in the panel's screenshot below.
        pPanel->ScreenToClient(&area);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            Select(w, c.path);
            EXPECT_EQ(dlg.GetPreviewDocument() != nullptr, c.preview);
            CRect view;
            dlg.GetPreviewWnd()->GetWindowRect(&view);
            pPanel->ScreenToClient(&view);
            if (!c.preview) {
                // Without a document the preview window must be back at the full area and not keep
                // the fitted size of the previous file.
                EXPECT_EQ(view, area);
                continue;
            }
            // Fitted in proportion and centred.
            if (c.portrait) {
                EXPECT_EQ(view.Height(), area.Height());
                // The height is the limit for the 800 by 1200 page: an area 300 high gives a view
                // 200 wide.
                EXPECT_EQ(view.Width(), MulDiv(area.Height(), 800, 1200));
                // An odd remainder cannot be split evenly: 51 spare pixels leave 25 on one side
                // and 26 on the other.
                EXPECT_LE(std::abs((view.left - area.left) - (area.right - view.right)), 1);
                const QString png = win::grabPng(pPanel, QStringLiteral("app"), QStringLiteral("open-preview"));
                const QImage shot(png);
                // A quarter of the way in is page point (200, 300), inside the 400 by 600 block;
                // three quarters is (600, 900), on bare paper.
                const QRgb red = shot.pixel(view.left + view.Width() / 4, view.top + view.Height() / 4);
                const QRgb white = shot.pixel(view.left + view.Width() * 3 / 4, view.top + view.Height() * 3 / 4);
                EXPECT_GT(qRed(red), 200);
                EXPECT_LT(qGreen(red), 60);
                EXPECT_TRUE(Near(white, qRgb(255, 255, 255))) << std::hex << white;
            } else {
                EXPECT_EQ(view.Width(), area.Width());
                // Here the width is the limit: for the 1200 by 600 page an area 200 wide gives a
                // view 100 high.
                EXPECT_EQ(view.Height(), MulDiv(area.Width(), 600, 1200));
                EXPECT_LE(std::abs((view.top - area.top) - (area.bottom - view.bottom)), 1);
            }
        }
        win::grabPng(CWnd::FromWidget(w) ? CWnd::FromWidget(w) : pPanel, QStringLiteral("app"),
                     QStringLiteral("open-preview-empty"));
        Close(w);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Done());
    // The last preview document must not outlive the dialog.
    EXPECT_EQ(dlg.GetPreviewDocument(), nullptr);
    EXPECT_TRUE(Boxes().empty());   // nothing reported while browsing
}

// Goes through the application's own prompt instead of a dialog built here, so there is no
// CSaveDlg to ask for its panel and the script has to search the Qt widgets.
TEST_F(SaveDlgTest, TheOpenCommandShowsThePreviewPanel)
{
    NewDocWithView();
    g_nDocType = 1;
    const QString poster = Path(QStringLiteral("one.KVSX"));
    WriteDoc(poster, 1);
    bool seen = false;
    ModalScript script;
    script.Then([&](QWidget* w) {
        // The panel's preview frame is there by id below the file list.
        auto* q = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(q, nullptr);
        for (QWidget* child : q->findChildren<QWidget*>()) {
            CWnd* p = CWnd::FromWidget(child);
            // Comparing the widget counts a control only at the widget that is its own, not at one
            // that merely leads to it.
            if (p && p->GetWidget() == child && p->GetDlgCtrlID() == IDC_PREVIEW_AREA)
                seen = true;
        }
        velmet::test::win::settle();
        w->grab().save(velmet::test::outputDir(QStringLiteral("app")) + QStringLiteral("/open-dialog.png"));
        // Comes last because choosing the file ends the dialog; the search and the picture need it
        // open.
        filetest::ChooseFile(poster)(w);
    });
    CString path;
    EXPECT_TRUE(app->PromptOpenFile(path));
    EXPECT_TRUE(seen);
    EXPECT_EQ(path, CString(poster));
}
