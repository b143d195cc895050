#pragma once
// Small hand-made Windows metafiles for the metafile-source tests: records are given as their
// function and parameter words, and the metafile gets its header and end record here.
#include "framework/core/WinTypes.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <initializer_list>
#include <vector>

namespace metatest {

constexpr WORD kWindowOrg = 0x020B;
constexpr WORD kWindowExt = 0x020C;
constexpr WORD kMapMode = 0x0103;
constexpr WORD kPen = 0x02FA;
constexpr WORD kBrush = 0x02FC;
constexpr WORD kSelect = 0x012D;
constexpr WORD kPolygon = 0x0324;
constexpr WORD kPolyline = 0x0325;
constexpr WORD kPolyPolygon = 0x0538;
constexpr WORD kEllipse = 0x0418;
constexpr WORD kRectangle = 0x041B;
constexpr WORD kTextOut = 0x0521;

struct Record {
    WORD function;
    std::vector<int> params; // each one 16-bit word (negative values as two's complement)
};

inline void PutWord(QByteArray& out, int v)
{
    const quint16 w = quint16(v & 0xFFFF);
    out.append(char(w & 0xFF));
    out.append(char(w >> 8));
}

inline void PutDword(QByteArray& out, quint32 v)
{
    PutWord(out, int(v & 0xFFFF));
    PutWord(out, int(v >> 16));
}

// A plain metafile of the records, with an object table of nObjects slots.
inline QByteArray Metafile(const std::vector<Record>& records, int nObjects = 4)
{
    QByteArray body;
    quint32 largest = 3;
    for (const Record& r : records) {
        const quint32 words = 3 + quint32(r.params.size());
        largest = std::max(largest, words);
        PutDword(body, words);
        PutWord(body, r.function);
        for (int p : r.params)
            PutWord(body, p);
    }
    PutDword(body, 3);
    PutWord(body, 0);
    QByteArray out;
    PutWord(out, 1);      // memory metafile
    PutWord(out, 9);      // header words
    PutWord(out, 0x300);  // version
    PutDword(out, quint32((18 + body.size()) / 2));
    PutWord(out, nObjects);
    PutDword(out, largest);
    PutWord(out, 0);
    return out + body;
}

// The 22-byte placeable header for the bounding box (checksum right).
inline QByteArray Placeable(int left, int top, int right, int bottom, int inch = 1440)
{
    QByteArray h;
    PutDword(h, 0x9AC6CDD7u);
    PutWord(h, 0);
    PutWord(h, left);
    PutWord(h, top);
    PutWord(h, right);
    PutWord(h, bottom);
    PutWord(h, inch);
    PutDword(h, 0);
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(h.constData()) + i);
    PutWord(h, sum);
    return h;
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline Record Colour(WORD function, std::vector<int> head, COLORREF c, std::vector<int> tail = {})
{
    head.push_back(int(c & 0xFFFF));
    head.push_back(int(c >> 16));
    head.insert(head.end(), tail.begin(), tail.end());
    return Record{function, head};
}

} // namespace metatest
