#pragma once
// The form in which business-card pictures lie on disk: the content run through a key stream
// and a 7-byte trailer appended (a 4-byte tag and a 2-byte checksum of the plain content, both
// masked by the stream, and the key byte between them). Restoring checks tag and checksum, so
// a plain picture is never taken for a scrambled one.
#include <QByteArray>

class PictureScrambler {
public:
    static constexpr int kTrailerSize = 7;

    // plain scrambled with key, its trailer appended.
    static QByteArray Scramble(const QByteArray& plain, unsigned char key);
    // Restores data in place and cuts its trailer; false (data unchanged) when it carries no
    // valid trailer.
    static bool Unscramble(QByteArray& data);

private:
    // Byte n of the key stream of key.
    static unsigned char StreamByte(unsigned char key, qsizetype n);
    static quint16 Checksum(const QByteArray& plain, qsizetype nSize);
};
