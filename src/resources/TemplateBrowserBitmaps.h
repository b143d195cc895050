#pragma once
// The pictures of the template browser's group combo box, drawn in an orange skin: the closed
// face (left cap, one-pixel middle stretched between the caps, right cap with the drop arrow)
// and the four edges framing its drop list.
#include "framework/core/WinTypes.h"

#include <QImage>

constexpr UINT IDB_READY_COMBO_MIDDLE = 484;
constexpr UINT IDB_READY_COMBO_LEFT = 485;
constexpr UINT IDB_READY_COMBO_RIGHT = 486;
constexpr UINT IDB_READY_LIST_BOTTOM = 487;
constexpr UINT IDB_READY_LIST_LEFT = 488;
constexpr UINT IDB_READY_LIST_RIGHT = 489;
constexpr UINT IDB_READY_LIST_TOP = 490;

// The item colours that go with the pictures.
constexpr COLORREF kReadyComboSelectedBack = RGB(255, 180, 85);
constexpr COLORREF kReadyComboSelectedText = RGB(255, 255, 255);
constexpr COLORREF kReadyComboNormalBack = RGB(255, 236, 215);
constexpr COLORREF kReadyComboNormalText = RGB(0, 0, 0);

class TemplateBrowserBitmaps {
public:
    static constexpr int kFaceHeight = 22;
    static constexpr int kLeftCapWidth = 6;
    static constexpr int kRightCapWidth = 20;
    static constexpr int kEdgeThickness = 2;

    // The picture of one of the seven ids (RGB32); a null image for any other id.
    static QImage Lookup(UINT nID);
};
