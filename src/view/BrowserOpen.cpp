/*
 * Passes a page or an address to ShellOpen and shows one message with its place when that fails.
 */
#include "view/BrowserOpen.h"

#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/shell/ShellOpen.h"

#include <QDir>

void BrowserOpen::NoBrowser(const QString& where)
{
    AfxMessageBox(CString(QStringLiteral("找不到可開啟網頁的瀏覽器，") + where), MB_OK | MB_ICONEXCLAMATION);
}

bool BrowserOpen::OpenPage(const QString& path)
{
    const QString shown = QStringLiteral("網頁已存放在：\n") + QDir::toNativeSeparators(path);
    // The callback holds its own copy of the text, as it can run after this function has returned.
    if (ShellOpen::OpenPath(path, [shown] { NoBrowser(shown); }))
        return true;
    NoBrowser(shown);
    return false;
}

bool BrowserOpen::OpenAddress(const QString& address)
{
    const QString link = ShellOpen::CheckedLink(address);
    // Refused quietly, without a message; mail links pass CheckedLink but are no web pages.
    if (link.isEmpty() || link.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        return false;
    const QString shown = QStringLiteral("網址是：\n") + address;
    if (ShellOpen::OpenLink(link, [shown] { NoBrowser(shown); }))
        return true;
    NoBrowser(shown);
    return false;
}
