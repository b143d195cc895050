#pragma once
// Reading printed PDF files back in tests: the poppler tools' output (text, fonts, pictures),
// pages rasterised at a resolution, and two renderings of a page compared away from edges.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace velmet::test::pdf {

// A tool's standard output, or a null string when it did not run or did not end with 0.
inline QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(-1))
        return QString();
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    return out.isNull() ? QStringLiteral("") : out;
}

inline bool toolsPresent()
{
    return QFile::exists(QStringLiteral("/usr/bin/pdftoppm")) && QFile::exists(QStringLiteral("/usr/bin/pdftotext")) &&
           QFile::exists(QStringLiteral("/usr/bin/pdffonts"));
}

// The text of the file in the order it is drawn, pages ending with a form feed.
inline QString text(const QString& pdf)
{
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
}

struct Font {
    QString name;
    QString type;
    bool embedded = false;
    bool subset = false;
    bool unicode = false;
};

// pdffonts' table: name, type, encoding, emb, sub, uni, object, generation (the last six
// columns are single words; the name and type may hold spaces only in the type).
inline std::vector<Font> fonts(const QString& pdf)
{
    std::vector<Font> out;
    const QStringList lines = run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList w = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.size() < 7)
            continue;
        Font f;
        f.name = w.front();
        const int n = int(w.size());
        f.embedded = w[n - 5] == QLatin1String("yes");
        f.subset = w[n - 4] == QLatin1String("yes");
        f.unicode = w[n - 3] == QLatin1String("yes");
        f.type = w.mid(1, n - 7).join(QLatin1Char(' '));
        out.push_back(f);
    }
    return out;
}

// How many pictures the file holds (pdfimages -list).
inline int pictureCount(const QString& pdf)
{
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int n = 0;
    for (int i = 2; i < lines.size(); ++i)
        if (lines[i].contains(QLatin1String(" image ")))
            ++n;
    return n;
}

// How many picture objects the file stores (a picture drawn again refers to its one object):
// the distinct object numbers of pdfimages -list's pictures (soft masks left out).
inline int pictureObjectCount(const QString& pdf)
{
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList objects;
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList w = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.size() > 11 && w[2] == QLatin1String("image") && !objects.contains(w[10]))
            objects << w[10];
    }
    return int(objects.size());
}

// Pages first..last (from 1) at dpi, as 32-bit pictures; empty when the tool failed.
inline std::vector<QImage> render(const QString& pdf, int dpi, int first = 1, int last = 0)
{
    const QString prefix = pdf.left(pdf.size() - 4) + QStringLiteral("-r%1").arg(dpi);
    QStringList args{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-f"),
                     QString::number(first)};
    if (last > 0)
        args << QStringLiteral("-l") << QString::number(last);
    args << pdf << prefix;
    if (run(QStringLiteral("pdftoppm"), args).isNull())
        return {};
    std::vector<QImage> pages;
    const QDir dir = QFileInfo(prefix).absoluteDir();
    const QString stem = QFileInfo(prefix).fileName();
    QStringList files = dir.entryList({stem + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        QImage img(dir.filePath(f));
        pages.push_back(img.convertToFormat(QImage::Format_RGB32));
        QFile::remove(dir.filePath(f));
    }
    return pages;
}

// The pictures drawn on page (from 1) as the file holds them, in the order they are drawn (soft
// masks left out), pixel for pixel; empty when the tool failed.
inline std::vector<QImage> pagePictures(const QString& pdf, int page)
{
    const QString prefix = pdf.left(pdf.size() - 4) + QStringLiteral("-pictures");
    const QStringList range{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page)};
    const QStringList lines =
        run(QStringLiteral("pdfimages"), QStringList{QStringLiteral("-list")} + range + QStringList{pdf})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (run(QStringLiteral("pdfimages"), QStringList{QStringLiteral("-png")} + range + QStringList{pdf, prefix}).isNull())
        return {};
    std::vector<QImage> pictures;
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList w = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.size() < 3)
            continue;
        const QString file = prefix + QStringLiteral("-%1.png").arg(w[1].toInt(), 3, 10, QLatin1Char('0'));
        if (w[2] == QLatin1String("image"))
            pictures.push_back(QImage(file).convertToFormat(QImage::Format_RGB32));
        QFile::remove(file);
    }
    return pictures;
}

// Two renderings of one page compared pixel by pixel. A pixel counts as differing when a
// channel differs by more than tol; a difference within `edge` pixels of an edge of either
// rendering (a neighbour differing by more than tol) is an anti-aliasing difference and is
// counted apart. diff shows the page pale, edge differences yellow, others red.
struct Agreement {
    long long pixels = 0;
    long long edgeDiffs = 0;
    long long offEdge = 0;
    QImage diff;
};

inline bool differs(QRgb a, QRgb b, int tol)
{
    return std::abs(qRed(a) - qRed(b)) > tol || std::abs(qGreen(a) - qGreen(b)) > tol ||
           std::abs(qBlue(a) - qBlue(b)) > tol;
}

inline bool nearEdge(const QImage& img, int x, int y, int reach, int tol)
{
    const QRgb c = img.pixel(x, y);
    for (int yy = std::max(0, y - reach); yy <= std::min(img.height() - 1, y + reach); ++yy) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(yy));
        for (int xx = std::max(0, x - reach); xx <= std::min(img.width() - 1, x + reach); ++xx)
            if (differs(row[xx], c, tol))
                return true;
    }
    return false;
}

inline Agreement compare(const QImage& a, const QImage& b, int tol = 40, int edge = 2)
{
    Agreement r;
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    r.pixels = (long long)w * h;
    r.diff = QImage(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(r.diff.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int g = 200 + qGray(pa[x]) * 55 / 255;
            out[x] = qRgb(g, g, g);
            if (!differs(pa[x], pb[x], tol))
                continue;
            if (nearEdge(a, x, y, edge, tol) || nearEdge(b, x, y, edge, tol)) {
                ++r.edgeDiffs;
                out[x] = qRgb(230, 190, 0);
            } else {
                ++r.offEdge;
                out[x] = qRgb(230, 0, 0);
            }
        }
    }
    return r;
}

} // namespace velmet::test::pdf
