/*
 * Converts between QString and UTF-16LE bytes with a closing zero unit. Both encoders share
 * encodeUnits and differ in how many units they copy and how large a buffer they ask for.
 */
#include "framework/ipc/CopyDataText.h"

#include <QtEndian>

namespace {

QByteArray encodeUnits(const QString& text, qsizetype units, qsizetype totalBytes)
{
    // The zero fill supplies the terminator and any padding. Callers must pass totalBytes of at
    // least 2 * units, as the loop does no bounds check.
    QByteArray out(totalBytes, '\0');
    uchar* p = reinterpret_cast<uchar*>(out.data());
    for (qsizetype i = 0; i < units; ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), p + 2 * i);
    return out;
}

} // namespace

QByteArray CopyDataText::Encode(const QString& text)
{
    return encodeUnits(text, text.size(), 2 * (text.size() + 1));
}

QByteArray CopyDataText::EncodeBlock(const QString& text, int blockBytes)
{
    // Below 2 bytes not even the terminator fits, and blockBytes / 2 - 1 would be negative.
    if (blockBytes < 2)
        return QByteArray(qMax(blockBytes, 0), '\0');
    qsizetype units = qMin<qsizetype>(text.size(), blockBytes / 2 - 1);
    // With blockBytes 6 there is room for 2 units. For "a" followed by a surrogate pair the cut
    // would fall inside the pair, so units drops to 1.
    if (units > 0 && units < text.size() && text.at(units - 1).isHighSurrogate() && text.at(units).isLowSurrogate())
        --units;
    return encodeUnits(text, units, blockBytes);
}

QString CopyDataText::Decode(const QByteArray& bytes)
{
    const qsizetype count = bytes.size() / 2;
    const uchar* p = reinterpret_cast<const uchar*>(bytes.constData());
    QString text;
    text.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t unit = qFromLittleEndian<quint16>(p + 2 * i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}
