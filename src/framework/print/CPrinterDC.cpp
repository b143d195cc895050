#include "framework/print/CPrinterDC.h"

#include "framework/dc/LazyShadow.h"
#include "framework/dc/PicturePartCache.h"
#include "framework/dc/VectorTarget.h"
#include "framework/print/PdfSubsetNames.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPrinter>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

int s_nextJob = 0;
std::atomic<bool> s_vectorDefault{true};

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Whether a PDF can be written at strFile: an existing file we may overwrite, or a new one in an
// existing folder we may write into.
bool canWriteFile(const QString& strFile)
{
    const QFileInfo fi(strFile);
    if (fi.exists())
        return fi.isFile() && fi.isWritable();
    const QFileInfo dir(fi.absolutePath());
    return dir.isDir() && dir.isWritable();
}

} // namespace

CPrinterDC::CPrinterDC() = default;

CPrinterDC::~CPrinterDC()
{
    if (m_bInDoc)
        AbortDoc();
    SetVectorTarget(nullptr);
    // The base class must not see the surface after it is gone.
    SetSurface(nullptr);
    SetSystemClip(nullptr);
}

BOOL CPrinterDC::CreatePrinterDC()
{
    return CreatePrinterDC(PrinterModel::Current());
}

BOOL CPrinterDC::CreatePrinterDC(const PrinterModel& printer)
{
    if (m_surface.IsValid() || GetSafeHdc() || !printer.IsValid())
        return FALSE;
    m_printer = printer;
    if (!createSurface()) {
        m_printer = PrinterModel::NoPrinter();
        return FALSE;
    }
    return TRUE;
}

bool CPrinterDC::createSurface()
{
    SetSurface(nullptr);
    const CSize size = m_printer.GetPrintableSize();
    if (!m_surface.Create(size.cx, size.cy))
        return false;
    SetSurface(m_surface.Image());
    SetLogPixels(m_printer.GetDpiX(), m_printer.GetDpiY());
    clearBandClip();
    return true;
}

BOOL CPrinterDC::ResetDC(const CDevMode* pDevMode)
{
    if (!m_surface.IsValid() || !pDevMode || m_bInPage)
        return FALSE;
    const PrinterModel before = m_printer;
    *m_printer.GetDevMode() = *pDevMode;
    // An open job keeps its resolution: the output's unit is one printer pixel.
    const bool dpiChanged = m_printer.GetDpiX() != before.GetDpiX() || m_printer.GetDpiY() != before.GetDpiY();
    if (m_pPrinter && dpiChanged) {
        m_printer = before;
        return FALSE;
    }
    if (!createSurface()) {
        m_printer = before;
        createSurface();
        return FALSE;
    }
    // The pages that follow in an open job take the new paper and orientation.
    if (m_pPrinter)
        m_printer.ConfigurePage(*m_pPrinter);
    return TRUE;
}

BOOL CPrinterDC::DeleteDC()
{
    if (!m_surface.IsValid())
        return FALSE;
    if (m_bInDoc)
        AbortDoc();
    CDC::DeleteDC();
    SetSystemClip(nullptr);
    m_surface.Release();
    m_printer = PrinterModel::NoPrinter();
    return TRUE;
}

void CPrinterDC::setBandClip(int nTop, int nBottom)
{
    m_clip = QRegion(0, nTop, m_surface.Width(), nBottom - nTop);
    SetSystemClip(&m_clip); // set again so the DC takes the new region
}

void CPrinterDC::clearBandClip()
{
    m_clip = QRegion();
    SetSystemClip(&m_clip);
}

// ---- device ----------------------------------------------------------------------------------------

int CPrinterDC::GetDeviceCaps(int nIndex) const
{
    if (!m_surface.IsValid())
        return CDC::GetDeviceCaps(nIndex);
    const int dpiX = m_printer.GetDpiX(), dpiY = m_printer.GetDpiY();
    const CSize printable = m_printer.GetPrintableSize();
    switch (nIndex) {
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZRES:
    case DESKTOPHORZRES: return printable.cx;
    case VERTRES:
    case DESKTOPVERTRES: return printable.cy;
    case HORZSIZE: return MulDiv(printable.cx, 254, dpiX * 10);
    case VERTSIZE: return MulDiv(printable.cy, 254, dpiY * 10);
    case LOGPIXELSX: return dpiX;
    case LOGPIXELSY: return dpiY;
    case PHYSICALWIDTH: return m_printer.GetPhysicalSize().cx;
    case PHYSICALHEIGHT: return m_printer.GetPhysicalSize().cy;
    case PHYSICALOFFSETX: return m_printer.GetPrintingOffset().x;
    case PHYSICALOFFSETY: return m_printer.GetPrintingOffset().y;
    case SCALINGFACTORX:
    case SCALINGFACTORY: return 0;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    // A pixel's relative width, height and diagonal.
    case ASPECTX: return dpiY;
    case ASPECTY: return dpiX;
    case ASPECTXY: return int(std::lround(std::sqrt(double(dpiX) * dpiX + double(dpiY) * dpiY)));
    case VREFRESH: return 0;
    default: return CDC::GetDeviceCaps(nIndex);
    }
}

int CPrinterDC::Escape(int nEscape, int nCount, const char* lpszInData, void* lpOutData)
{
    if (!m_surface.IsValid())
        return SP_ERROR;
    switch (nEscape) {
    case QUERYESCSUPPORT: {
        if (!lpszInData || nCount < int(sizeof(int)))
            return SP_ERROR;
        int code = 0;
        std::copy_n(lpszInData, sizeof(int), reinterpret_cast<char*>(&code));
        return (code == QUERYESCSUPPORT || code == GETPHYSPAGESIZE || code == GETPRINTINGOFFSET ||
                code == GETSCALINGFACTOR)
                   ? 1
                   : 0;
    }
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET:
    case GETSCALINGFACTOR: {
        if (!lpOutData)
            return SP_ERROR;
        POINT pt{0, 0};
        if (nEscape == GETPHYSPAGESIZE) {
            const CSize s = m_printer.GetPhysicalSize();
            pt = POINT{s.cx, s.cy};
        } else if (nEscape == GETPRINTINGOFFSET) {
            pt = m_printer.GetPrintingOffset();
        }
        *static_cast<POINT*>(lpOutData) = pt;
        return 1;
    }
    default: return 0;
    }
}

// ---- the job ---------------------------------------------------------------------------------------

int CPrinterDC::StartDoc(const QString& strDocName, const QString& strOutputFile)
{
    if (!m_surface.IsValid() || m_bInDoc)
        return SP_ERROR;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer.ConfigurePrinter(*printer);
    printer->setDocName(strDocName);
    QString file = strOutputFile;
    if (file.isEmpty() && m_printer.GetKind() == PrinterModel::Kind::Pdf)
        file = m_printer.GetOutputFile();
    if (!file.isEmpty()) {
        if (!canWriteFile(file))
            return SP_ERROR;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
    } else if (m_printer.GetKind() != PrinterModel::Kind::System) {
        return SP_ERROR;
    }
    m_pPrinter = std::move(printer);
    m_strOutputFile = file;
    m_bToFile = !file.isEmpty();
    m_bInDoc = true;
    m_bInPage = false;
    m_bFailed = false;
    m_nPagesSent = 0;
    m_nBandsLastPage = 0;
    m_bPrinting = TRUE;
    if (s_nextJob == 0x7FFFFFFF)
        s_nextJob = 0;
    return ++s_nextJob;
}

void CPrinterDC::SetDefaultVectorOutput(bool bVector)
{
    s_vectorDefault = bVector;
}

bool CPrinterDC::DefaultVectorOutput()
{
    return s_vectorDefault;
}

BOOL CPrinterDC::SetVectorOutput(bool bVector)
{
    if (m_bInDoc)
        return FALSE;
    m_bVector = bVector;
    return TRUE;
}

bool CPrinterDC::beginVectorPage()
{
    if (!m_bPageStarted) {
        if (!beginOutputPage())
            return false;
        m_bPageStarted = true;
    }
    const CPoint offset = m_printer.GetPrintingOffset();
    m_pVectorTarget = std::make_unique<VectorTarget>(*m_pPainter, m_surface.Image(), QPoint(offset.x, offset.y));
    // The page's pixels start white and are cleared and drawn only where a call needs them.
    m_pVectorTarget->KeepShadowLazily(m_surface.Image(), kWhite);
    // A picture drawn again on any page of the job is sent as the same image.
    if (!m_pPictureParts)
        m_pPictureParts = std::make_unique<PicturePartCache>();
    m_pVectorTarget->SetPictureParts(m_pPictureParts.get());
    SetVectorTarget(m_pVectorTarget.get());
    return true;
}

void CPrinterDC::endVectorPage()
{
    SetVectorTarget(nullptr);
    if (m_pVectorTarget) {
        // Whoever watches the bands sees the page's pixels as drawn; otherwise what no call
        // needed is never rasterised, and the pixels of a finished vector page are not used.
        if (m_observer)
            if (LazyShadow* lazy = VectorTarget::LazyOf(m_pVectorTarget.get()))
                lazy->PrepareAll();
        m_nVectorsLastPage = m_pVectorTarget->VectorCount();
        m_nPatchesLastPage = m_pVectorTarget->PatchCount();
    }
    m_pVectorTarget.reset();
}

int CPrinterDC::StartPage()
{
    if (!m_bInDoc || m_bInPage || m_bFailed)
        return SP_ERROR;
    m_bPageStarted = false;
    if (!m_bVector)
        m_surface.FillRows(0, m_surface.Height(), kWhite);
    if (m_bVector && !beginVectorPage()) {
        m_surface.DiscardRows(0, m_surface.Height());
        m_bFailed = true;
        return SP_ERROR;
    }
    m_bInPage = true;
    setBandClip(0, m_surface.Height());
    return 1;
}

int CPrinterDC::EndPage()
{
    if (!m_bInDoc || !m_bInPage)
        return SP_ERROR;
    endVectorPage();
    const bool ok = sendBand(0, m_surface.Height());
    clearBandClip();
    m_bInPage = false;
    m_nBandsLastPage = 1;
    if (!ok) {
        m_bFailed = true;
        return SP_ERROR;
    }
    ++m_nPagesSent;
    return 1;
}

int CPrinterDC::PrintPage(const BandProc& draw)
{
    if (!m_bInDoc || m_bInPage || m_bFailed)
        return SP_ERROR;
    const int width = m_surface.Width(), height = m_surface.Height();
    // A vector page is one band: its calls go to the printer once, whatever the page's size.
    const long long rows = m_bVector ? height : std::clamp<long long>(m_nMaxBandPixels / width, 1, height);
    const int bands = int((height + rows - 1) / rows);
    m_bPageStarted = false;
    if (m_bVector) {
        if (!beginVectorPage()) {
            m_surface.DiscardRows(0, height);
            m_bFailed = true;
            return SP_ERROR;
        }
    }
    m_bInPage = true;
    bool ok = true;
    int saved = 0;
    for (int i = 0; i < bands && ok; ++i) {
        // Every band starts from the state the page started with; the last one leaves its
        // state behind, as a single drawing of the page would.
        if (i == 0 && bands > 1) {
            saved = SaveDC();
        } else if (i > 0) {
            RestoreDC(saved);
            if (i < bands - 1)
                saved = SaveDC();
        }
        const int top = int(i * rows);
        const int bottom = int(std::min<long long>(height, top + rows));
        if (!m_bVector)
            m_surface.FillRows(top, bottom, kWhite);
        setBandClip(top, bottom);
        if (draw)
            draw(*this, CRect(0, top, width, bottom));
        endVectorPage();
        ok = sendBand(top, bottom);
    }
    clearBandClip();
    m_bInPage = false;
    m_nBandsLastPage = bands;
    if (!ok) {
        m_bFailed = true;
        return SP_ERROR;
    }
    ++m_nPagesSent;
    return 1;
}

bool CPrinterDC::beginOutputPage()
{
    if (!m_pPainter) {
        auto painter = std::make_unique<QPainter>();
        if (!painter->begin(m_pPrinter.get()))
            return false;
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->setRenderHint(QPainter::LosslessImageRendering, true);
        m_pPainter = std::move(painter);
        return true;
    }
    return m_pPrinter->newPage();
}

bool CPrinterDC::sendBand(int nTop, int nBottom)
{
    if (!m_bPageStarted) {
        if (!beginOutputPage())
            return false;
        m_bPageStarted = true;
    }
    Q_ASSERT(m_surface.IsIntact());
    const QImage band = m_surface.Rows(nTop, nBottom);
    const CPoint offset = m_printer.GetPrintingOffset();
    const QPoint pos(offset.x, offset.y + nTop);
    // The painter's unit is one printer pixel and its origin the paper's corner (full page). A
    // vector page has gone out call by call already.
    if (!m_bVector)
        m_pPainter->drawImage(pos, band);
    if (m_observer)
        m_observer(band, pos);
    // A vector job keeps its page's memory for the next page (cleared again there) until the job
    // ends; a raster band gives it back at once.
    if (!m_bVector)
        m_surface.DiscardRows(nTop, nBottom);
    return true;
}

int CPrinterDC::EndDoc()
{
    if (!m_bInDoc)
        return SP_ERROR;
    if (m_bInPage)
        EndPage();
    closeOutput(false);
    return m_bFailed ? SP_ERROR : 1;
}

int CPrinterDC::AbortDoc()
{
    if (!m_bInDoc)
        return SP_ERROR;
    if (m_bInPage) {
        endVectorPage();
        m_surface.DiscardRows(0, m_surface.Height());
        clearBandClip();
        m_bInPage = false;
    }
    closeOutput(true);
    return 1;
}

void CPrinterDC::closeOutput(bool bAbort)
{
    bool ended = true;
    if (m_pPainter) {
        if (bAbort && !m_bToFile)
            m_pPrinter->abort();
        ended = m_pPainter->end();
    }
    if (bAbort && m_bToFile && m_pPainter)
        QFile::remove(m_strOutputFile);
    if (!ended)
        m_bFailed = true;
    // A PDF file names its font subsets as subsets; a file that cannot be rewritten stays whole.
    if (!bAbort && ended && m_bToFile && m_pPainter)
        PdfSubsetNames::TagFile(m_strOutputFile);
    m_surface.DiscardRows(0, m_surface.Height());
    m_pPictureParts.reset();
    m_pPainter.reset();
    m_pPrinter.reset();
    m_bInDoc = false;
    m_bInPage = false;
}
