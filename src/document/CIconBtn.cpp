/*
 * Draws an owner-drawn button that shows one icon of a configured category and lets a click
 * replace it. Painting turns the stored icon name into a path, flattens the picture onto the face
 * colour and centres it beside the drop arrow. A click runs the modal icon grid with the current
 * name and category, and only OK changes the name and repaints. The static helpers for listing,
 * path and loading also serve that grid, so both resolve a name to the same picture.
 */
#include "document/CIconBtn.h"

#include "settings/ProgramFolders.h"
#include "settings/CProgramProfiles.h"
#include "settings/TextFileHelpers.h"
#include "controls/DropButtonFace.h"
#include "controls/KitBitmap.h"
#include "document/CImgBtnDlg.h"
#include "framework/collections/CStringList.h"
#include "framework/dc/CDC.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/MessageMap.h"

#include <QPainter>

#include <algorithm>

IMPLEMENT_DYNAMIC(CIconBtn, CButton)

BEGIN_MESSAGE_MAP(CIconBtn, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, &CIconBtn::OnClicked)
END_MESSAGE_MAP()

namespace {
constexpr int kDropPart = 11;
}

const CString& CIconBtn::NoneIconName()
{
    static const CString s(u"NoneSel.png");
    return s;
}

CIconBtn::CIconBtn() = default;
CIconBtn::~CIconBtn() = default;

QStringList CIconBtn::CategoryIcons(const CString& category)
{
    QStringList names;
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    if (!pProfiles || category.isEmpty())
        return names;
    // The profile hands back the category's keys as one double-nul list; the keys themselves are
    // the icon names, and their order is kept.
    CStringList keys;
    SplitDoubleNulList(keys, pProfiles->GetCfgKeys(category));
    for (POSITION pos = keys.GetHeadPosition(); pos;) {
        const CString key = keys.GetNext(pos);
        if (!key.isEmpty())
            names.append(key);
    }
    return names;
}

QString CIconBtn::IconPath(const CString& name)
{
    // Only bare file names pass, so a name holding a folder part yields an empty path and cannot
    // lead out of the two picture folders.
    if (name.isEmpty() || !DataPath::IsBareFileName(name))
        return QString();
    if (name.compare(NoneIconName(), Qt::CaseInsensitive) == 0)
        return DataPath::FindCaseInsensitive(g_strProgDir, QStringLiteral("skin/png/") + NoneIconName());
    return DataPath::FindCaseInsensitive(g_strLibsDir, name);
}

// For an item 60 wide and 24 high at the origin, side is 20 and left is (60 - 11 - 20) / 2 = 14,
// giving 14, 2, 34, 22. A height under 4 gives an empty square.
CRect CIconBtn::IconRect(const CRect& item)
{
    const int side = std::max(0, item.Height() - 4);
    const int left = item.left + (item.Width() - kDropPart - side) / 2;
    const int top = item.top + 2;
    return CRect(left, top, left + side, top + side);
}

BOOL CIconBtn::LoadIcon(KitBitmap* pBitmap, const QString& path, COLORREF back)
{
    if (!pBitmap)
        return FALSE;
    // Whatever the bitmap held is released first, so it must be zero-initialised or loaded before;
    // the caller frees the result.
    FreeKitBitmap(pBitmap);
    if (path.isEmpty() || KitLoadFile(pBitmap, path) != 1)
        return FALSE;
    QImage flat(pBitmap->image.size(), QImage::Format_RGB32);
    flat.fill(QColor(GetRValue(back), GetGValue(back), GetBValue(back)));
    {
        // The inner scope ends the painter before the image it paints on is handed over.
        QPainter painter(&flat);
        painter.drawImage(0, 0, pBitmap->image);
    }
    pBitmap->image = flat;
    return TRUE;
}

void CIconBtn::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    const UINT state = lpDrawItemStruct->itemState;
    DrawDropButtonFace(pDC, CRect(lpDrawItemStruct->rcItem), state);
    if (state & ODS_DISABLED)
        return;
    // Painting an enabled button without a name adopts the category's first icon into the member,
    // so the grid later opens with that icon as the current one.
    if (m_strIcon.isEmpty()) {
        const QStringList icons = CategoryIcons(m_strCategory);
        if (!icons.isEmpty())
            m_strIcon = CString(icons.front());
    }
    if (m_strIcon.isEmpty())
        return;
    const QString path = IconPath(m_strIcon);
    if (path.isEmpty())
        return;
    KitBitmap bitmap{};
    if (LoadIcon(&bitmap, path, kDropButtonFace))
        KitPaint(pDC, bitmap, IconRect(CRect(lpDrawItemStruct->rcItem)));
    FreeKitBitmap(&bitmap);
}

void CIconBtn::OnClicked()
{
    CImgBtnDlg dlg(this);
    dlg.m_strIcon = m_strIcon;
    dlg.m_strCategory = m_strCategory;
    if (dlg.DoModal() != IDOK)
        return;
    // The grid returns category names in upper case, which works because the lookups ignore case.
    m_strIcon = dlg.m_strIcon;
    Invalidate(TRUE);
}
