#pragma once
// The cursor functions windows and the program call.
//
// Windows have one cursor, set by the window under the mouse (WM_SETCURSOR) or by whoever
// calls SetCursor. Qt gives each widget its own cursor, shown while the mouse is over it. The
// two meet through the cursor widget: the window layer names, before each WM_SETCURSOR, the
// widget the mouse is over (or the one holding the capture), and SetCursor puts the cursor on
// that widget. An animated cursor is played on it until another cursor is set or the widget
// changes.
//
// These functions belong to the UI thread; SetCursor called from another thread is carried
// out on the UI thread when its event loop runs.
#include "framework/core/WinStructs.h"
#include "framework/cursor/CursorError.h"
#include "framework/cursor/CursorHandle.h"
#include "framework/cursor/CursorIds.h"
#include "framework/dc/GdiConst.h"

#include <cstddef>

class CDC;
class CursorImage;
class QByteArray;
class QCursor;
class QString;
class QWidget;

// A system cursor (the instance must be null); null for an id that is not an IDC_* id.
HCURSOR LoadCursor(std::nullptr_t hInstance, UINT nIDCursor);
HCURSOR LoadStandardCursor(UINT nIDCursor);
// A cursor of the program's resources (registered with RegisterCursorResource).
HCURSOR LoadCursorResource(UINT nIDResource);
HCURSOR LoadCursorResource(const QString& name);
void RegisterCursorResource(UINT nIDResource, const QByteArray& fileBytes);
void RegisterCursorResource(const QString& name, const QByteArray& fileBytes);
// A .CUR, .ICO or .ANI file (told apart by their contents) at the system cursor size; null
// when it does not read, with the reason in error.
HCURSOR LoadCursorFromFile(const QString& path, CursorError* error = nullptr);
// A cursor made from a picture we hold (for cursors drawn in code).
HCURSOR CreateCursorFromImage(const CursorImage& image);
BOOL DestroyCursor(HCURSOR hCursor);
BOOL DestroyIcon(HICON hIcon);

// Sets the cursor and returns the previous one. Null hides the cursor over the cursor widget.
// An unknown handle changes nothing and returns null.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
// Adds 1 (bShow) or takes 1 from the display count and returns it; below 0 the cursor is
// hidden over the whole program.
int ShowCursor(BOOL bShow);
// Remembers the rectangle the cursor should stay in (null: none). It is not enforced: the
// platform gives no way to confine the pointer. Window code that must clamp reads it back.
BOOL ClipCursor(const RECT* lpRect);
BOOL GetClipCursor(RECT* lpRect);

// The widget SetCursor acts on; set by the window layer. Changing it stops an animation
// playing on the previous one.
void SetCursorWidget(QWidget* widget);
QWidget* GetCursorWidget();

// What a handle looks like: the Qt cursor (an animation's first step), and its picture for
// drawing (our drawing of a system cursor). Null image / arrow for an unknown handle.
QCursor CursorToQCursor(HCURSOR hCursor);
CursorImage GetCursorImage(HCURSOR hCursor);
// Whether a handle names an animated cursor; whether it is currently playing.
bool IsAnimatedCursor(HCURSOR hCursor);
bool IsCursorAnimating();

// Draws the icon or cursor with its top-left corner at (x, y) in logical units, pixel for
// pixel: the AND mask, then the XOR colours (so inverting pixels invert what is beneath), or,
// for a picture with alpha, blended pixel by pixel. FALSE for an unknown handle or no DC.
BOOL DrawIcon(CDC* pDC, int x, int y, HICON hIcon);
BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon);
