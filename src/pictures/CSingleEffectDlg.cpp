/*
 * Keeps number boxes, sliders and a preview picture in step for dialogs that change colour values.
 * Each entry ties a box and a slider to an int of the derived dialog; a change is found by
 * comparing with that int. Typed numbers pass through OnCommand, the timer and ApplyEntries,
 * slider moves through OnSliderDrawn and OnSliderReleased, and both ways end in ApplyToPreview,
 * which calls the derived ApplyToSource. A derived dialog adds its entries before the window is
 * created and calls InitSliders after the base OnInitDialog.
 */
#include "pictures/CSingleEffectDlg.h"

#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/MessageMap.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "resources/ColourEffectDialogs.h"

IMPLEMENT_DYNAMIC(CSingleEffectDlg, CBaseDlg)

BEGIN_MESSAGE_MAP(CSingleEffectDlg, CBaseDlg)
    ON_WM_TIMER()
    ON_NOTIFY_RANGE(NM_RELEASEDCAPTURE, 0, 0xFFFF, &CSingleEffectDlg::OnSliderReleased)
END_MESSAGE_MAP()

CSingleEffectDlg::CSingleEffectDlg(UINT nIDTemplate, CWnd* pParent) : CBaseDlg(nIDTemplate, pParent)
{
    if (!DialogTemplate::Find(nIDTemplate))
        RegisterColourEffectDialogs();
    m_preview.m_pOwnerDlg = this;
}

CSingleEffectDlg::~CSingleEffectDlg() = default;

CImage* CSingleEffectDlg::PreviewSource() const
{
    return GetPicture() ? GetPicture()->GetSource() : nullptr;
}

BOOL CSingleEffectDlg::OnInitDialog()
{
    // The data exchange runs in here, attaching the sliders and writing the values to the boxes,
    // so a derived dialog sets its starting values before it calls this method.
    CBaseDlg::OnInitDialog();
    if (CDrawImage* pCopy = GetPicture()) {
        CRect rect;
        if (CWnd* pArea = GetDlgItem(int(IDC_EFFECT_PREVIEW))) {
            pArea->GetWindowRect(&rect);
            ScreenToClient(&rect);
        }
        pCopy->m_position = rect;
        // SetPicture deletes the copy it replaces, so pCopy must not be used after this. From then
        // on PreviewSource is null and changed values reach no picture.
        if (!pCopy->GetSource() || !pCopy->GetSource()->IsLoaded())
            m_preview.SetPicture(nullptr);
    }
    m_preview.SubclassDlgItem(IDC_EFFECT_PREVIEW, this);
    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));
    return TRUE;
}

HBRUSH CSingleEffectDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (dynamic_cast<CMySliderControl*>(pWnd))
        return static_cast<HBRUSH>(m_brushFace.GetSafeHandle());
    return CBaseDlg::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CSingleEffectDlg::AddEntry(UINT nEdit, UINT nSlider, int* pValue, int nMin, int nMax, int nOffset,
                                CMySliderControl* pSlider)
{
    // Only addresses are stored, so the value and the slider have to live as long as the dialog,
    // normally as members of the derived class.
    m_entries.push_back({nEdit, nSlider, pValue, nMin, nMax, nOffset, pSlider});
}

void CSingleEffectDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    for (const SliderEntry& e : m_entries) {
        DDX_Control(pDX, int(e.nSlider), *e.pSlider);
        DDX_Text(pDX, int(e.nEdit), *e.pValue);
        // The range check belongs directly after the text exchange of the same box, because a
        // failed check puts the focus on the control exchanged last.
        DDV_MinMaxInt(pDX, *e.pValue, e.nMin, e.nMax);
    }
}

void CSingleEffectDlg::InitSliders(int nOwnerKind)
{
    for (const SliderEntry& e : m_entries) {
        // A slider position is the value plus the offset: a value range of -100 to 100 with offset
        // 100 gives positions 0 to 200, and value -30 sits at 70. The range is set before the
        // position, which the control would otherwise clamp to its old range.
        e.pSlider->SetRange(e.nMin + e.nOffset, e.nMax + e.nOffset, TRUE);
        e.pSlider->SetLineSize(10);
        e.pSlider->SetPageSize(10);
        e.pSlider->SetPos(*e.pValue + e.nOffset);
        e.pSlider->SetOwnerKind(nOwnerKind);
    }
}

bool CSingleEffectDlg::IsEntry(UINT nID) const
{
    for (const SliderEntry& e : m_entries)
        if (e.nEdit == nID)
            return true;
    return false;
}

BOOL CSingleEffectDlg::ApplyEntries()
{
    // UpdateData writes straight into the values, so the old ones are saved first to tell whether
    // anything changed.
    std::vector<int> old;
    for (const SliderEntry& e : m_entries)
        old.push_back(*e.pValue);
    if (!UpdateData(TRUE))
        return FALSE;
    bool bChanged = false;
    for (size_t i = 0; i < m_entries.size(); ++i)
        bChanged = bChanged || *m_entries[i].pValue != old[i];
    if (bChanged) {
        // With the sliders moved to the new values, the next OnSliderDrawn sees no difference and
        // leaves the typed text alone.
        for (const SliderEntry& e : m_entries)
            e.pSlider->SetPos(*e.pValue + e.nOffset);
        ApplyToPreview();
    }
    return TRUE;
}

void CSingleEffectDlg::OnSliderDrawn(CMySliderControl*)
{
    for (const SliderEntry& e : m_entries) {
        if (!e.pSlider->GetSafeHwnd())
            continue;
        const int nPos = e.pSlider->GetPos();
        // During a drag the value keeps its last applied number and only the box follows the
        // slider. With offset 100, position 70 writes "-30".
        if (nPos != *e.pValue + e.nOffset) {
            CString text;
            text.Format(CString(u"%d"), nPos - e.nOffset);
            SetDlgItemText(int(e.nEdit), text);
        }
    }
}

void CSingleEffectDlg::OnSliderReleased(UINT, NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    bool bChanged = false;
    // The handler is registered for all control ids and also runs after a click that moved
    // nothing, so the positions decide whether there is work to do.
    for (const SliderEntry& e : m_entries)
        bChanged = bChanged || (e.pSlider->GetSafeHwnd() && e.pSlider->GetPos() != *e.pValue + e.nOffset);
    if (!bChanged)
        return;
    for (const SliderEntry& e : m_entries)
        *e.pValue = e.pSlider->GetPos() - e.nOffset;
    ApplyToPreview();
}

void CSingleEffectDlg::ApplyToPreview()
{
    if (CImage* pSource = PreviewSource())
        ApplyToSource(pSource);
    InvalidatePreview();
}

BOOL CSingleEffectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nCode = HIWORD(DWORD(wParam));
    const UINT nID = LOWORD(DWORD(wParam));
    if ((nCode == EN_CHANGE || nCode == EN_KILLFOCUS) && IsEntry(nID)) {
        // A key press only restarts the timer, so a half-typed number is not checked. Leaving the
        // box applies it at once.
        if (nCode == EN_CHANGE)
            RestartTypingTimer();
        else if (IsWindowVisible())   // not while the dialog closes
            ApplyEntries();
        return TRUE;
    }
    return CBaseDlg::OnCommand(wParam, lParam);
}

void CSingleEffectDlg::RestartTypingTimer()
{
    if (!GetSafeHwnd())
        return;
    // Each change starts the wait anew: keys at 0 and 600 ms lead to one update at about 1600 ms.
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = SetTimer(kTypingTimer, kTypingDelay);
}

void CSingleEffectDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTypingTimer) {
        CBaseDlg::OnTimer(nIDEvent);
        return;
    }
    // The timer fires once per pause. It is stopped before the values are read because a failed
    // check can show a message box, whose message loop would deliver further ticks.
    KillTimer(m_nTimer);
    m_nTimer = 0;
    ApplyEntries();
}

void CSingleEffectDlg::OnOK()
{
    // The boxes are read right below, so a pending typing timer has nothing left to do.
    if (m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    if (!ApplyEntries())
        return;
    CBaseDlg::OnOK();
}

void CSingleEffectDlg::InvalidatePreview()
{
    if (m_preview.GetSafeHwnd())
        m_preview.Invalidate(TRUE);
}
