/*
 * Offers a fixed list of frame lengths and carries the choice in and out as text through
 * m_strFrameLength. OnInitDialog fills the list, selects the entry matching that text and swaps
 * the template's buttons for skinned ones; OnOK writes the selected entry back before handing over
 * to the base class.
 */
#include "pictures/CDLGGifSetting.h"

#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/wnd/WinMessages.h"
#include "resources/AnimationDialogs.h"

#include <utility>

namespace {

// Places a skinned button over its placeholder's top-left corner, kButtonWidth by 22 pixels.
void PlaceButton(CDtpButton1& button, const CRect& place)
{
    if (button.GetSafeHwnd())
        button.MoveWindow(place.left, place.top, CDLGGifSetting::kButtonWidth, CBaseDlg::kButtonHeight);
}
} // namespace

IMPLEMENT_DYNAMIC(CDLGGifSetting, CBaseDlg)

const char16_t* const CDLGGifSetting::kLengths[3] = {u"0.1s", u"0.2s", u"0.3s"};

CDLGGifSetting::CDLGGifSetting(CWnd* pParent) : CBaseDlg(IDD, pParent)
{
    // The template has to exist before the window is created from it, and Find keeps a second
    // dialog from registering it again.
    if (!DialogTemplate::Find(IDD))
        RegisterAnimationDialogs();
}

CDLGGifSetting::~CDLGGifSetting() = default;

BOOL CDLGGifSetting::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_group.SubclassDlgItem(IDC_GROUP, this);
    m_pLengthList = dynamic_cast<CComboBox*>(GetDlgItem(int(IDC_LENGTH)));
    if (m_pLengthList) {
        for (const char16_t* text : kLengths)
            m_pLengthList->AddString(CString(text));
        // A length the list does not offer leaves it without a choice.
        m_pLengthList->SetCurSel(m_pLengthList->FindString(-1, m_strFrameLength.GetString()));
    }
    auto placeOf = [this](int nID, CRect& rect) {
        if (CWnd* p = GetDlgItem(nID)) {
            p->GetWindowRect(&rect);
            ScreenToClient(&rect);
        }
    };
    // Both rectangles are read while the template's buttons are still untouched, because
    // MakeOKButton and MakeCancelButton work on those same controls next.
    placeOf(IDOK, m_rectOKPlace);
    placeOf(IDCANCEL, m_rectCancelPlace);
    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));
    PlaceButton(m_btnOK, m_rectOKPlace);
    PlaceButton(m_btnCancel, m_rectCancelPlace);
    return TRUE;
}

void CDLGGifSetting::OnOK()
{
    if (m_pLengthList) {
        const int nSel = m_pLengthList->GetCurSel();
        if (nSel >= 0)
            m_pLengthList->GetLBText(nSel, m_strFrameLength);
    }
    CBaseDlg::OnOK();
}
