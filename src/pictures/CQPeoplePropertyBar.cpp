/*
 * Drives a docking bar where a gender and a category choose a set of part thumbnails, and a
 * selected thumbnail is sent to the active view. Two profile look-ups feed it: the section of the
 * mode and gender gives the category keys, and each key's own section gives the part files. A
 * combo entry owns its CFeatureItem through the item data, while the thumbnail list only borrows
 * pointers to the parts inside, so the list must be emptied before the categories are deleted.
 * FillCategories rebuilds the combo, and ShowCategory has to follow it to refill the list.
 */
#include "pictures/CQPeoplePropertyBar.h"

#include "pictures/CThumbItem.h"
#include "settings/CProgramProfiles.h"
#include "settings/TextFileHelpers.h"
#include "controls/SkinBitmap.h"
#include "framework/collections/CStringList.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/CDataExchange.h"
#include "framework/dialog/DataExchange.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/MessageMap.h"
#include "framework/docview/CView.h"
#include "pictures/CFeatureItem.h"
#include "pictures/CartoonPartRecord.h"
#include "resources/MainFrameDialogs.h"

IMPLEMENT_DYNAMIC(CQPeoplePropertyBar, CDialogBar)

BEGIN_MESSAGE_MAP(CQPeoplePropertyBar, CDialogBar)
    ON_BN_CLICKED(CQPeoplePropertyBar::kMaleButton, &CQPeoplePropertyBar::OnMale)
    ON_BN_CLICKED(CQPeoplePropertyBar::kFemaleButton, &CQPeoplePropertyBar::OnFemale)
    ON_CBN_SELCHANGE(CQPeoplePropertyBar::kCategoryCombo, &CQPeoplePropertyBar::OnCategoryChange)
    ON_MESSAGE(CPreviewList::kSelectedMessage, &CQPeoplePropertyBar::OnPartSelected)
    ON_WM_DESTROY()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CQPeoplePropertyBar::CQPeoplePropertyBar() = default;

CQPeoplePropertyBar::~CQPeoplePropertyBar()
{
    // After a normal window destruction OnDestroy has already emptied the combo, and this call
    // finds nothing left to delete.
    ClearCategories();
}

BOOL CQPeoplePropertyBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    if (nIDTemplate == IDD_PARTS_BAR)
        RegisterMainFrameDialogs();
    if (!CDialogBar::Create(pParentWnd, nIDTemplate, nStyle, nID))
        return FALSE;
    SetupControls();
    return TRUE;
}

void CQPeoplePropertyBar::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, int(kCategoryCombo), m_comboCategory);
    DDX_Control(pDX, int(kPartList), m_listParts);
}

void CQPeoplePropertyBar::SetupControls()
{
    // FALSE selects the direction from members to controls, in which DDX_Control attaches the
    // combo and the list to their windows. The calls below test those window handles.
    CDataExchange dx(this, FALSE);
    DoDataExchange(&dx);
    MakeGenderButton(m_btnMale, kMaleButton);
    MakeGenderButton(m_btnFemale, kFemaleButton);
    // Only the combo is filled here. The thumbnails stay empty until ShowCategory runs, through
    // Reload or one of the handlers.
    FillCategories();
    if (m_listParts.m_hWnd)
        m_listParts.SetupThumbCells();
}

void CQPeoplePropertyBar::MakeGenderButton(CDtpButton1& button, UINT nID)
{
    // The template's hidden button gives its caption, left edge, top and width, and its id.
    CWnd* pCarrier = GetDlgItem(int(nID));
    if (!pCarrier)
        return;
    CString caption;
    pCarrier->GetWindowText(caption);
    CRect rc;
    pCarrier->GetWindowRect(&rc);
    // GetWindowRect answers in screen coordinates, but a child window is placed in its parent's
    // client coordinates.
    ScreenToClient(&rc);
    pCarrier->ShowWindow(SW_HIDE);
    // The carrier gives up its id before the new button takes it, so that clicks and GetDlgItem
    // calls for nID meet one control, not two.
    pCarrier->SetDlgCtrlID(0);
    button.CreateButton(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                        CRect(rc.left, rc.top, rc.right, rc.top + kButtonHeight), this, nID, -1);
}

CString CQPeoplePropertyBar::GenderSection(int nMode, int nGender)
{
    if (nMode == 1)
        return CString(nGender == 1 ? u"PCharaF" : u"PCharaM");
    if (nMode == 0 && nGender == 1)
        return CString(u"CharaF");
    // Modes other than 0 and 1 end here whatever the gender: the initial mode -1 with gender 1
    // passes both tests above and still gives "CharaM".
    return CString(u"CharaM");
}

CFeatureItem* CQPeoplePropertyBar::GetCategoryItem(int nIndex) const
{
    // The lower bound also catches the -1 that GetCurSel gives when nothing is selected.
    if (!m_comboCategory.m_hWnd || nIndex < 0 || nIndex >= m_comboCategory.GetCount())
        return nullptr;
    return static_cast<CFeatureItem*>(m_comboCategory.GetItemDataPtr(nIndex));
}

void CQPeoplePropertyBar::ClearCategories()
{
    // The list and its loader hold the parts' entries: both let go of them before the
    // categories that own them are deleted.
    if (m_listParts.m_hWnd) {
        m_listParts.StopLoading();
        m_listParts.DeleteAllItems();
    }
    if (!m_comboCategory.m_hWnd)
        return;
    for (int i = 0; i < m_comboCategory.GetCount(); ++i) {
        delete GetCategoryItem(i);
        // The pointer is cleared at once, so no entry is left with the address of a deleted
        // category while the loop goes on.
        m_comboCategory.SetItemDataPtr(i, nullptr);
    }
    m_comboCategory.ResetContent();
    m_nCategory = -1;
}

void CQPeoplePropertyBar::FillCategories()
{
    // Clearing comes before the checks, so a missing profile leaves an empty combo rather than the
    // categories of the previous gender or mode.
    ClearCategories();
    if (!m_comboCategory.m_hWnd)
        return;
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    if (!pProfiles)
        return;
    const CString section = GenderSection(m_nMode, m_nGender);
    CStringList keys;
    SplitDoubleNulList(keys, pProfiles->GetCfgKeys(section));
    for (POSITION pos = keys.GetHeadPosition(); pos;) {
        const CString key = keys.GetNext(pos);
        // AddString tells where the entry landed, which need not be the end if the combo sorts.
        // The category is attached by that index, and a negative result, a failed insertion, gets
        // none.
        const int nIndex = m_comboCategory.AddString(pProfiles->GetCfgString(section, key));
        if (nIndex >= 0)
            MakeCategoryItem(nIndex, key);
    }
    if (m_comboCategory.GetCount() > 0) {
        // Selecting from code raises no CBN_SELCHANGE, so OnCategoryChange does not run and the
        // index has to be remembered by hand.
        m_comboCategory.SetCurSel(0);
        m_nCategory = 0;
    }
}

CFeatureItem* CQPeoplePropertyBar::MakeCategoryItem(int nIndex, const CString& key)
{
    auto* pItem = new CFeatureItem;
    pItem->m_strKey = key;
    pItem->m_nCategoryId = CFeatureItem::CategoryIdFor(m_nMode, key);
    if (CProgramProfiles* pProfiles = CProgramProfiles::Get()) {
        CStringList files;
        // The category key serves twice: it is stored for the view and it names the profile
        // section that lists the part files.
        SplitDoubleNulList(files, pProfiles->GetCfgKeys(key));
        for (POSITION pos = files.GetHeadPosition(); pos;) {
            const CString file = files.GetNext(pos);
            if (!file.IsEmpty())
                pItem->AddPart(file);
        }
    }
    // The combo owns the category only once the pointer is stored. If that fails the item is
    // deleted here, and the entry stays in the combo without a category.
    if (m_comboCategory.SetItemDataPtr(nIndex, pItem) < 0) {
        delete pItem;
        return nullptr;
    }
    return pItem;
}

void CQPeoplePropertyBar::ShowCategory()
{
    if (!m_listParts.m_hWnd)
        return;
    // The old entries go before the selection is looked up, so an entry without a category shows
    // an empty list and not the previous parts.
    m_listParts.StopLoading();
    m_listParts.DeleteAllItems();
    const int nSel = m_comboCategory.m_hWnd ? m_comboCategory.GetCurSel() : -1;
    CFeatureItem* pItem = GetCategoryItem(nSel);
    if (!pItem)
        return;
    m_listParts.SetPartCategory(pItem->m_nCategoryId);
    // The list gets plain pointers; the category's m_parts keeps ownership.
    for (const auto& part : pItem->m_parts)
        m_listParts.AddThumbItem(part.get());
    if (m_listParts.GetItemCount() > 0) {
        // Loading starts again only after the last part is in the list, and stays stopped for a
        // category without parts.
        m_listParts.EnableLoading(TRUE, CPreviewList::kNormalPriority);
        m_listParts.EnsureVisible(0, FALSE);
    }
}

void CQPeoplePropertyBar::Reload()
{
    ++m_nReloads;
    FillCategories();
    if (m_listParts.m_hWnd)
        m_listParts.SetupThumbCells();
    ShowCategory();
}

void CQPeoplePropertyBar::OnMale()
{
    // Clicking the gender already in use does nothing, which keeps the chosen category and its
    // loaded thumbnails.
    if (m_nGender != 1)
        return;
    m_nGender = 0;
    FillCategories();
    ShowCategory();
}

void CQPeoplePropertyBar::OnFemale()
{
    if (m_nGender == 1)
        return;
    m_nGender = 1;
    FillCategories();
    ShowCategory();
}

void CQPeoplePropertyBar::OnCategoryChange()
{
    const int nSel = m_comboCategory.GetCurSel();
    // Picking the entry already shown must not throw its thumbnails away and load them again.
    if (nSel == m_nCategory)
        return;
    m_nCategory = nSel;
    ShowCategory();
}

LRESULT CQPeoplePropertyBar::OnPartSelected(WPARAM wParam, LPARAM)
{
    const int nIndex = int(wParam);
    if (nIndex == -1 || !m_listParts.m_hWnd || nIndex < 0 || nIndex >= m_listParts.GetItemCount())
        return 0;
    const CFeatureItem* pItem = GetCategoryItem(m_nCategory);
    // The item data is read back as a CThumbItem pointer, so whatever fills the list has to store
    // that type.
    const auto* pPart = reinterpret_cast<const CThumbItem*>(m_listParts.GetItemData(nIndex));
    if (!pItem || !pPart)
        return 0;
    SendPart(pItem->m_strKey, pItem->m_nCategoryId, pPart->m_strPath);
    return 0;
}

BOOL CQPeoplePropertyBar::SendPart(const CString& category, int nCategoryId, const CString& partPath)
{
    if (partPath.IsEmpty())
        return FALSE;
    // The cast gives null when the main window is missing or is not a frame window, and both cases
    // end in FALSE below.
    auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CView* pView = pMain ? pMain->GetActiveView() : nullptr;
    if (!pView || !pView->GetSafeHwnd())
        return FALSE;
    // Both live only during the send.
    CartoonPartRecord record;
    record.strCategory = category;
    record.nPartType = nCategoryId;
    // partPath can refer to a string inside a list entry. The local copy stays valid until the
    // send returns, whatever happens to that entry meanwhile.
    const CString path = partPath;
    pView->SendMessage(CartoonPartRecord::kMessage, reinterpret_cast<WPARAM>(&record),
                       reinterpret_cast<LPARAM>(&path));
    return TRUE;
}

void CQPeoplePropertyBar::OnDestroy()
{
    // This must come while the combo still has its window: the categories are reachable only
    // through its item data, and ClearCategories returns early without a window.
    ClearCategories();
    CDialogBar::OnDestroy();
}

void CQPeoplePropertyBar::OnPaint()
{
    PaintTiledBackground(this);
}
