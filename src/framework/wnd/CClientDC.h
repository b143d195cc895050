#pragma once
// A DC on a window's client area, usable at any time (outside OnPaint too). It draws into the
// window's surface; when it is released the window shows the surface again, so what it drew
// stays until it is drawn over (XOR feedback drawn twice disappears).
#include "framework/dc/CDC.h"
#include "framework/wnd/HWND.h"

#include <QRegion>

#include <memory>

class CWnd;
class WindowSurface;

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

    HWND m_hWnd;

    // Limits drawing to region (client pixels), as the window manager's visible region would.
    void ClipToRegion(const QRegion& region);

private:
    std::shared_ptr<WindowSurface> m_surface;
    QRegion m_systemClip;
};
