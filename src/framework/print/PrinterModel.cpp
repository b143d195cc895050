/*
 * Models a printer as one of three kinds (none, a PDF writer or a system printer) plus its
 * settings, and derives the sheet, margins and printable area in device pixels. Models come from
 * fixed values, from Qt's printer list or from a settings string; ConfigurePrinter writes one into
 * a QPrinter and ApplyPrinter reads the user's choices back. Paper and margins are stored for the
 * upright sheet and turned when read, so changing the orientation changes no other measure. The
 * program shares one current printer, looked up on first use unless SetCurrent came before, and a
 * fixed output file, when set, replaces the proposed ones.
 */
#include "framework/print/PrinterModel.h"

#include <QDir>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// SettingOf tells the two models from other PDF printers by these names alone, so they must stay
// different from each other and from PdfFileName().
constexpr char kModelA4Name[] = "Model A4";
constexpr char kModelA3Name[] = "Model A3";
// The bounds also keep a resolution inside the short fields of the device mode, where it is
// stored.
constexpr int kMinDpi = 36;
constexpr int kMaxDpi = 4800;
// A system printer's pages are drawn at its resolution, at most this: pages are drawn as images
// (an A4 page at 1200 dpi is 140 million pixels, over half a gigabyte), and the print preview
// draws the very pixels the printer gets.
constexpr int kMaxSystemDpi = 600;

int clampDpi(int dpi)
{
    return std::clamp(dpi, kMinDpi, kMaxDpi);
}

// Millimetres to device pixels, rounded to nearest.
int mmToPixels(double mm, int dpi)
{
    // 5 mm at 300 dpi is 59.06, so 59 pixels.
    return int(std::lround(mm * dpi / 25.4));
}

// Empty means no fixed file. Being a function's static, it is built on the first call and can be
// used during start-up as well.
QString& fixedOutputFile()
{
    static QString file;
    return file;
}

// The starting file of what MakePdfPrinter builds; PdfFile then puts its own in its place.
QString defaultOutputFile()
{
    const QString& fixed = fixedOutputFile();
    return fixed.isEmpty() ? QDir::tempPath() + QStringLiteral("/velmet-print.pdf") : fixed;
}

// The file the PDF file printer proposes: the user's documents folder, else the home folder.
QString userOutputFile()
{
    const QString& fixed = fixedOutputFile();
    if (!fixed.isEmpty())
        return fixed;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location can name a folder that does not exist, so it is checked before use.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("velmet.pdf"));
}

// The model is created once and afterwards only assigned to, so a reference from Current() stays
// valid through SetCurrent and ResetCurrent, though its contents change.
std::unique_ptr<PrinterModel>& currentSlot()
{
    static std::unique_ptr<PrinterModel> current;
    return current;
}

// False makes the next Current() look up the default printer. It is separate from the slot so that
// a reset need not destroy the model others may refer to.
bool s_currentChosen = false;

} // namespace

PrinterModel::PrinterModel() = default;

PrinterModel PrinterModel::NoPrinter()
{
    return PrinterModel();
}

// Corrects bad arguments instead of refusing them: an unknown paper becomes A4, an orientation
// other than landscape becomes portrait, and the resolution is clamped.
PrinterModel PrinterModel::MakePdfPrinter(const QString& name, short nPaperSize, short nOrientation, int nDpi,
                                          const Margins& margins)
{
    PrinterModel p;
    p.m_kind = Kind::Pdf;
    p.m_strName = name;
    p.m_strOutputFile = defaultOutputFile();
    p.m_nDefaultDpi = clampDpi(nDpi);
    p.m_margins = margins;
    p.m_devMode.dmDeviceName = name;
    if (!p.m_devMode.SetPaper(nPaperSize))
        p.m_devMode.SetPaper(DMPAPER_A4);
    p.m_devMode.dmOrientation = nOrientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    p.m_devMode.dmPrintQuality = short(p.m_nDefaultDpi);
    p.m_devMode.dmYResolution = short(p.m_nDefaultDpi);
    return p;
}

PrinterModel PrinterModel::ModelA4()
{
    return MakePdfPrinter(QLatin1String(kModelA4Name), DMPAPER_A4, DMORIENT_PORTRAIT, 300, Margins{5, 5, 5, 5});
}

// Margins are given for the upright sheet. GetOrientedMargins turns them, so the 10 mm at the
// bottom lies at the left of the landscape page.
PrinterModel PrinterModel::ModelA3Landscape()
{
    return MakePdfPrinter(QLatin1String(kModelA3Name), DMPAPER_A3, DMORIENT_LANDSCAPE, 300, Margins{5, 5, 5, 10});
}

QString PrinterModel::PdfFileName() { return QStringLiteral("PDF"); }

// A file passed in wins even over the fixed output file, which matters only when strFile is empty.
PrinterModel PrinterModel::PdfFile(const QString& strFile)
{
    PrinterModel p = MakePdfPrinter(PdfFileName(), DMPAPER_A4, DMORIENT_PORTRAIT, 300, Margins{});
    p.m_strOutputFile = strFile.isEmpty() ? userOutputFile() : strFile;
    return p;
}

// Reads a system printer's defaults through a temporary QPrinter. A null info gives a model
// without a printer, which callers detect with IsValid().
PrinterModel PrinterModel::fromPrinterInfo(const QPrinterInfo& info)
{
    PrinterModel p;
    if (info.isNull())
        return p;
    QPrinter printer(info, QPrinter::HighResolution);
    p.m_kind = Kind::System;
    p.m_strName = info.printerName();
    p.m_strOutputFile = userOutputFile();
    // A 1200 dpi printer is taken at 600, and one that reports no resolution at 300.
    p.m_nDefaultDpi = std::min(clampDpi(printer.resolution() > 0 ? printer.resolution() : 300), kMaxSystemDpi);
    p.m_devMode.dmDeviceName = p.m_strName;

    QPageSize pageSize = info.defaultPageSize();
    if (!pageSize.isValid())
        pageSize = printer.pageLayout().pageSize();
    // Read before the page is set upright below; afterwards the layout would always say portrait.
    const QPageLayout::Orientation orientation = printer.pageLayout().orientation();
    printer.setPageSize(pageSize);
    printer.setPageOrientation(QPageLayout::Portrait);
    QPageLayout layout = printer.pageLayout();
    // The margins come in the layout's units, so these must be millimetres before minimumMargins()
    // is read.
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF minimum = layout.minimumMargins();
    p.m_margins = Margins{std::max(0.0, minimum.left()), std::max(0.0, minimum.top()), std::max(0.0, minimum.right()),
                          std::max(0.0, minimum.bottom())};

    const short paper = CDevMode::PaperFromPageSizeId(int(pageSize.id()));
    // A size without a paper number is stored by its measures in tenths of a millimetre: 100 x 150
    // mm becomes 1000 x 1500.
    if (paper == 0 || !p.m_devMode.SetPaper(paper)) {
        const QSizeF mm = pageSize.size(QPageSize::Millimeter);
        p.m_devMode.SetPaperSizeTenthsMm(int(std::lround(mm.width() * 10)), int(std::lround(mm.height() * 10)));
    }
    p.m_devMode.dmOrientation = orientation == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // A negative quality is a level, not dots per inch, so GetDpiX and GetDpiY fall back to
    // m_nDefaultDpi and with it to the capped resolution.
    p.m_devMode.dmPrintQuality = DMRES_HIGH;
    p.m_devMode.dmYResolution = 0;
    p.m_devMode.dmColor = info.defaultColorMode() == QPrinter::GrayScale ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    switch (info.defaultDuplexMode()) {
    case QPrinter::DuplexLongSide: p.m_devMode.dmDuplex = DMDUP_VERTICAL; break;
    case QPrinter::DuplexShortSide: p.m_devMode.dmDuplex = DMDUP_HORIZONTAL; break;
    default: p.m_devMode.dmDuplex = DMDUP_SIMPLEX; break;
    }
    return p;
}

// Names the proposed file after the document but keeps the folder of the earlier proposal: a
// document plan.v2.txt gives plan.v2.pdf. A fixed output file is left alone, as are printers that
// are neither the PDF file printer nor a system one.
void PrinterModel::ProposeFileFor(const QString& strDocName)
{
    if (!(IsPdfFilePrinter() || m_kind == Kind::System) || !fixedOutputFile().isEmpty())
        return;
    QString name = QFileInfo(strDocName).completeBaseName();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // A blank name keeps the earlier proposal, which would otherwise become a bare ".pdf".
    if (name.trimmed().isEmpty())
        return;
    const QString folder = m_strOutputFile.isEmpty() ? QFileInfo(userOutputFile()).path()
                                                     : QFileInfo(m_strOutputFile).path();
    m_strOutputFile = QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

PrinterModel PrinterModel::SystemDefault()
{
    return DefaultFor(QPrinterInfo::defaultPrinter());
}

// With no default printer the info is null, the model is invalid, and the PDF file printer takes
// over.
PrinterModel PrinterModel::DefaultFor(const QPrinterInfo& defaultPrinter)
{
    PrinterModel p = fromPrinterInfo(defaultPrinter);
    return p.IsValid() ? p : PdfFile(QString());
}

// An unknown name yields a null info and so no printer; unlike DefaultFor, there is no fallback to
// PDF.
PrinterModel PrinterModel::SystemPrinter(const QString& strName)
{
    if (strName.isEmpty())
        return NoPrinter();
    return fromPrinterInfo(QPrinterInfo::printerInfo(strName));
}

// Keywords and prefixes match in any case, while the text after the colon is taken as written.
// "pdf:/tmp/a.pdf" gives that file and a bare "pdf:" the proposed one. An empty setting means the
// system default; an unknown one warns and gives no printer.
PrinterModel PrinterModel::FromSetting(const QString& strSetting)
{
    const QString s = strSetting.trimmed();
    if (s.isEmpty() || s.compare(QLatin1String("system"), Qt::CaseInsensitive) == 0)
        return SystemDefault();
    if (s.compare(QLatin1String("model:a4"), Qt::CaseInsensitive) == 0)
        return ModelA4();
    if (s.compare(QLatin1String("model:a3"), Qt::CaseInsensitive) == 0)
        return ModelA3Landscape();
    if (s.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return NoPrinter();
    if (s.startsWith(QLatin1String("pdf:"), Qt::CaseInsensitive))
        return PdfFile(s.mid(4));
    if (s.startsWith(QLatin1String("printer:"), Qt::CaseInsensitive))
        return SystemPrinter(s.mid(8));
    qWarning("unknown printer setting \"%s\"; printing without a printer", qPrintable(s));
    return NoPrinter();
}

PrinterModel& PrinterModel::Current()
{
    std::unique_ptr<PrinterModel>& slot = currentSlot();
    if (!slot)
        slot = std::make_unique<PrinterModel>();
    // The lookup runs once: its result counts as chosen even when it is the PDF fallback, until
    // ResetCurrent.
    if (!s_currentChosen) {
        s_currentChosen = true;
        *slot = SystemDefault();
    }
    return *slot;
}

void PrinterModel::SetCurrent(const PrinterModel& printer)
{
    std::unique_ptr<PrinterModel>& slot = currentSlot();
    if (!slot)
        slot = std::make_unique<PrinterModel>();
    // Without this the next Current() would overwrite the printer with the system default.
    s_currentChosen = true;
    *slot = printer;
}

// The old model stays in the slot until the next Current() assigns the default over it.
void PrinterModel::ResetCurrent()
{
    s_currentChosen = false;
}

// Gives a string that FromSetting understands. It records which printer was chosen, not its paper
// or orientation, and for a PDF printer not the file.
QString PrinterModel::SettingOf(const PrinterModel& printer)
{
    switch (printer.m_kind) {
    case Kind::None: return QStringLiteral("none");
    case Kind::System: return QStringLiteral("printer:") + printer.m_strName;
    case Kind::Pdf: break;
    }
    if (printer.m_strName == QLatin1String(kModelA4Name))
        return QStringLiteral("model:a4");
    if (printer.m_strName == QLatin1String(kModelA3Name))
        return QStringLiteral("model:a3");
    return QStringLiteral("pdf:");
}

void PrinterModel::SetFixedOutputFile(const QString& strFile)
{
    fixedOutputFile() = strFile;
}

const QString& PrinterModel::FixedOutputFile()
{
    return fixedOutputFile();
}

int PrinterModel::GetOrientation() const
{
    // 0 is neither orientation and stands for no printer.
    if (!IsValid())
        return 0;
    return m_devMode.IsLandscape() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
}

bool PrinterModel::SetOrientation(int nOrientation)
{
    if (!IsValid() || (nOrientation != DMORIENT_PORTRAIT && nOrientation != DMORIENT_LANDSCAPE))
        return false;
    m_devMode.dmOrientation = short(nOrientation);
    m_devMode.dmFields |= DM_ORIENTATION;
    return true;
}

// A positive quality is the resolution itself, clamped, so 20 becomes 36; zero or a level such as
// DMRES_HIGH gives the printer's default.
int PrinterModel::GetDpiX() const
{
    return m_devMode.dmPrintQuality > 0 ? clampDpi(m_devMode.dmPrintQuality) : m_nDefaultDpi;
}

// The vertical value counts only beside an explicit horizontal one. If it is not set, both
// directions share the horizontal resolution.
int PrinterModel::GetDpiY() const
{
    if (m_devMode.dmPrintQuality <= 0)
        return m_nDefaultDpi;
    return m_devMode.dmYResolution > 0 ? clampDpi(m_devMode.dmYResolution) : GetDpiX();
}

PrinterModel::Margins PrinterModel::GetOrientedMargins() const
{
    if (GetOrientation() != DMORIENT_LANDSCAPE)
        return m_margins;
    // The upright sheet is turned clockwise: its bottom edge becomes the left, its left the top,
    // its top the right and its right the bottom.
    return Margins{m_margins.bottom, m_margins.left, m_margins.top, m_margins.right};
}

CSize PrinterModel::GetPaperSize() const
{
    if (!IsValid())
        return CSize();
    const CSize portrait = m_devMode.GetPaperSize();
    return GetOrientation() == DMORIENT_LANDSCAPE ? CSize(portrait.cy, portrait.cx) : portrait;
}

CSize PrinterModel::GetPhysicalSize() const
{
    if (!IsValid())
        return CSize();
    const CSize paper = GetPaperSize();
    // Paper is in tenths of a millimetre, 254 to the inch, and MulDiv rounds to nearest. A4 at 300
    // dpi is 2100 * 300 / 254 = 2480 by 3508 pixels.
    return CSize(MulDiv(paper.cx, GetDpiX(), 254), MulDiv(paper.cy, GetDpiY(), 254));
}

CPoint PrinterModel::GetPrintingOffset() const
{
    return GetPrintableRect().TopLeft();
}

CSize PrinterModel::GetPrintableSize() const
{
    return GetPrintableRect().Size();
}

// The printable area in pixels from the sheet's corner; offset and size are both taken from it, so
// they always agree. A4 at 300 dpi with 5 mm margins runs from (59, 59) to (2421, 3449).
CRect PrinterModel::GetPrintableRect() const
{
    if (!IsValid())
        return CRect();
    const CSize phys = GetPhysicalSize();
    const Margins m = GetOrientedMargins();
    const int dx = GetDpiX(), dy = GetDpiY();
    CRect r(mmToPixels(m.left, dx), mmToPixels(m.top, dy), phys.cx - mmToPixels(m.right, dx),
            phys.cy - mmToPixels(m.bottom, dy));
    // Margins larger than the sheet leave a one-pixel printable area at the left or top margin.
    r.left = std::clamp<int>(r.left, 0, std::max(0, phys.cx - 1));
    r.top = std::clamp<int>(r.top, 0, std::max(0, phys.cy - 1));
    // Must follow the clamping of left and top, since the one-pixel minimum is measured from them.
    r.right = std::max<int>(r.right, r.left + 1);
    r.bottom = std::max<int>(r.bottom, r.top + 1);
    return r;
}

// Loads the whole model into a QPrinter; without a printer it leaves the QPrinter as it was.
void PrinterModel::ConfigurePrinter(QPrinter& printer) const
{
    if (!IsValid())
        return;
    if (m_kind == Kind::System) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(m_strName);
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
        if (!m_strOutputFile.isEmpty())
            printer.setOutputFileName(m_strOutputFile);
    }
    // QPrinter has a single resolution, so the horizontal one is passed.
    printer.setResolution(GetDpiX());
    // Full page puts the painter's origin at the sheet's corner, the same point GetPrintingOffset
    // is measured from.
    printer.setFullPage(true);

    ConfigurePage(printer);

    printer.setCopyCount(std::max<int>(1, m_devMode.dmCopies));
    printer.setCollateCopies(m_devMode.dmCollate == DMCOLLATE_TRUE);
    switch (m_devMode.dmDuplex) {
    case DMDUP_VERTICAL: printer.setDuplex(QPrinter::DuplexLongSide); break;
    case DMDUP_HORIZONTAL: printer.setDuplex(QPrinter::DuplexShortSide); break;
    default: printer.setDuplex(QPrinter::DuplexNone); break;
    }
    printer.setColorMode(m_devMode.dmColor == DMCOLOR_MONOCHROME ? QPrinter::GrayScale : QPrinter::Color);
}

// Sets only paper, orientation and margins, and leaves destination, resolution and copies alone.
void PrinterModel::ConfigurePage(QPrinter& printer) const
{
    if (!IsValid())
        return;
    const int qtId = CDevMode::PaperToPageSizeId(m_devMode.dmPaperSize);
    if (qtId >= 0) {
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(qtId)));
    } else {
        // The upright size is wanted, as the orientation is set separately below; this class's
        // GetPaperSize() would turn the sheet twice.
        const CSize paper = m_devMode.GetPaperSize();
        // ExactMatch keeps Qt from replacing the size with a standard one close to it.
        printer.setPageSize(QPageSize(QSizeF(paper.cx / 10.0, paper.cy / 10.0), QPageSize::Millimeter, QString(),
                                      QPageSize::ExactMatch));
    }
    printer.setPageOrientation(GetOrientation() == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
    const Margins m = GetOrientedMargins();
    printer.setPageMargins(QMarginsF(m.left, m.top, m.right, m.bottom), QPageLayout::Millimeter);
}

// Takes over the choices held by a QPrinter. False is returned only when a system printer has no
// name or cannot be found, before this model is touched.
bool PrinterModel::ApplyPrinter(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QString name = printer.printerName();
        if (name.isEmpty())
            return false;
        // The same system printer keeps its model, and so its margins and resolution; another name
        // replaces the whole model before the page settings are applied.
        if (m_kind != Kind::System || name != m_strName) {
            PrinterModel other = SystemPrinter(name);
            if (!other.IsValid())
                return false;
            *this = other;
        }
    } else if (m_kind != Kind::Pdf) {
        *this = PdfFile(printer.outputFileName());
    } else if (!printer.outputFileName().isEmpty()) {
        // An empty name does not erase the file the PDF printer already has.
        m_strOutputFile = printer.outputFileName();
    }

    const QPageLayout layout = printer.pageLayout();
    const QPageSize pageSize = layout.pageSize();
    // 0 means the size has no paper number and its measures are stored instead. An invalid page
    // size leaves the paper as it was.
    const short paper = pageSize.isValid() ? CDevMode::PaperFromPageSizeId(int(pageSize.id())) : short(0);
    if (paper != 0) {
        m_devMode.SetPaper(paper);
    } else if (pageSize.isValid()) {
        const QSizeF mm = pageSize.size(QPageSize::Millimeter);
        m_devMode.SetPaperSizeTenthsMm(int(std::lround(mm.width() * 10)), int(std::lround(mm.height() * 10)));
    }
    m_devMode.dmOrientation = layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // The limit keeps the count within a short.
    m_devMode.dmCopies = short(std::clamp(printer.copyCount(), 1, 9999));
    m_devMode.dmCollate = printer.collateCopies() ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide: m_devMode.dmDuplex = DMDUP_VERTICAL; break;
    case QPrinter::DuplexShortSide: m_devMode.dmDuplex = DMDUP_HORIZONTAL; break;
    default: m_devMode.dmDuplex = DMDUP_SIMPLEX; break;
    }
    m_devMode.dmColor = printer.colorMode() == QPrinter::GrayScale ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    return true;
}
