#pragma once
// The holder of a CBitComboBox's drop list: it only records the list's window handle (never
// attached to the window, so the list keeps its own behaviour).
#include "framework/listctrl/CListBox.h"

class CBitListBox : public CListBox {
    DECLARE_DYNAMIC(CBitListBox)
public:
    CBitListBox() = default;
};
