/*
 * Runs the title dialog and keeps its members, its controls and the preset list in step. Effect
 * handlers end in OnEffectChanged, which selects the custom entry, reads the controls into the
 * members and repaints the sample. Choosing a preset goes the other way: OnPresetChange fills the
 * members from the preset table or from m_custom and writes them to the controls. m_custom holds
 * the user's own effect, saved when the list leaves the custom entry. The lists must be filled
 * before UpdateData(FALSE) shows the values, because these are entry positions.
 */
#include "text/CTitleExtDlg.h"

#include "settings/CProgramSettings.h"
#include "framework/dialog/CDataExchange.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/docview/CWinApp.h"
#include "framework/font/FontRecords.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/MainMenu.h"
#include "resources/TitleDialogs.h"
#include "text/CCalenAttrDlg.h"
#include "text/TextWarp.h"
#include "text/TitleEffect.h"

IMPLEMENT_DYNAMIC(CTitleExtDlg, CBaseDlg)

BEGIN_MESSAGE_MAP(CTitleExtDlg, CBaseDlg)
    ON_LBN_SELCHANGE(IDC_TITLE_PRESET, &CTitleExtDlg::OnPresetChange)
    ON_LBN_SELCHANGE(IDC_TITLE_SHAPE, &CTitleExtDlg::OnWarpStyleChange)
    ON_CBN_SELCHANGE(IDC_TITLE_FACE, &CTitleExtDlg::OnFaceChange)
    ON_CBN_SELCHANGE(IDC_TITLE_SHADOW_POSITION, &CTitleExtDlg::OnShadowPosition)
    ON_BN_CLICKED(IDC_TITLE_SHADOW_NONE, &CTitleExtDlg::OnShadowKind)
    ON_BN_CLICKED(IDC_TITLE_SHADOW, &CTitleExtDlg::OnShadowKind)
    ON_BN_CLICKED(IDC_TITLE_SHADOW_3D, &CTitleExtDlg::OnShadowKind)
    ON_BN_CLICKED(IDC_TITLE_SHADOW_BACKING, &CTitleExtDlg::OnShadowKind)
    ON_BN_CLICKED(IDC_TITLE_GRADIENT_NONE, &CTitleExtDlg::OnGradientMode)
    ON_BN_CLICKED(IDC_TITLE_GRADIENT_DOWN, &CTitleExtDlg::OnGradientMode)
    ON_BN_CLICKED(IDC_TITLE_GRADIENT_ACROSS, &CTitleExtDlg::OnGradientMode)
    ON_BN_CLICKED(IDC_TITLE_GRADIENT_RADIAL, &CTitleExtDlg::OnGradientMode)
    ON_BN_CLICKED(IDC_TITLE_THREE_COLOUR, &CTitleExtDlg::OnThreeColour)
    ON_BN_CLICKED(IDC_TITLE_OUTLINE, &CTitleExtDlg::OnOutline)
    ON_BN_CLICKED(IDC_TITLE_ATTRIBUTE, &CTitleExtDlg::OnAttribute)
    ON_BN_CLICKED(IDC_TITLE_HELP, &CTitleExtDlg::OnHelp)
    ON_MESSAGE(WM_COLORBTN_CHOSEN, &CTitleExtDlg::OnColorChosen)
END_MESSAGE_MAP()

namespace {

constexpr UINT IDS_SHADOW_POSITION_FIRST = 33008; // "右下", "左下", "右上", "左上"
constexpr UINT IDS_PRESET_FIRST = 33012;          // the named effects 0 to 16
constexpr UINT IDS_PRESET_AFTER_CUSTOM = 33029;   // the named effects 18 to 29
constexpr UINT IDS_CUSTOM_EFFECT = 33234;         // "自定效果"
constexpr UINT IDS_CHINESE_SAMPLE = 33217;        // "中文字"

CString LoadText(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

void EnableItem(CWnd* pDlg, UINT id, bool bEnable)
{
    if (CWnd* pItem = pDlg->GetDlgItem(int(id)))
        pItem->EnableWindow(bEnable ? TRUE : FALSE);
}

void ExchangeColour(CDataExchange* pDX, CColorBtn& button, COLORREF& value)
{
    if (pDX->m_bSaveAndValidate) {
        value = button.GetColor();
    } else {
        button.SetColor(value);
        if (button.GetSafeHwnd())
            button.Invalidate();
    }
}

// A list's or combo's selection; a value no entry stands for (from a file) shows no selection
// and is kept as it was unless the user picks an entry.
void ExchangeIndex(CDataExchange* pDX, UINT id, int& value)
{
    // Working on a copy keeps value untouched when the read yields -1. The cast finds a combo only
    // once the control is bound to its CComboBox object; until then it would be treated as a list
    // box, so the binding must come before the exchange.
    int index = value;
    if (dynamic_cast<CComboBox*>(pDX->m_pDlgWnd->GetDlgItem(int(id))))
        DDX_CBIndex(pDX, int(id), index);
    else
        DDX_LBIndex(pDX, int(id), index);
    if (pDX->m_bSaveAndValidate && index >= 0)
        value = index;
}

} // namespace

CTitleExtDlg::CTitleExtDlg(CWnd* pParent) : CBaseDlg(IDD_TITLE, pParent)
{
    if (!DialogTemplate::Find(IDD_TITLE))
        RegisterTitleDialogs();
}

CTitleExtDlg::~CTitleExtDlg() = default;

CTitleExtDlg::CustomEffect CTitleExtDlg::CurrentEffect() const
{
    // These nine fields make up the effect. ShowEffect must copy the same set, or a value would be
    // lost when the custom entry comes back.
    CustomEffect e;
    e.nGradientMode = m_nGradientMode;
    e.crGradient1 = m_crGradient1;
    e.crGradient2 = m_crGradient2;
    e.bThreeColour = m_bThreeColour;
    e.bOutline = m_bOutline;
    e.nShadowKind = m_nShadowKind;
    e.nShadowPosition = m_nShadowPosition;
    e.crOutline = m_crOutline;
    e.crShadow = m_crShadow;
    return e;
}

void CTitleExtDlg::ShowEffect(const CustomEffect& e)
{
    // Changes the members alone; the controls follow at the caller's UpdateData(FALSE).
    m_nGradientMode = e.nGradientMode;
    m_crGradient1 = e.crGradient1;
    m_crGradient2 = e.crGradient2;
    m_bThreeColour = e.bThreeColour;
    m_bOutline = e.bOutline;
    m_nShadowKind = e.nShadowKind;
    m_nShadowPosition = e.nShadowPosition;
    m_crOutline = e.crOutline;
    m_crShadow = e.crShadow;
}

void CTitleExtDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TITLE_TEXT, m_strText);
    DDV_MaxChars(pDX, m_strText, kMaxTextLength);
    ExchangeIndex(pDX, IDC_TITLE_SHAPE, m_nWarpStyle);
    ExchangeIndex(pDX, IDC_TITLE_PRESET, m_nPreset);
    DDX_Check(pDX, IDC_TITLE_OUTLINE, m_bOutline);
    DDX_Radio(pDX, IDC_TITLE_SHADOW_NONE, m_nShadowKind);
    ExchangeIndex(pDX, IDC_TITLE_SHADOW_POSITION, m_nShadowPosition);
    DDX_Radio(pDX, IDC_TITLE_GRADIENT_NONE, m_nGradientMode);
    DDX_Check(pDX, IDC_TITLE_THREE_COLOUR, m_bThreeColour);
    for (int i = 0; i < 4; ++i)
        DDX_LBIndex(pDX, int(IDC_TITLE_HIDDEN_LISTS[i]), m_nHiddenSel[i]);
    DDX_LBIndex(pDX, IDC_TITLE_PALETTE_INDEX, m_nPaletteIndex);
    ExchangeColour(pDX, m_btnOutlineColor, m_crOutline);
    ExchangeColour(pDX, m_btnShadowColor, m_crShadow);
    ExchangeColour(pDX, m_btnGradient1, m_crGradient1);
    ExchangeColour(pDX, m_btnGradient2, m_crGradient2);
}

BOOL CTitleExtDlg::OnInitDialog()
{
    m_editText.SubclassDlgItem(IDC_TITLE_TEXT, this);
    m_comboFace.SubclassDlgItem(IDC_TITLE_FACE, this);
    m_comboSize.SubclassDlgItem(IDC_TITLE_SIZE, this);
    m_listShape.SubclassDlgItem(IDC_TITLE_SHAPE, this);
    m_listShape.SetItemHeight(0, CWarpShapePictures::kItemHeight);
    m_listPreset.SubclassDlgItem(IDC_TITLE_PRESET, this);
    m_comboPosition.SubclassDlgItem(IDC_TITLE_SHADOW_POSITION, this);
    m_btnFontColor.SubclassDlgItem(IDC_TITLE_FONT_COLOR, this);
    m_btnOutlineColor.SubclassDlgItem(IDC_TITLE_OUTLINE_COLOR, this);
    m_btnShadowColor.SubclassDlgItem(IDC_TITLE_SHADOW_COLOR, this);
    m_btnGradient1.SubclassDlgItem(IDC_TITLE_GRADIENT_COLOR1, this);
    m_btnGradient2.SubclassDlgItem(IDC_TITLE_GRADIENT_COLOR2, this);
    CBaseDlg::OnInitDialog();

    // The attribute button belongs to the template designer: shown only in design mode.
    if (const CProgramSettings* pSettings = CProgramSettings::Get(); pSettings && pSettings->m_nDesignMode != 0) {
        if (CWnd* pButton = GetDlgItem(IDC_TITLE_ATTRIBUTE)) {
            pButton->EnableWindow(TRUE);
            pButton->ShowWindow(SW_SHOW);
        }
    }
    CenterWindow();

    m_editText.LimitText(kMaxTextLength);
    m_fontCombos.FillFaces(this);
    // The face's sizes only; the title keeps its own character set until another face is
    // picked (its size follows its frame).
    if (m_fontCombos.SelectFace(m_logFont))
        m_fontCombos.ListSizesOf(m_logFont);

    m_sample.SubclassDlgItem(IDC_TITLE_SAMPLE, this);
    for (int i = 0; i < 5; ++i) {
        m_hiddenLists[i].SubclassDlgItem(IDC_TITLE_HIDDEN_LISTS[i], this);
        // The numbers 0 to 16 give the kept selections entries to stand on. In an empty list
        // nothing can be selected, and the next read would replace the caller's value with -1.
        for (int n = 0; n < kHiddenListEntries; ++n)
            m_hiddenLists[i].AddString(CString(QString::number(n)));
    }

    // Entry positions are the values of m_nShadowPosition, so 0 is the first string, 右下; the
    // strings must stay in this order.
    for (UINT id = IDS_SHADOW_POSITION_FIRST; id < IDS_SHADOW_POSITION_FIRST + 4; ++id)
        m_comboPosition.AddString(LoadText(id));

    m_listShape.SetColumnWidth(CWarpShapePictures::kColumnWidth);
    for (int i = 0; i < kWarpStyleCount; ++i)
        m_listShape.AddString(LoadText(kWarpShapeTable[i].nameId));

    // The custom entry sits between two runs of strings: 0 gives 33012, 16 gives 33028, 17 the
    // custom name, 18 gives 33029 and 29 gives 33040. Entry positions are preset numbers, so the
    // order must hold.
    for (int i = 0; i < kPresetCount; ++i) {
        if (i < kCustomTitleEffect)
            m_listPreset.AddString(LoadText(IDS_PRESET_FIRST + UINT(i)));
        else if (i == kCustomTitleEffect)
            m_listPreset.AddString(LoadText(IDS_CUSTOM_EFFECT));
        else
            m_listPreset.AddString(LoadText(IDS_PRESET_AFTER_CUSTOM + UINT(i - kCustomTitleEffect - 1)));
    }

    // The sample word goes into the title text itself, so an OK without typing returns it.
    if (m_strText.IsEmpty())
        m_strText = m_logFont.lfCharSet == CHINESEBIG5_CHARSET ? LoadText(IDS_CHINESE_SAMPLE) : CString(u"ABC");

    // Seeds the custom store from the caller's values even when a named preset is shown, so a
    // first switch to the custom entry brings those back rather than zeros.
    m_custom = CurrentEffect();
    UpdateData(FALSE);
    // With true, shadow kind 3 leaves the position list enabled; OnPresetChange passes false,
    // which disables it for that kind.
    ApplyEnabling(true);
    // The shape list shows the chosen shape's column.
    if (m_nWarpStyle >= 0 && m_nWarpStyle < kWarpStyleCount)
        m_listShape.SetCaretIndex(m_nWarpStyle);
    // A preset number outside 0 to 29 has no entry, so the caret is left alone.
    if (m_nPreset >= 0 && m_nPreset < kPresetCount)
        m_listPreset.SetCaretIndex(m_nPreset);

    const UINT groups[6] = {IDC_TITLE_SAMPLE_GROUP, IDC_TITLE_FONT_GROUP,   IDC_TITLE_SHAPE_GROUP,
                            IDC_TITLE_PRESET_GROUP, IDC_TITLE_SHADOW_GROUP, IDC_TITLE_GRADIENT_GROUP};
    for (int i = 0; i < 6; ++i)
        m_groups[i].SubclassDlgItem(groups[i], this);
    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));
    MakeHelpButton(GetDlgItem(IDC_TITLE_HELP));
    return TRUE;
}

void CTitleExtDlg::ApplyEnabling(bool bPositionForAnyKind)
{
    EnableItem(this, IDC_TITLE_SHADOW_COLOR, m_nShadowKind != 0);
    EnableItem(this, IDC_TITLE_SHADOW_POSITION,
               bPositionForAnyKind ? m_nShadowKind != 0 : (m_nShadowKind == 1 || m_nShadowKind == 2));
    EnableItem(this, IDC_TITLE_GRADIENT_COLOR1, m_nGradientMode != 0);
    EnableItem(this, IDC_TITLE_GRADIENT_COLOR2, m_bThreeColour != 0);
    EnableItem(this, IDC_TITLE_OUTLINE_COLOR, m_bOutline != 0);
}

void CTitleExtDlg::RepaintSample()
{
    if (m_sample.GetSafeHwnd())
        m_sample.Invalidate();
}

void CTitleExtDlg::OnEffectChanged()
{
    // The custom entry is selected before the read, so UpdateData stores its position in
    // m_nPreset. Setting a selection from code sends no LBN_SELCHANGE, so OnPresetChange does not
    // run. m_custom is not touched here; it is filled when the list moves on to a named preset.
    m_listPreset.SetCurSel(kCustomTitleEffect);
    UpdateData(TRUE);
    RepaintSample();
}

void CTitleExtDlg::OnPresetChange()
{
    // Taken before UpdateData, which overwrites m_nPreset with the new selection.
    const int previous = m_nPreset;
    const int chosen = m_listPreset.GetCurSel();
    if (chosen < 0 || chosen == previous)
        return;
    // Brings in the typed text and the current control values first; without it, the
    // UpdateData(FALSE) below would write old text over what the user typed.
    UpdateData(TRUE);
    if (chosen == kCustomTitleEffect) {
        ShowEffect(m_custom);
    } else {
        // Saves just when leaving the custom entry: going from preset 3 to 5 must not store preset
        // 3's values over the user's own.
        if (previous == kCustomTitleEffect)
            m_custom = CurrentEffect();
        const TitleEffect& p = kTitleEffectPresets[chosen];
        m_bOutline = p.nOutline;
        m_nShadowKind = p.nShadowKind;
        m_crOutline = COLORREF(p.crOutline);
        m_nShadowPosition = p.nShadowPosition;
        m_crShadow = COLORREF(p.crShadow);
        m_nGradientMode = p.nGradientMode;
        m_crGradient1 = COLORREF(p.crGradient1);
        m_crGradient2 = COLORREF(p.crGradient2);
        m_bThreeColour = p.nThreeColour;
    }
    m_nPreset = chosen;
    UpdateData(FALSE);
    ApplyEnabling(false);
    RepaintSample();
}

void CTitleExtDlg::OnWarpStyleChange()
{
    // The shape is not part of CustomEffect, yet picking one also moves the preset list to the
    // custom entry; the effect values stay as the controls show them.
    const int chosen = m_listShape.GetCurSel();
    if (chosen >= 0 && chosen != m_nWarpStyle)
        m_nWarpStyle = chosen;
    OnEffectChanged();
}

void CTitleExtDlg::DrawWarpPicture(CDC* pDC, int nStyle, const CRect& box)
{
    m_warpShapes.Draw(pDC, nStyle, box);
}

void CTitleExtDlg::WarpStyleDrawn(int nStyle)
{
    // Nothing is compared here, so a call with the style already current also selects the custom
    // entry.
    m_nWarpStyle = nStyle;
    OnEffectChanged();
}

void CTitleExtDlg::OnShadowKind()
{
    // UpdateData overwrites the kind, so the old one is kept for comparison. A dialog opened with
    // kind 3 has the position list enabled, and clicking 3 again leaves it so; going to 1 and back
    // to 3 disables it.
    const int previous = m_nShadowKind;
    UpdateData(TRUE);
    if (m_nShadowKind != previous) {
        EnableItem(this, IDC_TITLE_SHADOW_COLOR, m_nShadowKind != 0);
        EnableItem(this, IDC_TITLE_SHADOW_POSITION, m_nShadowKind == 1 || m_nShadowKind == 2);
    }
    OnEffectChanged();
}

void CTitleExtDlg::OnGradientMode()
{
    const int previous = m_nGradientMode;
    UpdateData(TRUE);
    // Mode 0 has no gradient and so disables the first colour; the second colour follows the
    // three-colour box instead.
    if (m_nGradientMode != previous)
        EnableItem(this, IDC_TITLE_GRADIENT_COLOR1, m_nGradientMode != 0);
    OnEffectChanged();
}

void CTitleExtDlg::OnThreeColour()
{
    UpdateData(TRUE);
    EnableItem(this, IDC_TITLE_GRADIENT_COLOR2, m_bThreeColour != 0);
    OnEffectChanged();
}

void CTitleExtDlg::OnOutline()
{
    UpdateData(TRUE);
    EnableItem(this, IDC_TITLE_OUTLINE_COLOR, m_bOutline != 0);
    OnEffectChanged();
}

void CTitleExtDlg::OnShadowPosition() { OnEffectChanged(); }

LRESULT CTitleExtDlg::OnColorChosen(WPARAM, LPARAM)
{
    // The handler need not know which button sent the message: the exchange in OnEffectChanged
    // reads all four effect colours together.
    OnEffectChanged();
    return 0;
}

void CTitleExtDlg::OnFaceChange()
{
    // No listed face is selected, so the box gets back the name still held in m_logFont and the
    // title's font stays unchanged.
    if (m_comboFace.GetCurSel() < 0) {
        m_comboFace.SetWindowText(CString(QString::fromUtf16(m_logFont.lfFaceName)));
        return;
    }
    m_fontCombos.TakeFace(&m_logFont);
    Invalidate();
    RepaintSample();
}

void CTitleExtDlg::OnAttribute()
{
    CCalenAttrDlg dlg(this);
    dlg.m_nRole = m_nCalendarRole;
    dlg.m_wYear = m_wCalendarYear;
    dlg.m_wMonth = m_wCalendarMonth;
    if (dlg.DoModal() != IDOK)
        return;
    // Reached after OK alone, so a cancel changes none of the three calendar values.
    m_nCalendarRole = dlg.m_nRole;
    m_wCalendarYear = dlg.m_wYear;
    m_wCalendarMonth = dlg.m_wMonth;
}

void CTitleExtDlg::OnHelp()
{
    if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
        pMain->SendMessage(WM_COMMAND, ID_HELP_FILE);
}
