// The clip-art picker: categories offered per document kind, detail categories, the business
// card's replaceable box, reading pictures into "Import" (their paths keep their case and their
// thumbnails are cached), removing them, the missing-library message, GIF playing, the reduced
// form, and OK returning the chosen picture. A screenshot with the shipped library is saved.
#include "../app/AppTestSupport.h"
#include "adapters/imaging/ImageFileWriter.h"
#include "settings/PictureFileTypes.h"
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "settings/CMProfile.h"
#include "catalogue/CImageDlg.h"
#include "document/CDtpDocument.h"
#include "framework/core/Seam.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/listctrl/CComboBox.h"
#include "resources/PickerDialogs.h"
#include "resources/ProgramBitmaps.h"
#include "resources/StringResources.h"
#include "support/WinTestKit.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

#include <cstring>
#include <functional>

namespace win = velmet::test::win;

namespace {

// Puts a profile on disk in the byte form CfgBytes gives it. Tests also use it on a path that
// already holds a profile, and then need a fresh Load or ReloadProfiles to see the new text.
void WriteProfile(const QString& path, const QString& text) { apptest::WriteFile(path, apptest::CfgBytes(text)); }

// Loads the expected wording from the string resources, so a test compares with the same text the
// dialog uses. AppFixture installs those resources, so call this only while a fixture has been set
// up.
CString Text(UINT nID)
{
    CString s;
    s.LoadString(nID);
    return s;
}

// A private folder whose path holds capitals: the user's pictures are found only under their
// exact paths.
struct MixedCaseDir {
    // Owns its folder: the destructor deletes it with everything inside. Anything that still reads
    // or writes there has to be gone before this object is.
    QString root;
    MixedCaseDir()
    {
        // The process id keeps test programs running side by side apart, and the counter keeps
        // folders within one program apart. The missing-library test needs the latter, as it holds
        // two of these folders at once.
        static int counter = 0;
        root = QDir::tempPath() + QStringLiteral("/Velmet-ImageDlg-%1-%2")
                                      .arg(QCoreApplication::applicationPid())
                                      .arg(++counter);
        // Process ids are reused, so a folder left by an interrupted run could have the same name.
        // Its files would otherwise turn up in this test.
        QDir(root).removeRecursively();
        QDir().mkpath(root);
    }
    ~MixedCaseDir() { QDir(root).removeRecursively(); }
    QString filePath(const QString& name) const { return root + QLatin1Char('/') + name; }
};

// An application with its four profiles in a private folder; the main CFG holds cfg, the detail
// profile detail. The library folder is the shipped one unless told otherwise.
struct AppFixture {
    // Declared first, so it is destroyed last: the folder is still there while the profiles are
    // deleted and the application object goes away.
    MixedCaseDir dir;
    // Member initialisers run before the constructor body, so these hold the global folders as
    // they were before the fixture redirects them. The destructor puts them back for the next
    // test.
    CString savedUser = g_strUserDir, savedProg = g_strProgDir, savedLibs = g_strLibsDir, savedImport = g_strImportDir,
            savedLastDir = g_strLastPictureDir;
    CDtpApp app;
    QString import;

    // Redirects the global folders into the private one, writes the four profiles, then lets the
    // application load them. Pass a lone empty string in braces, as in f{QString()}; with round
    // brackets C++ would read the line as a function declaration.
    explicit AppFixture(const QString& cfg, const QString& detail = QString())
    {
        StringResources::Install();
        ProgramBitmaps::Install();
        // The folder strings end in a slash because file names are appended to them directly, here
        // and in the tests.
        g_strUserDir = dir.root + QStringLiteral("/");
        g_strProgDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/"));
        g_strLibsDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/Libs/"));
        import = dir.filePath(QStringLiteral("Import")) + QStringLiteral("/");
        // The folder has to exist before a thumbnail can be cached in it, as writing a file does
        // not create its parent folder.
        QDir().mkpath(import);
        g_strImportDir = CString(import);
        app.m_strCfgPath = g_strUserDir + QStringLiteral("VELMETU.CFG");
        app.m_strDetailCatyPath = g_strUserDir + QStringLiteral("DetailCatyU.cfg");
        app.m_strGifTemplatePath = g_strUserDir + QStringLiteral("GifTemplateU.cfg");
        app.m_strFramePath = g_strUserDir + QStringLiteral("FRAME.CFG");
        // The files are written before CreateProfiles so that it finds them. A test that rewrites
        // one afterwards calls ReloadProfiles to get the new content into the application.
        WriteProfile(app.m_strCfgPath, cfg);
        WriteProfile(app.m_strDetailCatyPath, detail);
        WriteProfile(app.m_strGifTemplatePath, QString());
        WriteProfile(app.m_strFramePath, QString());
        app.CreateProfiles();
        app.m_strImportPreviewDir = CString(import);
    }
    ~AppFixture()
    {
        // Done while the folder strings still point to the private folder and before the members,
        // the folder among them, are destroyed.
        app.DeleteProfiles();
        g_strUserDir = savedUser;
        g_strProgDir = savedProg;
        g_strLibsDir = savedLibs;
        g_strImportDir = savedImport;
        g_strLastPictureDir = savedLastDir;
    }
    // Writes a picture of one colour below the private folder, creating the folders in between,
    // and returns its full path, which serves as the key in the Import section. A failed save
    // marks the test as failed but still returns the path.
    QString Picture(const QString& relative, QColor colour, QSize size = QSize(60, 40),
                    int format = ImageFileWriter::kFormatPng)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_EQ(ImageFileWriter::Save(path, image, format), ImageFileWriter::Result::Saved);
        return path;
    }
};

// The categories of the tests: two plain ones, one divided further, the one some kinds lack,
// and the imported pictures.
const QString kCfg = QStringLiteral("[CTGY]\r\nCTGY_010=動物\r\nCTGY_020=花草\r\nCTGY_214=貼紙\r\nImport=匯入圖片\r\n"
                                    "[CTGY_010]\r\nANIMAL01.WMF=小貓\r\nANIMAL02.WMF=兔子\r\nANIMAL11.WMF=小鳥\r\n"
                                    "[CTGY_020]\r\nPLANT01.WMF=水仙花\r\n"
                                    "[CTGY_214]\r\nMOOD01.PNG=笑臉\r\n"
                                    "[IMPORT]\r\n");
// The section named after a category plus "s" lists its detail categories, and each of those has a
// picture section of its own. CTGY_010 has such a list and CTGY_020 has none, which is what shows
// or hides the second combo box. The order of the entries is the order of the rows.
const QString kDetail = QStringLiteral("[CTGY_010s]\r\nCTGY_010_01=哺乳動物\r\nCTGY_010_02=鳥類\r\n"
                                       "[CTGY_010_01]\r\nANIMAL01.WMF=小貓\r\nANIMAL02.WMF=兔子\r\n"
                                       "[CTGY_010_02]\r\nANIMAL11.WMF=小鳥\r\n");

// The notification a control sends its dialog.
void Notify(CImageDlg& dlg, UINT nID, UINT nCode)
{
    // An ASSERT in a helper leaves only the helper: the test fails but goes on running after the
    // call.
    CWnd* pCtl = dlg.GetDlgItem(int(nID));
    ASSERT_NE(pCtl, nullptr);
    // The message carries the control id in the low word of wParam, the notification code in the
    // high word and the control's window in lParam. SendMessage returns after the handler has run,
    // so the effect can be checked on the next line.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, nCode), LPARAM(pCtl->m_hWnd.toParam()));
}

// Row n of the thumbnail list chosen as the user does.
void ChooseRowIn(CImageDlg& dlg, int n)
{
    // Setting the selection from code sends no notification, unlike a click, so the dialog learns
    // of the row only through the message that follows.
    dlg.GetThumbnails().SetCurSel(n);
    Notify(dlg, IDC_CLIPART_LIST, LBN_SELCHANGE);
}

// The picker made as a window (not modal) for document doc.
struct OpenPicker {
    // Create returns at once, so a test can work on the open dialog step by step, which DoModal
    // would not allow. The document is only pointed to: declare it before the picker, so that it
    // is destroyed after it.
    CImageDlg dlg;
    explicit OpenPicker(CDtpDocument* pDoc, const std::function<void(CImageDlg&)>& preset = {})
    {
        dlg.m_pDocument = pDoc;
        // The preset fields have to be filled in before Create, because the dialog takes its
        // starting category, detail and picture from them while it is being set up.
        if (preset)
            preset(dlg);
        EXPECT_TRUE(dlg.Create(IDD_CLIP_ART_PICKER, nullptr));
        // A control counts as visible only if its parent window is visible too, so without this
        // Visible would answer false for every control.
        dlg.ShowWindow(SW_SHOW);
    }
    ~OpenPicker()
    {
        // The window may already be gone if the test closed it.
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
    }
    // Null if the control is missing or is no combo box. ComboTexts turns that into an empty list,
    // while ChooseInCombo requires the combo box to exist.
    CComboBox* Combo(UINT nID) { return dynamic_cast<CComboBox*>(dlg.GetDlgItem(int(nID))); }
    QStringList ComboTexts(UINT nID)
    {
        QStringList out;
        CComboBox* p = Combo(nID);
        for (int i = 0; p && i < p->GetCount(); ++i) {
            CString s;
            p->GetLBText(i, s);
            out << QString(s);
        }
        return out;
    }
    // A control that does not exist gives the same answer as a hidden one; Enabled treats a
    // missing control likewise.
    bool Visible(UINT nID)
    {
        CWnd* p = dlg.GetDlgItem(int(nID));
        return p && p->IsWindowVisible();
    }
    bool Enabled(UINT nID)
    {
        CWnd* p = dlg.GetDlgItem(int(nID));
        return p && p->IsWindowEnabled();
    }
    // Chooses combo entry n as the user does (the selection-change notification follows).
    void ChooseInCombo(UINT nID, int n)
    {
        Combo(nID)->SetCurSel(n);
        Notify(dlg, nID, CBN_SELCHANGE);
    }
    void ChooseRow(int n) { ChooseRowIn(dlg, n); }
};

// All zeros stands for a file that could not be read as a bitmap, so a comparison with a real size
// fails.
struct BmpHeader {
    int width = 0, height = 0, bits = 0;
};
// Picks the size and colour depth straight out of the file, so the check does not depend on an
// image reader that might convert the picture first.
BmpHeader ReadBmpHeader(const QString& path)
{
    const QByteArray bytes = apptest::ReadFile(path);
    BmpHeader h;
    // 54 bytes are the 14-byte file header and the 40-byte info header; with fewer, the reads
    // below would run past the end of the data.
    if (bytes.size() < 54 || !bytes.startsWith("BM"))
        return h;
    std::int32_t w, hh;
    std::uint16_t bits;
    // Width is at offset 18, height at 22 and bits per pixel at 28. They are copied out because
    // these offsets need not be aligned for the types; the bytes are little-endian and taken as
    // they stand.
    std::memcpy(&w, bytes.constData() + 18, 4);
    std::memcpy(&hh, bytes.constData() + 22, 4);
    std::memcpy(&bits, bytes.constData() + 28, 2);
    h.width = w;
    // A negative height marks a bitmap whose rows are stored from the top down, so -80 is reported
    // as 80.
    h.height = hh < 0 ? -hh : hh;
    h.bits = bits;
    return h;
}

// Paints the thumbnail list now (the list makes missing import thumbnails as it paints).
void PaintList(CImageDlg& dlg)
{
    // UpdateWindow paints only what is marked as invalid, so the whole list is marked first;
    // otherwise an already painted list would stay as it is and make no thumbnails.
    dlg.GetThumbnails().Invalidate();
    dlg.GetThumbnails().UpdateWindow();
    win::settle();
}

} // namespace

// Runs the same steps with and without KeepKeyCase on the Import section. The keys of the other
// section come out in small letters both times, which shows that the setting touches only the
// section it names.
TEST(CImageDlgProfile, ImportedPathsKeepTheirCaseOtherKeysAreLowerCased)
{
    MixedCaseDir dir;
    const QString cfg = dir.filePath(QStringLiteral("VELMETU.CFG"));
    WriteProfile(cfg, QStringLiteral("[Import]\r\n/Home/Ann/Pictures/Cat.PNG=\r\n[CTGY_010]\r\nANIMAL01.WMF=小貓\r\n"));
    struct Case {
        bool bKeep;
        const char16_t* importKey;
        const char16_t* otherKey;
    };
    for (const Case& c : {Case{true, u"/Home/Ann/Pictures/Cat.PNG", u"animal01.wmf"},
                          Case{false, u"/home/ann/pictures/cat.png", u"animal01.wmf"}}) {
        SCOPED_TRACE(c.bKeep);
        // KeepKeyCase is called before Load so that it applies to the keys as they are read. It is
        // given "IMPORT" while the file says "Import": section names match regardless of case.
        CMProfile profile(CString(cfg), FALSE);
        if (c.bKeep)
            profile.KeepKeyCase(CString(u"IMPORT"));
        profile.Load();
        // GetSectionKeys ends each key with a null character, so a single key is expected with one
        // null behind it.
        EXPECT_EQ(QString(profile.GetSectionKeys(CString(u"Import"))), QString::fromUtf16(c.importKey) + QChar(0));
        EXPECT_EQ(QString(profile.GetSectionKeys(CString(u"CTGY_010"))), QString::fromUtf16(c.otherKey) + QChar(0));
        // Found ignoring case; a write to the same key replaces it.
        EXPECT_EQ(profile.WriteString(CString(u"Import"), CString(u"/HOME/ANN/PICTURES/CAT.PNG"), CString(u"t")), 1);
        // One null means one key: the write in capitals went to the existing entry and did not add
        // a second.
        EXPECT_EQ(QString(profile.GetSectionKeys(CString(u"Import"))).count(QChar(0)), 1);
        profile.WriteString(CString(u"Import"), CString(u"/Home/Bo/Dog.Jpg"), CString(u"d"));
        profile.WriteString(CString(u"CTGY_010"), CString(u"FOOD01.WMF"), CString(u"x"));
        ASSERT_EQ(profile.Save(), 1);
        // A second object reads the saved file, so what follows checks the text on disk and not
        // what the first object holds in memory. The setting has to be made on this object as
        // well.
        CMProfile again(CString(cfg), FALSE);
        if (c.bKeep)
            again.KeepKeyCase(CString(u"Import"));
        again.Load();
        // Two keys come as "a", null, "b", null, which splits into three parts with an empty last
        // one; skipping empty parts leaves the two keys.
        const QStringList keys = QString(again.GetSectionKeys(CString(u"Import"))).split(QChar(0), Qt::SkipEmptyParts);
        ASSERT_EQ(keys.size(), 2);
        EXPECT_EQ(keys[1], c.bKeep ? QStringLiteral("/Home/Bo/Dog.Jpg") : QStringLiteral("/home/bo/dog.jpg"));
        EXPECT_TRUE(QString(again.GetSectionKeys(CString(u"CTGY_010"))).contains(QStringLiteral("food01.wmf")));
        // Save has left two Import keys in the file. The starting text is restored because the
        // next case expects exactly one.
        WriteProfile(cfg, QStringLiteral("[Import]\r\n/Home/Ann/Pictures/Cat.PNG=\r\n[CTGY_010]\r\nANIMAL01.WMF=小貓\r\n"));
    }
}

TEST(CImageDlg, TheImportListGivesPathsWithCapitalsThatExist)
{
    // Starts with an empty profile because the picture's path is known only once the fixture has
    // made its folder. The real text follows below and is reloaded.
    AppFixture f{QString()};
    const QString photo = f.Picture(QStringLiteral("My Photos/Beach.PNG"), QColor(0, 120, 220));
    WriteProfile(f.app.m_strCfgPath, QStringLiteral("[CTGY]\r\nImport=匯入圖片\r\n[Import]\r\n%1=\r\n").arg(photo));
    f.app.ReloadProfiles();
    CImageDlg dlg;
    dlg.m_strCategory = CString(u"Import");
    // The dialog has no window here. Calling the handler directly is enough to fill the picture
    // list from m_strCategory.
    dlg.OnSelchangeCategory();
    ASSERT_EQ(dlg.GetPicturePath(0), CString(photo));
    EXPECT_TRUE(QFileInfo::exists(dlg.GetPicturePath(0)));
}

// Kinds 7, 10, 16, 20 and 26 are not offered CTGY_214; the other five kinds stand for those that
// get the full list.
TEST(CImageDlg, CategoriesOfferedPerDocumentKind)
{
    AppFixture f{kCfg, kDetail};
    const QStringList all{QStringLiteral("動物"), QStringLiteral("花草"), QStringLiteral("貼紙"),
                          QStringLiteral("匯入圖片")};
    const QStringList without{QStringLiteral("動物"), QStringLiteral("花草"), QStringLiteral("匯入圖片")};
    struct Case {
        int nKind;
        bool bOffers214;
    };
    const Case cases[] = {{7, false},  {10, false}, {16, false}, {20, false}, {26, false},
                          {1, true},   {2, true},   {6, true},   {11, true},  {29, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nKind);
        CDtpDocument doc;
        // The document lives on the stack, so the framework must not delete it when it is done
        // with it.
        doc.m_bAutoDelete = FALSE;
        doc.m_nDocKind = c.nKind;
        // Preset to the excluded category: where it is not offered the first one is chosen.
        OpenPicker p(&doc, [](CImageDlg& d) { d.m_strCategory = CString(u"ctgy_214"); });
        EXPECT_EQ(p.ComboTexts(IDC_CLIPART_CATEGORY), c.bOffers214 ? all : without);
        EXPECT_EQ(p.dlg.GetCategories().size(), c.bOffers214 ? 4 : 3);
        // The preset in small letters is matched regardless of case and comes back in capitals.
        // For kind 1 it is the third of four categories, index 2; for kind 7 it is not in the
        // list, so index 0, CTGY_010, is taken.
        EXPECT_EQ(p.dlg.m_strCategory, CString(c.bOffers214 ? u"CTGY_214" : u"CTGY_010"));
        EXPECT_EQ(p.Combo(IDC_CLIPART_CATEGORY)->GetCurSel(), c.bOffers214 ? 2 : 0);
    }
}

// Opened for a page border the picker is titled "花邊"; for anything else it keeps "插畫".
TEST(CImageDlg, TheBorderPickerSaysSo)
{
    AppFixture f{kCfg, kDetail};
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = 1;
    {
        // kCfg lists no CTGY_003, so the title has to follow from the preset category and not from
        // an entry of the combo box. The block closes this window before the second one opens.
        OpenPicker border(&doc, [](CImageDlg& d) { d.m_strCategory = CString(u"ctgy_003"); });
        EXPECT_EQ(border.dlg.GetWindowText(), CString(u"花邊"));
    }
    OpenPicker clipArt(&doc, [](CImageDlg& d) { d.m_strCategory = CString(u"CTGY_010"); });
    EXPECT_EQ(clipArt.dlg.GetWindowText(), CString(u"插畫"));
}

// Follows one open dialog through several choices, so the steps build on each other: each check
// relies on the category, detail and row left by the step before.
TEST(CImageDlg, DetailCategoriesStartWithAllAndTheChangeEmptiesThePicture)
{
    AppFixture f{kCfg, kDetail};
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = 1;
    OpenPicker p(&doc, [](CImageDlg& d) {
        d.m_strCategory = CString(u"CTGY_010");
        d.m_strDetail = CString(u"ctgy_010_02");
        d.m_strPicture = CString(u"animal11.wmf");
    });
    EXPECT_TRUE(p.Visible(IDC_CLIPART_DETAIL));
    EXPECT_EQ(p.ComboTexts(IDC_CLIPART_DETAIL),
              (QStringList{QStringLiteral("全部"), QStringLiteral("哺乳動物"), QStringLiteral("鳥類")}));
    // "全部" takes index 0, so the second detail category is at index 2. It holds only ANIMAL11.WMF,
    // and the preset picture, given in small letters, is found there as row 0.
    EXPECT_EQ(p.Combo(IDC_CLIPART_DETAIL)->GetCurSel(), 2);
    EXPECT_EQ(p.dlg.GetList().Captions(), QStringList{QStringLiteral("小鳥")});
    EXPECT_EQ(p.dlg.GetThumbnails().GetCount(), 1);
    EXPECT_EQ(p.dlg.GetSelection(), 0);

    // "全部": every picture of the category; the picture field stays empty until a row is chosen.
    p.ChooseInCombo(IDC_CLIPART_DETAIL, 0);
    // These come from the section CTGY_010 of the main profile, which lists all three animals, and
    // not from the detail sections.
    EXPECT_EQ(p.dlg.GetList().Keys().size(), 3);
    EXPECT_EQ(p.dlg.GetThumbnails().GetCount(), 3);
    EXPECT_TRUE(p.dlg.m_strPicture.isEmpty());
    p.ChooseRow(1);
    EXPECT_EQ(p.dlg.m_strPicture, CString(u"ANIMAL02.WMF"));
    // The same detail chosen again keeps the choice.
    p.ChooseInCombo(IDC_CLIPART_DETAIL, 0);
    EXPECT_EQ(p.dlg.m_strPicture, CString(u"ANIMAL02.WMF"));
    EXPECT_EQ(p.dlg.GetThumbnails().GetCurSel(), 1);

    // A category without detail categories hides the second combo box.
    p.ChooseInCombo(IDC_CLIPART_CATEGORY, 1);
    EXPECT_FALSE(p.Visible(IDC_CLIPART_DETAIL));
    EXPECT_EQ(p.dlg.GetList().Captions(), QStringList{QStringLiteral("水仙花")});
    // Unlike a new detail category, a new main category selects its first picture at once, which
    // is why OK is enabled without a row having been chosen.
    EXPECT_EQ(p.dlg.m_strPicture, CString(u"PLANT01.WMF"));
    EXPECT_TRUE(p.Enabled(IDC_CLIPART_OK));
    // Remove is for the user's own entries only; pictures of the library categories cannot be
    // taken out.
    EXPECT_FALSE(p.Enabled(IDC_CLIPART_REMOVE));

    // The empty import list: nothing to choose, OK and Remove disabled.
    p.ChooseInCombo(IDC_CLIPART_CATEGORY, 3);
    EXPECT_EQ(p.dlg.GetThumbnails().GetCount(), 0);
    EXPECT_FALSE(p.Enabled(IDC_CLIPART_OK));
    EXPECT_FALSE(p.Enabled(IDC_CLIPART_REMOVE));
}

// The box needs all three conditions together: kind 6, at least one row in the name list, and a
// mode other than 2. Each of the cases that hide it breaks just one of them.
TEST(CImageDlg, ReplaceableBoxOnlyForABusinessCardWithANameList)
{
    AppFixture f{kCfg, kDetail};
    struct Case {
        int nKind;
        int nRows;
        int nMode;
        bool bShown;
    };
    for (const Case& c : {Case{6, 2, 0, true}, Case{6, 0, 0, false}, Case{1, 2, 0, false}, Case{7, 3, 0, false},
                          Case{6, 2, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.nKind << " " << c.nRows << " " << c.nMode);
        CDtpDocument doc;
        doc.m_bAutoDelete = FALSE;
        doc.m_nDocKind = c.nKind;
        for (int i = 0; i < c.nRows; ++i)
            doc.m_nameList.AddRow(CString(QStringLiteral("名%1").arg(i)), {}, CString());
        // Makes sure the rows were really added; otherwise the first case would fail because of
        // the name list and not because of the dialog.
        ASSERT_EQ(doc.m_nameList.GetRowCount(), c.nRows);
        OpenPicker p(&doc, [&](CImageDlg& d) {
            d.m_nMode = c.nMode;
            d.m_bReplaceable = TRUE;
        });
        EXPECT_EQ(p.Visible(IDC_CLIPART_REPLACEABLE), c.bShown);
        // The reduced form has no category combo box and no Read or Remove button.
        EXPECT_EQ(p.Visible(IDC_CLIPART_CATEGORY), c.nMode != 2);
        EXPECT_EQ(p.Visible(IDC_CLIPART_READ), c.nMode != 2);
        EXPECT_EQ(p.Visible(IDC_CLIPART_REMOVE), c.nMode != 2);
        EXPECT_TRUE(p.Visible(IDC_CLIPART_OK));
        EXPECT_EQ(p.dlg.GetHelpContext(), c.nMode == 2 ? 164975u : 131289u);
        // The check mark is set from m_bReplaceable even in the four cases where the box is
        // hidden, so the flag is not lost from the control.
        EXPECT_EQ(p.dlg.IsDlgButtonChecked(IDC_CLIPART_REPLACEABLE), 1u) << "the preset flag is shown";
    }
}

TEST(CImageDlg, ReadingPicturesCachesThumbnailsAndRemovingTakesThemOut)
{
    AppFixture f{kCfg, kDetail};
    // The two names differ only in case and folder. Thumbnails are named in capitals after the
    // file name alone, so both would become SEA VIEW.BMP.
    const QString first = f.Picture(QStringLiteral("Holiday/Sea View.PNG"), QColor(200, 0, 0), QSize(120, 60));
    const QString second = f.Picture(QStringLiteral("Other/SEA VIEW.png"), QColor(0, 160, 0), QSize(50, 90));
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = 1;
    OpenPicker p(&doc);

    // Cancelling the file dialog changes nothing.
    Seam<CImageDlg::FileChooser>::Set([](CString&) { return std::intptr_t(IDCANCEL); });
    const CString before = p.dlg.m_strCategory;
    win::clickItem(&p.dlg, IDC_CLIPART_READ);
    EXPECT_EQ(p.dlg.m_strCategory, before);

    for (const QString& path : {first, second}) {
        // The function stands in for the file dialog: it hands back the path and reports OK. The
        // path is captured by value because the function stays installed after this pass of the
        // loop has ended.
        Seam<CImageDlg::FileChooser>::Set([path](CString& out) {
            out = CString(path);
            return std::intptr_t(IDOK);
        });
        win::clickItem(&p.dlg, IDC_CLIPART_READ);
        // The category "Import" is chosen and the new picture selected, under its own path.
        EXPECT_EQ(p.Combo(IDC_CLIPART_CATEGORY)->GetCurSel(), 3);
        EXPECT_EQ(p.dlg.m_strPicture, CString(path));
        EXPECT_EQ(p.dlg.GetPicturePath(p.dlg.GetSelection()), CString(path));
        EXPECT_TRUE(p.Enabled(IDC_CLIPART_REMOVE));
        EXPECT_EQ(g_strLastPictureDir, CString(QFileInfo(path).absolutePath()));
        // Painting after each picture fixes the order of the cached files: the first gets the
        // plain name before the second asks for one and is given the number.
        PaintList(p.dlg);
    }
    // The replacement is global, so it is taken out before the test ends; other tests would
    // otherwise get this path.
    Seam<CImageDlg::FileChooser>::Set(nullptr);
    ASSERT_EQ(p.dlg.GetList().Keys(), (QStringList{first, second}));
    // Both thumbnails are cached: the second of the same name gets a number.
    const QString bmp0 = f.import + QStringLiteral("SEA VIEW.BMP");
    const QString bmp1 = f.import + QStringLiteral("SEA VIEW1.BMP");
    for (const QString& bmp : {bmp0, bmp1}) {
        SCOPED_TRACE(bmp.toStdString());
        ASSERT_TRUE(QFileInfo::exists(bmp));
        const BmpHeader h = ReadBmpHeader(bmp);
        // Sources of 120 by 60 and 50 by 90 both end up as 80 by 80: the size of a thumbnail does
        // not depend on the shape of the picture.
        EXPECT_EQ(h.width, 80);
        EXPECT_EQ(h.height, 80);
        EXPECT_EQ(h.bits, 8);
    }
    // The Import entry has the picture's path as its key and the thumbnail's path as its value,
    // which links each picture to its own cached file.
    EXPECT_EQ(f.app.GetCfgString(CString(u"Import"), CString(first)), CString(bmp0));
    EXPECT_EQ(f.app.GetCfgString(CString(u"Import"), CString(second)), CString(bmp1));

    // Remove: the selected entry goes with its thumbnail; the user's own picture stays.
    p.ChooseRow(0);
    win::clickItem(&p.dlg, IDC_CLIPART_REMOVE);
    EXPECT_EQ(p.dlg.GetList().Keys(), QStringList{second});
    EXPECT_EQ(p.dlg.GetThumbnails().GetCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(bmp0));
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(bmp1));
    // Reloaded from disk, the path still has its capitals.
    f.app.ReloadProfiles();
    // Exactly one key remains after reading the file again, so the removal was saved as well.
    EXPECT_EQ(QString(f.app.GetCfgKeys(CString(u"Import"))), second + QChar(0));
}

TEST(CImageDlg, AMissingLibraryPictureIsReportedAndOKKeepsTheDialogOpen)
{
    AppFixture f{kCfg, kDetail};
    MixedCaseDir emptyLibs;
    // Points the library at an empty folder after the fixture is set up; the fixture's destructor
    // restores the original value.
    g_strLibsDir = CString(emptyLibs.root + QStringLiteral("/"));
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = 1;
    // Answers message boxes with OK and records them, so that none waits for a user.
    AfxMessageBoxHook hook(IDOK);
    CImageDlg dlg;
    dlg.m_pDocument = &doc;
    dlg.m_strCategory = CString(u"CTGY_020");
    bool stillOpen = false;
    // DoModal does not return until the dialog closes, so the steps are queued beforehand and run
    // inside its message loop.
    QTimer::singleShot(0, [&] {
        // Drops whatever was recorded while the dialog opened, so that the count below covers only
        // the two clicks on OK.
        hook.Clear();
        win::clickItem(&dlg, IDC_CLIPART_OK);
        // Read between the two clicks: the first must leave the dialog open, while the second
        // closes it.
        stillOpen = dlg.GetSafeHwnd() && dlg.IsWindowVisible();
        // With the pack index in the library folder the picture counts as found.
        QFile index(emptyLibs.filePath(QStringLiteral("VMMIDX.DAT")));
        EXPECT_TRUE(index.open(QIODevice::WriteOnly));
        index.close();
        win::clickItem(&dlg, IDC_CLIPART_OK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(stillOpen);
    // One message for two clicks: the second, made once the index file exists, reported nothing.
    // An empty index file is enough for that.
    ASSERT_EQ(hook.Calls().size(), 1u);
    const CString expected = g_strLibsDir + CString(u"PLANT01.WMF : ") + Text(CImageDlg::IDS_LIBRARY_MISSING);
    EXPECT_EQ(hook.Calls()[0].text, expected);
    // The low four bits hold the kind of buttons; the icon is in higher bits and is left out of
    // the comparison.
    EXPECT_EQ(hook.Calls()[0].nType & 0xF, UINT(MB_OK));
    EXPECT_EQ(dlg.m_strPicture, CString(u"PLANT01.WMF"));
    EXPECT_EQ(g_pImageDlg, nullptr);
}

TEST(CImageDlg, AGifPlaysWhenChosenNotWhenTheListIsFilled)
{
    AppFixture f{QString()};
    const QString gif = f.Picture(QStringLiteral("Anim/Wave.gif"), QColor(0, 0, 200), QSize(40, 40),
                                  ImageFileWriter::kFormatGif);
    const QString png = f.Picture(QStringLiteral("Anim/Still.png"), QColor(0, 200, 0));
    WriteProfile(f.app.m_strCfgPath,
                 QStringLiteral("[CTGY]\r\nImport=匯入圖片\r\n[Import]\r\n%1=\r\n%2=\r\n").arg(gif, png));
    f.app.ReloadProfiles();
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    OpenPicker p(&doc, [&](CImageDlg& d) { d.m_strPicture = CString(gif); });
    EXPECT_EQ(p.dlg.GetSelection(), 0);
    EXPECT_EQ(p.dlg.GetGifPlayCount(), 0) << "the preselected GIF stays still";
    p.ChooseRow(1);
    // Choosing the still picture counts as a choice but plays nothing, so the counter depends on
    // the kind of file.
    EXPECT_EQ(p.dlg.GetGifPlayCount(), 0);
    // The GIF plays until the user presses a button.
    QTimer::singleShot(300, [&] { win::click(&p.dlg, QPoint(5, 5)); });
    // The call returns only when playing ends, so the click that stops it has to be queued before
    // this line.
    p.ChooseRow(0);
    EXPECT_EQ(p.dlg.GetGifPlayCount(), 1);
    // Filling the list again selects the GIF without a user's choice, so the count stays at one.
    p.dlg.RefreshCategories();
    EXPECT_EQ(p.dlg.GetGifPlayCount(), 1);
}

TEST(CImageDlg, OKReturnsTheChosenPictureAndCancelNothing)
{
    AppFixture f{kCfg, kDetail};
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = 1;
    struct Case {
        UINT nButton;
        INT_PTR expected;
    };
    for (const Case& c : {Case{IDC_CLIPART_OK, IDOK}, Case{IDC_CLIPART_CANCEL, IDCANCEL}}) {
        CImageDlg dlg;
        dlg.m_pDocument = &doc;
        dlg.m_strCategory = CString(u"ctgy_010");
        // The category's own key as detail means no narrowing: all three animals are listed, so
        // row 2 is ANIMAL11.WMF.
        dlg.m_strDetail = CString(u"CTGY_010");
        bool pointerSet = false;
        QTimer::singleShot(0, [&] {
            // Read while the dialog runs, as g_pImageDlg is null again once DoModal has returned.
            pointerSet = g_pImageDlg == &dlg;
            ChooseRowIn(dlg, 2);
            win::clickItem(&dlg, int(c.nButton));
        });
        EXPECT_EQ(dlg.DoModal(), c.expected);
        EXPECT_TRUE(pointerSet);
        EXPECT_EQ(g_pImageDlg, nullptr);
        // Holds after Cancel too, because choosing a row writes the field at once. A caller
        // therefore has to look at the result of DoModal before using the picture.
        EXPECT_EQ(dlg.m_strPicture, CString(u"ANIMAL11.WMF"));
        EXPECT_EQ(dlg.m_strCategory, CString(u"CTGY_010"));
    }
}

TEST(CImageDlg, WithoutCategoriesEverythingStaysEmpty)
{
    AppFixture f{QString()};
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    OpenPicker p(&doc, [](CImageDlg& d) { d.m_strPicture = CString(u"x.wmf"); });
    EXPECT_EQ(p.Combo(IDC_CLIPART_CATEGORY)->GetCount(), 0);
    EXPECT_EQ(p.dlg.GetThumbnails().GetCount(), 0);
    win::clickItem(&p.dlg, IDC_CLIPART_OK);
    EXPECT_TRUE(p.dlg.IsWindowVisible() || p.dlg.GetSafeHwnd());
    // With no category there is no row to take a picture from, so the preset name is left as it
    // was, even after OK.
    EXPECT_EQ(p.dlg.m_strPicture, CString(u"x.wmf"));
}

TEST(CImageDlg, ScreenshotWithTheShippedLibrary)
{
    AppFixture f{QString()};
    // The shipped profiles, copied so that nothing writes to the source tree.
    QFile::remove(f.app.m_strCfgPath);
    QFile::remove(f.app.m_strDetailCatyPath);
    ASSERT_TRUE(QFile::copy(velmet::test::sourceDir() + QStringLiteral("/data/VELMETU.CFG"), f.app.m_strCfgPath));
    ASSERT_TRUE(QFile::copy(velmet::test::sourceDir() + QStringLiteral("/data/DetailCatyU.cfg"), f.app.m_strDetailCatyPath));
    // The copy takes over the permissions of its source, which may be read-only; the application
    // must be able to write its profile.
    QFile(f.app.m_strCfgPath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.app.ReloadProfiles();
    // The skin goes into the folder that g_strUserDir names and has to be there before
    // LoadSkinPictures is called.
    apptest::CopyTree(velmet::test::sourceDir() + QStringLiteral("/data/skin"), f.dir.filePath(QStringLiteral("skin")));
    ASSERT_TRUE(QFile::copy(velmet::test::sourceDir() + QStringLiteral("/data/Skin.ini"), f.dir.filePath(QStringLiteral("Skin.ini"))));
    f.app.LoadSkinPictures();
    ASSERT_NE(f.app.m_hPatternDib, nullptr);
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = 2;
    OpenPicker p(&doc, [](CImageDlg& d) {
        d.m_strCategory = CString(u"CTGY_010");
        d.m_strDetail = CString(u"CTGY_010_01");
    });
    ASSERT_GT(p.dlg.GetThumbnails().GetCount(), 4);
    win::settle();
    const QImage shot(win::grabPng(&p.dlg, QStringLiteral("catalogue"), QStringLiteral("imagedlg-clipart")));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(p.dlg.GetClientWidget()->width(), p.dlg.GetClientWidget()->height()));
    // The outer frame line is light grey.
    EXPECT_EQ(shot.pixel(0, shot.height() / 2) & 0xFFFFFF, 0xC0C0C0u);
    // Releases what LoadSkinPictures loaded.
    f.app.FreeSkinPictures();
}

TEST(CImageDlg, ADoubleClickAfterANewDetailCategoryReturnsTheSelectedRow)
{
    AppFixture f{kCfg, kDetail};
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = 1;
    CImageDlg dlg;
    dlg.m_pDocument = &doc;
    dlg.m_strCategory = CString(u"CTGY_010");
    dlg.m_strDetail = CString(u"CTGY_010_01");
    // Starts as a mark that is not empty, so the check for an empty field below cannot pass if the
    // queued steps did not run.
    CString emptied = CString(u"-");
    QTimer::singleShot(0, [&] {
        auto* pDetail = dynamic_cast<CComboBox*>(dlg.GetDlgItem(IDC_CLIPART_DETAIL));
        ASSERT_NE(pDetail, nullptr);
        pDetail->SetCurSel(2);
        Notify(dlg, IDC_CLIPART_DETAIL, CBN_SELCHANGE);
        // The new detail category has emptied the picture field. No row is chosen after this, so
        // the double-click has to take the picture from the list's current row.
        emptied = dlg.m_strPicture;
        Notify(dlg, IDC_CLIPART_LIST, LBN_DBLCLK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(emptied.isEmpty());
    EXPECT_EQ(dlg.m_strPicture, CString(u"ANIMAL11.WMF"));
    // The key of the detail category comes back in small letters, as the profile keeps it, while
    // the category and picture keys are given in capitals.
    EXPECT_EQ(dlg.m_strDetail, CString(u"ctgy_010_02"));
}
