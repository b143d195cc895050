/*
 * Previews a picture's animation while its kind, repeat and speed are chosen, and stores the
 * choices on OK. The combo handlers write into m_pClone and call RestartPreview, which sets
 * m_bRestart and starts or stops the timer. A preview tick just invalidates the preview; OnPaint
 * then calls DrawPreview, which turns the clock into elapsed milliseconds and has the copy draw
 * that moment. OnOK reads the combos rather than the copy, so choices made while CanAnimate is
 * false still reach m_pImage.
 */
#include "pictures/CImageEffectDlg.h"

#include "settings/CSkinPictures.h"
#include "controls/DibHelpers.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "resources/AnimationDialogs.h"

#include <algorithm>
#include <utility>

namespace {
CString Text(UINT nID)
{
    CString s;
    s.LoadString(nID);
    return s;
}
} // namespace

IMPLEMENT_DYNAMIC(CImageEffectDlg, CBaseDlg)

BEGIN_MESSAGE_MAP(CImageEffectDlg, CBaseDlg)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(CImageEffectDlg::IDC_KIND, &CImageEffectDlg::OnKindChange)
    ON_CBN_SELCHANGE(CImageEffectDlg::IDC_REPEAT, &CImageEffectDlg::OnRepeatChange)
    ON_CBN_SELCHANGE(CImageEffectDlg::IDC_SPEED, &CImageEffectDlg::OnSpeedChange)
END_MESSAGE_MAP()

CImageEffectDlg::CImageEffectDlg(CDrawImage* pImage, CWnd* pParent, std::function<DWORD()> clock)
    : CBaseDlg(IDD, pParent), m_pImage(pImage), m_clock(std::move(clock))
{
    if (!DialogTemplate::Find(IDD))
        RegisterAnimationDialogs();
    // m_pClone stays null without a picture or when the cast fails, so code that uses it has to
    // test for that.
    if (m_pImage)
        m_pClone = dynamic_cast<CDrawImage*>(m_pImage->Clone(nullptr));
}

CImageEffectDlg::~CImageEffectDlg() { delete m_pClone; }

int CImageEffectDlg::SpeedItemFor(float fSeconds)
{
    // Exact comparison works because 0.5, 1 and 3 are exact as floats; 2 seconds matches none and
    // gives item 1.
    for (int i = 0; i < 3; ++i)
        if (kDurations[i] == fSeconds)
            return i;
    return 1;
}

CRect CImageEffectDlg::FitIntoPreview(int w, int h, int pw, int ph)
{
    const float hw = float(pw / 2), hh = float(ph / 2);
    // The tighter side sets the scale. For 400 x 100 in a 200 x 200 preview the limits are 100 x
    // 100, so s = 100 / 400 = 0.25 and the result is 100 x 25, placed at (50, 87).
    float s = 1.f;
    // A picture without an extent (a damaged record) keeps its size instead of dividing by it.
    if (w > 0 && h > 0 && hw > 0.f && hh > 0.f && (float(w) > hw || float(h) > hh))
        s = float(w) / float(h) < hw / hh ? hh / float(h) : hw / float(w);
    const int nw = int(float(w) * s), nh = int(float(h) * s);
    const int left = (pw - nw) / 2, top = (ph - nh) / 2;
    return CRect(left, top, left + nw, top + nh);
}

void CImageEffectDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    // The combos must be bound before OnInitDialog fills them through these members.
    DDX_Control(pDX, int(IDC_KIND), m_comboKind);
    DDX_Control(pDX, int(IDC_REPEAT), m_comboRepeat);
    DDX_Control(pDX, int(IDC_SPEED), m_comboSpeed);
}

BOOL CImageEffectDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    if (CWnd* pPreview = GetDlgItem(int(IDC_PREVIEW))) {
        pPreview->GetWindowRect(&m_rectPreview);
        ScreenToClient(&m_rectPreview);
    }
    MakeTemplateButton(IDOK, m_btnOK);
    MakeTemplateButton(IDCANCEL, m_btnCancel);

    // The item index is used directly as m_nKind, so the strings must be added in the order of the
    // kinds.
    for (int i = 0; i < kKinds; ++i)
        m_comboKind.AddString(Text(IDS_FIRST_KIND + UINT(i)));
    m_comboRepeat.AddString(Text(IDS_PLAY_ONCE));
    m_comboRepeat.AddString(Text(IDS_LOOP));
    const CString seconds = Text(IDS_SECONDS);
    // Same order as kDurations, which is indexed by the selected item.
    for (const char16_t* length : {u"0.5", u"1", u"3"})
        m_comboSpeed.AddString(CString(length) + seconds);

    const CEffect effect = m_pImage ? m_pImage->m_effect : CEffect(0, 1.f);
    const int nKind = m_pImage ? effect.m_nKind : 0;
    // A kind outside 0..8 selects nothing; OnOK later turns that -1 into kind 0.
    m_comboKind.SetCurSel(nKind >= 0 && nKind < kKinds ? nKind : -1);
    m_comboSpeed.SetCurSel(SpeedItemFor(effect.m_fSeconds));
    // A repeat count of -1 means looping; any other count is shown as playing once.
    m_comboRepeat.SetCurSel(effect.m_nRepeat == -1 ? 1 : 0);

    if (m_pClone) {
        CRect source = m_pClone->m_position;
        // A mirrored rectangle would give a negative width or height, which FitIntoPreview treats
        // as no extent and does not scale.
        source.NormalizeRect();
        const CRect fitted =
            FitIntoPreview(source.Width(), source.Height(), m_rectPreview.Width(), m_rectPreview.Height());
        // The fitted place is relative to the preview's corner, not the dialog's, because
        // DrawPreview draws the copy into a bitmap that starts at (0, 0).
        m_pClone->m_position = fitted;
        m_pClone->m_ptCenter = fitted.CenterPoint();
        if (m_pClone->m_pSource)
            m_pClone->m_pSource->SetSize(fitted);
        CClientDC dc(this);
        m_pClone->PreRender(&dc, 1.f);
    }
    m_bRestart = 1;
    if (m_pClone && m_pClone->m_effect.m_nKind != 0)
        StartTimer();
    return TRUE;
}

BOOL CImageEffectDlg::CanAnimate() const
{
    return m_pClone && m_pClone->m_pSource && m_pClone->m_pSource->GetAnimationBitmap();
}

void CImageEffectDlg::StartTimer()
{
    // SetTimer with an id already in use replaces that timer, so repeated starts do not pile up.
    // The flag is set even without a window, and DrawPreview goes by the flag.
    if (GetSafeHwnd())
        SetTimer(kPreviewTimer, kPreviewPeriod, nullptr);
    m_bTimerRunning = TRUE;
}

void CImageEffectDlg::StopTimer()
{
    if (GetSafeHwnd())
        KillTimer(kPreviewTimer);
    m_bTimerRunning = FALSE;
}

// Uses m_pClone untested: callers check CanAnimate first.
void CImageEffectDlg::RestartPreview()
{
    m_bRestart = 1;
    if (m_pClone->m_effect.m_nKind != 0) {
        StartTimer();
    } else {
        StopTimer();
        // With the timer stopped no tick will repaint the preview, so the still picture needs this
        // one request.
        InvalidateRect(&m_rectPreview, FALSE);
    }
}

void CImageEffectDlg::OnKindChange()
{
    if (!CanAnimate())
        return;
    // GetCurSel returns -1 when nothing is selected; that becomes kind 0.
    m_pClone->m_effect.m_nKind = std::max(0, m_comboKind.GetCurSel());
    RestartPreview();
}

void CImageEffectDlg::OnRepeatChange()
{
    if (!CanAnimate())
        return;
    m_pClone->m_effect.m_nRepeat = m_comboRepeat.GetCurSel() == 1 ? -1 : 1;
    RestartPreview();
}

void CImageEffectDlg::OnSpeedChange()
{
    if (!CanAnimate())
        return;
    const int nSel = m_comboSpeed.GetCurSel();
    m_pClone->m_effect.m_fSeconds = kDurations[nSel >= 0 && nSel < 3 ? nSel : 1];
    RestartPreview();
}

void CImageEffectDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPreviewTimer) {
        CBaseDlg::OnTimer(nIDEvent);
        return;
    }
    // Ticks carry no animation state, since the frame depends on the clock; a late tick skips
    // frames but does not slow the animation. The one-pixel edge is left out of the repaint.
    CRect inner = m_rectPreview;
    inner.DeflateRect(1, 1);
    InvalidateRect(&inner, FALSE);
}

void CImageEffectDlg::DrawPreview(CDC* pDC)
{
    const int w = m_rectPreview.Width(), h = m_rectPreview.Height();
    if (!pDC || w <= 0 || h <= 0)
        return;
    const DWORD now = m_clock ? m_clock() : GetTickCount();
    // Time zero is the first paint after a change, not the change itself, so a delay before
    // painting does not cut off the beginning.
    if (m_bRestart) {
        m_dwStartTick = now;
        m_bRestart = 0;
    }
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    const DWORD elapsed = now - m_dwStartTick;
    if (m_pClone && m_pClone->m_effect.m_nRepeat != -1 && m_bTimerRunning) {
        const double period = double(m_pClone->m_effect.m_fSeconds) * 1000.0;
        // One play of 0.5 seconds ends at 500 ms. The paint that reaches the end stops the timer
        // but still draws its own frame.
        const DWORD end = DWORD(period > 0 ? period : 0) * DWORD(m_pClone->m_effect.m_nRepeat);
        if (elapsed >= end)
            StopTimer();
    }
    // Background and frame are composed off screen and copied in one step, so the preview does not
    // flicker.
    CDC mem;
    CBitmap bitmap;
    if (!mem.CreateCompatibleDC(pDC) || !bitmap.CreateCompatibleBitmap(pDC, w, h))
        return;
    CBitmap* pOld = mem.SelectObject(&bitmap);
    const CRect all(0, 0, w, h);
    CSkinPictures* pSkin = CSkinPictures::Get();
    if (pSkin && pSkin->m_hPatternDib)
        TileDIB(&mem, &all, pSkin->m_hPatternDib, nullptr);
    else
        mem.FillSolidRect(&all, RGB(255, 255, 255));
    if (m_pClone)
        m_pClone->DrawFrame(&mem, UINT(elapsed));
    pDC->BitBlt(m_rectPreview.left, m_rectPreview.top, w, h, &mem, 0, 0, SRCCOPY);
    // The bitmap must be deselected before it and the memory DC are destroyed.
    mem.SelectObject(pOld);
}

void CImageEffectDlg::OnPaint()
{
    CPaintDC dc(this);
    CSkinPictures* pSkin = CSkinPictures::Get();
    if (pSkin && pSkin->m_hPatternDib) {
        CRect client;
        GetClientRect(&client);
        TileDIB(&dc, &client, pSkin->m_hPatternDib, nullptr);
    }
    // Drawn last, because the pattern above covers the whole client area.
    DrawPreview(&dc);
}

void CImageEffectDlg::OnOK()
{
    if (m_pImage) {
        const int nSpeed = m_comboSpeed.GetCurSel();
        m_pImage->m_effect.m_fSeconds = kDurations[nSpeed >= 0 && nSpeed < 3 ? nSpeed : 1];
        m_pImage->m_effect.m_nRepeat = m_comboRepeat.GetCurSel() == 1 ? -1 : 1;
        m_pImage->m_effect.m_nKind = std::max(0, m_comboKind.GetCurSel());
    }
    CBaseDlg::OnOK();
}

void CImageEffectDlg::OnDestroy()
{
    // Must run while the window still exists, since StopTimer skips KillTimer without a handle.
    StopTimer();
    CBaseDlg::OnDestroy();
}
