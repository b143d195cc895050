// render_page DOC PAGE DPI OUT.png: draws page PAGE (from 1) of the document DOC at DPI dots an
// inch into the PNG file OUT.png, through the page drawing the program prints with. A bad
// document, page or resolution ends with a message and exit code 2 and leaves OUT.png as it was.
#include "adapters/imaging/ImageFileWriter.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/wnd/WinMessages.h"
#include "PageImage.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr int kMinDpi = 1;
constexpr int kMaxDpi = 1200;
constexpr qint64 kMaxPixels = 160LL * 1000 * 1000; // about an A3 sheet at 1200 dpi

int Fail(const QString& message)
{
    std::fprintf(stderr, "render_page: %s\n", message.toLocal8Bit().constData());
    return 2;
}

// A whole positive number, or -1.
int Number(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return Fail(QStringLiteral("usage: render_page DOC PAGE DPI OUT.png"));
    const QString docPath = args[1];
    const QString outPath = args[4];

    const int dpi = Number(args[3]);
    if (dpi < kMinDpi || dpi > kMaxDpi)
        return Fail(QStringLiteral("the resolution \"%1\" is not a whole number of dots an inch from %2 to %3")
                        .arg(args[3]).arg(kMinDpi).arg(kMaxDpi));
    const int nPage = Number(args[2]);
    if (nPage < 1)
        return Fail(QStringLiteral("the page \"%1\" is not a page number (the first page is 1)").arg(args[2]));
    if (!outPath.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return Fail(QStringLiteral("the picture \"%1\" must be a .png file").arg(outPath));
    if (!QFileInfo(QFileInfo(outPath).absolutePath()).isDir())
        return Fail(QStringLiteral("the folder of \"%1\" does not exist").arg(outPath));

    const QFileInfo doc(docPath);
    if (!doc.exists())
        return Fail(QStringLiteral("the document \"%1\" does not exist").arg(docPath));
    if (!doc.isFile() || !doc.isReadable())
        return Fail(QStringLiteral("the document \"%1\" is not a readable file").arg(docPath));

    CDtpDocument document;
    document.m_bAutoDelete = FALSE;
    // What the document would tell the user goes to the error output instead of a box.
    AfxMessageBoxHook messages(IDOK);
    const BOOL opened = document.OnOpenDocument(CString(doc.absoluteFilePath()));
    for (const AfxMessageBoxHook::Call& call : messages.Calls())
        std::fprintf(stderr, "render_page: %s\n", QString(call.text).toLocal8Bit().constData());
    if (!opened)
        return Fail(QStringLiteral("the document \"%1\" could not be read: it is damaged or not a document of this program")
                        .arg(docPath));
    const int nPages = document.GetPageCount();
    CDtpPage* pPage = nPage <= nPages ? document.GetPage(nPage - 1) : nullptr;
    if (!pPage)
        return Fail(QStringLiteral("the document has %1 page(s); there is no page %2").arg(nPages).arg(nPage));
    if (pPage->m_nWidth <= 0 || pPage->m_nHeight <= 0)
        return Fail(QStringLiteral("page %1 has no area (%2 x %3)").arg(nPage).arg(pPage->m_nWidth).arg(pPage->m_nHeight));

    const QSize size = velmet::bench::PageImageSize(pPage->m_nWidth, pPage->m_nHeight, dpi);
    if (qint64(size.width()) * size.height() > kMaxPixels || size.width() > 32767 || size.height() > 32767)
        return Fail(QStringLiteral("page %1 at %2 dpi would be %3 x %4 pixels, too large; give a lower resolution")
                        .arg(nPage).arg(dpi).arg(size.width()).arg(size.height()));
    const QImage image = velmet::bench::RenderPage(pPage, dpi);
    if (image.isNull())
        return Fail(QStringLiteral("no memory for a picture of %1 x %2 pixels").arg(size.width()).arg(size.height()));

    // Written as the program writes a page picture; it replaces OUT.png only once it is whole.
    if (ImageFileWriter::Save(outPath, image, ImageFileWriter::kFormatPng) != ImageFileWriter::Result::Saved)
        return Fail(QStringLiteral("the picture \"%1\" could not be written").arg(outPath));
    std::printf("%s: page %d of %d, %d x %d pixels at %d dpi\n", outPath.toLocal8Bit().constData(), nPage, nPages,
                image.width(), image.height(), dpi);
    return 0;
}
