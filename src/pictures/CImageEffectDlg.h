#pragma once
// The animation settings of a picture (dialog 456 "動畫設定"): the kind of animation, whether
// it plays once or loops, and the length of one period, with the picture playing in a preview
// as the choices change. The dialog works on a copy of the picture fitted into the preview; OK
// writes the three choices into the picture's animation record (the caller records the undo
// step and marks the document). Cancel leaves the picture alone.
#include "controls/CBaseDlg.h"
#include "framework/core/CRect.h"
#include "framework/listctrl/CComboBox.h"

#include <functional>

class CDrawImage;

class CImageEffectDlg : public CBaseDlg {
    DECLARE_DYNAMIC(CImageEffectDlg)
public:
    static constexpr UINT IDD = 456;
    static constexpr UINT IDC_KIND = 1252;
    static constexpr UINT IDC_SPEED = 1253;
    static constexpr UINT IDC_REPEAT = 1254;
    static constexpr UINT IDC_PREVIEW = 1353;
    static constexpr UINT IDS_FIRST_KIND = 62705; // 62705 .. 62713, one per animation kind
    static constexpr int kKinds = 9;
    static constexpr UINT IDS_PLAY_ONCE = 62714;
    static constexpr UINT IDS_LOOP = 62715;
    static constexpr UINT IDS_SECONDS = 62717;
    static constexpr UINT_PTR kPreviewTimer = 1;
    static constexpr UINT kPreviewPeriod = 33;
    // The speed list's lengths of one period, in seconds.
    static constexpr float kDurations[3] = {0.5f, 1.0f, 3.0f};

    // clock gives the preview's time in milliseconds (empty: the system's tick count).
    CImageEffectDlg(CDrawImage* pImage, CWnd* pParent, std::function<DWORD()> clock = {});
    ~CImageEffectDlg() override;

    // The item of the speed list for a period length: its exact match, else the one second.
    static int SpeedItemFor(float fSeconds);
    // The preview's size and place for a picture of w x h in a preview of pw x ph (relative to
    // the preview's top-left corner): shrunk to fit half the preview, never enlarged.
    static CRect FitIntoPreview(int w, int h, int pw, int ph);

    // Paints the preview as it is at the tick now: the pattern, then the copy's frame.
    void DrawPreview(CDC* pDC);
    // Whether the preview animates (its copy holds a prepared animation picture).
    BOOL CanAnimate() const;
    // Whether the preview timer is running.
    BOOL IsPreviewRunning() const { return m_bTimerRunning; }

    CRect m_rectPreview;              // the preview's place in the dialog's client area
    CDrawImage* m_pClone = nullptr;   // owned; the picture fitted into the preview
    CDrawImage* m_pImage = nullptr;   // the picture whose animation is set; not owned
    DWORD m_dwStartTick = 0;
    int m_bRestart = 1;
    std::function<DWORD()> m_clock;
    CComboBox m_comboKind, m_comboRepeat, m_comboSpeed;

    // Handlers, public so that tests can drive the dialog step by step.
    void OnKindChange();
    void OnRepeatChange();
    void OnSpeedChange();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    // Starts the timer for a moving kind, else stops it and shows the still picture.
    void RestartPreview();
    void StartTimer();
    void StopTimer();

    BOOL m_bTimerRunning = FALSE;
};
