#pragma once
// Comparing a rendered picture with a stored golden one, with a small tolerance
// (VELMET_WRITE_GOLDEN=1 writes the goldens from the current output).
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPoint>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace velmet::test::golden {

// Differences allowed against a golden picture. A pixel differs when a channel is off by more
// than kChannelTolerance. Scattered edge pixels may differ (at most kMaxDifferingPerMille of the
// picture), but no kWindow x kWindow square may hold more than kMaxDifferingInWindow of them: a
// missing or misplaced feature (an arrow head, a short line, a corner) differs in one place.
constexpr int kChannelTolerance = 8;
constexpr qint64 kMaxDifferingPerMille = 5;
constexpr int kWindow = 16;
constexpr int kMaxDifferingInWindow = 12;

// The most differing pixels that any kWindow x kWindow square of the mask holds, and where.
inline int DensestWindow(const std::vector<int>& integral, int width, int height, QPoint* where)
{
    // integral has (width + 1) x (height + 1) entries; entry (x, y) counts the mask above and
    // to the left of pixel (x, y).
    auto at = [&](int x, int y) { return integral[std::size_t(y) * (width + 1) + x]; };
    int most = 0;
    const int w = std::min(kWindow, width), h = std::min(kWindow, height);
    for (int y = 0; y + h <= height; ++y)
        for (int x = 0; x + w <= width; ++x) {
            const int n = at(x + w, y + h) - at(x, y + h) - at(x + w, y) + at(x, y);
            if (n > most) {
                most = n;
                *where = QPoint(x, y);
            }
        }
    return most;
}

// Compares with the golden picture by the limits above. The picture is always written to the
// output folder; on a mismatch a diff picture (differing pixels red over a faded copy) is
// written next to it.
// area names the output folder and the golden folder (tests/fixtures/<area>/golden).
inline ::testing::AssertionResult MatchesGolden(const QImage& got, const QString& area, const QString& name)
{
    const QString outDir = velmet::test::outputDir(area);
    got.save(outDir + QLatin1Char('/') + name + QStringLiteral(".png"));
    const QString golden = velmet::test::fixturePath(area + QStringLiteral("/golden/") + name + QStringLiteral(".png"));
    if (qEnvironmentVariableIntValue("VELMET_WRITE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(golden).absolutePath());
        if (!got.save(golden))
            return ::testing::AssertionFailure() << "cannot write " << golden.toStdString();
        return ::testing::AssertionSuccess();
    }
    QImage want(golden);
    if (want.isNull())
        return ::testing::AssertionFailure() << "no golden picture " << golden.toStdString();
    want = want.convertToFormat(QImage::Format_RGB32);
    if (want.size() != got.size())
        return ::testing::AssertionFailure() << name.toStdString() << ": size " << got.width() << "x" << got.height()
                                             << ", golden " << want.width() << "x" << want.height();
    const int width = got.width(), height = got.height();
    QImage diff(got.size(), QImage::Format_RGB32);
    std::vector<int> integral(std::size_t(width + 1) * (height + 1), 0);
    qint64 bad = 0;
    for (int y = 0; y < height; ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(got.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(want.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(diff.scanLine(y));
        int rowCount = 0;
        for (int x = 0; x < width; ++x) {
            const bool differs = std::abs(qRed(a[x]) - qRed(b[x])) > kChannelTolerance ||
                                 std::abs(qGreen(a[x]) - qGreen(b[x])) > kChannelTolerance ||
                                 std::abs(qBlue(a[x]) - qBlue(b[x])) > kChannelTolerance;
            if (differs) {
                ++bad;
                ++rowCount;
                d[x] = qRgb(255, 0, 0);
            } else {
                const int g = 192 + qGray(a[x]) / 4;
                d[x] = qRgb(g, g, g);
            }
            integral[std::size_t(y + 1) * (width + 1) + x + 1] = integral[std::size_t(y) * (width + 1) + x + 1] + rowCount;
        }
    }
    QPoint where;
    const int densest = DensestWindow(integral, width, height, &where);
    const qint64 total = qint64(width) * height;
    if (bad * 1000 <= total * kMaxDifferingPerMille && densest <= kMaxDifferingInWindow)
        return ::testing::AssertionSuccess();
    diff.save(outDir + QLatin1Char('/') + name + QStringLiteral("-diff.png"));
    return ::testing::AssertionFailure() << name.toStdString() << ": " << bad << " of " << total
                                         << " pixels differ, " << densest << " of them in the " << kWindow << "x"
                                         << kWindow << " square at (" << where.x() << ", " << where.y()
                                         << "); see " << outDir.toStdString();
}

} // namespace velmet::test::golden
