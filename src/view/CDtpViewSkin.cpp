// The editing view's workspace background, the skin change and the small view commands
// (colouring-book mode, the web site).
#include "view/CDtpView.h"

#include "settings/FixedNames.h"
#include "settings/ProgramFolders.h"
#include "catalogue/CSkinSelDlg.h"
#include "controls/DibHelpers.h"
#include "document/CDtpDocument.h"
#include "framework/core/Seam.h"
#include "framework/dc/CDC.h"
#include "framework/dib/PackedDib.h"
#include "framework/docview/CWinApp.h"
#include "framework/paths/DataPath.h"
#include "framework/profile/ProfileFile.h"
#include "framework/wnd/CCmdUI.h"
#include "view/BrowserOpen.h"
#include "document/CCommandProcessor.h"
#include "view/CObjControlDlg.h"
#include "view/SetLineCommand.h"
#include "view/ViewHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace {

// A workspace picture is a small tile; a larger file is refused before it is read.
constexpr qint64 kMaxBackgroundFileBytes = 64LL * 1024 * 1024;
constexpr int kMaxSkinNameChars = 254;
constexpr int kBmpFileHeaderBytes = 14;

std::intptr_t RunModal(CDialog& dlg)
{
    const CDtpView::ModalFn& run = Seam<CDtpView::DialogRun>::Get();
    return run ? run(dlg) : dlg.DoModal();
}

// The user's skin settings file.
QString SkinIniPath()
{
    const QString found = DataPath::FindCaseInsensitive(g_strUserDir, QStringLiteral("skin.INI"));
    return found.isEmpty() ? DataPath::Join(g_strUserDir, QStringLiteral("skin.INI")) : found;
}

QString ReadCurSkin(const QString& ini)
{
    return GetPrivateProfileStringW(QStringLiteral("Default"), QStringLiteral("CurSkin"), QString(), ini,
                                    kMaxSkinNameChars + 1);
}

// The "skin" folder of the user data folder (found in any letter case).
QString SkinsFolder()
{
    const QString found = DataPath::FindCaseInsensitive(g_strUserDir, QStringLiteral("skin/"));
    return found.isEmpty() ? DataPath::Join(g_strUserDir, QStringLiteral("skin")) : found;
}

QString WithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// Reads a complete, valid BMP file; null for anything else (missing, short, not "BM",
// a header that disagrees with the bytes present, too large).
PackedDib ReadBackgroundFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    if (size < kBmpFileHeaderBytes || size > kMaxBackgroundFileBytes)
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() != size)
        return {};
    if (uchar(bytes[0]) != 'B' || uchar(bytes[1]) != 'M')
        return {};
    return PackedDib::FromBmpFile(bytes);
}

} // namespace

std::intptr_t CDtpView::RunDialog(CDialog& dlg) { return RunModal(dlg); }

int CDtpView::LoadWorkspaceBackground()
{
    const QString ini = SkinIniPath();
    const QString name = ReadCurSkin(ini);
    const QString skins = SkinsFolder();
    g_strSkinRootDir = g_strUserDir;

    // Only a plain folder name inside the skins folder counts as a skin.
    const bool bPlainName = DataPath::IsBareFileName(name);
    const QString found = bPlainName ? DataPath::FindCaseInsensitive(skins, name + u'/') : QString();
    if (!found.isEmpty() && QFileInfo(found).isDir()) {
        g_strCurSkinDir = CString(WithSlash(found));
    } else {
        g_strCurSkinDir = bPlainName ? CString(WithSlash(DataPath::Join(skins, name))) : CString();
        // The setting is repaired for the next load; this load finds nothing.
        const QStringList folders = QDir(skins).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (!folders.isEmpty() && QFileInfo(ini).isFile())
            WritePrivateProfileStringW(QStringLiteral("Default"), QStringLiteral("CurSkin"), folders.first(), ini);
    }

    ViewHost* pHost = ViewHost::Main();
    if (!pHost || g_strCurSkinDir.isEmpty())
        return 0;
    const QString path = DataPath::FindCaseInsensitive(g_strCurSkinDir, g_strBackgroundBmp);
    PackedDib dib = ReadBackgroundFile(path);
    if (dib.IsNull())
        return 0;
    HDIB& hWorkspace = pHost->WorkspaceDib();
    FreeDib(hWorkspace);
    hWorkspace = NewDib(std::move(dib));
    if (GetSafeHwnd())
        Invalidate(TRUE);
    return 1;
}

void CDtpView::OnChangeMainScreen()
{
    const QString ini = SkinIniPath();
    const QString current = ReadCurSkin(ini);
    {
        CSkinSelDlg dlg(nullptr);
        dlg.m_strSettingsPath = CString(ini);
        dlg.m_strSkinName = CString(current);
        const std::intptr_t result = RunModal(dlg);
        const QString chosen = dlg.m_strSkinName;
        if (result == IDOK && chosen != current && DataPath::IsBareFileName(chosen))
            WritePrivateProfileStringW(QStringLiteral("Default"), QStringLiteral("CurSkin"), chosen, ini);
    }
    g_pSkinSelDlg = nullptr;
    LoadWorkspaceBackground();
}

int CDtpView::ChangeMainSkin()
{
    const CString before = g_strCurSkinDir;
    OnChangeMainScreen();
    return QString::compare(before, g_strCurSkinDir, Qt::CaseSensitive) != 0 ? 1 : 0;
}

void CDtpView::PaintWorkspace(CDC* pDC, const CRect* pPage)
{
    CRect client;
    GetClientRect(&client);
    const CSize total = GetTotalSize();
    if (pPage && total.cx >= client.Width() && total.cy >= client.Height())
        return; // the page fills the window
    pDC->SelectClipRgn(nullptr);
    if (pPage)
        pDC->ExcludeClipRect(pPage);
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(0, 0);
    ViewHost* pHost = ViewHost::Main();
    if (HDIB hWorkspace = pHost ? pHost->WorkspaceDib() : nullptr) {
        // Tiled at its own size from the window's corner, as far as the page can scroll. The
        // area ends on whole tiles (the window clips the rest): a tile cut at the area's edge
        // would show the tile's far rows and leave a seam in the pattern.
        const int tileW = std::max(1, DIBWidth(hWorkspace));
        const int tileH = std::max(1, DIBHeight(hWorkspace));
        const int width = std::max<int>(total.cx, client.Width());
        const int height = std::max<int>(total.cy, client.Height());
        const CRect area(0, 0, (width + tileW - 1) / tileW * tileW, (height + tileH - 1) / tileH * tileH);
        TileDIB(pDC, &area, hWorkspace, nullptr);
    } else {
        pDC->FillSolidRect(&client, RGB(128, 128, 128));
    }
    pDC->RestoreDC(nSaved);
    pDC->SelectClipRgn(nullptr);
}

// ---- colouring-book mode --------------------------------------------------------------------

void CDtpView::OnColoringMode()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || pDoc->m_bColoringMode)
        return;
    if (CCommandProcessor* pHistory = pDoc->GetCommandProcessor()) {
        auto* pCommand = new SetLineCommand(pDoc, 1);
        if (!pHistory->Submit(pCommand, TRUE))
            delete pCommand;
    }
    pDoc->m_bColoringMode = 1;
    OnUpdate(nullptr, 0, nullptr);
    pDoc->SetModifiedFlag();
}

void CDtpView::OnNormalMode()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || !pDoc->m_bColoringMode)
        return;
    if (CCommandProcessor* pHistory = pDoc->GetCommandProcessor()) {
        auto* pCommand = new SetLineCommand(pDoc, 0);
        if (!pHistory->Submit(pCommand, TRUE))
            delete pCommand;
    }
    pDoc->m_bColoringMode = 0;
    OnUpdate(nullptr, 0, nullptr);
    pDoc->SetModifiedFlag();
}

void CDtpView::OnUpdateHasPage(CCmdUI* pCmdUI)
{
    CDtpDocument* pDoc = GetDocument();
    pCmdUI->Enable(pDoc && pDoc->GetPageCount() > 0);
}

// ---- the object panel -----------------------------------------------------------------------

void CDtpView::ObjPanelDeleter::operator()(CObjControlDlg* pPanel) const { delete pPanel; }

void CDtpView::OnViewObjectPanel()
{
    if (!m_pObjPanel) {
        auto pPanel = std::unique_ptr<CObjControlDlg, ObjPanelDeleter>(new CObjControlDlg(this));
        if (!pPanel->CreatePanel())
            return;
        m_pObjPanel = std::move(pPanel);
    }
    if (!m_pObjPanel->GetSafeHwnd())
        return;
    m_pObjPanel->ShowWindow(m_pObjPanel->IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

void CDtpView::OnUpdateViewObjectPanel(CCmdUI* pCmdUI)
{
    const bool bWindow = m_pObjPanel && m_pObjPanel->GetSafeHwnd();
    if (!GetCurrentPage()) {
        if (bWindow)
            m_pObjPanel->ShowWindow(SW_HIDE);
        pCmdUI->Enable(FALSE);
        pCmdUI->SetCheck(0);
        return;
    }
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(bWindow && m_pObjPanel->IsWindowVisible() ? 1 : 0);
}

// ---- the web site ---------------------------------------------------------------------------

CString CDtpView::WebSiteAddress()
{
    QString address;
    if (!g_strProgIni.isEmpty() && QFileInfo(g_strProgIni).isFile())
        address = GetPrivateProfileStringW(g_strExeName, QStringLiteral("WebSite"), QString(), g_strProgIni, 1024);
    if (address.isEmpty())
        address = QStringLiteral("https://www.velmet.example/");
    return CString(address);
}

void CDtpView::OnWebSite()
{
    const QUrl url(WebSiteAddress(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only a web address is handed to the browser.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return;
    BrowserOpen::OpenAddress(url.toString());
}
