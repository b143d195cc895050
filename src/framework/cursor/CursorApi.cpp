/*
 * Implements the Windows-style cursor calls on top of CursorTable, which resolves handles, and Qt,
 * which shows the result. SetCursor records the handle under a mutex and passes it to Apply on the
 * UI thread, which gives the cursor widget either a fixed QCursor or an animation run by the
 * shared player. SetCursorWidget must name a widget before anything appears. ShowCursor works
 * apart from this, through the application's override cursor, and DrawIcon paints a cursor's image
 * into a device context.
 */
#include "framework/cursor/CursorApi.h"

#include "framework/cursor/AniCursor.h"
#include "framework/cursor/AniCursorPlayer.h"
#include "framework/cursor/CursorFile.h"
#include "framework/cursor/CursorImage.h"
#include "framework/cursor/CursorTable.h"
#include "framework/cursor/SystemCursor.h"
#include "framework/dc/CDC.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWidget>

namespace {

// What SetCursor and ShowCursor keep. The handle, the display count and the clip rectangle
// may be touched from any thread (under the mutex); the widget, the player and the Qt cursor
// cache belong to the UI thread.
struct CursorState {
    QMutex mutex;
    HCURSOR current = nullptr;
    int displayCount = 0;
    bool clipped = false;
    RECT clip{0, 0, 0, 0};

    QPointer<QWidget> widget;
    HCURSOR applied = nullptr; // what the widget was last given by us
    // Needed because a null handle is itself a valid state, the hidden cursor; it cannot also mean
    // that nothing has been applied yet.
    bool appliedValid = false;
    AniCursorPlayer* player = nullptr;
    // Keyed by the handle's numeric value.
    QHash<quintptr, QCursor> qcursors;
};

CursorState& State()
{
    static CursorState state;
    return state;
}

// False when there is no application object, so callers then treat no thread as the UI's.
bool OnUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs f at once on the UI thread; elsewhere it is queued and runs after the caller has gone on,
// so f must capture by value. Without an application f is dropped.
template <class F>
void RunOnUiThread(F f)
{
    if (OnUiThread())
        f();
    else if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

// The player lives for the rest of the program; its timer is the application's child, so it
// goes with the application.
AniCursorPlayer& Player()
{
    CursorState& s = State();
    if (!s.player)
        s.player = new AniCursorPlayer(QCoreApplication::instance());
    return *s.player;
}

void StopAnimation()
{
    if (State().player)
        State().player->Stop();
}

// Builds the QCursor on first use and returns the kept one afterwards. Apply sends animated
// cursors to the player instead, which holds its own set.
QCursor CachedQCursor(HCURSOR handle, const CursorTable::Cursor& cursor)
{
    CursorState& s = State();
    const quintptr key = reinterpret_cast<quintptr>(handle);
    if (const auto it = s.qcursors.constFind(key); it != s.qcursors.cend())
        return it.value();
    const QCursor made = cursor.kind == CursorTable::Kind::System ? SystemCursor::ToQCursor(cursor.systemId)
                                                                  : cursor.image.ToQCursor();
    s.qcursors.insert(key, made);
    return made;
}

// Puts the cursor on the cursor widget (UI thread).
void Apply(HCURSOR handle)
{
    CursorState& s = State();
    QWidget* widget = s.widget.data();
    if (!widget)
        return;
    // WM_SETCURSOR comes with every mouse move: setting the same cursor again must neither
    // rebuild it nor restart an animation.
    if (s.appliedValid && s.applied == handle)
        return;
    // Recorded before the lookup, so a handle that is not found is not looked up again on each
    // mouse move.
    s.applied = handle;
    s.appliedValid = true;
    // Must come before the new cursor is set; a timer still running would put the old animation's
    // next frame over it.
    StopAnimation();
    // A null handle hides the pointer over the widget, as SetCursor(NULL) does on Windows.
    if (!handle) {
        widget->setCursor(Qt::BlankCursor);
        return;
    }
    // The handle was checked in SetCursor, but a queued call may arrive after its destruction; the
    // widget then keeps what it shows.
    const std::shared_ptr<const CursorTable::Cursor> cursor = CursorTable::Instance().Find(handle);
    if (!cursor)
        return;
    if (cursor->kind == CursorTable::Kind::Animated)
        Player().Play(widget, cursor->ani);
    else
        widget->setCursor(CachedQCursor(handle, *cursor));
}

// The mask has to be a colour image for StretchImage to combine it with the destination pixel by
// pixel.
QImage MaskAsColours(const QImage& mask) { return mask.convertToFormat(QImage::Format_RGB32); }

} // namespace

HCURSOR LoadCursor(std::nullptr_t, UINT nIDCursor) { return LoadStandardCursor(nIDCursor); }

HCURSOR LoadStandardCursor(UINT nIDCursor) { return CursorTable::Instance().System(nIDCursor); }

HCURSOR LoadCursorResource(UINT nIDResource) { return CursorTable::Instance().LoadResource(nIDResource); }

HCURSOR LoadCursorResource(const QString& name) { return CursorTable::Instance().LoadResource(name); }

void RegisterCursorResource(UINT nIDResource, const QByteArray& fileBytes)
{
    CursorTable::Instance().RegisterResource(nIDResource, fileBytes);
}

void RegisterCursorResource(const QString& name, const QByteArray& fileBytes)
{
    CursorTable::Instance().RegisterResource(name, fileBytes);
}

HCURSOR LoadCursorFromFile(const QString& path, CursorError* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = CursorError::FileError;
        return nullptr;
    }
    // The kind of cursor is not yet known here, so the larger of the two limits applies. One byte
    // more is requested to tell a file at the limit from one beyond it.
    const qint64 cap = qMax(CursorFile::kMaxFileSize, AniCursor::kMaxFileSize);
    const QByteArray bytes = f.read(cap + 1);
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = CursorError::FileError;
        return nullptr;
    }
    if (bytes.size() > cap) {
        if (error)
            *error = CursorError::FileTooLarge;
        return nullptr;
    }
    return CursorTable::Instance().AddFromBytes(bytes, error);
}

HCURSOR CreateCursorFromImage(const CursorImage& image) { return CursorTable::Instance().Add(image); }

BOOL DestroyCursor(HCURSOR hCursor)
{
    CursorTable& table = CursorTable::Instance();
    const std::shared_ptr<const CursorTable::Cursor> cursor = table.Find(hCursor);
    if (!cursor)
        return FALSE;
    // Shared cursors stay in the table, yet the call reports success.
    if (cursor->shared)
        return TRUE;
    // The cached QCursor and the player belong to the UI thread, so only that thread touches them
    // here.
    if (OnUiThread()) {
        CursorState& s = State();
        s.qcursors.remove(reinterpret_cast<quintptr>(hCursor));
        // An animation of a destroyed cursor stops on the frame it shows.
        if (s.player && s.player->IsPlaying() && s.appliedValid && s.applied == hCursor)
            s.player->Stop();
    }
    return table.Destroy(hCursor) ? TRUE : FALSE;
}

// Icons and cursors share one table of handles.
BOOL DestroyIcon(HICON hIcon) { return DestroyCursor(hIcon); }

HCURSOR SetCursor(HCURSOR hCursor)
{
    // An unknown handle changes nothing and returns null; a null handle passes, since it asks for
    // no cursor.
    if (hCursor && !CursorTable::Instance().Find(hCursor))
        return nullptr;
    HCURSOR previous = nullptr;
    {
        // The lock covers just the exchange and is released before Apply can run. The previous
        // handle is therefore exact even when the widget changes later through the queue.
        CursorState& s = State();
        QMutexLocker lock(&s.mutex);
        previous = s.current;
        s.current = hCursor;
    }
    RunOnUiThread([hCursor] { Apply(hCursor); });
    return previous;
}

HCURSOR GetCursor()
{
    CursorState& s = State();
    QMutexLocker lock(&s.mutex);
    return s.current;
}

int ShowCursor(BOOL bShow)
{
    CursorState& s = State();
    int count = 0;
    int change = 0; // +1 hide now, -1 show again
    {
        QMutexLocker lock(&s.mutex);
        const int before = s.displayCount;
        s.displayCount += bShow ? 1 : -1;
        count = s.displayCount;
        // Only crossing between 0 and -1 matters. Two hides from 0 give -1 and -2, and just the
        // first sets the override; two shows give -1 and 0, and just the second restores it. This
        // keeps one override pushed for each one popped, as Qt stacks them.
        if (before >= 0 && count < 0)
            change = 1;
        else if (before < 0 && count >= 0)
            change = -1;
    }
    // Override cursors need a GUI application; without one the count is still kept and returned.
    if (change != 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        RunOnUiThread([change] {
            if (change > 0)
                QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
            else
                QGuiApplication::restoreOverrideCursor();
        });
    }
    return count;
}

BOOL ClipCursor(const RECT* lpRect)
{
    CursorState& s = State();
    QMutexLocker lock(&s.mutex);
    // Null lifts the clip and zeroes the rectangle. Otherwise the RECT is copied, so the caller's
    // need not outlive the call.
    s.clipped = lpRect != nullptr;
    s.clip = lpRect ? *lpRect : RECT{0, 0, 0, 0};
    return TRUE;
}

BOOL GetClipCursor(RECT* lpRect)
{
    if (!lpRect)
        return FALSE;
    CursorState& s = State();
    QMutexLocker lock(&s.mutex);
    if (s.clipped) {
        *lpRect = s.clip;
        return TRUE;
    }
    // Not confined: the whole screen.
    *lpRect = RECT{0, 0, 0, 0};
    const QScreen* screen =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    if (screen) {
        // RECT's right and bottom lie one past the last pixel, while QRect::right() is the last
        // pixel itself: a screen 1920 wide at 0 gives 1920, not 1919. With no screen the rectangle
        // stays empty and the call still succeeds.
        const QRect g = screen->geometry();
        *lpRect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }
    return TRUE;
}

void SetCursorWidget(QWidget* widget)
{
    CursorState& s = State();
    // Naming the same widget again must not interrupt its animation.
    if (s.widget == widget)
        return;
    StopAnimation();
    s.widget = widget;
    // Forgets what was applied, or Apply would take the same handle as already shown and leave the
    // new widget without it. The new widget gets its cursor with the next SetCursor.
    s.appliedValid = false;
    s.applied = nullptr;
}

QWidget* GetCursorWidget() { return State().widget.data(); }

QCursor CursorToQCursor(HCURSOR hCursor)
{
    // The shared pointer keeps the entry alive while it is read. An unknown handle gives the
    // arrow, so the caller always has a visible cursor.
    const std::shared_ptr<const CursorTable::Cursor> cursor = CursorTable::Instance().Find(hCursor);
    if (!cursor)
        return QCursor(Qt::ArrowCursor);
    if (cursor->kind == CursorTable::Kind::System)
        return SystemCursor::ToQCursor(cursor->systemId);
    return cursor->image.ToQCursor();
}

CursorImage GetCursorImage(HCURSOR hCursor)
{
    const std::shared_ptr<const CursorTable::Cursor> cursor = CursorTable::Instance().Find(hCursor);
    return cursor ? cursor->image : CursorImage();
}

bool IsAnimatedCursor(HCURSOR hCursor)
{
    const std::shared_ptr<const CursorTable::Cursor> cursor = CursorTable::Instance().Find(hCursor);
    return cursor && cursor->kind == CursorTable::Kind::Animated;
}

bool IsCursorAnimating() { return State().player && State().player->IsPlaying(); }

BOOL DrawIcon(CDC* pDC, int x, int y, HICON hIcon)
{
    if (!pDC)
        return FALSE;
    const std::shared_ptr<const CursorTable::Cursor> cursor = CursorTable::Instance().Find(hIcon);
    if (!cursor || cursor->image.IsNull())
        return FALSE;
    const CursorImage& image = cursor->image;
    const int w = image.Width();
    const int h = image.Height();
    // The classic two-step drawing, whose order matters. ANDing keeps the background where the
    // mask is white and blackens it where the mask is black; XORing then puts the colours on the
    // black part. Black in the XOR image leaves the kept background alone, and white inverts it.
    if (!image.HasAlpha()) {
        pDC->StretchImage(x, y, w, h, MaskAsColours(image.AndMask()), 0, 0, w, h, SRCAND);
        pDC->StretchImage(x, y, w, h, image.XorImage(), 0, 0, w, h, SRCINVERT);
        return TRUE;
    }
    // Blend each pixel over what is there, as a 32-bit icon with alpha is drawn.
    const QImage& picture = image.Image();
    for (int j = 0; j < h; ++j) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(j));
        for (int i = 0; i < w; ++i) {
            const int a = qAlpha(row[i]);
            if (a == 0)
                continue;
            int r = qRed(row[i]), g = qGreen(row[i]), b = qBlue(row[i]);
            // Opaque pixels skip the costly read of the background.
            if (a < 255) {
                const COLORREF under = pDC->GetPixel(x + i, y + j);
                // There is no background colour to blend with at this point, so the pixel is left
                // out.
                if (under == CLR_INVALID)
                    continue;
                // Adding 127 rounds the division by 255: 200 at alpha 128 over 100 gives (25600 +
                // 12700 + 127) / 255 = 150. The weights add up to 255, so the result stays within
                // a byte.
                r = (r * a + GetRValue(under) * (255 - a) + 127) / 255;
                g = (g * a + GetGValue(under) * (255 - a) + 127) / 255;
                b = (b * a + GetBValue(under) * (255 - a) + 127) / 255;
            }
            pDC->SetPixel(x + i, y + j, RGB(BYTE(r), BYTE(g), BYTE(b)));
        }
    }
    return TRUE;
}

BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon) { return DrawIcon(CDC::FromHandle(hDC), x, y, hIcon); }
