#pragma once
// The private state of a CWnd (shared by the CWnd*.cpp files and the translator only).
#include "framework/wnd/CWnd.h"
#include "framework/wnd/WindowSurface.h"

#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

class QEventLoop;

struct CWnd::Data {
    QPointer<QWidget> widget;
    MessageTranslator* translator = nullptr;
    std::shared_ptr<WindowSurface> surface; // shared with the DCs drawing into it
    PaintMode paintMode = PaintMode::Surface;

    QString className = QStringLiteral("AfxWnd");
    UINT classStyle = 0;
    HCURSOR classCursor = nullptr;
    HBRUSH classBrush = nullptr;

    DWORD style = 0;   // WS_VISIBLE and WS_DISABLED are read from the widget
    DWORD exStyle = 0;
    int id = 0;
    HFONT hFont = nullptr;
    HWND owner;

    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool destroying = false;

    // Painting.
    bool inPaint = false;        // WM_PAINT is being dispatched
    bool beganPaint = false;     // BeginPaint ran during that dispatch
    bool inQtPaint = false;      // inside the client widget's Qt paint event
    QRegion qtPaintRegion;       // that event's region (native mode)
    bool paintDCUsed = false;    // a CPaintDC drew during a native-mode WM_PAINT
    QRegion paintedRegion;       // what the last BeginPaint handed out
    bool redraw = true;          // SetRedraw

    // What was last reported, so Qt's repeated events do not repeat messages.
    QSize lastClientSize{-1, -1};
    QPoint lastPos{INT_MIN, INT_MIN};
    bool hasFocus = false;

    // Modal loop.
    QEventLoop* modalLoop = nullptr;
    int modalResult = -1;

    QRect imeCursorRect;
};
