/*
 * Turns a list of picture jobs into a single PDF. Create2Pdf checks the whole list before opening
 * the output, then reads and draws one picture at a time, sizing each page from that picture's
 * pixels and resolution. Output goes through a QSaveFile, so the target name changes only at the
 * final commit.
 */
#include "adapters/pdf/PageToPdf.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr int kDefaultDpi = 96;

int DotsPerInch(const QImage& image)
{
    // Converts dots per metre to dots per inch: 11811 * 0.0254 rounds to 300. Values outside 10 to
    // 4800, including 0, fall back to the default.
    const int dpi = qRound(image.dotsPerMeterX() * 0.0254);
    return dpi >= 10 && dpi <= 4800 ? dpi : kDefaultDpi;
}

QPageSize PageSizeOf(const QImage& image)
{
    const double dpi = DotsPerInch(image);
    // 2480 pixels at 300 dpi give 595.2 points. ExactMatch keeps that size instead of snapping to
    // a nearby standard one.
    return QPageSize(QSizeF(image.width() * kPointsPerInch / dpi, image.height() * kPointsPerInch / dpi),
                     QPageSize::Point, QString(), QPageSize::ExactMatch);
}

} // namespace

int PageToPdf::Create2Pdf(const QList<PdfJobRecord*>& jobs, int /*nOption*/, ProgressFn pfnProgress)
{
    if (jobs.isEmpty() || !jobs.front() || jobs.front()->pdfPath.isEmpty())
        return 0;
    const QByteArray pdfPath = jobs.front()->pdfPath;
    for (const PdfJobRecord* pJob : jobs) {
        if (!pJob || pJob->nType != 1 || pJob->pdfPath != pdfPath || pJob->picturePath.isEmpty())
            return 0;
    }
    QSaveFile file(QFile::decodeName(pdfPath));
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    QPdfWriter writer(&file);
    writer.setCreator(QStringLiteral("velmet"));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    const int nLast = int(jobs.size());
    for (int i = 0; i < nLast; ++i) {
        // Three pictures report 0, 1 and 2 against a last value of 3, each before its picture is
        // read.
        if (pfnProgress)
            pfnProgress(0, nLast, i);
        QImageReader reader(QFile::decodeName(jobs[i]->picturePath));
        const QImage image = reader.read();
        if (image.isNull()) {
            if (painter.isActive())
                painter.end();
            file.cancelWriting();
            return 0;
        }
        const int dpi = DotsPerInch(image);
        if (i == 0) {
            // Resolution and size must be set before begin, which starts the first page. The
            // resolution then stays for the whole document, while later pages change only their
            // size.
            writer.setResolution(dpi);
            writer.setPageSize(PageSizeOf(image));
            if (!painter.begin(&writer)) {
                file.cancelWriting();
                return 0;
            }
        } else {
            // The size applies to pages started afterwards, so it has to precede newPage.
            writer.setPageSize(PageSizeOf(image));
            if (!writer.newPage()) {
                painter.end();
                file.cancelWriting();
                return 0;
            }
        }
        // The picture fills its page whatever the writer's resolution.
        const QRectF page = writer.pageLayout().fullRectPixels(writer.resolution());
        painter.drawImage(page, image);
    }
    if (!painter.end()) {
        file.cancelWriting();
        return 0;
    }
    return file.commit() ? 1 : 0;
}
