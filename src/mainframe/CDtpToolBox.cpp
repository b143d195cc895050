/*
 * Builds a two-column toolbar and paints it in its own face colour. CreateBox makes the window,
 * then the buttons, then sets the sizes; ArrangeInColumns changes flags on existing buttons, so it
 * has an effect only after that.
 */
#include "mainframe/CDtpToolBox.h"

#include "framework/core/CRect.h"
#include "framework/dc/CDC.h"
#include "framework/frame/BarConst.h"

IMPLEMENT_DYNAMIC(CDtpToolBox, CToolBar)

const UINT CDtpToolBox::kToolButtons[14] = {32853, 32914, 32849, 32775, 32940, 32942, 32938,
                                            32939, 32927, 32913, 32788, 32867, 32844, 32845};
const UINT CDtpToolBox::kShapeButtons[18] = {32850, 32852, 32851, 32860, 32916, 32917, 32918, 32919, 32920,
                                             32921, 32922, 32925, 32948, 32936, 32932, 32933, 32924, 32923};

CDtpToolBox::CDtpToolBox() = default;

CDtpToolBox::~CDtpToolBox() = default;

BOOL CDtpToolBox::CreateBox(CWnd* pParent, const UINT* lpIDArray, int nIDCount)
{
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
    if (!CreateEx(pParent, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), kBarId))
        return FALSE;
    if (!SetButtons(lpIDArray, nIDCount))
        return FALSE;
    SetSizes(kButtonSize, kImageSize);
    return TRUE;
}

void CDtpToolBox::ArrangeInColumns()
{
    for (int i = 0; i < GetCount(); ++i) {
        const UINT style = GetButtonStyle(i);
        // Indexes start at 0, so the wrap falls on 1, 3, 5 and so on, and buttons 0 and 1 form the
        // first row. Even buttons lose the flag, which makes a repeated call harmless.
        SetButtonStyle(i, (i % 2 == 1) ? (style | TBBS_WRAPPED) : (style & ~TBBS_WRAPPED));
    }
}

BOOL CDtpToolBox::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    // The window rectangle comes in screen coordinates and must be converted before filling.
    GetWindowRect(&rect);
    ScreenToClient(&rect);
    rect.right += 10;
    rect.bottom += 10;
    pDC->FillSolidRect(&rect, m_crBackground);
    return TRUE;
}

void CDtpToolBox::DoPaint(CDC* pDC)
{
    CToolBar::DoPaint(pDC);
    for (int i = 0; i < GetCount(); ++i) {
        const UINT style = GetButtonStyle(i);
        if (!(style & TBBS_CHECKED) || (style & (TBBS_SEPARATOR | TBBS_HIDDEN)))
            continue;
        CRect rect;
        GetItemRect(i, &rect);
        rect.left += 1;
        rect.top += 1;
        const int w = kBandWidth;
        // For a button covering columns 0 to 36, the left band takes columns 1 to 3 and the right
        // band 34 and 35; columns 0 and 36 keep what the toolbar drew.
        pDC->FillSolidRect(rect.left, rect.top, w, rect.Height() - 1, m_crBackground);
        pDC->FillSolidRect(rect.left, rect.top, rect.Width() - 1, w, m_crBackground);
        pDC->FillSolidRect(rect.right - w, rect.top, w - 1, rect.Height() - 1, m_crBackground);
    }
}
