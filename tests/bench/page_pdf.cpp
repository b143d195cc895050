// page_pdf DOC PAGE OUT.pdf: prints page PAGE (from 1) of the document DOC as vector drawing onto
// the A4 PDF file printer (300 dpi, no margins) into OUT.pdf, the way File > Print sends a page.
// With pdftocairo -svg it gives the same page as SVG, which the render_page figures are set
// beside (rsvg-convert drawing that SVG). A bad document or page ends with a message and exit
// code 2.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrinterModel.h"
#include "framework/wnd/WinMessages.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

int Fail(const QString& message)
{
    std::fprintf(stderr, "page_pdf: %s\n", message.toLocal8Bit().constData());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return Fail(QStringLiteral("usage: page_pdf DOC PAGE OUT.pdf"));
    bool ok = false;
    const int nPage = args[2].toInt(&ok);
    if (!ok || nPage < 1)
        return Fail(QStringLiteral("the page \"%1\" is not a page number (the first page is 1)").arg(args[2]));
    const QString outPath = QFileInfo(args[3]).absoluteFilePath();

    CDtpDocument document;
    document.m_bAutoDelete = FALSE;
    AfxMessageBoxHook messages(IDOK);
    if (!document.OnOpenDocument(CString(QFileInfo(args[1]).absoluteFilePath())))
        return Fail(QStringLiteral("the document \"%1\" could not be read").arg(args[1]));
    CDtpPage* pPage = nPage <= document.GetPageCount() ? document.GetPage(nPage - 1) : nullptr;
    if (!pPage)
        return Fail(QStringLiteral("the document has no page %1").arg(nPage));

    CPrinterDC dc;
    if (!dc.CreatePrinterDC(PrinterModel::PdfFile(outPath)) || dc.StartDoc(QStringLiteral("page"), outPath) <= 0
        || dc.StartPage() <= 0)
        return Fail(QStringLiteral("the PDF \"%1\" could not be started").arg(outPath));
    const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(dpi, dc.GetDeviceCaps(LOGPIXELSY));
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    pPage->Draw(&dc, nullptr);
    if (dc.EndPage() <= 0 || dc.EndDoc() <= 0)
        return Fail(QStringLiteral("the PDF \"%1\" could not be written").arg(outPath));
    std::printf("%s: page %d, %d calls as vectors, %d as pixel patches\n", outPath.toLocal8Bit().constData(), nPage,
                dc.GetVectorCount(), dc.GetPatchCount());
    return 0;
}
