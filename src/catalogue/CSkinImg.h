#pragma once
// The theme chooser's list: one entry per skin, drawn as the skin's thumbnail ("SkinThumb.png"
// of its folder) in a frame, red around the selected entry, with the skin's caption under it.
// It keeps nothing of its own: the names, captions and folders come from its parent chooser.
#include "framework/listctrl/CListBox.h"

class CSkinSelDlg;

class CSkinImg : public CListBox {
    DECLARE_DYNAMIC(CSkinImg)
public:
    static constexpr int kThumbnailBox = 80;
    static constexpr int kCaptionTop = 115;
    static constexpr int kLargeCaptionTop = 140;
    static constexpr COLORREF kSelected = RGB(255, 0, 0);
    // The band under the thumbnail that holds the caption.
    static constexpr int kCaptionBand = 25;

    CSkinImg() = default;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    // The rectangle the thumbnail of a picture of the given size is drawn in, for an entry
    // rectangle: the fitted 80 x 80 box centred in the entry, 5 pixels up, grown by 15 on every
    // side (in large-font mode its top 15 pixels lower, its right and bottom 20 and 30 out).
    static CRect ThumbnailRect(const CRect& entry, const CSize& box, bool bLargeFont);
    // True when the screen runs at 120 dots per inch (large fonts).
    static bool IsLargeFontMode();

protected:
    DECLARE_MESSAGE_MAP()

private:
    CSkinSelDlg* Chooser() const;
};
