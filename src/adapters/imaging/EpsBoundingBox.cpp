#include "adapters/imaging/EpsBoundingBox.h"

#include <QList>

#include <algorithm>

#include <climits>
#include <cmath>

namespace {

constexpr char kComment[] = "%%BoundingBox:";
constexpr qsizetype kCommentLength = sizeof kComment - 1;
// The header's comments are looked for this far into the file.
constexpr qsizetype kHeaderReach = 64 * 1024;

// What follows the comment at `at`, up to the end of its line, as words.
QList<QByteArray> Words(const QByteArray& eps, qsizetype at)
{
    const qsizetype from = at + kCommentLength;
    qsizetype end = from;
    while (end < eps.size() && end - from < 80 && eps[end] != '\n' && eps[end] != '\r')
        ++end;
    return eps.mid(from, end - from).simplified().split(' ');
}

std::optional<QRectF> Box(const QList<QByteArray>& words)
{
    if (words.size() < 4)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = words[i].toDouble(&ok);
        if (!ok || !std::isfinite(v[i]))
            return std::nullopt;
    }
    return QRectF(QPointF(v[0], v[1]), QPointF(v[2], v[3]));
}

} // namespace

std::optional<QRectF> EpsBoundingBox::Find(const QByteArray& eps)
{
    const qsizetype header = eps.left(kHeaderReach).indexOf(kComment);
    if (header < 0)
        return std::nullopt;
    const QList<QByteArray> words = Words(eps, header);
    if (words.isEmpty() || words.first() != "(atend)")
        return Box(words);
    // The trailer's box is the last one the file gives.
    const qsizetype trailer = eps.lastIndexOf(kComment);
    return trailer > header ? Box(Words(eps, trailer)) : std::nullopt;
}

QSize EpsBoundingBox::PixelSize(const QRectF& box)
{
    const double w = box.width(), h = box.height();
    if (!(w > 0 && h > 0))
        return QSize(0, 0);
    return QSize(int(std::min(std::ceil(w), double(INT_MAX))), int(std::min(std::ceil(h), double(INT_MAX))));
}
