/*
 * Shows the title dialog's sample by reading the parent's controls afresh at each paint, so the
 * dialog need only invalidate this control after a change. FillSettings gathers the values into a
 * record, and OnPaint builds a short-lived title object from it and draws that inside the frame.
 * With a parent of another type the frame is still painted, but no title.
 */
#include "text/CPreviewTitle.h"

#include "controls/CColorBtn.h"
#include "text/CPreview.h"
#include "controls/CTitleSettingsOwner.h"
#include "framework/ctrl/CButton.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/CDataExchange.h"
#include "framework/dialog/DataExchange.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/listctrl/CListBox.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "text/CDrawTitle.h"
#include "text/TitleEffect.h"
#include "text/TitleSettings.h"

#include <memory>

IMPLEMENT_DYNAMIC(CPreviewTitle, CStatic)

BEGIN_MESSAGE_MAP(CPreviewTitle, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

int SelectionOf(CWnd* pOwner, UINT nID)
{
    // The control may be a combo box or a list box. A missing control fails both casts and gives
    // -1, the same value Windows uses for no selection.
    CWnd* pItem = pOwner->GetDlgItem(int(nID));
    if (auto* pCombo = dynamic_cast<CComboBox*>(pItem))
        return pCombo->GetCurSel();
    if (auto* pList = dynamic_cast<CListBox*>(pItem))
        return pList->GetCurSel();
    return -1;
}

COLORREF ColourOf(CWnd* pOwner, UINT nID)
{
    auto* pButton = dynamic_cast<CColorBtn*>(pOwner->GetDlgItem(int(nID)));
    // A missing colour button counts as black.
    return pButton ? pButton->GetColor() : 0;
}

int CheckOf(CWnd* pOwner, UINT nID)
{
    auto* pButton = dynamic_cast<CButton*>(pOwner->GetDlgItem(int(nID)));
    // An indeterminate check box counts as unchecked.
    return pButton && pButton->GetCheck() == BST_CHECKED ? 1 : 0;
}

// The index of the checked button of the radio group that starts at nID.
int RadioOf(CWnd* pOwner, UINT nID)
{
    int value = 0;
    // TRUE selects the direction from the controls to the variable.
    CDataExchange dx(pOwner, TRUE);
    DDX_Radio(&dx, int(nID), value);
    return value;
}

} // namespace

CPreviewTitle::CPreviewTitle() = default;
CPreviewTitle::~CPreviewTitle() = default;

BOOL CPreviewTitle::FillSettings(TitleSettings& s)
{
    CWnd* pOwner = GetParent();
    auto* pSettings = dynamic_cast<CTitleSettingsOwner*>(pOwner);
    if (!pOwner || !pSettings)
        return FALSE;
    s.logFont = pSettings->m_logFont;
    // The sample text depends on the character set, so the font has to be copied first.
    s.strText = CPreview::SampleText(s.logFont.lfCharSet);
    s.crFill = ColourOf(pOwner, IDC_FONT_COLOR);
    s.nPreset = SelectionOf(pOwner, IDC_PRESET_LIST);
    s.nWarpStyle = SelectionOf(pOwner, IDC_SHAPE_LIST);
    // For a built-in preset the fields below stay as the caller passed them.
    if (s.nPreset == kCustomTitleEffect) {
        s.bOutline = CheckOf(pOwner, IDC_OUTLINE);
        s.crOutline = ColourOf(pOwner, IDC_OUTLINE_COLOR);
        s.nShadowKind = RadioOf(pOwner, IDC_SHADOW_FIRST);
        s.nShadowPosition = SelectionOf(pOwner, IDC_SHADOW_POSITION);
        // Painting therefore also changes the owner: the position shown becomes its stored one.
        pSettings->m_nShadowPosition = s.nShadowPosition;
        s.crShadow = ColourOf(pOwner, IDC_SHADOW_COLOR);
        s.nGradientMode = RadioOf(pOwner, IDC_GRADIENT_FIRST);
        s.crGradient1 = ColourOf(pOwner, IDC_GRADIENT_COLOR1);
        s.crGradient2 = ColourOf(pOwner, IDC_GRADIENT_COLOR2);
        s.bThreeColour = CheckOf(pOwner, IDC_THREE_COLOUR);
    }
    return TRUE;
}

void CPreviewTitle::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(RGB(255, 255, 255));
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    dc.Rectangle(&rc);

    TitleSettings settings;
    if (FillSettings(settings)) {
        // The title is inset from the frame: a 200 by 100 box gives (2, 2, 196, 96).
        auto pTitle = std::make_unique<CDrawTitle>(CRect(rc.left + 2, rc.top + 2, rc.right - 4, rc.bottom - 4), TRUE);
        pTitle->ApplyDialogSettings(settings);
        pTitle->SetViewSize(rc.Width(), rc.Height());
        // One logical unit per pixel.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetViewportExt(100, 100);
        dc.SetWindowExt(100, 100);
        if (!settings.strText.IsEmpty())
            pTitle->Draw(&dc, nullptr, 0);
    }
    // Both old objects go back before the local pen and brush are destroyed, since GDI objects
    // must not be deleted while selected.
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);
}
