/*
 * Converts between text and the two clipboard block layouts. Writers cut at the first NUL before
 * they terminate the block and readers stop at the first terminator, so whatever follows a NUL is
 * lost either way. The Unicode pair handles single bytes, low byte first, and so does not depend
 * on the machine's byte order.
 */
#include "framework/clipboard/ClipboardText.h"

#include "framework/strings/CodePage.h"

QByteArray ClipboardText::ToUnicodeBlock(const QString& text)
{
    const QString cut = CutAtNull(text);
    // The zero fill supplies the terminator: "AB" takes 2 x 2 + 2 = 6 bytes, of which the loop
    // writes four.
    QByteArray block(cut.size() * 2 + 2, '\0');
    char* out = block.data();
    for (const QChar c : cut) {
        const char16_t u = c.unicode();
        *out++ = char(u & 0xFF);
        *out++ = char(u >> 8);
    }
    return block;
}

QString ClipboardText::FromUnicodeBlock(const QByteArray& block)
{
    // Rounds down, so a block of 5 bytes is read as two units.
    const qsizetype units = block.size() / 2;
    const auto* p = reinterpret_cast<const unsigned char*>(block.constData());
    QString text;
    text.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t u = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
        if (u == 0)
            break;
        text.append(QChar(u));
    }
    return text;
}

QByteArray ClipboardText::ToAnsiBlock(const QString& text)
{
    QByteArray block = CodePage::ToAnsi(CutAtNull(text));
    block.append('\0');
    return block;
}

QString ClipboardText::FromAnsiBlock(const QByteArray& block)
{
    const qsizetype end = block.indexOf('\0');
    return CodePage::FromAnsi(end < 0 ? block : block.left(end));
}

QString ClipboardText::CutAtNull(const QString& text)
{
    const qsizetype end = text.indexOf(QChar(u'\0'));
    return end < 0 ? text : text.left(end);
}
