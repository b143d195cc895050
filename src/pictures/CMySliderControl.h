#pragma once
// The skinned slider of the picture dialogs: a track bar that draws itself through custom draw
// over the part of its owner dialog that lies under it (captured once, at the first channel
// paint), with a sunken channel and a flat thumb in its own colours. After every custom-draw
// notification it calls its owner dialog's slider handler, chosen by the owner kind the dialog
// sets in its initialisation; an owner reads the slider positions it cares about there.
#include "framework/ctrl/CSliderCtrl.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"

struct NMHDR;

class CMySliderControl : public CSliderCtrl {
    DECLARE_DYNAMIC(CMySliderControl)
public:
    // The owners and their kinds; any other kind (-1 at first) calls nobody.
    static constexpr int kOwnerColoringBook = 0;
    static constexpr int kOwnerHueSaturation = 1;
    static constexpr int kOwnerBrightness = 2;
    static constexpr int kOwnerShading = 3;
    static constexpr int kOwnerImageTouch = 4;

    // What an owner dialog offers: its slider handler, run after every custom-draw
    // notification of a slider whose owner kind is the dialog's.
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual void OnSliderDrawn(CMySliderControl* pSlider) = 0;
    };

    CMySliderControl();
    ~CMySliderControl() override;

    void SetOwnerKind(int nKind) { m_nOwnerKind = nKind; }
    int GetOwnerKind() const { return m_nOwnerKind; }
    // The thumb's colours; 0 stands for the system's face colour (normal) and highlight
    // colour (pressed).
    void SetThumbColors(COLORREF crThumb, COLORREF crPressed);
    // The colour the thumb is filled with in that state.
    COLORREF ThumbColor(bool bPressed) const;
    // TRUE once the owner's background has been captured.
    BOOL HasBackground() const { return m_pOldBitmap != nullptr; }

    // Background cache: a memory DC holding the owner's client area under the slider.
    CDC m_dcBackground;
    CBitmap m_bmpBackground;
    CBitmap* m_pOldBitmap = nullptr;
    COLORREF m_crThumb = 0;
    COLORREF m_crThumbPressed = 0;
    BYTE m_bReserved = 0;   // kept for the owners' use; the colour dialogs leave it alone
    int m_nOwnerKind = -1;

protected:
    void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    void CaptureBackground(CDC* pDC);
    void PaintChannel(CDC* pDC, const CRect& channel);
    void CallOwner();
    void FreeBackground();
};
