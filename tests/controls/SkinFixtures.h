#pragma once
// Small pictures, BMP files and picture packs built byte by byte for the skin tests, and a
// guard that points the program's folder globals at a temporary tree.
#include "settings/ProgramFolders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdint>
#include <utility>
#include <vector>

namespace skintest {

inline void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
inline void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

struct DibLayout {
    int headerSize = 40; // 12 or 40
    int width = 4;
    int height = 3;      // negative: top-down (40-byte header only)
    int bitCount = 24;
    quint32 clrUsed = 0;
    int planes = 1;
};

// Table entries a well-formed picture of this kind carries.
inline int tableEntries(const DibLayout& s)
{
    if (s.headerSize == 40 && s.clrUsed)
        return int(s.clrUsed);
    return s.bitCount <= 8 ? (1 << s.bitCount) : 0;
}

inline int strideOf(int width, int bitCount)
{
    return ((width * bitCount + 31) / 32) * 4;
}

// A packed DIB: header, colour table (entry i = grey i), rows. Pixel bytes are their offset
// in the rows, so every picture is different. bitsDelta adds or (negative) removes row bytes.
inline QByteArray packedDib(const DibLayout& s, int bitsDelta = 0)
{
    QByteArray b;
    const int absHeight = s.height < 0 ? -s.height : s.height;
    if (s.headerSize == 12) {
        put32(b, 12);
        put16(b, quint16(s.width));
        put16(b, quint16(s.height));
        put16(b, quint16(s.planes));
        put16(b, quint16(s.bitCount));
    } else {
        put32(b, quint32(s.headerSize));
        put32(b, quint32(s.width));
        put32(b, quint32(s.height));
        put16(b, quint16(s.planes));
        put16(b, quint16(s.bitCount));
        put32(b, 0);        // BI_RGB
        put32(b, 0);        // size of the rows
        put32(b, 2835);
        put32(b, 2835);
        put32(b, s.clrUsed);
        put32(b, 0);
        while (b.size() < s.headerSize)
            b.append('\0');
    }
    const int entries = tableEntries(s);
    for (int i = 0; i < entries; ++i) {
        const char g = char(i & 0xFF);
        b.append(g).append(g).append(g);
        if (s.headerSize != 12)
            b.append('\0');
    }
    const qint64 rows = qint64(strideOf(s.width, s.bitCount)) * absHeight + bitsDelta;
    for (qint64 i = 0; i < rows; ++i)
        b.append(char(i * 7 + 1));
    return b;
}

// A BMP file around a packed DIB (rows right after the table).
inline QByteArray bmpFile(const QByteArray& dib, int tableBytes)
{
    QByteArray f("BM");
    put32(f, quint32(14 + dib.size()));
    put32(f, 0);
    const int headerSize = dib.size() >= 4 ? int(qFromLittleEndian<quint32>(dib.constData())) : 0;
    put32(f, quint32(14 + headerSize + tableBytes));
    return f + dib;
}

inline QByteArray bmpFile(const DibLayout& s, int bitsDelta = 0)
{
    const int entrySize = s.headerSize == 12 ? 3 : 4;
    return bmpFile(packedDib(s, bitsDelta), tableEntries(s) * entrySize);
}

// A 24-bit BMP of the given size, filled with one colour (r, g, b).
inline QByteArray solidBmp(int width, int height, quint8 r, quint8 g, quint8 bl)
{
    QByteArray dib;
    put32(dib, 40);
    put32(dib, quint32(width));
    put32(dib, quint32(height));
    put16(dib, 1);
    put16(dib, 24);
    for (int i = 0; i < 6; ++i)
        put32(dib, 0);
    const int stride = strideOf(width, 24);
    for (int y = 0; y < height; ++y) {
        QByteArray row;
        for (int x = 0; x < width; ++x)
            row.append(char(bl)).append(char(g)).append(char(r));
        row.append(QByteArray(stride - row.size(), '\0'));
        dib += row;
    }
    return bmpFile(dib, 0);
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// One record of a pack index: name (at most 32 units; no terminator when 32), offset, size.
inline QByteArray packRecord(const QString& name, quint32 offset, quint32 size)
{
    QByteArray r;
    for (int i = 0; i < 32; ++i)
        put16(r, i < name.size() ? name.at(i).unicode() : 0);
    put32(r, offset);
    put32(r, size);
    return r;
}

// Writes a pack pair (index, data) of whole items.
inline bool writePack(const QString& indexPath, const QString& dataPath,
                      const std::vector<std::pair<QString, QByteArray>>& items)
{
    QByteArray index, data;
    for (const auto& [name, bytes] : items) {
        index += packRecord(name, quint32(data.size()), quint32(bytes.size()));
        data += bytes;
    }
    return writeFile(indexPath, index) && writeFile(dataPath, data);
}

// Points the folder globals at a fresh temporary tree and puts them back afterwards.
class FolderGuard {
public:
    FolderGuard()
    {
        for (CString* g : globals())
            m_saved.push_back(*g);
        const QString root = m_dir.path() + QLatin1Char('/');
        g_strProgDir = root + QStringLiteral("prog/");
        g_strUserDir = root + QStringLiteral("user/");
        g_strLibsDir = root + QStringLiteral("libs/");
        g_strReadyDir = root + QStringLiteral("ready/");
        g_strLayoutDir = root + QStringLiteral("layout/");
        g_strAddInReadyDir = root + QStringLiteral("addin/");
        g_strAddInLibsDir = root + QStringLiteral("addinlibs/");
        g_strFrameDir = root + QStringLiteral("frame/");
        for (CString* g : globals())
            QDir().mkpath(*g);
    }
    ~FolderGuard()
    {
        size_t i = 0;
        for (CString* g : globals())
            *g = m_saved[i++];
    }
    QString root() const { return m_dir.path() + QLatin1Char('/'); }

private:
    static std::vector<CString*> globals()
    {
        return {&g_strProgDir,     &g_strUserDir,      &g_strLibsDir, &g_strReadyDir, &g_strLayoutDir,
                &g_strAddInReadyDir, &g_strAddInLibsDir, &g_strFrameDir};
    }
    QTemporaryDir m_dir;
    std::vector<CString> m_saved;
};

} // namespace skintest
