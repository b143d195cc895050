#pragma once
// A floating tool box: a flat toolbar of 30 x 30 pictures in two columns on a white face.
// The main window makes two, the tool box (14 drawing and arrange tools) and the shape tool
// box (18 shapes). A checked button gets a band of the face colour painted inside its left,
// top and right edges, so it stands in a light frame.
#include "framework/frame/CToolBar.h"

class CDtpToolBox : public CToolBar {
    DECLARE_DYNAMIC(CDtpToolBox)
public:
    // The button command ids of the two boxes, in order.
    static const UINT kToolButtons[14];
    static const UINT kShapeButtons[18];
    // Both boxes carry the toolbar id; they are told apart by object.
    static constexpr UINT kBarId = 59392;
    static constexpr SIZE kButtonSize{37, 36};
    static constexpr SIZE kImageSize{30, 30};
    // Width of the band painted over a checked button's edges.
    static constexpr int kBandWidth = 3;

    CDtpToolBox();
    ~CDtpToolBox() override;

    // Creates the box in pParent (flat, gripper, aligned top, bottom border, no borders,
    // id 59392) with the buttons lpIDArray and the button and picture sizes; FALSE when it
    // cannot be made.
    BOOL CreateBox(CWnd* pParent, const UINT* lpIDArray, int nIDCount);
    // Breaks the rows after every odd button, so the buttons stand in two columns.
    void ArrangeInColumns();

    COLORREF m_crBackground = 0xFFFFFF;

protected:
    // Fills the window rectangle, 10 pixels wider and higher, with the background colour.
    BOOL OnEraseBkgnd(CDC* pDC) override;
    // The toolbar's painting, then the bands over the checked buttons' edges.
    void DoPaint(CDC* pDC) override;
};
