#pragma once
// Enhanced metafiles recorded through the recording context for the enhanced-metafile tests.
#include "framework/dc/CBrush.h"
#include "framework/dc/CEnhMetaFileDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/EnhMetaFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

namespace emftest {

// The bytes of a metafile whose drawing `draw` records.
inline QByteArray recordEmf(const std::function<void(CDC&)>& draw)
{
    CEnhMetaFileDC dc;
    if (!dc.Create())
        return {};
    draw(dc);
    const HENHMETAFILE h = dc.Close();
    const QByteArray bits = EnhMetaFileBits(h);
    DeleteEnhMetaFile(h);
    return bits;
}

// A 300 x 300 square filled with fill and outlined with a pen of the given colour and width.
inline QByteArray squareEmf(COLORREF fill, COLORREF line = 0x000000, int lineWidth = 1, bool asPath = false)
{
    return recordEmf([&](CDC& dc) {
        CPen pen;
        pen.CreatePen(PS_SOLID, lineWidth, line);
        CBrush brush(fill);
        CPen* pOldPen = dc.SelectObject(&pen);
        CBrush* pOldBrush = dc.SelectObject(&brush);
        if (asPath) {
            dc.BeginPath();
            dc.Rectangle(0, 0, 300, 300);
            dc.EndPath();
            dc.FillPath();
        } else {
            dc.Rectangle(0, 0, 300, 300);
        }
        dc.SelectObject(pOldPen);
        dc.SelectObject(pOldBrush);
    });
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace emftest
