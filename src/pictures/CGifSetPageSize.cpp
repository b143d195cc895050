/*
 * Moves the banner size between two edit boxes, a pair of last accepted values and the active
 * document's paper style. Leaving a box reads both boxes and either accepts its value or puts the
 * last one back; OK reads them again and writes the document only if that succeeds. Both paths
 * hold one flag while reading, since a range message moves the focus and would start another leave
 * check.
 */
#include "pictures/CGifSetPageSize.h"

#include "document/CDtpDocument.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/AnimationDialogs.h"

#include <utility>

namespace {
}

IMPLEMENT_DYNAMIC(CGifSetPageSize, CBaseDlg)

BEGIN_MESSAGE_MAP(CGifSetPageSize, CBaseDlg)
    ON_EN_KILLFOCUS(CGifSetPageSize::IDC_WIDTH, &CGifSetPageSize::OnWidthKillFocus)
    ON_EN_KILLFOCUS(CGifSetPageSize::IDC_HEIGHT, &CGifSetPageSize::OnHeightKillFocus)
END_MESSAGE_MAP()

CGifSetPageSize::CGifSetPageSize(CWnd* pParent) : CBaseDlg(IDD, pParent)
{
    if (!DialogTemplate::Find(IDD))
        RegisterAnimationDialogs();
}

CGifSetPageSize::~CGifSetPageSize() = default;

void CGifSetPageSize::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    DDX_Text(pDX, int(IDC_HEIGHT), m_nHeight);
    DDV_MinMaxUInt(pDX, m_nHeight, kMinSize, kMaxHeight);
    DDX_Text(pDX, int(IDC_WIDTH), m_nWidth);
    DDV_MinMaxUInt(pDX, m_nWidth, kMinSize, kMaxWidth);
}

BOOL CGifSetPageSize::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));
    m_group.SubclassDlgItem(IDC_GROUP, this);
    // The starting size is the first value to fall back on, so the caller must set both members
    // before the dialog opens.
    m_nLastWidth = m_nWidth;
    m_nLastHeight = m_nHeight;
    return TRUE;
}

void CGifSetPageSize::ClampSize(UINT& nWidth, UINT& nHeight)
{
    if (nHeight <= kMinSize)
        nHeight = kMinSize;
    else if (nHeight > kMaxHeight)
        nHeight = kMaxHeight;
    if (nWidth <= kMinSize)
        nWidth = kMinSize;
    else if (nWidth > kMaxWidth)
        nWidth = kMaxWidth;
}

void CGifSetPageSize::CheckOnLeave(UINT& nValue, UINT& nLast, UINT nMax)
{
    if (m_bChecking)
        return;
    const BOOL bWas = std::exchange(m_bChecking, TRUE);
    UpdateData(TRUE); // shows the range message for a value out of range
    if (nValue < kMinSize || nValue > nMax) {
        nValue = nLast;
        // The restored value may itself be out of range, as when the dialog started with 0; nValue
        // refers to one of these two members, so 0 becomes 50 before it is shown and kept.
        ClampSize(m_nWidth, m_nHeight);
        UpdateData(FALSE);
    }
    nLast = nValue;
    m_bChecking = bWas;
}

void CGifSetPageSize::OnWidthKillFocus() { CheckOnLeave(m_nWidth, m_nLastWidth, kMaxWidth); }

void CGifSetPageSize::OnHeightKillFocus() { CheckOnLeave(m_nHeight, m_nLastHeight, kMaxHeight); }

void CGifSetPageSize::ApplyToPaperStyle(CDtpDocument* pDoc, UINT nWidth, UINT nHeight)
{
    if (!pDoc)
        return;
    // The copy has to come before the cell size is overwritten, or the earlier style would be
    // lost.
    if (pDoc->m_bPaperStyleInUse)
        pDoc->m_paperStyleBefore.CopyFrom(pDoc->m_paperStyle);
    // Pixels to millimetres at 100 to the inch: 200 pixels give 200 * 25.4 / 100 = 50.8.
    pDoc->m_paperStyle.m_fCellWidth = float(nWidth) * 25.4f / 100.f;
    pDoc->m_paperStyle.m_fCellHeight = float(nHeight) * 25.4f / 100.f;
}

void CGifSetPageSize::OnOK()
{
    const BOOL bWas = std::exchange(m_bChecking, TRUE);
    const BOOL bRead = UpdateData(TRUE);
    m_bChecking = bWas;
    // A failed read leaves the dialog open and the document untouched.
    if (!bRead)
        return;
    auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // With no main frame or no matching document the size is not written, yet the dialog still
    // closes with IDOK.
    ApplyToPaperStyle(pMain ? dynamic_cast<CDtpDocument*>(pMain->GetActiveDocument()) : nullptr, m_nWidth, m_nHeight);
    EndDialog(IDOK);
}
