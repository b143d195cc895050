/*
 * Finds and loads the interface's pictures and tiles the pattern picture behind dialogs.
 * LoadSkinBitmap turns a category into a folder and a pack name, then tries the pack, a loose file
 * and the add-in pack, stopping at the first that loads. The folders come from global path strings
 * read at each call, so these must be set beforehand. The two tiling functions share one path and
 * differ in who makes the paint DC.
 */
#include "controls/SkinBitmap.h"

#include "settings/ProgramFolders.h"
#include "settings/CSkinPictures.h"
#include "framework/paths/DataPath.h"
#include "framework/profile/ProfileFile.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/CWnd.h"
#include "controls/ClipPackBitmap.h"

namespace {

// The longest "CurSkin" value taken, as a 255-character buffer holds.
constexpr DWORD kMaxSkinName = 254;

// The folder named relative inside parent, in any letter case, ending with "/"; empty when
// either is missing.
QString SubFolder(const QString& parent, const QString& relative)
{
    if (parent.isEmpty())
        return {};
    return DataPath::FindCaseInsensitive(parent, relative + u'/');
}

struct PictureFamily {
    QString folder;
    QString pack;
};

// The tests may stand in any order, since no prefix begins another: "INREADY" does not start with
// "READY".
PictureFamily FamilyOf(const CString& category)
{
    const QString preview = QStringLiteral("PREVIEW");
    if (category.startsWith(u"CTGY"))
        return {g_strLibsDir, preview};
    if (category.startsWith(u"READY"))
        return {g_strReadyDir, preview};
    if (category.startsWith(u"LAYOUT"))
        return {g_strLayoutDir, preview};
    if (category.startsWith(u"INREADY"))
        return {g_strAddInReadyDir, preview};
    if (category.startsWith(u"FRAME"))
        return {g_strFrameDir, category};
    return {SubFolder(g_strProgDir, QStringLiteral("SKIN")), category};
}

} // namespace

CString CurrentSkinFolder()
{
    const QString ini = DataPath::FindCaseInsensitive(g_strUserDir, QStringLiteral("skin.ini"));
    // A missing ini file leaves the name empty, which below selects the Skin folder itself; the
    // extra 1 in the buffer size is room for the terminating null.
    const QString skin = ini.isEmpty() ? QString()
                                       : GetPrivateProfileStringW(QStringLiteral("Default"), QStringLiteral("CurSkin"),
                                                                  QString(), ini, kMaxSkinName + 1);
    const QString skins = SubFolder(g_strUserDir, QStringLiteral("Skin"));
    if (skins.isEmpty())
        return {};
    if (skin.isEmpty())
        return CString(skins);
    // One plain folder name only: no separators, drives, "." or "..".
    if (!DataPath::IsBareFileName(skin))
        return {};
    return CString(DataPath::FindCaseInsensitive(skins, skin + u'/'));
}

HDIB LoadSkinBitmap(CString name, CString category)
{
    if (category.isEmpty())
        category = CString(u"VELMET");
    PictureFamily family = FamilyOf(category);

    const auto fromPack = [&name](const QString& folder, const QString& pack) -> HDIB {
        if (folder.isEmpty() || pack.isEmpty())
            return nullptr;
        return LoadPackedBitmap(DataPath::Join(folder, pack), name);
    };

    if (HDIB hDib = fromPack(family.folder, family.pack))
        return hDib;

    // Only the loose-file step is redirected, as the pack has already been tried in the category's
    // folder. The test looks at the start of the name, in any letter case. With a refused skin
    // name the folder becomes empty and that step is skipped.
    if (name.startsWith(u"ReadyU.bmp", Qt::CaseInsensitive))
        family.folder = CurrentSkinFolder();

    if (!family.folder.isEmpty()) {
        const QString path = DataPath::FindCaseInsensitive(family.folder, name);
        if (!path.isEmpty())
            if (HDIB hDib = ReadDibFromFile(path))
                return hDib;
    }
    // The pack name is still the one chosen for the category: a "READY" category looks for PREVIEW
    // here, a "FRAME" one for a pack named like the category.
    return fromPack(g_strAddInReadyDir, family.pack);
}

HDIB LoadDIBFromFileSafe(const CString& path)
{
    return path.isEmpty() ? nullptr : ReadDibFromFile(path);
}

HDIB LoadDIBFromPackSafe(const CString& name)
{
    return LoadClipBitmap(name);
}

void PaintTiledBackground(CWnd* pWnd)
{
    if (!pWnd)
        return;
    CPaintDC dc(pWnd);
    TileSkinPattern(pWnd, &dc);
}

void TileSkinPattern(CWnd* pWnd, CDC* pDC)
{
    CSkinPictures* pSkin = CSkinPictures::Get();
    if (!pWnd || !pDC || !pSkin || !pSkin->m_hPatternDib)
        return;
    CRect rc;
    pWnd->GetClientRect(&rc);
    TileDIB(pDC, &rc, pSkin->m_hPatternDib, nullptr);
}
