#pragma once
// A printer device context. Its pages go to a QPrinter as vector drawing (the default) or as
// pictures of the page at the printer's resolution.
//
// Vector output: every call is drawn into the page's pixels as on any raster DC and also sent to
// the printer as what it is (lines, curves, fills, text in its fonts, pictures at their own
// resolution; see VectorTarget). A call a vector page cannot express (raster operations other
// than a plain copy, pattern brushes, flood fills) is sent as the pixels of just the area it
// touched, at the printer's resolution, so the page prints as the raster page shows. The page is
// one band, its memory kept from page to page until the job ends.
//
// Raster output (SetVectorOutput(false)): the page's pixels are placed on the printer band by
// band, so every raster operation prints as it shows on screen.
//
// Device space is that of a Windows printer DC: the origin is the printable area's top-left
// corner, HORZRES x VERTRES pixels at LOGPIXELSX/Y dots per inch; GetDeviceCaps and the escapes
// GETPHYSPAGESIZE and GETPRINTINGOFFSET give the sheet and the unprintable offsets. The DC takes
// a snapshot of the printer's settings when it is created; ResetDC changes them between pages.
//
// A job: StartDoc, then per page either StartPage ... drawing ... EndPage, or PrintPage with a
// drawing callback; then EndDoc (or AbortDoc). Drawing outside a page draws nothing.
//
// Bands. The page's pixels live in a BandSurface: an address range the size of the printable
// area where only written rows take memory. StartPage/EndPage make the whole printable area one
// band. In raster output PrintPage splits the page into horizontal bands of at most GetMaxBandPixels() pixels
// (16 M by default, so an A4 page at 300 dpi is one band and an A3 page two) and runs the
// callback once per band: the band's rows are cleared to white, the DC's clip is limited to them
// (GetClipBox gives the band in logical units, so the drawing code may skip what lies outside),
// the DC state saved at the start of the page is put back before each band after the first, the
// callback draws the whole page in page coordinates, and the band is placed on the QPrinter at
// its device position with QPainter::drawImage at the printer's resolution, unsmoothed and
// losslessly compressed in PDF output. Its memory is then given back. Reading pixels of the DC
// outside the current band (a blit with the printer DC as source) gives black.
#include "framework/dc/CDC.h"
#include "framework/print/BandSurface.h"
#include "framework/print/PrinterModel.h"

#include <QRegion>
#include <QString>

#include <functional>
#include <memory>

class QImage;
class QPainter;
class PicturePartCache;
class VectorTarget;
class QPoint;
class QPrinter;

class CPrinterDC : public CDC {
public:
    // The page is drawn by this, once per band; rcBand is the band in device pixels.
    using BandProc = std::function<void(CPrinterDC& dc, const CRect& rcBand)>;
    // Sees every band sent to the printer, with its position on the sheet in device pixels.
    using BandObserver = std::function<void(const QImage& band, const QPoint& posOnSheet)>;

    static constexpr long long kDefaultMaxBandPixels = 16LL << 20;

    CPrinterDC();
    ~CPrinterDC() override;

    // A DC for the program's current printer, or for the given one. FALSE when there is no
    // printer, the DC already exists, or the page cannot be reserved.
    BOOL CreatePrinterDC();
    BOOL CreatePrinterDC(const PrinterModel& printer);
    // New settings (orientation, paper, resolution) for the pages that follow; not inside a page,
    // and not a new resolution inside a job.
    BOOL ResetDC(const CDevMode* pDevMode);
    // Ends the DC; an open job is aborted.
    BOOL DeleteDC() override;
    // The printer as the DC sees it (its snapshot of the settings).
    const PrinterModel& GetPrinter() const { return m_printer; }

    int GetDeviceCaps(int nIndex) const override;
    // QUERYESCSUPPORT (in: an int escape code), GETPHYSPAGESIZE, GETPRINTINGOFFSET and
    // GETSCALINGFACTOR (out: a POINT). Returns > 0 on success, 0 for an escape not supported,
    // SP_ERROR without a DC or an output buffer.
    int Escape(int nEscape, int nCount, const char* lpszInData, void* lpOutData);

    // Starts a job. Output goes to strOutputFile as PDF when it is given, else to the printer
    // (a PDF printer's own file). Returns a job number > 0, or SP_ERROR (no DC, a job already
    // open, or an output file that cannot be written).
    int StartDoc(const QString& strDocName, const QString& strOutputFile = QString());
    int StartPage();
    int EndPage();
    // Prints one page drawn band by band by draw (see above); returns > 0 or SP_ERROR.
    int PrintPage(const BandProc& draw);
    // Finishes the job (ending an open page); > 0, or SP_ERROR when the output failed.
    int EndDoc();
    // Drops the job: nothing more is sent and a PDF file being written is removed. A system
    // printer receives the pages already sent when its driver cannot cancel them.
    int AbortDoc();

    bool IsInDoc() const { return m_bInDoc; }
    bool IsInPage() const { return m_bInPage; }
    // Pages sent in the current or last job, and bands of the last page.
    int GetPageCount() const { return m_nPagesSent; }
    int GetBandCount() const { return m_nBandsLastPage; }
    // The file the current or last job wrote, when it wrote one.
    const QString& GetOutputFile() const { return m_strOutputFile; }

    // Vector (true, the default) or raster output for the jobs that follow; not inside a job.
    BOOL SetVectorOutput(bool bVector);
    // The output DCs made from now on start with (vector unless set otherwise).
    static void SetDefaultVectorOutput(bool bVector);
    static bool DefaultVectorOutput();
    bool IsVectorOutput() const { return m_bVector; }
    // Calls of the last page sent as vector drawing and as pixel patches (vector output).
    int GetVectorCount() const { return m_nVectorsLastPage; }
    int GetPatchCount() const { return m_nPatchesLastPage; }

    void SetMaxBandPixels(long long nPixels) { m_nMaxBandPixels = nPixels < 1 ? 1 : nPixels; }
    long long GetMaxBandPixels() const { return m_nMaxBandPixels; }
    void SetBandObserver(BandObserver observer) { m_observer = std::move(observer); }

private:
    bool createSurface();
    void setBandClip(int nTop, int nBottom);
    void clearBandClip();
    bool beginOutputPage();
    bool sendBand(int nTop, int nBottom);
    bool beginVectorPage();
    void endVectorPage();
    void closeOutput(bool bAbort);

    PrinterModel m_printer;
    BandSurface m_surface;
    QRegion m_clip; // the current band, or empty outside a page
    std::unique_ptr<QPrinter> m_pPrinter;
    std::unique_ptr<QPainter> m_pPainter;
    std::unique_ptr<VectorTarget> m_pVectorTarget; // while a vector page is open
    std::unique_ptr<PicturePartCache> m_pPictureParts; // pictures sent by the job's vector pages
    QString m_strOutputFile;
    bool m_bToFile = false;
    bool m_bInDoc = false;
    bool m_bInPage = false;
    bool m_bPageStarted = false; // the output page of the current DC page has begun
    bool m_bFailed = false;
    bool m_bVector = DefaultVectorOutput();
    int m_nVectorsLastPage = 0;
    int m_nPatchesLastPage = 0;
    int m_nPagesSent = 0;
    int m_nBandsLastPage = 0;
    long long m_nMaxBandPixels = kDefaultMaxBandPixels;
    BandObserver m_observer;
};
