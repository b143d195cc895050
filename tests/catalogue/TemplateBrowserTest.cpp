// The template browser: its sub-kinds and third-level groups read from the profiles, the grid
// with its scroll arithmetic, the preview mode with the page preview window, OK giving the
// chosen template (and a missing one reported with the browser left open), the own-template
// delete with the list renumbered, and the page preview window's double click.
#include "controls/SkinFixtures.h"

#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "app/AppTestSupport.h"
#include "app/CDtpApp.h"
#include "catalogue/CDocReadyDlg1.h"
#include "catalogue/CDtpPreview.h"
#include "catalogue/CatalogueList.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/wnd/WinMessages.h"
#include "publishing/CHtmlCtrl.h"
#include "resources/FileDialogs.h"
#include "resources/ProgramBitmaps.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace skintest;

namespace {

namespace win = velmet::test::win;

void WriteProfile(const QString& path, const QString& text) { apptest::WriteFile(path, apptest::CfgBytes(text)); }

INT_PTR RunScripted(CDialog& dlg, std::function<void()> fn)
{
    QTimer::singleShot(0, [fn] { fn(); });
    return dlg.DoModal();
}

QString Png(CWnd* pWnd, const char* name)
{
    win::settle();
    return win::grabPng(pWnd, QStringLiteral("catalogue"), QString::fromLatin1(name));
}

// A template written with the program's own document writer: nPages pages of 800 x 1200, each
// with nObjects red rectangles.
void WriteTemplate(const QString& path, int nKind, int nPages, int nObjects)
{
    CDtpDocument doc{CDtpDocument::Scratch{}};
    ASSERT_TRUE(doc.OnNewDocument());
    doc.m_nDocKind = nKind;
    doc.m_nPageWidth = 800;
    doc.m_nPageHeight = 1200;
    for (int i = 0; i < nPages; ++i) {
        auto* page = new CDtpPage(800, 1200, 0, 0, FALSE);
        page->m_pDocument = &doc;
        for (int n = 0; n < nObjects; ++n) {
            auto* rect = new CDrawRect(CRect(50 + 100 * n, 50, 400 + 100 * n, 600));
            rect->m_fill.nKind = 0;
            rect->m_fill.crBack = rect->m_fill.crFore = RGB(255, 0, 0);
            page->AddObject(rect);
        }
        doc.m_pages.AddTail(page);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(doc.OnSaveDocument(CString(path))) << path.toStdString();
}

int ObjectCount(CDtpDocument& doc)
{
    int n = 0;
    for (POSITION pos = doc.m_pages.GetHeadPosition(); pos;)
        n += int(static_cast<CDtpPage*>(doc.m_pages.GetNext(pos))->m_objects.GetCount());
    return n;
}

class TemplateBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        ProgramBitmaps::Install();
        m_folders = std::make_unique<FolderGuard>();
        // The program's own skin pictures; the background from the user's current skin.
        g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
        WriteProfile(g_strUserDir + QStringLiteral("skin.ini"), QStringLiteral("[Default]\r\nCurSkin=CLASSIC\r\n"));
        QDir().mkpath(g_strUserDir + QStringLiteral("Skin/CLASSIC"));
        QFile::copy(g_strProgDir + QStringLiteral("skin/CLASSIC/READYU.PNG"),
                    g_strUserDir + QStringLiteral("Skin/CLASSIC/READYU.PNG"));
        m_savedKind = g_nDocType;
        g_nDocType = 5;
    }
    void TearDown() override
    {
        if (m_app)
            m_app->DeleteProfiles();
        m_app.reset();
        g_nDocType = m_savedKind;
        g_pDocReadyDlg = nullptr;
        m_folders.reset();
        BitmapResources::Install(nullptr);
    }
    void UseCatalogue(const QString& cfg, const QString& detail = QString(), const QString& gif = QString())
    {
        m_app = std::make_unique<CDtpApp>();
        m_app->m_strCfgPath = g_strUserDir + QStringLiteral("VELMETU.CFG");
        m_app->m_strDetailCatyPath = g_strUserDir + QStringLiteral("DetailCatyU.cfg");
        m_app->m_strGifTemplatePath = g_strUserDir + QStringLiteral("GifTemplateU.cfg");
        m_app->m_strFramePath = g_strUserDir + QStringLiteral("FRAME.CFG");
        WriteProfile(m_app->m_strCfgPath, cfg);
        WriteProfile(m_app->m_strDetailCatyPath, detail);
        WriteProfile(m_app->m_strGifTemplatePath, gif);
        WriteProfile(m_app->m_strFramePath, QString());
        m_app->CreateProfiles();
    }
    // Three calendar sub-kinds: one template, nMiddle templates, none.
    void CalendarCatalogue(int nMiddle, const QString& detail = QString())
    {
        QString cfg = QStringLiteral("[RDMC]\r\nrdmc_001=桌曆\r\nRDMC_002=月曆\r\nRDMC_003=年曆\r\n"
                                     "[RDMC_001]\r\nsolo.kvcx=獨一\r\n[RDMC_002]\r\n");
        for (int i = 1; i <= nMiddle; ++i)
            cfg += QStringLiteral("t%1.kvcx=第%1\r\n").arg(i);
        cfg += QStringLiteral("[RDMC_003]\r\n");
        UseCatalogue(cfg, detail);
        WriteTemplate(g_strReadyDir + QStringLiteral("solo.kvcx"), 5, 1, 1);
        for (int i = 1; i <= nMiddle; ++i)
            WriteTemplate(g_strReadyDir + QStringLiteral("t%1.kvcx").arg(i), 5, i % 3 + 1, 2);
    }

    std::unique_ptr<FolderGuard> m_folders;
    std::unique_ptr<CDtpApp> m_app;
    int m_savedKind = 0;
};

} // namespace

TEST_F(TemplateBrowser, ListsTheSubKindsAndChoosesTheSecondWithoutAPreset)
{
    CalendarCatalogue(2);
    struct Case {
        const char16_t* preset;
        int selected;
        QStringList names;
        bool grid;
    };
    const Case cases[] = {
        {u"", 1, {QString(), QStringLiteral("T1.KVCX"), QStringLiteral("T2.KVCX")}, true},
        {u"rdmc_001", 0, {QString(), QStringLiteral("SOLO.KVCX")}, true},
        {u"RDMC_003", 2, {}, false},
        {u"RDMC_999", 0, {QString(), QStringLiteral("SOLO.KVCX")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.preset).toStdString());
        AfxMessageBoxHook boxes(IDOK);
        CDocReadyDlg1 dlg;
        dlg.m_strSubKindCode = CString(c.preset);
        ASSERT_TRUE(dlg.Create(IDD_DOC_READY, nullptr));
        EXPECT_TRUE(boxes.Calls().empty()) << QString(boxes.Calls().front().text).toStdString();
        EXPECT_EQ(g_pDocReadyDlg, &dlg);
        EXPECT_EQ(dlg.GetSubKindCodes(),
                  (QStringList{QStringLiteral("RDMC_001"), QStringLiteral("RDMC_002"), QStringLiteral("RDMC_003")}));
        auto* combo = dynamic_cast<CComboBox*>(dlg.GetDlgItem(int(CDocReadyDlg1::kIdSubKindCombo)));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetCount(), 3);
        EXPECT_EQ(combo->GetCurSel(), c.selected);
        EXPECT_EQ(dlg.GetKindList().GetTotal(), 3);
        EXPECT_EQ(dlg.GetKindList().GetSelected(), c.selected);
        EXPECT_EQ(dlg.GetKindList().GetItem(0).strName, CString(u"桌曆"));
        EXPECT_EQ(QString(dlg.m_strSubKindCode), dlg.GetSubKindCodes()[c.selected]);
        EXPECT_EQ(dlg.GetTemplateNames(), c.names);
        EXPECT_EQ(bool(dlg.GetGrid().GetStyle() & WS_VISIBLE), c.grid);
        EXPECT_EQ(dlg.GetGridCount(), int(c.names.size()));
        // Without templates neither preview button can be used.
        CWnd* show = dlg.GetDlgItem(int(CDocReadyDlg1::kIdShowPreview));
        ASSERT_NE(show, nullptr);
        EXPECT_EQ(bool(show->IsWindowEnabled()), c.grid);
        EXPECT_FALSE(dlg.GetDlgItem(int(CDocReadyDlg1::kIdHidePreview))->GetStyle() & WS_VISIBLE);
        dlg.DestroyWindow();
    }
}

TEST_F(TemplateBrowser, ClickingASubKindSlotListsItsTemplates)
{
    CalendarCatalogue(2);
    AfxMessageBoxHook boxes(IDOK);
    CDocReadyDlg1 dlg;
    ASSERT_TRUE(dlg.Create(IDD_DOC_READY, nullptr));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    CKindList& kinds = dlg.GetKindList();
    // The first slot: the first sub-kind.
    const CRect slot = CKindList::HitRect(0);
    win::click(&kinds, QPoint(slot.CenterPoint().x, slot.CenterPoint().y));
    win::settle();
    EXPECT_EQ(kinds.GetSelected(), 0);
    EXPECT_EQ(kinds.GetItem(0).nState, 1);
    EXPECT_EQ(kinds.GetItem(1).nState, 0);
    EXPECT_EQ(dlg.m_strSubKindCode, CString(u"RDMC_001"));
    EXPECT_EQ(dlg.GetTemplateNames(), (QStringList{QString(), QStringLiteral("SOLO.KVCX")}));
    // A click beside every slot changes nothing.
    win::click(&kinds, QPoint(5, 5));
    win::settle();
    EXPECT_EQ(kinds.GetSelected(), 0);
    EXPECT_TRUE(boxes.Calls().empty());
    dlg.DestroyWindow();
}

TEST_F(TemplateBrowser, AThirdLevelOffersAllThenTheGroupsAndThePresetTemplateServesOnce)
{
    CalendarCatalogue(3, QStringLiteral("[RDMC_002s]\r\nD_1=生日\r\nD_2=節慶\r\n"
                                        "[D_1]\r\nt1.kvcx=生日一\r\n[D_2]\r\nt2.kvcx=節慶一\r\nt3.kvcx=節慶二\r\n"));
    AfxMessageBoxHook boxes(IDOK);
    CDocReadyDlg1 dlg;
    dlg.m_strSubKindCode = CString(u"RDMC_002");
    dlg.m_strListCode = CString(u"d_2");
    dlg.m_strTemplateFile = CString(u"T3.KVCX");
    ASSERT_TRUE(dlg.Create(IDD_DOC_READY, nullptr));
    ASSERT_TRUE(dlg.m_comboGroup.GetStyle() & WS_VISIBLE);
    ASSERT_EQ(dlg.m_comboGroup.GetCount(), 3);
    CString text;
    dlg.m_comboGroup.GetLBText(0, text);
    EXPECT_EQ(text, CString(u"全部"));
    EXPECT_EQ(dlg.m_comboGroup.GetCurSel(), 2);
    // The blank document leads the list.
    EXPECT_EQ(dlg.GetTemplateNames(), (QStringList{QString(), QStringLiteral("T2.KVCX"), QStringLiteral("T3.KVCX")}));
    EXPECT_EQ(dlg.GetTemplateCaptions(),
              (QStringList{QStringLiteral("空白"), QStringLiteral("節慶一"), QStringLiteral("節慶二")}));
    // The preset template is the selected cell of the first fill.
    EXPECT_EQ(dlg.GetGrid().GetCurSel(), 2);
    EXPECT_EQ(dlg.m_strListCode, CString(u"D_2"));
    // After the group changed, the first cell is chosen whatever was preset.
    dlg.m_comboGroup.SetCurSel(0);
    dlg.OnSelchangeDetailKind();
    EXPECT_EQ(dlg.GetTemplateNames().size(), 4);
    EXPECT_EQ(dlg.GetGrid().GetCurSel(), 0);
    EXPECT_EQ(dlg.m_strListCode, CString(u"RDMC_002"));
    EXPECT_TRUE(dlg.m_strTemplateFile.isEmpty());
    dlg.ShowWindow(SW_SHOW);
    Png(&dlg, "template-browser-third-level");
    EXPECT_TRUE(boxes.Calls().empty());
    dlg.DestroyWindow();
}

TEST(TemplateBrowserScroll, TheThumbStepsByColumnAndNeverPassesTheList)
{
    struct Case {
        int count;
        BOOL preview;
        int column;
        int offset;
        int last;
    };
    const Case cases[] = {
        {13, FALSE, 0, 0, 1},   {13, FALSE, 1, 374, 1},  {13, FALSE, 7, 374, 1}, {13, TRUE, 1, 93, 4},
        {13, TRUE, 4, 372, 4},  {12, FALSE, 3, 0, 0},    {0, FALSE, 2, 0, 0},    {0, TRUE, 0, 0, 0},
        {3, TRUE, 1, 0, 0},     {4, TRUE, -3, 0, 1},     {400, FALSE, 130, 260, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.preview << " " << c.column);
        EXPECT_EQ(CDocReadyDlg1::GridThumbOffset(c.count, c.preview, c.column), c.offset);
        EXPECT_EQ(CDocReadyDlg1::LastFirstColumn(c.count, c.preview), c.last);
    }
    // The preview frame takes three quarters of the grid; a page is fitted in proportion.
    EXPECT_EQ(CDocReadyDlg1::PreviewArea(CDocReadyDlg1::kGridRect), CRect(386, 109, 699, 472));
    EXPECT_EQ(CDocReadyDlg1::FitPage(CRect(0, 0, 300, 300), 800, 1200), CRect(50, 0, 250, 300));
    EXPECT_EQ(CDocReadyDlg1::FitPage(CRect(0, 0, 300, 300), 1200, 600), CRect(0, 75, 300, 225));
    EXPECT_EQ(CDocReadyDlg1::FitPage(CRect(0, 0, 300, 300), 0, 600), CRect(0, 0, 300, 300));
}

TEST_F(TemplateBrowser, GridAndPreviewModes)
{
    CalendarCatalogue(13);
    // Missing thumbnails are made from the templates as their cells are drawn.
    m_app->m_nSavePreview = 1;
    AfxMessageBoxHook boxes(IDOK);
    CDocReadyDlg1 dlg;
    dlg.m_strSubKindCode = CString(u"RDMC_002");
    ASSERT_TRUE(dlg.Create(IDD_DOC_READY, nullptr));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    // The blank document leads the grid: twelve cells show it and T1 ... T11.
    for (const char* made : {"T1.BMP", "T11.BMP"})
        EXPECT_TRUE(QFile::exists(g_strReadyDir + QLatin1String(made))) << made;
    EXPECT_FALSE(QFile::exists(g_strReadyDir + QStringLiteral("T12.BMP"))) << "a cell out of view is not drawn";
    dlg.GetGrid().Invalidate();
    EXPECT_EQ(dlg.GetGridCount(), 14);
    EXPECT_EQ(dlg.GetPreviewMode(), 0);
    EXPECT_EQ(dlg.GetGridThumb(), 0);
    const QImage grid(Png(&dlg, "template-browser-grid"));
    ASSERT_FALSE(grid.isNull());
    // The selected first cell has its red frame.
    const CRect cell = CDocReadyDlg1::kGridRect;
    const QRgb frame = grid.pixel(cell.left + 1, cell.top + 50);
    EXPECT_GT(qRed(frame), 200);
    EXPECT_LT(qGreen(frame), 60);
    // The blank document is a white page; the thumbnail made from the first template, in the
    // cell below, shows its red rectangles.
    EXPECT_EQ(grid.pixel(cell.left + 50, cell.top + 50) & 0xFFFFFF, 0xFFFFFFu);
    const QRgb thumb = grid.pixel(cell.left + 2 + 30, cell.top + CDocReadyDlg1::kCellHeight + 2 + 30);
    EXPECT_GT(qRed(thumb), 200);
    EXPECT_LT(qGreen(thumb), 80);

    // Grid mode: two pages of columns; the arrows stop at either end.
    dlg.ScrollGridColumn(TRUE);
    EXPECT_EQ(dlg.GetFirstColumn(), 1);
    EXPECT_EQ(dlg.GetGridThumb(), 374);
    dlg.ScrollGridColumn(TRUE);
    EXPECT_EQ(dlg.GetFirstColumn(), 1);
    dlg.ScrollGridColumn(FALSE);
    dlg.ScrollGridColumn(FALSE);
    EXPECT_EQ(dlg.GetFirstColumn(), 0);
    EXPECT_EQ(dlg.GetGridThumb(), 0);

    // Preview mode on the seventh template (column 2): its first page fills the frame's height.
    dlg.GetGrid().SetCurSel(7);
    dlg.OnSelchangeTemplate();
    dlg.OnShowPreview();
    EXPECT_EQ(dlg.GetPreviewMode(), 1);
    EXPECT_EQ(dlg.GetFirstColumn(), 2);
    EXPECT_EQ(dlg.GetGridThumb(), 2 * (374 / 4));
    CDtpPreview* preview = dlg.GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->IsWindowVisible());
    ASSERT_NE(dlg.GetPreviewDocument(), nullptr);
    EXPECT_EQ(preview->GetDocument(), dlg.GetPreviewDocument());
    EXPECT_EQ(dlg.GetPreviewDocument()->m_pages.GetCount(), 7 % 3 + 1);
    CRect rc;
    preview->GetWindowRect(&rc);
    dlg.ScreenToClient(&rc);
    EXPECT_EQ(rc.Height(), cell.Height());
    EXPECT_EQ(rc.Width(), MulDiv(cell.Height(), 800, 1200));
    dlg.GetGrid().GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), cell.Width() / 4);
    EXPECT_TRUE(dlg.GetDlgItem(int(CDocReadyDlg1::kIdHidePreview))->IsWindowVisible());
    EXPECT_FALSE(dlg.GetDlgItem(int(CDocReadyDlg1::kIdShowPreview))->IsWindowVisible());
    const QImage shot(Png(&dlg, "template-browser-preview"));
    ASSERT_FALSE(shot.isNull());
    preview->GetWindowRect(&rc);
    dlg.ScreenToClient(&rc);
    // The rectangles of the template are drawn red in the preview.
    const QRgb red = shot.pixel(rc.left + rc.Width() / 6, rc.top + rc.Height() / 4);
    EXPECT_GT(qRed(red), 200);
    EXPECT_LT(qGreen(red), 80);
    // Another template follows at once in the preview; the blank document shows none.
    dlg.GetGrid().SetCurSel(1);
    dlg.OnSelchangeTemplate();
    ASSERT_NE(dlg.GetPreviewDocument(), nullptr);
    EXPECT_EQ(dlg.GetPreviewDocument()->m_pages.GetCount(), 2);
    dlg.GetGrid().SetCurSel(0);
    dlg.OnSelchangeTemplate();
    EXPECT_EQ(dlg.GetPreviewDocument(), nullptr);
    EXPECT_TRUE(dlg.m_strTemplateFile.isEmpty());
    // One column visible: the last first column is 4, and the arrows stop there.
    for (int i = 0; i < 6; ++i)
        dlg.ScrollGridColumn(TRUE);
    EXPECT_EQ(dlg.GetFirstColumn(), 4);
    EXPECT_EQ(dlg.GetGridThumb(), 4 * (374 / 4));

    // Back to the grid: the full grid, the preview hidden and its document gone; the first
    // visible column is pulled back within the list.
    dlg.OnHidePreview();
    EXPECT_EQ(dlg.GetPreviewMode(), 0);
    EXPECT_FALSE(preview->IsWindowVisible());
    EXPECT_EQ(dlg.GetPreviewDocument(), nullptr);
    EXPECT_EQ(preview->GetDocument(), nullptr);
    dlg.GetGrid().GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), cell.Width());
    EXPECT_EQ(dlg.GetFirstColumn(), 1);
    EXPECT_TRUE(boxes.Calls().empty());
    dlg.DestroyWindow();
}

TEST_F(TemplateBrowser, TheGridTrackPagesAndTheThumbDragSnapsToAColumn)
{
    CalendarCatalogue(29); // with the blank document, ten columns: first visible 0 .. 6
    AfxMessageBoxHook boxes(IDOK);
    CDocReadyDlg1 dlg;
    dlg.m_strSubKindCode = CString(u"RDMC_002");
    ASSERT_TRUE(dlg.Create(IDD_DOC_READY, nullptr));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    const CRect track = CDocReadyDlg1::kGridTrack;
    const int y = track.CenterPoint().y;
    // Right of the thumb: one view on; near the end: straight to the last column.
    win::click(&dlg, QPoint(track.right - 5, y));
    EXPECT_EQ(dlg.GetFirstColumn(), 4);
    win::click(&dlg, QPoint(track.right - 5, y));
    EXPECT_EQ(dlg.GetFirstColumn(), 6);
    win::click(&dlg, QPoint(track.right - 5, y));
    EXPECT_EQ(dlg.GetFirstColumn(), 6);
    // Left of the thumb: one view back, not below 0.
    win::click(&dlg, QPoint(track.left + 2, y));
    EXPECT_EQ(dlg.GetFirstColumn(), 2);
    win::click(&dlg, QPoint(track.left + 2, y));
    EXPECT_EQ(dlg.GetFirstColumn(), 0);
    // A press on the track released outside it does nothing.
    win::press(&dlg, QPoint(track.right - 5, y));
    win::release(&dlg, QPoint(track.right - 5, y + 60));
    EXPECT_EQ(dlg.GetFirstColumn(), 0);
    // Dragging the thumb by 130 pixels lands on column 2 (62 pixels a column).
    win::press(&dlg, QPoint(track.left + 10, y));
    win::move(&dlg, QPoint(track.left + 140, y), Qt::LeftButton);
    win::release(&dlg, QPoint(track.left + 140, y));
    EXPECT_EQ(dlg.GetFirstColumn(), 2);
    EXPECT_EQ(dlg.GetGridThumb(), 2 * (374 / 6));
    // Dragged far past the end it stops at the last column.
    const int thumbLeft = track.left + dlg.GetGridThumb();
    win::press(&dlg, QPoint(thumbLeft + 5, y));
    win::move(&dlg, QPoint(thumbLeft + 900, y), Qt::LeftButton);
    win::release(&dlg, QPoint(thumbLeft + 900, y));
    EXPECT_EQ(dlg.GetFirstColumn(), 6);
    EXPECT_TRUE(boxes.Calls().empty());
    dlg.DestroyWindow();
}

TEST_F(TemplateBrowser, OkGivesTheChosenTemplateAndApplyingItGivesItsPagesAndObjects)
{
    CalendarCatalogue(3);
    AfxMessageBoxHook boxes(IDOK);
    CDocReadyDlg1 dlg;
    dlg.m_strSubKindCode = CString(u"RDMC_002");
    const INT_PTR result = RunScripted(dlg, [&] {
        dlg.GetGrid().SetCurSel(2);
        dlg.OnSelchangeTemplate();
        win::clickItem(&dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strTemplateFile, CString(u"T2.KVCX"));
    EXPECT_EQ(dlg.m_strSubKindCode, CString(u"RDMC_002"));
    EXPECT_EQ(dlg.m_strListCode, CString(u"RDMC_002"));
    EXPECT_EQ(QString(dlg.GetTemplatePath()), g_strReadyDir + QStringLiteral("t2.kvcx"));
    EXPECT_TRUE(boxes.Calls().empty());

    CDtpDocument doc{CDtpDocument::Scratch{}};
    ASSERT_TRUE(doc.OnNewDocument());
    m_app->ApplyTemplate(&doc, &dlg);
    EXPECT_EQ(doc.m_nDocKind, 5);
    EXPECT_EQ(doc.m_pages.GetCount(), 3);
    EXPECT_EQ(ObjectCount(doc), 6);
}

TEST_F(TemplateBrowser, DoubleClicksOnACellOrThePreviewActAsOkAndBesideTheCellsDoNothing)
{
    CalendarCatalogue(1); // the blank document and T1 in the first column
    AfxMessageBoxHook boxes(IDOK);
    for (int where = 0; where < 3; ++where) {
        SCOPED_TRACE(where);
        CDocReadyDlg1 dlg;
        dlg.m_strSubKindCode = CString(u"RDMC_002");
        bool stayed = false;
        const INT_PTR result = RunScripted(dlg, [&] {
            if (where == 0) {
                // The second cell (row 1 of column 0).
                win::doubleClick(&dlg.GetGrid(), QPoint(50, CDocReadyDlg1::kCellHeight + 50));
            } else if (where == 1) {
                dlg.GetGrid().SetCurSel(1);
                dlg.OnSelchangeTemplate();
                dlg.OnShowPreview();
                win::doubleClick(dlg.GetPreview(), QPoint(20, 20));
            } else {
                // Below the two cells of the first column: nothing.
                win::doubleClick(&dlg.GetGrid(), QPoint(50, 2 * CDocReadyDlg1::kCellHeight + 60));
                win::settle();
                stayed = dlg.IsWindowVisible();
                win::clickItem(&dlg, IDCANCEL);
            }
        });
        EXPECT_EQ(result, where == 2 ? IDCANCEL : IDOK);
        if (where == 0)
            EXPECT_EQ(dlg.m_strTemplateFile, CString(u"T1.KVCX"));
        if (where == 1)
            EXPECT_EQ(dlg.m_strTemplateFile, CString(u"T1.KVCX"));
        if (where == 2)
            EXPECT_TRUE(stayed);
    }
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(TemplateBrowser, AMissingTemplateIsReportedOnChoosingAndOnOkAndTheBrowserStays)
{
    UseCatalogue(QStringLiteral("[RDMC]\r\nRDMC_001=桌曆\r\n[RDMC_001]\r\nthere.kvcx=在\r\ngone.kvcx=不在\r\n"));
    WriteTemplate(g_strReadyDir + QStringLiteral("there.kvcx"), 5, 1, 1);
    AfxMessageBoxHook boxes(IDOK);
    CDocReadyDlg1 dlg;
    size_t onChoose = 0, onOk = 0;
    bool open = false;
    const INT_PTR result = RunScripted(dlg, [&] {
        dlg.GetGrid().SetCurSel(2);
        dlg.OnSelchangeTemplate();
        onChoose = boxes.Calls().size();
        win::clickItem(&dlg, IDOK);
        win::settle();
        onOk = boxes.Calls().size();
        open = dlg.IsWindowVisible();
        // Another choice is taken.
        dlg.GetGrid().SetCurSel(1);
        dlg.OnSelchangeTemplate();
        win::clickItem(&dlg, IDOK);
    });
    EXPECT_EQ(onChoose, 1u);
    EXPECT_EQ(onOk, 2u);
    EXPECT_TRUE(open);
    ASSERT_GE(boxes.Calls().size(), 2u);
    const QString text(boxes.Calls()[1].text);
    EXPECT_TRUE(text.startsWith(g_strReadyDir + QStringLiteral("GONE.KVCX : 範例檔案找不到！"))) << text.toStdString();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strTemplateFile, CString(u"THERE.KVCX"));
    EXPECT_EQ(boxes.Calls().size(), 2u);
}

TEST_F(TemplateBrowser, DeletingAnOwnTemplateRefillsTheGridWithTheListRenumbered)
{
    g_nDocType = 14;
    UseCatalogue(QStringLiteral("[RDMZ]\r\nRDMZ_000=範本\r\nRDMZ_001=我的範本\r\n"
                                "[RDMZ_001]\r\nUserTemp1.KVGX=1\r\nUserTemp2.KVGX=2\r\nUserTemp5.KVGX=3\r\n"),
                 QString(), QStringLiteral("[RDMZ_001]\r\nUserTemp2.KVGX=2\r\n"));
    for (const char* name : {"UserTemp1.KVGX", "UserTemp2.KVGX", "UserTemp5.KVGX"})
        WriteTemplate(g_strAddInReadyDir + QLatin1String(name), 2, 1, 1);
    int answer = IDCANCEL;
    AfxMessageBoxHook boxes([&](const AfxMessageBoxHook::Call&) { return answer; });
    CDocReadyDlg1 dlg;
    ASSERT_TRUE(dlg.Create(IDD_DOC_READY, nullptr));
    // The own templates: the second code of [RDMZ], a delete button instead of the sub-kinds.
    EXPECT_EQ(dlg.m_strSubKindCode, CString(u"RDMZ_001"));
    EXPECT_FALSE(dlg.GetKindList().GetStyle() & WS_VISIBLE);
    CWnd* del = dlg.GetDlgItem(int(CDocReadyDlg1::kIdDelete));
    ASSERT_NE(del, nullptr);
    EXPECT_TRUE(del->IsWindowEnabled());
    EXPECT_EQ(dlg.GetTemplateCaptions(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    dlg.GetGrid().SetCurSel(1);
    dlg.OnSelchangeTemplate();
    EXPECT_TRUE(dlg.GetAnimatedNames().contains(QStringLiteral("USERTEMP2.KVGX")));
    EXPECT_TRUE(dlg.IsAnimated());

    // Cancel on the question: nothing happens.
    dlg.OnKindButton(CDocReadyDlg1::kIdDelete);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(QString(boxes.Calls().front().text), QStringLiteral("刪除選定的範本？"));
    EXPECT_EQ(dlg.GetTemplateNames().size(), 3);
    EXPECT_TRUE(QFile::exists(g_strAddInReadyDir + QStringLiteral("UserTemp2.KVGX")));

    // OK: the file and its keys go, the rest is numbered 1 and 2 again and the grid shows them.
    answer = IDOK;
    dlg.OnKindButton(CDocReadyDlg1::kIdDelete);
    EXPECT_FALSE(QFile::exists(g_strAddInReadyDir + QStringLiteral("UserTemp2.KVGX")));
    EXPECT_EQ(dlg.GetTemplateNames(), (QStringList{QStringLiteral("USERTEMP1.KVGX"), QStringLiteral("USERTEMP5.KVGX")}));
    EXPECT_EQ(dlg.GetTemplateCaptions(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(dlg.GetGridCount(), 2);
    EXPECT_EQ(dlg.GetGridThumb(), 0);
    EXPECT_EQ(QString(m_app->GetCfgString(CString(u"RDMZ_001"), CString(u"UserTemp5.KVGX"))), QStringLiteral("2"));
    EXPECT_TRUE(m_app->GetGifTemplateKeys(CString(u"RDMZ_001")).isEmpty());

    // A template whose file cannot be deleted: the reason is shown, the CFG and the grid stay.
    ASSERT_TRUE(QFile::remove(g_strAddInReadyDir + QStringLiteral("UserTemp5.KVGX")));
    const QByteArray cfgBefore = [&] {
        QFile f(m_app->m_strCfgPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    dlg.GetGrid().SetCurSel(1);
    boxes.Clear();
    dlg.OnKindButton(CDocReadyDlg1::kIdDelete);
    EXPECT_GE(boxes.Calls().size(), 2u) << "the question, then the reason";
    QFile after(m_app->m_strCfgPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), cfgBefore);
    EXPECT_EQ(dlg.GetTemplateNames().size(), 2);

    // Deleting the last ones leaves an empty grid: Open, delete and both preview buttons off.
    answer = IDOK;
    dlg.GetGrid().SetCurSel(0);
    dlg.OnKindButton(CDocReadyDlg1::kIdDelete);
    m_app->DeleteCfgKey(CString(u"RDMZ_001"), CString(u"UserTemp5.KVGX"));
    m_app->ReloadProfiles();
    dlg.RefreshTemplates();
    EXPECT_EQ(dlg.GetGridCount(), 0);
    EXPECT_FALSE(dlg.GetGrid().GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(del->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(int(CDocReadyDlg1::kIdShowPreview))->IsWindowEnabled());
    dlg.DestroyWindow();
}

TEST_F(TemplateBrowser, AnAnimatedTemplateIsPreviewedAsAPageAfterTheSelectionRests)
{
    CalendarCatalogue(3);
    WriteProfile(m_app->m_strGifTemplatePath, QStringLiteral("[RDMC_002]\r\nt2.kvcx=第2\r\nt3.kvcx=第3\r\n"));
    m_app->ReloadProfiles();
    AfxMessageBoxHook boxes(IDOK);
    CDocReadyDlg1 dlg;
    dlg.m_strSubKindCode = CString(u"RDMC_002");
    ASSERT_TRUE(dlg.Create(IDD_DOC_READY, nullptr));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg.GetAnimatedNames(), (QStringList{QStringLiteral("T2.KVCX"), QStringLiteral("T3.KVCX")}));
    // The first template (after the blank document) is plain.
    dlg.GetGrid().SetCurSel(1);
    dlg.OnSelchangeTemplate();
    dlg.OnShowPreview();
    ASSERT_NE(dlg.GetPreviewDocument(), nullptr);
    EXPECT_FALSE(dlg.IsAnimated());
    CHtmlCtrl* html = dlg.GetHtmlCtrl();
    ASSERT_NE(html, nullptr);
    EXPECT_FALSE(html->IsWindowVisible());
    // Three quick changes among animated templates: nothing is built until the last has rested.
    CDtpDocument* before = dlg.GetPreviewDocument();
    for (int sel : {2, 3, 2}) {
        dlg.GetGrid().SetCurSel(sel);
        dlg.OnSelchangeTemplate();
        EXPECT_TRUE(dlg.IsAnimated());
        EXPECT_EQ(dlg.GetPreviewDocument(), before) << "the preview waits for the timer";
    }
    // The new preview document may reuse the old one's address: it is told by its pages (the
    // first template has two, the second three).
    ASSERT_TRUE(win::runUntil(
        [&] { return dlg.GetPreviewDocument() && dlg.GetPreviewDocument()->m_pages.GetCount() == 3; }, 3000));
    win::settle();
    EXPECT_TRUE(html->IsWindowVisible());
    EXPECT_FALSE(dlg.GetPreview()->IsWindowVisible());
    EXPECT_EQ(dlg.GetPreviewDocument()->m_pages.GetCount(), 3) << "the second template";
    // A plain template is previewed at once in the page preview window again.
    dlg.GetGrid().SetCurSel(1);
    dlg.OnSelchangeTemplate();
    EXPECT_FALSE(html->IsWindowVisible());
    EXPECT_TRUE(dlg.GetPreview()->IsWindowVisible());
    dlg.DestroyWindow();
}

TEST_F(TemplateBrowser, TheSubKindListScrollsFiveAtATime)
{
    QString cfg = QStringLiteral("[RDMC]\r\n");
    for (int i = 1; i <= 8; ++i)
        cfg += QStringLiteral("RDMC_%1=種類%1\r\n").arg(i, 3, 10, QLatin1Char('0'));
    UseCatalogue(cfg);
    AfxMessageBoxHook boxes(IDOK);
    CDocReadyDlg1 dlg;
    ASSERT_TRUE(dlg.Create(IDD_DOC_READY, nullptr));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    CKindList& kinds = dlg.GetKindList();
    ASSERT_EQ(kinds.GetTotal(), 8);
    EXPECT_EQ(kinds.GetFirstVisible(), 0);
    EXPECT_EQ(kinds.SlotItem(4), 4);
    // The arrows: one sub-kind, 319 / 3 pixels of thumb, never past either end.
    for (int i = 0; i < 5; ++i)
        dlg.ScrollKindList(TRUE);
    EXPECT_EQ(kinds.GetFirstVisible(), 3);
    EXPECT_EQ(dlg.GetKindThumb(), 319);
    EXPECT_EQ(kinds.SlotItem(4), 7);
    dlg.ScrollKindList(FALSE);
    EXPECT_EQ(kinds.GetFirstVisible(), 2);
    EXPECT_EQ(dlg.GetKindThumb(), 2 * 319 / 3);
    // The track above the thumb pages up, below it down.
    const CRect track = CDocReadyDlg1::kKindTrack;
    win::click(&dlg, QPoint(track.CenterPoint().x, track.top + 2));
    EXPECT_EQ(kinds.GetFirstVisible(), 0);
    win::click(&dlg, QPoint(track.CenterPoint().x, track.bottom - 2));
    EXPECT_EQ(kinds.GetFirstVisible(), 3);
    // A click on a slot of the scrolled list chooses that sub-kind.
    const CRect slot = CKindList::HitRect(1);
    win::click(&kinds, QPoint(slot.CenterPoint().x, slot.CenterPoint().y));
    win::settle();
    EXPECT_EQ(kinds.GetSelected(), 4);
    EXPECT_EQ(dlg.m_strSubKindCode, CString(u"RDMC_005"));
    dlg.DestroyWindow();
}

TEST_F(TemplateBrowser, CommandsElevenOnChooseTheSubKindsAndARefreshRereadsTheList)
{
    CalendarCatalogue(2);
    AfxMessageBoxHook boxes(IDOK);
    CDocReadyDlg1 dlg;
    ASSERT_TRUE(dlg.Create(IDD_DOC_READY, nullptr));
    EXPECT_EQ(dlg.m_strSubKindCode, CString(u"RDMC_002"));
    // Command 11 is the first sub-kind, 13 the third; one past the list changes nothing.
    const struct {
        UINT nID;
        const char16_t* code;
        int count;
    } cases[] = {{11, u"RDMC_001", 2}, {13, u"RDMC_003", 0}, {14, u"RDMC_003", 0}, {12, u"RDMC_002", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nID);
        dlg.SendMessage(WM_COMMAND, WPARAM(c.nID), 0);
        EXPECT_EQ(dlg.m_strSubKindCode, CString(c.code));
        EXPECT_EQ(dlg.GetGridCount(), c.count);
    }
    // Templates added on disk show after a refresh, the selection kept.
    dlg.GetGrid().SetCurSel(1);
    dlg.OnSelchangeTemplate();
    WriteTemplate(g_strReadyDir + QStringLiteral("t3.kvcx"), 5, 1, 1);
    WriteProfile(m_app->m_strCfgPath,
                 QStringLiteral("[RDMC]\r\nrdmc_001=桌曆\r\nRDMC_002=月曆\r\nRDMC_003=年曆\r\n"
                                "[RDMC_002]\r\nt1.kvcx=第1\r\nt2.kvcx=第2\r\nt3.kvcx=第3\r\n"));
    m_app->ReloadProfiles();
    dlg.RefreshTemplates();
    EXPECT_EQ(dlg.GetGridCount(), 4);
    EXPECT_EQ(dlg.GetGrid().GetCurSel(), 1);
    EXPECT_TRUE(boxes.Calls().empty());
    dlg.DestroyWindow();
}
