/*
 * Lets the user pick a recipient and shows the address found for them in the document's name list.
 * OnInitDialog fills the name box from column 0 and the column box from the remaining column
 * captions. Either box's change ends in OnNameChange, which looks up the cell for the chosen row
 * and column and puts it into both m_strEmail and the read-only field. Without a document the name
 * box is disabled.
 */
#include "publishing/CReceiverDlg.h"

#include "controls/CBaseDlg.h"
#include "controls/SkinBitmap.h"
#include "document/CDtpDocument.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/PublishDialogs.h"

IMPLEMENT_DYNAMIC(CReceiverDlg, CDialog)

BEGIN_MESSAGE_MAP(CReceiverDlg, CDialog)
    ON_CBN_SELCHANGE(CReceiverDlg::IDC_NAME, &CReceiverDlg::OnNameChange)
    ON_CBN_SELCHANGE(CReceiverDlg::IDC_COLUMN, &CReceiverDlg::OnColumnChange)
END_MESSAGE_MAP()

namespace {
constexpr int kButtonHeight = 22;
}

CReceiverDlg::CReceiverDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    if (!DialogTemplate::Find(IDD))
        RegisterPublishDialogs();
}

CReceiverDlg::~CReceiverDlg() = default;

void CReceiverDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAME, m_comboName);
    DDX_Control(pDX, IDC_COLUMN, m_comboColumn);
    DDX_Text(pDX, IDC_EMAIL, m_strEmail);
}

BOOL CReceiverDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the combo boxes; they cannot be filled
    // before it.
    CDialog::OnInitDialog();
    if (m_pDocument) {
        const NameList& list = m_pDocument->m_nameList;
        for (int row = 0; row < list.GetRowCount(); ++row)
            m_comboName.AddString(list.GetValue(row, 0));
        bool first = true;
        // The first caption labels the name box and the others fill the column box, so item 0
        // there is list column 1. A token of six characters such as <Mail> gives Mid(1, 4),
        // "Mail"; one shorter than two gives an empty caption.
        for (const CString& token : list.m_columnTokens) {
            // Each caption is kept between angle brackets.
            const CString caption = token.GetLength() >= 2 ? token.Mid(1, token.GetLength() - 2) : CString();
            if (first)
                SetDlgItemText(IDC_NAME_LABEL, caption);
            else
                m_comboColumn.AddString(caption);
            first = false;
        }
        // The column is settled before the name, because OnNameChange reads it. SetCurSel sends no
        // CBN_SELCHANGE, so the member is set and the handler called by hand.
        if (m_comboColumn.GetCount() > 0) {
            m_comboColumn.SetCurSel(0);
            m_nChosenColumn = 0;
        }
        if (m_comboName.GetCount() > 0) {
            m_comboName.SetCurSel(0);
            OnNameChange();
        }
    } else {
        m_comboName.EnableWindow(FALSE);
    }
    SendDlgItemMessage(IDC_EMAIL, EM_SETREADONLY, TRUE);

    // Puts an owner-drawn button where the template's own stands, with a fixed height. The old
    // control is hidden and loses its ID first, so that the ID finds only the new button.
    auto makeButton = [this](CDtpButton1& button, UINT nID, UINT nCaptionID) {
        CWnd* pPlace = GetDlgItem(int(nID));
        if (!pPlace)
            return;
        CRect rect;
        pPlace->GetWindowRect(&rect);
        ScreenToClient(&rect);
        rect.bottom = rect.top + kButtonHeight;
        pPlace->ShowWindow(SW_HIDE);
        pPlace->SetDlgCtrlID(0);
        CString caption;
        caption.LoadString(nCaptionID);
        button.CreateButton(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, nID, -1);
    };
    makeButton(m_btnOK, IDOK, CBaseDlg::IDS_OK);
    makeButton(m_btnCancel, IDCANCEL, CBaseDlg::IDS_CANCEL);
    CenterWindow();
    return TRUE;
}

void CReceiverDlg::OnNameChange()
{
    m_nChosenRow = m_comboName.GetCurSel();
    if (!m_pDocument || m_nChosenRow < 0)
        return;
    const NameList& list = m_pDocument->m_nameList;
    // With three items in the column box, choice 1 reads list column 2. With an empty box 0 < 0
    // fails, and column 0, the name itself, is shown.
    const int column = m_nChosenColumn < m_comboColumn.GetCount() ? m_nChosenColumn + 1 : 0;
    m_strEmail = list.GetValue(m_nChosenRow, column);
    SetDlgItemText(IDC_EMAIL, m_strEmail);
}

void CReceiverDlg::OnColumnChange()
{
    m_nChosenColumn = m_comboColumn.GetCurSel();
    // GetCurSel gives -1 when nothing is selected; the first column then counts as chosen.
    if (m_nChosenColumn < 0)
        m_nChosenColumn = 0;
    OnNameChange();
}

void CReceiverDlg::OnPaint()
{
    PaintTiledBackground(this);
}

HBRUSH CReceiverDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (HBRUSH hBrush = OnCtlColorTransparent(pDC, nCtlColor))
        return hBrush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
