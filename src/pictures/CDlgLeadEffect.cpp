/*
 * Shows a picture run through the registered filters and lets the user pick one. OnInitDialog
 * walks the filter prototypes, applies each to a small copy and stores its command id as the list
 * item's data; that id, not the row, links a thumbnail back to its filter. OnSelChange filters a
 * fresh copy of the full picture for the preview, and OnOK turns the selected row into
 * m_nFilterId. m_bitmap stays unfiltered, so one choice does not build on the one before.
 */
#include "pictures/CDlgLeadEffect.h"

#include "adapters/imaging/KitTransform.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CLeadImgPreview.h"
#include "pictures/CLeadTool.h"
#include "pictures/PEffectBase.h"
#include "resources/FilterDialogs.h"

#include <algorithm>

namespace {

// Cell style: grey preset, the second text line shown and highlighted when selected.
constexpr DWORD kCellStyle = 0x10204;
constexpr UINT IDS_CELL_FONT = 134;
constexpr int kCellFontHeight = 13;
constexpr UINT IDS_CLEAR_EFFECT = 33863;

} // namespace

IMPLEMENT_DYNAMIC(CDlgLeadEffect, CBaseDlg)

BEGIN_MESSAGE_MAP(CDlgLeadEffect, CBaseDlg)
    ON_LBN_SELCHANGE(IDC_FILTER_LIST, &CDlgLeadEffect::OnSelChange)
    ON_BN_CLICKED(IDC_FILTER_CLEAR, &CDlgLeadEffect::OnClearEffect)
END_MESSAGE_MAP()

CDlgLeadEffect::CDlgLeadEffect(CWnd* pParent, CImage* pSource) : CBaseDlg(IDD_FILTER_GALLERY, pParent)
{
    if (!DialogTemplate::Find(IDD_FILTER_GALLERY))
        RegisterFilterDialogs();
    if (const auto* pLead = dynamic_cast<const CLeadTool*>(pSource)) {
        if (const KitBitmap* pLoaded = pLead->GetLoadedPicture())
            KitTransform::Copy(&m_bitmap, *pLoaded);
    }
}

CDlgLeadEffect::~CDlgLeadEffect() = default;

CString CDlgLeadEffect::ShortenName(const CString& strName, int nChars)
{
    if (strName.GetLength() <= nChars)
        return strName;
    // With nChars 9 or 10 a longer name keeps 6 characters and comes out 9 long. At 4 or less
    // nothing of the name is kept, yet the three dots are still returned, so the result can exceed
    // a very small nChars.
    const int keep = std::max(0, nChars % 2 ? nChars - 3 : nChars - 4);
    return strName.Left(keep) + CString(u"...");
}

// Divides the caption line's width by the font's average character width, so a 120-pixel line with
// an average of 8 takes 15 characters. Item 0 is tried first and then -1, since the list is still
// empty when OnInitDialog calls this. A result of -1 means unknown, and names are then left whole.
int CDlgLeadEffect::NameCharsPerCell()
{
    CRect line;
    if (m_list.GetItemPartRect(0, &line, CThumbListBox::kItemSubLine) < 0 &&
        m_list.GetItemPartRect(-1, &line, CThumbListBox::kItemSubLine) < 0)
        return -1;
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(m_list.GetFont());
    TEXTMETRICW tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(pOld);
    return tm.tmAveCharWidth > 0 ? line.Width() / tm.tmAveCharWidth : -1;
}

BOOL CDlgLeadEffect::OnInitDialog()
{
    CBaseDlg::OnInitDialog();

    // The preview over the place the template keeps for it.
    if (CWnd* pPlace = GetDlgItem(IDC_FILTER_PREVIEW)) {
        CRect rect;
        pPlace->GetWindowRect(&rect);
        ScreenToClient(&rect);
        m_pPreview = new CLeadImgPreview(rect, this);
        m_pPreview->SetBitmap(&m_bitmap);
    }

    // Three by three cells visible, each a third of the list.
    m_list.SubclassDlgItem(IDC_FILTER_LIST, this);
    m_list.SetStyle(kCellStyle, FALSE, FALSE);
    m_list.EnableLabelEdit(FALSE);
    CString face;
    face.LoadString(IDS_CELL_FONT);
    m_list.SetFontFace(face, kCellFontHeight);
    CRect client;
    m_list.GetClientRect(&client);
    m_list.SetCellSize(client.Width() / 3, client.Height() / 3, TRUE, TRUE);
    // The thumbnails are filtered from one copy of the picture shrunk to a cell's picture area.
    KitBitmap base;
    CRect picture;
    // Shrinking once before the loop spares each filter a run over the full-size picture just for
    // a thumbnail.
    if (!m_bitmap.IsNull() && m_list.GetItemPartRect(-1, &picture, CThumbListBox::kItemImage) > 0) {
        const QSize size = m_bitmap.ViewSize();
        const CRect fit = CLeadImgPreview::FitBitmapRect(picture, size.width(), size.height());
        KitTransform::Copy(&base, m_bitmap);
        // The pixels are not turned: a turned picture is seen with its sides swapped.
        const int w = base.IsTurned() ? fit.Height() : fit.Width();
        // A fitted area of 90 by 60 becomes a resize to 60 by 90 when the picture is turned.
        const int h = base.IsTurned() ? fit.Width() : fit.Height();
        if (w > 0 && h > 0)
            KitTransform::Resize(&base, w, h, KitTransform::kResizeResample);
    }

    const int nChars = NameCharsPerCell();
    int nChosen = -1;
    for (PEffectBase* p = PEffectBase::NextPrototype(nullptr); p; p = PEffectBase::NextPrototype(p)) {
        if (!p->m_bPrototype)
            continue;
        // The prototypes are shared with OnSelChange, which works at full size, so each side loads
        // the defaults with its own bitmap before Apply.
        p->LoadDefaults(&base);
        KitBitmap thumb;
        p->Apply(base, &thumb);
        CString name;
        p->GetName(name);
        if (nChars >= 0)
            name = ShortenName(name, nChars);
        THUMBITEMDATA item;
        const std::u16string text = QString(name).left(THUMBITEMDATA::kTextSize - 1).toStdU16String();
        std::copy(text.begin(), text.end(), item.szText);
        item.pImage = &thumb;
        const int n = m_list.AddItem(&item, TRUE, TRUE);
        if (n < 0)
            continue;
        m_list.SetItemUserData(n, p->m_nCommandId);
        if (p->m_nCommandId == m_nFilterId)
            nChosen = n;
    }
    m_nCount = m_list.GetCount();
    m_list.SetCurSel(nChosen);
    // An id with no thumbnail, such as 0, leaves nothing selected and becomes -1 until OnOK or
    // OnClearEffect sets it.
    m_nFilterId = nChosen >= 0 ? m_list.GetItemUserData(nChosen) : -1;
    // A picture that has a filter opens with it previewed.
    OnSelChange();

    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));
    MakeSkinButton(GetDlgItem(IDC_FILTER_CLEAR), m_btnClear, IDS_CLEAR_EFFECT);
    CenterWindow();
    return TRUE;
}

void CDlgLeadEffect::OnSelChange()
{
    const int n = m_list.GetCurSel();
    if (n < 0)
        return;
    PEffectBase* p = PEffectBase::FindPrototype(m_list.GetItemUserData(n));
    if (!p)
        return;
    CWaitCursor wait;
    KitBitmap copy, filtered;
    KitTransform::Copy(&copy, m_bitmap);
    p->LoadDefaults(&copy);
    p->Apply(copy, &filtered);
    if (m_pPreview) {
        m_pPreview->SetBitmap(&filtered);
        m_pPreview->Invalidate(TRUE);
    }
}

void CDlgLeadEffect::OnClearEffect()
{
    // Dropping the selection matters as much as the id: OnOK works out m_nFilterId again from the
    // list, and no row gives 0.
    m_nFilterId = 0;
    m_list.SetCurSel(-1);
    if (m_pPreview) {
        m_pPreview->SetBitmap(&m_bitmap);
        m_pPreview->Invalidate(TRUE);
    }
}

void CDlgLeadEffect::OnOK()
{
    // Without a list window this counts as no selection, so the id becomes 0.
    const int n = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
    m_nFilterId = n >= 0 ? m_list.GetItemUserData(n) : 0;
    CBaseDlg::OnOK();
}
