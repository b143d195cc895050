#pragma once
// The two text blocks of the clipboard and the text they hold.
//   CF_UNICODETEXT: UTF-16LE units ending in a zero unit (2 x length + 2 bytes).
//   CF_TEXT / CF_OEMTEXT: bytes in the ANSI code page ending in a zero byte.
// Reading stops at the first terminator; a block without one ends at its last whole unit (an
// odd last byte of a Unicode block is dropped).
#include <QByteArray>
#include <QString>

class ClipboardText {
public:
    static QByteArray ToUnicodeBlock(const QString& text);
    static QString FromUnicodeBlock(const QByteArray& block);
    static QByteArray ToAnsiBlock(const QString& text);
    static QString FromAnsiBlock(const QByteArray& block);
    // The text up to its first NUL, as the Windows text formats cannot carry one.
    static QString CutAtNull(const QString& text);
};
