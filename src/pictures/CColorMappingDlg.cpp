/*
 * Lets the user pick a colour mode and a tint and shows them on the preview. OnInitDialog decides
 * from the kind of picture whether the check box or the mode list stays visible. Each handler
 * updates the dialog's fields first, then copies them to the preview source if there is one, and
 * finally asks for a repaint.
 */
#include "pictures/CColorMappingDlg.h"

#include "framework/dialog/DataExchange.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/MessageMap.h"
#include "pictures/CImage.h"
#include "pictures/CMetaFile.h"
#include "resources/ColourEffectDialogs.h"

IMPLEMENT_DYNAMIC(CColorMappingDlg, CSingleEffectDlg)

BEGIN_MESSAGE_MAP(CColorMappingDlg, CSingleEffectDlg)
    ON_BN_CLICKED(IDC_MAP_MONOCHROME, &CColorMappingDlg::OnMonochrome)
    ON_CBN_SELCHANGE(IDC_MAP_COLOUR_MODE, &CColorMappingDlg::OnColourModeChange)
    ON_MESSAGE(WM_COLORBTN_CHOSEN, &CColorMappingDlg::OnTintChosen)
END_MESSAGE_MAP()

CColorMappingDlg::CColorMappingDlg(CWnd* pParent) : CSingleEffectDlg(IDD, pParent) {}

void CColorMappingDlg::DoDataExchange(CDataExchange* pDX)
{
    CSingleEffectDlg::DoDataExchange(pDX);
    DDX_Control(pDX, int(IDC_MAP_TINT), m_btnTint);
    DDX_Control(pDX, int(IDC_MAP_COLOUR_MODE), m_comboMode);
}

BOOL CColorMappingDlg::OnInitDialog()
{
    CSingleEffectDlg::OnInitDialog();
    // Without a preview source the flag keeps the value it had before the dialog opened, and the
    // layout below follows that.
    if (const CImage* pSource = PreviewSource())
        m_bWindowsMetafile = dynamic_cast<const CMetaFile*>(pSource) != nullptr;
    // The position in this list is the mode number stored in m_nColourMode, so reordering the
    // items would change what a choice means. "轉成單色" is 1, the same value the monochrome box sets.
    for (const char16_t* item : {u"正常", u"轉成單色", u"效果一", u"效果二", u"效果三"})
        m_comboMode.AddString(CString(item));
    m_comboMode.SetCurSel(m_nColourMode);
    CheckDlgButton(int(IDC_MAP_MONOCHROME), m_bMonochrome ? BST_CHECKED : BST_UNCHECKED);
    const auto hide = [this](UINT nID) {
        if (CWnd* p = GetDlgItem(int(nID)))
            p->ShowWindow(SW_HIDE);
    };
    if (m_bWindowsMetafile) {
        hide(IDC_MAP_MONOCHROME);
        CString caption;
        caption.LoadString(IDS_OUTLINE_MODE);
        SetWindowText(caption);
    } else {
        hide(IDC_MAP_COLOUR_MODE);
        hide(IDC_MAP_COLOUR_MODE_LABEL);
    }
    m_btnTint.SetColor(m_crTint);
    m_btnTint.Invalidate(FALSE);
    CenterWindow();
    return TRUE;
}

void CColorMappingDlg::ApplyToSource(CImage* pSource)
{
    pSource->m_nColourMode = m_nColourMode;
    pSource->m_crTint = m_crTint;
}

void CColorMappingDlg::OnMonochrome()
{
    // The field is flipped without reading the button, so the two must start out equal;
    // OnInitDialog sees to that by setting the check from the field. Clearing the box returns the
    // mode to 0.
    m_bMonochrome = !m_bMonochrome;
    m_nColourMode = m_bMonochrome ? 1 : 0;
    if (CImage* pSource = PreviewSource())
        ApplyToSource(pSource);
    InvalidatePreview();
}

void CColorMappingDlg::OnColourModeChange()
{
    // A negative index means nothing is selected; the previous mode then stays.
    const int nSel = m_comboMode.GetCurSel();
    if (nSel >= 0)
        m_nColourMode = nSel;
    if (CImage* pSource = PreviewSource())
        ApplyToSource(pSource);
    InvalidatePreview();
}

LRESULT CColorMappingDlg::OnTintChosen(WPARAM wParam, LPARAM lParam)
{
    // wParam carries the button's id and lParam the colour; messages from other colour buttons are
    // ignored.
    if (UINT(wParam) == IDC_MAP_TINT) {
        m_crTint = COLORREF(lParam);
        if (CImage* pSource = PreviewSource())
            ApplyToSource(pSource);
        InvalidatePreview();
    }
    return 0;
}
