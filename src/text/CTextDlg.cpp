/*
 * Runs the text-box dialog. OnInitDialog binds the controls, shows the font held in m_logFont and
 * hands the same token list to a pop-up menu and to the edit box. After that, changes come back by
 * two paths: the font handlers write straight into m_logFont and repaint the sample, while text,
 * alignments and the fit flag travel through DoDataExchange. Because m_logFont changes before OK,
 * a caller must ignore the fields after a cancel.
 */
#include "text/CTextDlg.h"

#include "settings/CProgramSettings.h"
#include "text/CCalenAttrDlg.h"
#include "document/CDtpDocument.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/docview/CWinApp.h"
#include "framework/menu/MenuConst.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/MainMenu.h"
#include "resources/TextDialogs.h"

#include <cstring>
#include <optional>

IMPLEMENT_DYNAMIC(CTextDlg, CBaseDlg)

BEGIN_MESSAGE_MAP(CTextDlg, CBaseDlg)
    ON_CBN_SELCHANGE(IDC_TEXT_FACE, &CTextDlg::OnFaceChange)
    ON_CBN_SELCHANGE(IDC_TEXT_SIZE, &CTextDlg::OnSizeChange)
    ON_CBN_EDITCHANGE(IDC_TEXT_SIZE, &CTextDlg::OnSizeEditChange)
    ON_BN_CLICKED(IDC_TEXT_BOLD, &CTextDlg::OnBold)
    ON_BN_CLICKED(IDC_TEXT_ITALIC, &CTextDlg::OnItalic)
    ON_BN_CLICKED(IDC_TEXT_UNDERLINE, &CTextDlg::OnUnderline)
    ON_BN_CLICKED(IDC_TEXT_STRIKEOUT, &CTextDlg::OnStrikeOut)
    ON_BN_CLICKED(IDC_TEXT_FIT, &CTextDlg::OnFit)
    ON_BN_CLICKED(IDC_TEXT_FIELDS, &CTextDlg::OnFieldMenu)
    ON_BN_CLICKED(IDC_TEXT_HELP, &CTextDlg::OnHelp)
    ON_BN_CLICKED(IDC_TEXT_ATTRIBUTE, &CTextDlg::OnAttribute)
    ON_MESSAGE(WM_COLORBTN_CHOSEN, &CTextDlg::OnColorChosen)
END_MESSAGE_MAP()

namespace {

// Items of the field pop-up show at most this many characters of a caption...
constexpr int kFieldCaptionKept = 7;
// ...once the caption has this many.
constexpr int kFieldCaptionCut = 9;

} // namespace

CTextDlg::CTextDlg(CWnd* pParent) : CBaseDlg(IDD_TEXT, pParent)
{
    if (!DialogTemplate::Find(IDD_TEXT))
        RegisterTextDialogs();
}

CTextDlg::~CTextDlg() = default;

CString CTextDlg::FieldMenuCaption(const CString& token)
{
    // A token of 11 characters leaves 9 inside, which reaches the cut and becomes 7 characters
    // plus three dots; 8 inside stay whole. Below 2 characters there are no two ends to strip, so
    // the caption is empty.
    CString inner = token.GetLength() >= 2 ? token.Mid(1, token.GetLength() - 2) : CString();
    if (inner.GetLength() >= kFieldCaptionCut)
        inner = inner.Left(kFieldCaptionKept) + CString(u"...");
    return inner;
}

BOOL CTextDlg::IsDiaryEntryDialog(const CWnd* pWnd)
{
    // Compares the exact class name, so a class derived from that dialog does not match; a null
    // window gives FALSE.
    return pWnd && std::strcmp(pWnd->GetRuntimeClass()->m_lpszClassName, "CDiaryPropertyDlg") == 0;
}

void CTextDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TEXT_EDIT, m_strText);
    // A radio value is the position within its group, counted from the button named here, so the
    // buttons must keep the order of the values listed for m_nHAlign and m_nVAlign.
    DDX_Radio(pDX, IDC_TEXT_LEFT, m_nHAlign);
    DDX_Radio(pDX, IDC_TEXT_TOP, m_nVAlign);
    DDX_Check(pDX, IDC_TEXT_FIT, m_bFit);
}

BOOL CTextDlg::OnInitDialog()
{
    m_comboFace.SubclassDlgItem(IDC_TEXT_FACE, this);
    m_comboSize.SubclassDlgItem(IDC_TEXT_SIZE, this);
    m_btnColor.SubclassDlgItem(IDC_TEXT_COLOR, this);
    m_chkBold.SubclassDlgItem(IDC_TEXT_BOLD, this);
    m_chkItalic.SubclassDlgItem(IDC_TEXT_ITALIC, this);
    m_chkUnderline.SubclassDlgItem(IDC_TEXT_UNDERLINE, this);
    m_chkStrikeOut.SubclassDlgItem(IDC_TEXT_STRIKEOUT, this);
    CBaseDlg::OnInitDialog();

    // The attribute button belongs to the template designer: shown only in design mode.
    if (const CProgramSettings* pSettings = CProgramSettings::Get(); pSettings && pSettings->m_nDesignMode != 0) {
        if (CWnd* pButton = GetDlgItem(IDC_TEXT_ATTRIBUTE)) {
            pButton->EnableWindow(TRUE);
            pButton->ShowWindow(SW_SHOW);
        }
    }

    CenterWindow();
    m_fontCombos.FillFaces(this);
    if (m_fontCombos.SelectFace(m_logFont)) {
        // The face's sizes; the font keeps its own character set and height until the user
        // picks another face.
        m_fontCombos.ListSizesOf(m_logFont);
        m_fontCombos.ShowSize(m_logFont.lfHeight);
    }

    // A weight of 600 shows as bold and 500 does not. Showing it leaves lfWeight alone; a click on
    // the box later replaces it with 700 or 400.
    m_chkBold.SetCheck(m_logFont.lfWeight > 500 ? BST_CHECKED : BST_UNCHECKED);
    m_chkItalic.SetCheck(m_logFont.lfItalic ? BST_CHECKED : BST_UNCHECKED);
    m_chkUnderline.SetCheck(m_logFont.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    m_chkStrikeOut.SetCheck(m_logFont.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);

    m_sample.SubclassDlgItem(IDC_TEXT_SAMPLE, this);
    m_edit.SubclassDlgItem(IDC_TEXT_EDIT, this);
    m_groupH.SubclassDlgItem(IDC_TEXT_HGROUP, this);
    m_groupV.SubclassDlgItem(IDC_TEXT_VGROUP, this);
    m_groupEffects.SubclassDlgItem(IDC_TEXT_EFFECTS, this);
    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));
    MakeHelpButton(GetDlgItem(IDC_TEXT_HELP));

    // The name list's tokens: in the text field's menu always, behind button 1029 in greeting
    // and business cards.
    if (!m_fieldTokens.empty()) {
        if (m_nDocKind == CDtpDocument::kindGreetingCard || m_nDocKind == CDtpDocument::kindBusinessCard) {
            if (CWnd* pButton = GetDlgItem(IDC_TEXT_FIELDS)) {
                pButton->ShowWindow(SW_SHOW);
                pButton->EnableWindow(TRUE);
            }
        }
        m_fieldMenu.CreatePopupMenu();
        // Item i of the pop-up and token i of the edit box share one index, carried by the command
        // number. Both lists must be filled in the same order, or a menu choice would insert
        // another token.
        for (std::size_t i = 0; i < m_fieldTokens.size(); ++i) {
            m_edit.m_fieldTokens.push_back(m_fieldTokens[i]);
            m_fieldMenu.AppendMenu(MF_STRING, ID_TEXTEDIT_FIELD_FIRST + i, FieldMenuCaption(m_fieldTokens[i]));
        }
    }

    m_comboSize.EnableWindow(!m_bFit);

    // Runs after the fit flag has set the size box, because it must win over it. With the fit box
    // disabled too, a click cannot bring OnFit to enable the size again.
    if (IsDiaryEntryDialog(m_pParentWnd)) {
        for (UINT id : {IDC_TEXT_EDIT, IDC_TEXT_FIT, IDC_TEXT_SIZE, IDC_TEXT_LEFT, IDC_TEXT_HCENTER, IDC_TEXT_RIGHT,
                        IDC_TEXT_JUSTIFY})
            if (CWnd* pItem = GetDlgItem(id))
                pItem->EnableWindow(FALSE);
    }
    return TRUE;
}

void CTextDlg::RepaintSample()
{
    if (m_sample.GetSafeHwnd())
        m_sample.Invalidate();
}

void CTextDlg::OnFaceChange()
{
    m_fontCombos.TakeFace(&m_logFont);
    m_fontCombos.ShowSize(m_logFont.lfHeight);
    RepaintSample();
}

void CTextDlg::TakeSize(int size)
{
    // Only sizes of at least 1 are taken: anything else keeps the previous size.
    if (size < 1)
        return;
    // A negative LOGFONT height asks for character height rather than cell height; size 24 is
    // stored as -24.
    m_logFont.lfHeight = -size;
    RepaintSample();
}

void CTextDlg::OnSizeChange()
{
    if (const std::optional<int> size = m_fontCombos.ChosenSize())
        TakeSize(*size);
}

void CTextDlg::OnSizeEditChange() { TakeSize(m_fontCombos.TypedSize()); }

void CTextDlg::OnBold()
{
    m_logFont.lfWeight = m_chkBold.GetCheck() == BST_CHECKED ? 700 : 400;
    RepaintSample();
}

void CTextDlg::OnItalic()
{
    m_logFont.lfItalic = m_chkItalic.GetCheck() == BST_CHECKED ? 1 : 0;
    RepaintSample();
}

void CTextDlg::OnUnderline()
{
    m_logFont.lfUnderline = m_chkUnderline.GetCheck() == BST_CHECKED ? 1 : 0;
    RepaintSample();
}

void CTextDlg::OnStrikeOut()
{
    m_logFont.lfStrikeOut = m_chkStrikeOut.GetCheck() == BST_CHECKED ? 1 : 0;
    RepaintSample();
}

void CTextDlg::OnFit()
{
    // Reads all the exchanged fields, not just the fit flag, so m_strText and the alignments also
    // take their current values here, before OK.
    UpdateData(TRUE);
    m_comboSize.EnableWindow(!m_bFit);
}

void CTextDlg::OnFieldMenu()
{
    // The menu is created when OnInitDialog finds tokens; without them there is nothing to show.
    if (!m_fieldMenu.GetSafeHmenu())
        return;
    CWnd* pButton = GetDlgItem(IDC_TEXT_FIELDS);
    if (!pButton)
        return;
    CRect rc;
    pButton->GetWindowRect(&rc);
    // The edit box owns the menu, so the chosen command reaches CTextEdit::OnInsertField and not
    // this dialog.
    m_fieldMenu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.right, rc.top, &m_edit);
}

void CTextDlg::OnAttribute()
{
    // The second dialog edits copies, so a cancel leaves all four calendar values as they were.
    CCalenAttrDlg dlg(this);
    dlg.m_nRole = m_nCalendarRole;
    dlg.m_wYear = m_wCalendarYear;
    dlg.m_wMonth = m_wCalendarMonth;
    dlg.SetFlags(m_wCalendarFlags);
    if (dlg.DoModal() != IDOK)
        return;
    m_nCalendarRole = dlg.m_nRole;
    m_wCalendarYear = dlg.m_wYear;
    m_wCalendarMonth = dlg.m_wMonth;
    m_wCalendarFlags = dlg.GetFlags();
}

void CTextDlg::OnHelp()
{
    if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
        pMain->SendMessage(WM_COMMAND, ID_HELP_FILE);
}

LRESULT CTextDlg::OnColorChosen(WPARAM, LPARAM)
{
    RepaintSample();
    return 0;
}
