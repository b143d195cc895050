#pragma once
// The DC of OnPaint: BeginPaint on construction (takes the update region, which becomes the
// DC's clip, and sends WM_ERASEBKGND first when an invalidation asked for erasing), EndPaint
// on destruction (the painted region is shown).
#include "framework/dc/CDC.h"
#include "framework/wnd/WndStructs.h"

#include <QRegion>

#include <memory>

class CWnd;
class WindowSurface;

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    HWND m_hWnd;
    PAINTSTRUCT m_ps;

    // The update region this DC paints (client pixels).
    const QRegion& GetPaintRegion() const { return m_region; }

private:
    std::shared_ptr<WindowSurface> m_surface;
    QRegion m_region;
};
