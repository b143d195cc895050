#pragma once
// Tiny pictures made to cost their reader far more than their size: a WordPerfect picture
// whose PostScript record never ends, and an EPS picture that asks for a page thousands of
// times its bounding box. Shared by the unit, desktop and fuzz tests.
#include <QByteArray>
#include <QtEndian>

namespace velmet::test {

// A level-1 WordPerfect picture: its header, a start record for a 20 x 10 picture, a
// PostScript record carrying program (after the record's own 8 bytes) and the end record.
inline QByteArray WpgCarryingPostScript(const QByteArray& program = "%!PS-Adobe-3.0\n{ } loop\n")
{
    QByteArray out("\xffWPC", 4);
    const auto little = [&out](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xff));
    };
    little(16, 4);                        // where the records begin
    out.append("\x01\x16\x01\x00", 4);    // product, picture kind, version 1.0
    little(0, 4);                         // no key, reserved
    out.append("\x0f\x06\x01\x00", 4);    // start: version and flags
    little(20, 2);
    little(10, 2);
    const QByteArray record = QByteArray(8, '\0') + program;
    out.append(char(0x11));
    out.append(char(record.size()));      // records under 255 bytes give their size in one byte
    out.append(record);
    out.append("\x10\x00", 2);            // end
    return out;
}

// An EPS picture of a 10 x 10 bounding box, red, that first asks for a page 45000 points
// square.
inline QByteArray EpsEnlargingItsPage()
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n"
           "%%BoundingBox: 0 0 10 10\n"
           "<< /PageSize [45000 45000] >> setpagedevice\n"
           "1 0 0 setrgbcolor 0 0 10 10 rectfill\n"
           "showpage\n";
}

} // namespace velmet::test
