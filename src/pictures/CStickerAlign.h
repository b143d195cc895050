#pragma once
// The sticker alignment dialog (364 "貼紙格線對齊"): where a picture fitted into its sticker cell
// sits in the room it leaves free (centred, at the top or left, at the bottom or right), or
// whether it is stretched over the whole cell. The caller sets the mode and the width flag
// (1 when the fitted picture spans the cell's width, so the free room is above and below it)
// and reads the mode back after OK.
#include "controls/CBaseDlg.h"
#include "controls/CGroupBox.h"

#include <functional>

class CStickerAlign : public CBaseDlg {
    DECLARE_DYNAMIC(CStickerAlign)
public:
    enum Mode { modeCenter = 0, modeTop = 1, modeBottom = 2, modeLeft = 3, modeRight = 4, modeFill = 5 };

    explicit CStickerAlign(CWnd* pParent = nullptr);
    ~CStickerAlign() override;

    // The mode the width flag allows: with the flag set left and right become top and bottom,
    // without it top and bottom become left and right.
    static int ModeForWidthFlag(int nMode, int bWidth);

    int m_bWidth = 0;
    int m_nMode = modeCenter;
    CGroupBox m_group;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // A click on a radio button takes its mode at once.
    void OnModeClicked(UINT nID);

protected:
    DECLARE_MESSAGE_MAP()
};
