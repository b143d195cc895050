/*
 * Wraps two clipboard calls in BOOL results, refusing to work off the application's thread and
 * leaving the format rules to a temporary COleDataObject.
 */
#include "framework/clipboard/ClipboardApi.h"

#include "framework/clipboard/COleDataObject.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>

BOOL EmptyClipboard()
{
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread())
        return FALSE;
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    // Tested before the cast, which would turn 0x10001 into 1, the id of CF_TEXT.
    if (format == 0 || format > 0xFFFF)
        return FALSE;
    COleDataObject data;
    return data.AttachClipboard() && data.IsDataAvailable(CLIPFORMAT(format)) ? TRUE : FALSE;
}
