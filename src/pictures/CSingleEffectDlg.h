#pragma once
// What the four single colour-effect dialogs share: a preview of a copy of the picture, which
// the dialog owns and changes live (the command takes the copy's source on OK), skinned OK and
// Cancel, sliders on the button-face brush, and for the slider dialogs the typing timer that
// applies typed numbers a second after the last key.
#include "controls/CBaseDlg.h"
#include "pictures/CMySliderControl.h"
#include "pictures/CPreviewImg.h"

#include <vector>

class CDrawImage;
class CImage;

class CSingleEffectDlg : public CBaseDlg, public CMySliderControl::Owner {
    DECLARE_DYNAMIC(CSingleEffectDlg)
public:
    static constexpr UINT_PTR kTypingTimer = 101;
    static constexpr UINT kTypingDelay = 1000;   // ms

    CSingleEffectDlg(UINT nIDTemplate, CWnd* pParent);
    ~CSingleEffectDlg() override;

    // The copy the dialog works on; the dialog takes ownership (a previous copy is deleted).
    void SetPicture(CDrawImage* pPicture) { m_preview.SetPicture(pPicture); }
    CDrawImage* GetPicture() const { return m_preview.GetPicture(); }
    // The copy's picture source, or null when there is no preview.
    CImage* PreviewSource() const;

    // The sliders' handler: a slider whose position is not its value (plus its offset) writes
    // the position (less the offset) into its number box.
    void OnSliderDrawn(CMySliderControl* pSlider) override;

    CPreviewImg m_preview;
    UINT_PTR m_nTimer = 0;

    // One value of a slider dialog: its number box, its slider (whose position is the value
    // plus nOffset) and the range of the value.
    struct SliderEntry {
        UINT nEdit;
        UINT nSlider;
        int* pValue;
        int nMin;
        int nMax;
        int nOffset;
        CMySliderControl* pSlider;
    };

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // OK: the values in the boxes are applied to the copy first, so that what the user sees in
    // them is what the picture gets; a box that fails its check keeps the dialog open.
    void OnOK() override;

    // A slider value of the dialog (derived constructors add theirs).
    void AddEntry(UINT nEdit, UINT nSlider, int* pValue, int nMin, int nMax, int nOffset, CMySliderControl* pSlider);
    // The sliders' ranges (the values' ranges plus the offsets), line and page size 10, their
    // positions and the owner kind.
    void InitSliders(int nOwnerKind);
    bool IsEntry(UINT nID) const;
    // The boxes read with the framework's checks; when a value changed, the sliders and the
    // copy follow. FALSE when a check failed (nothing applied).
    virtual BOOL ApplyEntries();
    // The dialog's values into the copy's source.
    virtual void ApplyToSource(CImage* pSource) = 0;
    // A slider let go: when any position differs from its value, every value takes its
    // slider's position and the copy follows.
    void OnSliderReleased(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    // Restarts the typing timer (a change in a number box).
    void RestartTypingTimer();
    void InvalidatePreview();

    DECLARE_MESSAGE_MAP()

private:
    // The copy's source takes the values and the preview is drawn again.
    void ApplyToPreview();

    std::vector<SliderEntry> m_entries;
};
