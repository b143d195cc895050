#pragma once
// A DC on a whole window. Our windows have no non-client area of their own (the window
// manager draws frames and captions), so it covers the client area, like CClientDC.
#include "framework/wnd/CClientDC.h"

class CWindowDC : public CClientDC {
public:
    explicit CWindowDC(CWnd* pWnd) : CClientDC(pWnd) {}
};
