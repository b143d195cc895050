#pragma once
// The main toolbar's overflow button: when the main window is too narrow for every picture
// button, it stands at the right end of the part of the bar that shows, on the bar's own tiled
// background, with a "»" chevron; a click lists the buttons that do not fit.
#include "controls/DibHelpers.h"
#include "framework/ctrl/CButton.h"

class CToolbarChevron : public CButton {
    DECLARE_DYNAMIC(CToolbarChevron)
public:
    CToolbarChevron();
    ~CToolbarChevron() override;

    static constexpr int kWidth = 18;

    // The picture tiled under the chevron (the bar's background; not owned, may be null).
    void SetBackground(HDIB hBackground) { m_hBackground = hBackground; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

private:
    HDIB m_hBackground = nullptr;
};
