#pragma once
// Text carried in a request as the program's requests carry it: UTF-16LE code units ended
// by a zero unit.
#include <QByteArray>
#include <QString>

class CopyDataText {
public:
    // All of text followed by one zero unit.
    static QByteArray Encode(const QString& text);

    // A zero-filled block of blockBytes bytes holding as much of text as fits before a
    // terminating zero unit (blockBytes / 2 - 1 units), never ending in half a surrogate pair.
    static QByteArray EncodeBlock(const QString& text, int blockBytes);

    // The text up to the first zero unit, or all units when there is none; an odd last byte
    // is ignored.
    static QString Decode(const QByteArray& bytes);
};
