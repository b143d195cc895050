#pragma once
// The word-art title. This form carries only what its callers use so far: the outline that a
// restored copy rebuilds and the page-unit box the outline was built in.
#include "document/CGraphObj.h"

class CDrawTitle : public CGraphObj {
    DECLARE_DYNAMIC(CDrawTitle)
public:
    CDrawTitle();
    explicit CDrawTitle(const CRect& position);
    ~CDrawTitle() override;

    // Rebuilds the title's outline from its text and settings. Nothing to build in this form;
    // counts the calls.
    void BuildOutline();

    int m_nOutlineBuilds = 0;
    RECT m_rectOutlineBounds{};  // page-unit box of the warped outline inside the frame
};
