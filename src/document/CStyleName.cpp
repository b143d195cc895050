/*
 * Runs the name prompt: the constructor makes sure the template exists, OnInitDialog lays the
 * skinned buttons over the placeholders, and OnOK closes the box once CheckName accepts the
 * trimmed text. A refusal goes through Refuse, which leaves the dialog running so the user can
 * correct the name.
 */
#include "document/CStyleName.h"

#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "publishing/CDlgStick.h"
#include "resources/DocumentDialogs.h"

namespace {
}

BEGIN_MESSAGE_MAP(CStyleName, CDialog)
END_MESSAGE_MAP()

CStyleName::CStyleName(CWnd* pParent) : CDialog(IDD_STYLE_NAME, pParent)
{
    // The lookup keeps a second prompt from registering the document dialogs again.
    if (!DialogTemplate::Find(IDD_STYLE_NAME))
        RegisterDocumentDialogs();
}

CStyleName::~CStyleName() = default;

void CStyleName::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdNameEdit, m_editName);
    DDX_Text(pDX, kIdNameEdit, m_strName);
}

BOOL CStyleName::OnInitDialog()
{
    // The base call runs the data exchange that binds m_editName, so the focus can be set only
    // after it.
    CDialog::OnInitDialog();
    m_editName.SetFocus();

    // The template's OK and Cancel are hidden placeholders: the visible buttons go over them,
    // with the same ids, so their clicks reach OnOK and OnCancel.
    auto placeholderRect = [this](int nID) {
        CRect rect;
        if (CWnd* pCtl = GetDlgItem(nID)) {
            pCtl->GetWindowRect(&rect);
            ScreenToClient(&rect);
        }
        return rect;
    };
    // Skinned, owner-drawn and without a tooltip, 60 by 22 pixels at the placeholder's corner.
    auto makeButton = [this](CDtpButton1& button, const CRect& place, UINT nCaptionID, UINT nID) {
        CString caption;
        caption.LoadString(nCaptionID);
        const CRect rect(place.left, place.top, place.left + kButtonWidth, place.top + kButtonHeight);
        button.CreateButton(caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, rect, this, nID, -1);
    };
    m_rectOK = placeholderRect(IDOK);
    m_rectCancel = placeholderRect(IDCANCEL);
    makeButton(m_btnOK, m_rectOK, IDS_OK, IDOK);
    makeButton(m_btnCancel, m_rectCancel, IDS_CANCEL, IDCANCEL);
    return TRUE;
}

void CStyleName::Refuse(UINT nIDPrompt)
{
    AfxMessageBox(nIDPrompt, MB_OK);
    m_editName.SetFocus();
}

UINT CStyleName::CheckName(const CString& name) const
{
    CString reserved;
    reserved.LoadString(IDS_CURRENT_STYLE);
    if (name.IsEmpty() || name.Find(u',') >= 0 || name == reserved)
        return IDS_NAME_INVALID;
    // A callback that is set decides alone; the parent dialog is asked only when there is none.
    if (m_findStyle) {
        if (m_findStyle(name) >= 0)
            return IDS_NAME_EXISTS;
    } else if (auto* pSheet = dynamic_cast<CDlgStick*>(m_pParentWnd)) {
        if (pSheet->FindStyle(name) >= 0)
            return IDS_NAME_EXISTS;
    }
    return 0;
}

void CStyleName::OnOK()
{
    m_strName = m_editName.GetWindowText();
    m_strName.Trim();
    // A refused name stays in m_strName, so the caller may use that member only after IDOK.
    if (const UINT nRefusal = CheckName(m_strName)) {
        Refuse(nRefusal);
        return;
    }
    // Ends the box directly: CDialog::OnOK would exchange data again and put the untrimmed text
    // back into m_strName.
    EndDialog(IDOK);
}
