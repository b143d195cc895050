// The backdrop picker and the theme chooser run as real dialogs: rows and selection, what OK,
// a double click and Cancel hand back, the missing-library message, and which skins are listed.
// Pictures of both go to the catalogue test output.
#include "../app/AppTestSupport.h"
#include "settings/CatalogueChoices.h"
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "catalogue/CBackdropDlg.h"
#include "catalogue/CSkinSelDlg.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/wnd/VirtualKeys.h"
#include "framework/wnd/WinMessages.h"
#include "resources/ProgramBitmaps.h"
#include "resources/StringResources.h"
#include "support/WinTestKit.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

namespace win = velmet::test::win;

INT_PTR RunScripted(CDialog& dlg, std::function<void()> fn)
{
    QTimer::singleShot(0, [fn] { fn(); });
    return dlg.DoModal();
}

QImage Shot(CWnd* pWnd, const char* name)
{
    win::settle();
    return QImage(win::grabPng(pWnd, QStringLiteral("catalogue"), QString::fromLatin1(name)))
        .convertToFormat(QImage::Format_RGB32);
}

// The application with the shipped main CFG (its backdrops) in a private user folder, and the
// shipped clip-art library.
struct ShippedCatalogue {
    QTemporaryDir dir;
    CString savedUser = g_strUserDir, savedProg = g_strProgDir, savedLibs = g_strLibsDir,
            savedAddIn = g_strAddInLibsDir, savedPreselect = g_strPreselectTemplate,
            savedPicture = g_strBackdropPicture;
    int savedFade = g_bBackdropFade;
    CDtpApp app;

    explicit ShippedCatalogue(const QString& cfg = QString())
    {
        StringResources::Install();
        ProgramBitmaps::Install();
        g_strUserDir = dir.path() + QStringLiteral("/");
        g_strProgDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/"));
        g_strLibsDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/Libs/"));
        g_strAddInLibsDir = g_strUserDir + QStringLiteral("AddIn/Libs/");
        app.m_strCfgPath = g_strUserDir + QStringLiteral("VELMETU.CFG");
        app.m_strDetailCatyPath = g_strUserDir + QStringLiteral("DetailCatyU.cfg");
        app.m_strGifTemplatePath = g_strUserDir + QStringLiteral("GifTemplateU.cfg");
        app.m_strFramePath = g_strUserDir + QStringLiteral("FRAME.CFG");
        if (cfg.isNull())
            QFile::copy(velmet::test::sourceDir() + QStringLiteral("/data/VELMETU.CFG"), app.m_strCfgPath);
        else
            apptest::WriteFile(app.m_strCfgPath, apptest::CfgBytes(cfg));
        for (const CString* path : {&app.m_strDetailCatyPath, &app.m_strGifTemplatePath, &app.m_strFramePath})
            apptest::WriteFile(*path, apptest::CfgBytes(QString()));
        app.CreateProfiles();
    }
    ~ShippedCatalogue()
    {
        app.DeleteProfiles();
        g_strUserDir = savedUser;
        g_strProgDir = savedProg;
        g_strLibsDir = savedLibs;
        g_strAddInLibsDir = savedAddIn;
        g_strPreselectTemplate = savedPreselect;
        g_strBackdropPicture = savedPicture;
        g_bBackdropFade = savedFade;
    }
};

// Chooses row r of the picker's list as a click would (the list is scrolled to it first).
void ChooseRow(CBackdropDlg& dlg, int r)
{
    CListImg& list = dlg.GetListCtrl();
    list.SetTopIndex(r);
    CRect rect;
    ASSERT_NE(list.GetItemRect(r, &rect), LB_ERR);
    win::click(&list, QPoint(rect.CenterPoint().x, rect.CenterPoint().y));
    win::settle();
}

} // namespace

TEST(CBackdropDlg, ListsNoneThenTheCategorysBackdropsAndHandsBackTheChoice)
{
    ShippedCatalogue f;
    enum class Action { Ok, DoubleClick, Cancel, Escape };
    struct Case {
        const char* what;
        const char16_t* preset;   // g_strBackdropPicture on entry
        int selectedOnEntry;
        int choose;               // -1: nothing chosen
        Action action;
        INT_PTR result;
        const char16_t* picture;  // g_strBackdropPicture afterwards
    } cases[] = {
        {"none given, none kept", u"", 0, -1, Action::Ok, IDOK, u""},
        {"a backdrop given is selected; row 0 gives none", u"back03.wmf", 3, 0, Action::Ok, IDOK, u""},
        {"a drawn backdrop chosen", u"BACK02.WMF", 2, 9, Action::Ok, IDOK, u"BACK09.WMF"},
        {"double click closes with the row", u"", 0, 4, Action::DoubleClick, IDOK, u"BACK04.WMF"},
        {"a key not in the category selects none", u"NOSUCH.WMF", 0, -1, Action::Ok, IDOK, u""},
        {"Cancel keeps what was given", u"back02.wmf", 2, 12, Action::Cancel, IDCANCEL, u"BACK02.WMF"},
        {"Esc keeps what was given", u"back05.wmf", 5, 1, Action::Escape, IDCANCEL, u"BACK05.WMF"},
    };
    bool shotTaken = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_strBackdropPicture = CString(c.preset);
        g_strPreselectTemplate.Empty();
        g_bBackdropFade = 0;
        CBackdropDlg dlg;
        bool registered = false;
        int selected = -2, rows = 0;
        CString first;
        CRect client;
        const INT_PTR result = RunScripted(dlg, [&] {
            registered = g_pBackdropDlg == &dlg;
            rows = dlg.GetListCtrl().GetCount();
            first = dlg.GetListCtrl().GetText(0);
            selected = dlg.GetListCtrl().GetCurSel();
            dlg.GetClientRect(&client);
            if (!shotTaken && c.choose > 0) {
                shotTaken = true;
                ChooseRow(dlg, c.choose);
                const QImage shot = Shot(&dlg, "backdrop-picker");
                EXPECT_FALSE(shot.isNull());
            } else if (c.choose >= 0 && c.action != Action::DoubleClick) {
                ChooseRow(dlg, c.choose);
            }
            switch (c.action) {
            case Action::Ok:
                win::clickItem(&dlg, IDOK);
                break;
            case Action::DoubleClick: {
                CRect rect;
                dlg.GetListCtrl().GetItemRect(c.choose, &rect);
                win::doubleClick(&dlg.GetListCtrl(), QPoint(rect.CenterPoint().x, rect.CenterPoint().y));
                break;
            }
            case Action::Cancel:
                win::clickItem(&dlg, IDCANCEL);
                break;
            case Action::Escape:
                win::pressKey(&dlg, VK_ESCAPE);
                break;
            }
        });
        EXPECT_TRUE(registered);
        EXPECT_EQ(g_pBackdropDlg, nullptr);
        EXPECT_EQ(client.Width(), CBackdropDlg::kWindowWidth);
        EXPECT_EQ(client.Height(), CBackdropDlg::kWindowHeight);
        // "空白" and the sixteen backdrops of CTGY_001.
        EXPECT_EQ(rows, 17);
        EXPECT_EQ(first, CString(u"空白"));
        EXPECT_EQ(selected, c.selectedOnEntry);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(QString(g_strBackdropPicture).toUpper(), QString::fromUtf16(c.picture));
        if (result == IDOK) {
            EXPECT_EQ(QString(g_strPreselectTemplate), QStringLiteral("CTGY_001"));
            EXPECT_EQ(QString(dlg.m_strPicture).toUpper(), QString::fromUtf16(c.picture));
        }
    }
}

TEST(CBackdropDlg, TakesTheCallersCategoryOrTheFirstAndShowsACategoryWithoutPicturesEmpty)
{
    ShippedCatalogue f(QStringLiteral("[CTGY]\r\nCTGY_005=甲\r\nCTGY_006=乙\r\nCTGY_007=丙\r\n"
                                      "[CTGY_005]\r\nA1.WMF=一\r\n"
                                      "[CTGY_006]\r\nB1.WMF=二\r\nB2.WMF=三\r\n"));
    struct Case {
        const char16_t* preset;
        const char16_t* shown;
        int rows;
        int selected;
    } cases[] = {
        {u"", u"CTGY_005", 2, 0},          // no CTGY_001: the first category
        {u"ctgy_006", u"CTGY_006", 3, 0},  // the caller's, in any case
        {u"CTGY_007", u"CTGY_007", 1, -1}, // no pictures: "空白" alone, nothing selected
        {u"CTGY_999", u"CTGY_005", 2, 0},  // not a category: the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.preset).toStdString());
        g_strPreselectTemplate = CString(c.preset);
        g_strBackdropPicture = CString(u"KEPT.WMF");
        CBackdropDlg dlg;
        int rows = 0, selected = -2;
        const INT_PTR result = RunScripted(dlg, [&] {
            rows = dlg.GetListCtrl().GetCount();
            selected = dlg.GetListCtrl().GetCurSel();
            win::clickItem(&dlg, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(QString(g_strPreselectTemplate), QString::fromUtf16(c.shown));
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(selected, c.selected);
        // Nothing selected leaves the picture as given; "空白" selected empties it.
        EXPECT_EQ(QString(g_strBackdropPicture), c.selected < 0 ? QStringLiteral("KEPT.WMF") : QString());
    }
}

TEST(CBackdropDlg, WithoutCategoriesOnlyEscCloses)
{
    ShippedCatalogue f(QStringLiteral("[IMPORT]\r\n"));
    g_strBackdropPicture = CString(u"X.WMF");
    CBackdropDlg dlg;
    int rows = -1;
    bool buttons = true;
    const INT_PTR result = RunScripted(dlg, [&] {
        rows = dlg.GetListCtrl().GetCount();
        buttons = dlg.GetDlgItem(IDOK) && dlg.GetDlgItem(IDOK)->IsWindowVisible();
        win::pressKey(&dlg, VK_ESCAPE);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(rows, 0);
    EXPECT_FALSE(buttons);
    EXPECT_EQ(QString(g_strBackdropPicture), QStringLiteral("X.WMF"));
}

TEST(CBackdropDlg, APictureMissingWithItsLibraryIsReportedAndStillChosen)
{
    ShippedCatalogue f;
    QTemporaryDir emptyLibrary;
    g_strLibsDir = CString(emptyLibrary.path() + QStringLiteral("/"));
    g_strBackdropPicture.Empty();
    g_strPreselectTemplate.Empty();
    QStringList messages;
    AfxMessageBoxHook hook([&](const AfxMessageBoxHook::Call& call) {
        messages << QString(call.text);
        return IDOK;
    });
    CBackdropDlg dlg;
    const INT_PTR result = RunScripted(dlg, [&] {
        ChooseRow(dlg, 1);
        win::clickItem(&dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Once, for the row chosen (the thumbnails' own loading may report more).
    const QString expected = QString(g_strLibsDir) + QStringLiteral(" : 圖庫檔案找不到！");
    EXPECT_EQ(messages.filter(expected).size(), 1) << messages.join(u'|').toStdString();
    EXPECT_EQ(QString(g_strBackdropPicture).toUpper(), QStringLiteral("BACK01.WMF"));
}

// ---- the theme chooser ------------------------------------------------------------------------------

namespace {

// A skins folder: A (background and thumbnail), b (template-browser picture and thumbnail),
// C (neither picture), D (no folder), E (background, no thumbnail, A's caption in other case).
struct SkinFolder {
    QTemporaryDir dir;
    QString skins, settings;
    SkinFolder()
    {
        skins = dir.path() + QStringLiteral("/skin/");
        auto picture = [](const QString& path, QColor colour, QSize size) {
            QDir().mkpath(QFileInfo(path).path());
            QImage image(size, QImage::Format_RGB32);
            image.fill(colour);
            ASSERT_TRUE(image.save(path));
        };
        picture(skins + QStringLiteral("A/BG.png"), Qt::red, QSize(80, 60));
        picture(skins + QStringLiteral("A/SkinThumb.png"), QColor(220, 0, 0), QSize(160, 120));
        picture(skins + QStringLiteral("b/readyu.BMP"), Qt::blue, QSize(80, 60));
        picture(skins + QStringLiteral("b/skinthumb.PNG"), QColor(0, 0, 220), QSize(90, 120));
        picture(skins + QStringLiteral("C/SkinThumb.png"), Qt::green, QSize(80, 60));
        picture(skins + QStringLiteral("E/BG.BMP"), Qt::yellow, QSize(80, 60));
        settings = dir.path() + QStringLiteral("/skin.ini");
        apptest::WriteFile(settings, apptest::CfgBytes(QStringLiteral(
                                         "[Skin]\r\nA=Alpha\r\nb=Beta\r\nC=Gamma\r\nD=Delta\r\nE=ALPHA\r\n")));
    }
};

} // namespace

TEST(CSkinSelDlg, ListsOnlyCompleteSkinsAndOkNamesTheChosenOne)
{
    StringResources::Install();
    ProgramBitmaps::Install();
    SkinFolder f;
    struct Case {
        const char* what;
        const char16_t* current;
        int selectedOnEntry;
        int choose;     // entry clicked, -1 none
        bool doubleClick;
        UINT button;    // IDOK or IDCANCEL (after a single click)
        INT_PTR result;
        const char16_t* chosen;
    } cases[] = {
        {"another skin", u"A", 0, 1, false, IDOK, IDOK, u"B"},
        {"double click", u"a", 0, 1, true, 0, IDOK, u"B"},
        {"the same caption chooses the first", u"B", 1, 2, false, IDOK, IDOK, u"A"},
        {"Cancel keeps the current", u"A", 0, 1, false, IDCANCEL, IDCANCEL, u"A"},
        {"a current skin not listed selects none", u"C", -1, 1, false, IDOK, IDOK, u"B"},
    };
    bool shotTaken = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSkinSelDlg dlg;
        dlg.m_strSettingsPath = f.settings;
        dlg.m_strSkinsFolder = f.skins;
        dlg.m_strSkinName = CString(c.current);
        bool registered = false;
        int selected = -2;
        QStringList entries;
        const INT_PTR result = RunScripted(dlg, [&] {
            registered = g_pSkinSelDlg == &dlg;
            CSkinImg& list = dlg.GetListCtrl();
            for (int i = 0; i < list.GetCount(); ++i)
                entries << QString(list.GetText(i));
            selected = list.GetCurSel();
            // OK without a selection leaves the chooser open.
            if (selected < 0) {
                win::clickItem(&dlg, IDOK);
                EXPECT_TRUE(dlg.IsWindowVisible());
            }
            CRect rect;
            list.GetItemRect(c.choose, &rect);
            if (c.doubleClick) {
                win::doubleClick(&list, QPoint(rect.CenterPoint().x, rect.CenterPoint().y));
                return;
            }
            win::click(&list, QPoint(rect.CenterPoint().x, rect.CenterPoint().y));
            win::settle();
            if (!shotTaken) {
                shotTaken = true;
                const QImage shot = Shot(&dlg, "skin-chooser");
                ASSERT_FALSE(shot.isNull());
                const QImage listShot = Shot(&list, "skin-chooser-list");
                // Entry 1 (b) is selected: its frame and caption are red; entry 0's thumbnail is
                // A's red picture, entry 2 (E, no thumbnail) is blank.
                CRect r0, r1, r2;
                list.GetItemRect(0, &r0);
                list.GetItemRect(1, &r1);
                list.GetItemRect(2, &r2);
                auto count = [&](const CRect& r, auto test) {
                    int n = 0;
                    for (int y = r.top; y < r.bottom + 40 && y < listShot.height(); ++y)
                        for (int x = r.left; x < r.right && x < listShot.width(); ++x)
                            n += test(listShot.pixel(x, y)) ? 1 : 0;
                    return n;
                };
                const auto dark = [](int v, int lo) { return v >= lo; };
                EXPECT_GT(count(r0, [&](QRgb p) { return dark(qRed(p), 200) && qGreen(p) < 40 && qBlue(p) < 40; }),
                          1000);
                EXPECT_GT(count(r1, [&](QRgb p) { return qBlue(p) > 200 && qRed(p) < 40 && qGreen(p) < 40; }), 1000);
                EXPECT_GT(count(r1, [](QRgb p) { return (p & 0xFFFFFF) == 0xFF0000; }), 100) << "red frame";
                EXPECT_EQ(count(r2, [](QRgb p) { return qBlue(p) < 100 && qRed(p) > 200 && qGreen(p) > 200; }), 0)
                    << "E has no thumbnail";
            }
            win::clickItem(&dlg, int(c.button));
        });
        EXPECT_TRUE(registered);
        EXPECT_EQ(entries, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("ALPHA")}));
        EXPECT_EQ(dlg.GetNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("E")}));
        EXPECT_EQ(selected, c.selectedOnEntry);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(QString(dlg.m_strSkinName), QString::fromUtf16(c.chosen));
    }
}

TEST(CSkinSelDlg, TheShippedSkinsAreBothComplete)
{
    const QString data = velmet::test::sourceDir() + QStringLiteral("/data/");
    CSkinSelDlg dlg;
    dlg.m_strSettingsPath = data + QStringLiteral("Skin.ini");
    dlg.m_strSkinsFolder = data + QStringLiteral("skin/");
    dlg.m_strSkinName = CString(u"CLASSIC");
    dlg.FillSkinList();
    EXPECT_EQ(dlg.GetNames(), (QStringList{QStringLiteral("CLASSIC"), QStringLiteral("OCEAN")}));
    EXPECT_EQ(dlg.GetCaptions(), (QStringList{QStringLiteral("經典"), QStringLiteral("海洋")}));
    EXPECT_EQ(dlg.GetSelection(), 0);
    // Every picture the program takes from the current skin's folder.
    for (int i = 0; i < dlg.GetNames().size(); ++i) {
        const QDir folder(dlg.SkinFolder(i));
        for (const QStringList& names :
             {QStringList{QStringLiteral("BG.PNG"), QStringLiteral("BG.BMP")},
              QStringList{QStringLiteral("READYU.PNG"), QStringLiteral("READYU.BMP")},
              QStringList{QStringLiteral("SkinThumb.png")}, QStringList{QStringLiteral("backgrnd.bmp")},
              QStringList{QStringLiteral("search.png")}}) {
            bool found = false;
            for (const QString& file : folder.entryList(QDir::Files))
                found = found || names.contains(file, Qt::CaseInsensitive);
            EXPECT_TRUE(found) << dlg.GetNames()[i].toStdString() << " lacks " << names.join(u'/').toStdString();
        }
    }
}
