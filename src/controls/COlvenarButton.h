#pragma once
// The picture button of the start screen and the large choosers: up, down and hover faces
// laid over the part of the parent's background that the button covers, an optional hover
// animation (timer 101), an optional pinned look with a pin picture and a right-click pin
// menu. The press is tracked program-wide in g_nPressedButtonId, so buttons of one window need
// distinct ids.
#include "controls/DibHelpers.h"
#include "controls/KitBitmap.h"
#include "controls/CFaceButton.h"

#include <vector>

class CToolTipCtrl;

// The control id of the picture button that got the last left press and is not released (0).
extern int g_nPressedButtonId;

// What the owner hands to COlvenarButton::CreateButton. The face pictures are copied; the
// background stays the owner's and must outlive the button.
struct OlvenarButtonDesc {
    CWnd* pParent = nullptr;
    int left = 0, top = 0, right = 0, bottom = 0; // in the parent
    KitBitmap* pBackground = nullptr;             // the parent's whole background picture
    const KitBitmap* pUp = nullptr;
    const KitBitmap* pDown = nullptr;
    const KitBitmap* pHover = nullptr;
    UINT nID = 0;
    UINT nToolTipId = 0; // string id, 0 for none
    int nBlend = 1;
    DWORD dwStyle = 0;   // 0x5000000B: child, visible, owner-drawn
    BOOL bAnimate = FALSE;
    UINT nInterval = 170; // milliseconds per animation frame
    BOOL bPinMenu = FALSE;
    const char16_t* lpszToolTip = nullptr;
};

class COlvenarButton : public CFaceButton {
    DECLARE_DYNAMIC(COlvenarButton)
public:
    // The animation timer, and the pin menu's commands.
    static constexpr UINT_PTR kAnimationTimer = 101;
    static constexpr UINT ID_PIN = 62450;
    static constexpr UINT ID_UNPIN = 62451;
    COlvenarButton();
    ~COlvenarButton() override;

    BOOL CreateButton(const OlvenarButtonDesc& desc);
    // A button of three skin pictures (LoadSkinBitmap, empty category), sized to the up picture.
    // Without the up picture the window is still made (with the given rectangle) and 0 returned.
    BOOL CreateDIBButton(CWnd* pParent, UINT nID, UINT nToolTipId, int left, int top, int right, int bottom,
                         const CString& upName, const CString& downName, const CString& hoverName, DWORD dwStyle);
    // Rebuilds the six faces over the background (again after the background changed).
    void SetStateImages(KitBitmap* pBackground, const KitBitmap* pUp, const KitBitmap* pDown,
                        const KitBitmap* pHover);
    // The part of the background the faces are laid over (a button moved to another place takes
    // its new rectangle here before SetStateImages).
    void SetBackgroundCrop(const CRect& rc) { m_rcCrop = rc; }

    // Hover animation frames, blended over the hover face (or the pinned hover face).
    int AddAnimationFrame(const KitBitmap* pFrame);
    int AddPinnedAnimationFrame(const KitBitmap* pFrame);
    void ClearAnimationFrames();
    void ClearPinnedAnimationFrames();

    int IsPinned() const { return m_nPinned; }
    void SetPinned(int nPinned) { m_nPinned = nPinned ? 1 : 0; }

    // For tests and owners: what the button holds.
    const KitBitmap& GetFace(int nState, bool bPinned) const;
    BOOL IsAnimationRunning() const { return m_bRunning; }
    int GetFrameIndex() const { return m_nFrame; }
    int GetLastDrawnState() const { return m_nLastDrawn; }

protected:
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void DrawState(CDC* pDC, int nState) override;
    using CFaceButton::DrawState;
    void ShowHover() override;
    void OnPointerLeft() override;
    void OnPressBegan() override;
    void OnPressEnded() override;
    void OnPin();
    void OnUnpin();

private:
    void Reset();
    void FreeFaces();
    bool IsCursorOver();
    void StopAnimation();
    void AddFrame(std::vector<KitBitmap*>& list, const KitBitmap& under, const KitBitmap* pFrame);
    static void ClearFrames(std::vector<KitBitmap*>& list);

    CRect m_rcCrop;
    DWORD m_dwStyle = 0;
    KitBitmap* m_pBackground = nullptr;
    KitBitmap m_faceDown, m_faceUp, m_faceHover;
    KitBitmap m_pinDown, m_pinUp, m_pinHover;
    int m_nBlend = 1;
    HDIB m_hDibUp = nullptr;
    HDIB m_hDibDown = nullptr;
    HDIB m_hDibHover = nullptr;
    UINT m_nInterval = 170;
    std::vector<KitBitmap*> m_frames;
    std::vector<KitBitmap*> m_pinnedFrames;
    BOOL m_bRunning = FALSE;
    BOOL m_bAnimate = FALSE;
    int m_nFrame = 0;
    BOOL m_bLeftPressed = FALSE;
    int m_nPinned = 0;
    BOOL m_bPinMenu = FALSE;
    int m_nLastDrawn = 0;

    DECLARE_MESSAGE_MAP()
};
