#pragma once
// The presentation player's pointer button: the button face with a drop arrow and the chosen
// pointer (its own image, set with BM_SETIMAGE and IMAGE_CURSOR) drawn at the top left.
#include "framework/ctrl/CButton.h"

class CCursorBtn : public CButton {
    DECLARE_DYNAMIC(CCursorBtn)
public:
    CCursorBtn() = default;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};
