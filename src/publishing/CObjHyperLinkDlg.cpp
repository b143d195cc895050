/*
 * Lets the user pick or type a link, where the previous-page and next-page captions in the combo
 * box stand for fixed tags. OnInitDialog turns m_strLink into a selected entry, and OnOK turns the
 * text back into a link through LinkForText. Text that is no such caption is checked by
 * IsOpenableLink, but the user may keep it even if the check fails.
 */
#include "publishing/CObjHyperLinkDlg.h"

#include "settings/FixedNames.h"
#include "controls/CBaseDlg.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/PreviewDialogs.h"

#include <QUrl>

IMPLEMENT_DYNAMIC(CObjHyperLinkDlg, CDialog)

BEGIN_MESSAGE_MAP(CObjHyperLinkDlg, CDialog)
END_MESSAGE_MAP()

namespace {

constexpr int kButtonHeight = 22;
const CString kPageNextTag(u"${{DEF_PAGE_NEXT}}$");

CString LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

} // namespace

CObjHyperLinkDlg::CObjHyperLinkDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    if (!DialogTemplate::Find(IDD))
        RegisterPreviewDialogs();
}

CObjHyperLinkDlg::~CObjHyperLinkDlg() = default;

bool CObjHyperLinkDlg::IsOpenableLink(const CString& link)
{
    const QUrl url(QString(link).trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    return false;
}

CString CObjHyperLinkDlg::LinkForText(const CString& text)
{
    if (text.CompareNoCase(LoadText(IDS_PAGE_PREV)) == 0)
        return g_strPagePrevTag;
    if (text.CompareNoCase(LoadText(IDS_PAGE_NEXT)) == 0)
        return kPageNextTag;
    return text;
}

void CObjHyperLinkDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LINK, m_comboLink);
}

BOOL CObjHyperLinkDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_strLink.IsEmpty())
        m_strLink = CString(u"http://");
    int nChoice = 1;
    if (m_strLink.CompareNoCase(g_strPagePrevTag) == 0)
        nChoice = 2;
    else if (m_strLink.CompareNoCase(kPageNextTag) == 0)
        nChoice = 3;
    else
        m_comboLink.AddString(m_strLink);
    // With fewer than two pages the page entries are not offered, and a link that is a page tag
    // leaves the box empty.
    if (m_nPageCount < 2) {
        if (m_comboLink.GetCount() > 0)
            m_comboLink.SetCurSel(0);
    } else {
        m_comboLink.AddString(LoadText(IDS_PAGE_PREV));
        m_comboLink.AddString(LoadText(IDS_PAGE_NEXT));
        // An ordinary link was added first, so it is entry 0. For a page tag the list holds only
        // the two captions: previous is 0, next is 1.
        m_comboLink.SetCurSel(nChoice == 3 ? 1 : 0);
    }

    // Skinned buttons over the template's placeholders, as wide as they are.
    auto makeButton = [this](CDtpButton1& button, UINT nID, UINT nCaptionID) {
        CWnd* pPlace = GetDlgItem(nID);
        if (!pPlace)
            return;
        CRect rect;
        pPlace->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // Width and position come from the placeholder; the height is fixed.
        rect.bottom = rect.top + kButtonHeight;
        pPlace->ShowWindow(SW_HIDE);
        button.CreateButton(LoadText(nCaptionID), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, nID, -1);
    };
    makeButton(m_btnOK, IDOK, CBaseDlg::IDS_OK);
    makeButton(m_btnCancel, IDCANCEL, CBaseDlg::IDS_CANCEL);
    CenterWindow();
    return TRUE;
}

void CObjHyperLinkDlg::OnOK()
{
    CString text;
    m_comboLink.GetWindowText(text);
    CString link = LinkForText(text);
    // An unchanged text means no page caption matched, so only then is it checked. Any answer but
    // yes keeps the dialog open and m_strLink as it was.
    if (link == text && !IsOpenableLink(text) && AfxMessageBox(IDS_INVALID_LINK, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_strLink = link;
    EndDialog(IDOK);
}
