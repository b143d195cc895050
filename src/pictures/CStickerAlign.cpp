/*
 * Lets the user pick an alignment mode from radio buttons whose ids run in the order of the Mode
 * values, so a mode is a button id minus the first id. OnInitDialog turns the caller's mode into
 * one the width flag allows and enables the matching pair of buttons; clicks and OnOK bring the
 * choice back into m_nMode.
 */
#include "pictures/CStickerAlign.h"

#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/LabelDialogs.h"

namespace {
}

IMPLEMENT_DYNAMIC(CStickerAlign, CBaseDlg)

BEGIN_MESSAGE_MAP(CStickerAlign, CBaseDlg)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_STICKALIGN_CENTER, IDC_STICKALIGN_FILL, &CStickerAlign::OnModeClicked)
END_MESSAGE_MAP()

CStickerAlign::CStickerAlign(CWnd* pParent) : CBaseDlg(IDD_STICKER_ALIGN, pParent)
{
    if (!DialogTemplate::Find(IDD_STICKER_ALIGN))
        RegisterLabelDialogs();
}

CStickerAlign::~CStickerAlign() = default;

int CStickerAlign::ModeForWidthFlag(int nMode, int bWidth)
{
    if (bWidth) {
        if (nMode == modeLeft)
            return modeTop;
        if (nMode == modeRight)
            return modeBottom;
    } else {
        if (nMode == modeTop)
            return modeLeft;
        if (nMode == modeBottom)
            return modeRight;
    }
    // Centre, fill and unknown numbers pass through unchanged, as does a mode that already fits
    // the flag.
    return nMode;
}

void CStickerAlign::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    DDX_Radio(pDX, int(IDC_STICKALIGN_CENTER), m_nMode);
}

BOOL CStickerAlign::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_group.SubclassDlgItem(IDC_STICKALIGN_GROUP, this);
    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));

    // The base call has already checked the button of the caller's mode. The converted mode may
    // need another one, which CheckRadioButton sets below.
    m_nMode = ModeForWidthFlag(m_nMode, m_bWidth);
    auto enable = [this](UINT id, BOOL bEnable) {
        if (CWnd* p = GetDlgItem(int(id)))
            p->EnableWindow(bEnable);
    };
    enable(IDC_STICKALIGN_TOP, m_bWidth != 0);
    enable(IDC_STICKALIGN_BOTTOM, m_bWidth != 0);
    enable(IDC_STICKALIGN_LEFT, m_bWidth == 0);
    enable(IDC_STICKALIGN_RIGHT, m_bWidth == 0);
    // A mode outside 0 to 5 has no button id and leaves the check marks alone.
    if (m_nMode >= modeCenter && m_nMode <= modeFill)
        CheckRadioButton(IDC_STICKALIGN_CENTER, IDC_STICKALIGN_FILL, IDC_STICKALIGN_CENTER + m_nMode);
    CenterWindow();
    return TRUE;
}

void CStickerAlign::OnModeClicked(UINT nID)
{
    m_nMode = int(nID - IDC_STICKALIGN_CENTER);
}

void CStickerAlign::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}
