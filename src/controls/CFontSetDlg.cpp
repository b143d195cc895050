/*
 * Edits a working copy of the owner's cell style: the constructor copies it in, the control
 * handlers change the copy, and OnOK writes it back, so cancelling leaves the owner untouched. The
 * font lives in one LOGFONTW, to which the face, size and effect handlers each contribute their
 * part. Without a CCellStyleOwner as parent, the dialog starts from the member defaults and writes
 * nothing back.
 */
#include "controls/CFontSetDlg.h"

#include "controls/CCellStyleOwner.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/font/FontRecords.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/ControlDialogs.h"

#include <optional>

IMPLEMENT_DYNAMIC(CFontSetDlg, CBaseDlg)

BEGIN_MESSAGE_MAP(CFontSetDlg, CBaseDlg)
    ON_BN_CLICKED(IDC_FONTSET_BOLD, &CFontSetDlg::OnBold)
    ON_BN_CLICKED(IDC_FONTSET_ITALIC, &CFontSetDlg::OnItalic)
    ON_BN_CLICKED(IDC_FONTSET_UNDERLINE, &CFontSetDlg::OnUnderline)
    ON_BN_CLICKED(IDC_FONTSET_STRIKEOUT, &CFontSetDlg::OnStrikeOut)
    ON_BN_CLICKED(IDC_FONTSET_LEFT, &CFontSetDlg::OnLeft)
    ON_BN_CLICKED(IDC_FONTSET_CENTER, &CFontSetDlg::OnCenter)
    ON_BN_CLICKED(IDC_FONTSET_RIGHT, &CFontSetDlg::OnRight)
    ON_BN_CLICKED(IDC_FONTSET_TOP, &CFontSetDlg::OnTop)
    ON_BN_CLICKED(IDC_FONTSET_MIDDLE, &CFontSetDlg::OnMiddle)
    ON_BN_CLICKED(IDC_FONTSET_BOTTOM, &CFontSetDlg::OnBottom)
    ON_CBN_SELCHANGE(IDC_FONTSET_FACE, &CFontSetDlg::OnFaceChange)
    ON_CBN_SELCHANGE(IDC_FONTSET_SIZE, &CFontSetDlg::OnSizeChange)
    ON_CBN_EDITCHANGE(IDC_FONTSET_SIZE, &CFontSetDlg::OnSizeEditChange)
    ON_CBN_SELCHANGE(IDC_FONTSET_COLORLIST, &CFontSetDlg::OnColorListChange)
    ON_BN_CLICKED(IDC_FONTSET_APPLYALL, &CFontSetDlg::OnApplyAll)
    ON_MESSAGE(WM_COLORBTN_CHOSEN, &CFontSetDlg::OnColorChosen)
END_MESSAGE_MAP()

CFontSetDlg::CFontSetDlg(CWnd* pOwner) : CBaseDlg(IDD_FONT_SET, pOwner)
{
    // The control dialogs are registered only while this template cannot be found, so later
    // instances skip the step.
    if (!DialogTemplate::Find(IDD_FONT_SET))
        RegisterControlDialogs();
    if (const CCellStyleOwner* pStyle = owner()) {
        m_nColorIndex = pStyle->m_nColorIndex;
        m_nHAlign = pStyle->m_nHAlign;
        m_nVAlign = pStyle->m_nVAlign;
        m_logFont = pStyle->m_logFont;
        m_crText = pStyle->m_crText;
    }
}

CFontSetDlg::~CFontSetDlg() = default;

CCellStyleOwner* CFontSetDlg::owner() const
{
    // Null when there is no parent or it is another kind of window, which is why both callers test
    // the result.
    return dynamic_cast<CCellStyleOwner*>(m_pParentWnd);
}

void CFontSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    // The index counts from the first button of the radio group, so it has to agree with the
    // values the click handlers store: 0, 1 and 2 for left, centre and right, and likewise for
    // top, middle and bottom.
    DDX_Radio(pDX, IDC_FONTSET_LEFT, m_nHAlign);
    DDX_Radio(pDX, IDC_FONTSET_TOP, m_nVAlign);
    DDX_CBIndex(pDX, IDC_FONTSET_COLORLIST, m_nColorIndex);
}

BOOL CFontSetDlg::OnInitDialog()
{
    // m_fontCombos works through m_comboFace and m_comboSize, so both must be attached to their
    // controls before FillFaces runs below.
    m_comboFace.SubclassDlgItem(IDC_FONTSET_FACE, this);
    m_comboSize.SubclassDlgItem(IDC_FONTSET_SIZE, this);
    m_comboColor.SubclassDlgItem(IDC_FONTSET_COLORLIST, this);
    m_btnColor.SubclassDlgItem(IDC_FONTSET_COLOR, this);
    m_chkBold.SubclassDlgItem(IDC_FONTSET_BOLD, this);
    m_chkItalic.SubclassDlgItem(IDC_FONTSET_ITALIC, this);
    m_chkUnderline.SubclassDlgItem(IDC_FONTSET_UNDERLINE, this);
    m_chkStrikeOut.SubclassDlgItem(IDC_FONTSET_STRIKEOUT, this);
    m_btnColor.SetColor(m_crText);
    CBaseDlg::OnInitDialog();

    // The faces, each drawn in itself; the list as wide as the widest name.
    m_fontCombos.FillFaces(this);

    // The cells' face selected with its sizes, or typed into the field when not installed.
    if (m_fontCombos.SelectFace(m_logFont, FontFaceSizeCombos::FaceMatch::Prefix)) {
        m_fontCombos.ListSizesOf(m_logFont);
        m_fontCombos.ShowSize(m_logFont.lfHeight);
    }

    // Without strings, each item's data is its colour value.
    for (int i = 0; i < kColorCount; ++i)
        m_comboColor.SendMessage(CB_ADDSTRING, 0, LPARAM(i));
    // Selected after the items are added, because a selection made in an empty list does not hold.
    m_comboColor.SetCurSel(m_nColorIndex);

    // A weight above 500 counts as bold: 700 checks the box, 500 does not. An unusual weight such
    // as 600 is kept until the box is clicked, when OnBold replaces it with 700 or 400.
    m_chkBold.SetCheck(m_logFont.lfWeight > 500 ? BST_CHECKED : BST_UNCHECKED);
    m_chkItalic.SetCheck(m_logFont.lfItalic ? BST_CHECKED : BST_UNCHECKED);
    m_chkUnderline.SetCheck(m_logFont.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    m_chkStrikeOut.SetCheck(m_logFont.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);

    m_groupHAlign.SubclassDlgItem(IDC_FONTSET_HGROUP, this);
    m_groupVAlign.SubclassDlgItem(IDC_FONTSET_VGROUP, this);
    m_groupEffects.SubclassDlgItem(IDC_FONTSET_EFFECTS, this);

    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));

    if (CWnd* pPlace = GetDlgItem(IDC_FONTSET_APPLYALL)) {
        pPlace->GetWindowRect(&m_rectApplyAll);
        ScreenToClient(&m_rectApplyAll);
        // The template's control lends its left, top and width, while the height becomes
        // kButtonHeight. The new button gets the same id, so its click arrives at OnApplyAll
        // through the message map.
        m_rectApplyAll.bottom = m_rectApplyAll.top + kButtonHeight;
        CString caption;
        caption.LoadString(IDS_APPLY_ALL);
        m_btnApplyAll.CreateButton(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, m_rectApplyAll, this,
                                   IDC_FONTSET_APPLYALL, -1);
    }
    return TRUE;
}

void CFontSetDlg::OnBold()
{
    m_logFont.lfWeight = m_chkBold.GetCheck() == BST_CHECKED ? 700 : 400;
}

void CFontSetDlg::OnItalic()
{
    m_logFont.lfItalic = m_chkItalic.GetCheck() == BST_CHECKED ? 1 : 0;
}

void CFontSetDlg::OnUnderline()
{
    m_logFont.lfUnderline = m_chkUnderline.GetCheck() == BST_CHECKED ? 1 : 0;
}

void CFontSetDlg::OnStrikeOut()
{
    m_logFont.lfStrikeOut = m_chkStrikeOut.GetCheck() == BST_CHECKED ? 1 : 0;
}

// The alignment handlers keep the members current at each click; OnOK copies them to the owner
// without first reading the radio buttons.
void CFontSetDlg::OnLeft() { m_nHAlign = 0; }
void CFontSetDlg::OnCenter() { m_nHAlign = 1; }
void CFontSetDlg::OnRight() { m_nHAlign = 2; }
void CFontSetDlg::OnTop() { m_nVAlign = 0; }
void CFontSetDlg::OnMiddle() { m_nVAlign = 1; }
void CFontSetDlg::OnBottom() { m_nVAlign = 2; }

void CFontSetDlg::OnFaceChange()
{
    m_fontCombos.TakeFace(&m_logFont);
    m_fontCombos.ShowSize(m_logFont.lfHeight);
}

void CFontSetDlg::OnSizeChange()
{
    // With no size chosen the height stays as it was. A size is stored negative, the form the font
    // list uses: choosing 12 gives lfHeight -12.
    if (const std::optional<int> size = m_fontCombos.ChosenSize())
        m_logFont.lfHeight = -*size;
}

void CFontSetDlg::OnSizeEditChange()
{
    // Only sizes from 1 to the largest are taken: anything else keeps the previous size, and a
    // larger number is shown and taken as the largest.
    const int size = m_fontCombos.TypedSize();
    if (size < 1)
        return;
    m_logFont.lfHeight = -size;
}

void CFontSetDlg::OnColorListChange() {}

LRESULT CFontSetDlg::OnColorChosen(WPARAM wParam, LPARAM)
{
    // wParam carries the id of the colour button that sent the message; a choice from any other
    // one is ignored.
    if (UINT(wParam) == IDC_FONTSET_COLOR)
        m_crText = m_btnColor.GetColor();
    return 0;
}

void CFontSetDlg::OnApplyAll()
{
    // Set before OnOK closes the dialog, so the owner finds the flag when it looks at the result.
    m_bApplyAll = TRUE;
    OnOK();
}

void CFontSetDlg::OnOK()
{
    // Written back before the base call closes the dialog, so the owner already holds the new
    // style when the dialog ends.
    if (CCellStyleOwner* pStyle = owner()) {
        pStyle->m_crText = m_crText;
        pStyle->m_logFont = m_logFont;
        pStyle->m_nHAlign = m_nHAlign;
        pStyle->m_nVAlign = m_nVAlign;
    }
    CBaseDlg::OnOK();
}
