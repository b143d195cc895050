// Web printing on the document's side: the print size the client chose, fitting the pages to it,
// the ".pi" description file with its [DOC] and [CUT] blocks, and the package (the ".pi" file, a
// copy of the document, the previews and the imported pictures, zipped). The previews are in
// CDtpDocumentWebPrintPreview.cpp.
#include "document/CDtpDocument.h"

#include "adapters/pack/BookPack.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/ViewHints.h"
#include "document/WebPrintCopyFailures.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/file/CMemFile.h"
#include "framework/paths/DataPath.h"
#include "framework/profile/ProfileFile.h"
#include "framework/strings/CodePage.h"
#include "publishing/CWebPrintSnapshot.h"
#include "view/CDtpView.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr UINT IDS_CANNOT_OPEN = 33205;  // "無法開啟 %s 檔案."
constexpr int kFormatPng = 75;
const QString kWebPrintFolderName = QStringLiteral("webprinting");

// v / 2, halves away from zero.
int Half(int v)
{
    return int(std::lround(double(v) / 2.0));
}

// Infinity and NaN give 0, and the clamp keeps anything else within int before the conversion, so
// an extreme scale cannot overflow. Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundAway(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int(std::lround(std::clamp(v, double(INT_MIN), double(INT_MAX))));
}

// A zero divisor gives 1.0, so a missing size means "not scaled" instead of a division by zero.
double Ratio(int a, int b)
{
    return b != 0 ? double(a) / double(b) : 1.0;
}

void WriteLine(CFile* pFile, const QByteArray& line)
{
    pFile->Write(line.constData(), UINT(line.size()));
    pFile->Write("\r\n", 2);
}

// The format may use only int conversions, at most two. One that needs a single number, such as
// "ROT=%d", still gets both, and the second is ignored.
void WriteFormatted(CFile* pFile, const char* format, int a, int b)
{
    char line[64];
    std::snprintf(line, sizeof line, format, a, b);
    WriteLine(pFile, line);
}

// Closes a block with its cut rectangle. The card writers add their ROT and OFF lines right after
// it; single pages end here.
void WriteCutEnd(CFile* pFile, int w, int h)
{
    WriteLine(pFile, "[CUT]");
    char line[80];
    std::snprintf(line, sizeof line, "POS=0,0,%d,%d", w, h);
    WriteLine(pFile, line);
}

// A value from WebPrintC.ini as a single line of ANSI text.
QByteArray IniValue(const QString& file, const QString& key)
{
    // A missing file and a missing key give the same "0000", so the header always has a value to
    // write.
    QString value = QStringLiteral("0000");
    if (QFileInfo(file).isFile())
        value = GetPrivateProfileStringW(QStringLiteral("WEBPRINT"), key, QStringLiteral("0000"), file);
    // A line break inside the value would start a line of its own in the line-based ".pi" file.
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    return CodePage::ToAnsi(value);
}

// Every file under folder is deleted, the folders stay. Links are removed, never followed.
void EmptyFolderKeepingFolders(const QString& folder)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QFile::remove(it.filePath());
    }
}

// mkdir makes one level only, so the parent must exist already. Callers go from the outermost
// folder inwards.
bool MakeFolder(const QString& path)
{
    return QFileInfo(path).isDir() || QDir().mkdir(path);
}

// The folder part of a path (drops one trailing component).
QString ParentOf(const QString& path)
{
    const int cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    // A path with no separator, or with its only one at the very start, has no parent here and
    // gives an empty string: "/a/b" gives "/a", but "/a" gives "".
    return cut > 0 ? path.left(cut) : QString();
}

} // namespace

CString CDtpDocument::WebPrintFolder()
{
    return CString(QString(UserDir()) + kWebPrintFolderName);
}

// ---- keeping and giving back the document ---------------------------------------------------------

void CDtpDocument::SetWebPrintSize(int nWidth, int nHeight)
{
    // An earlier fitting is undone first. Otherwise the new snapshot would hold the fitted pages,
    // and the user's own layout could not be given back.
    RestoreWebPrintFitting();
    // The checks look at the document as the user made it, before anything is fitted.
    RunWebPrintChecks();
    // Taken before the sizes below are overwritten, so that restoring goes back to the state ahead
    // of them.
    m_pWebPrintSnapshot = std::make_unique<CWebPrintSnapshot>(*this);
    m_nWebPrintPrintWidth = nWidth;
    m_nWebPrintPrintHeight = nHeight;
    // An invitation keeps its page size and has the print size noted as a sheet size, because its
    // pages are not fitted later. For the other kinds the print size becomes the page size that
    // FitPagesForWebPrint works from.
    if (m_nDocKind == kindInvitation) {
        m_nWebPrintSheetWidth = nWidth;
        m_nWebPrintSheetHeight = nHeight;
    } else {
        m_nPageWidth = nWidth;
        m_nPageHeight = nHeight;
    }
}

// Can be called at any time and more than once: without a snapshot only the flag is cleared, and a
// snapshot is dropped once it has been applied.
void CDtpDocument::RestoreWebPrintFitting()
{
    if (m_pWebPrintSnapshot) {
        m_pWebPrintSnapshot->Restore();
        m_pWebPrintSnapshot.reset();
    }
    m_bWebPrintFitted = FALSE;
}

// ---- fitting ----------------------------------------------------------------------------------------

void CDtpDocument::FitPagesForWebPrint()
{
    m_bWebPrintResized = FALSE;
    // The print size, as SetWebPrintSize left it in the page size when one was chosen.
    const int W = m_nPageWidth, H = m_nPageHeight;
    int i = 0;
    for (POSITION pos = m_pages.GetHeadPosition(); pos; ++i) {
        auto* pPage = static_cast<CDtpPage*>(m_pages.GetNext(pos));
        const int w = pPage->m_nWidth, h = pPage->m_nHeight;
        const bool wide = w > h;
        int nw = 0, nh = 0;
        // Card pages get half-sheet sizes, and the scales turn these into the sizes written to the
        // ".pi" file. With W=600 and H=800 an upright page becomes 300x400 with scales 400/300 and
        // 600/400, and is written as 400x600. A wide one becomes 400x300 and is written as
        // 600x400. The scales belong to the document, not the page, so the last page in the loop
        // decides them.
        if (m_nDocKind == kindGreetingCard) {
            // In layouts 1 and 3 the second page is the whole inside of the card, so it gets twice
            // the area of the others. For 600x800 a wide page becomes 600x400 and an upright one
            // 400x600.
            if (i == 1 && (m_nLayoutVariant == 1 || m_nLayoutVariant == 3)) {
                if (wide) {
                    nw = W, nh = Half(H);
                    m_dWebPrintScaleX = Ratio(W, W), m_dWebPrintScaleY = Ratio(H, Half(H));
                } else {
                    nw = Half(H), nh = W;
                    m_dWebPrintScaleX = Ratio(W, Half(H)), m_dWebPrintScaleY = Ratio(H, W);
                }
            } else if (wide) {
                nw = Half(H), nh = Half(W);
                m_dWebPrintScaleX = Ratio(W, Half(H)), m_dWebPrintScaleY = Ratio(Half(H), Half(W));
            } else {
                nw = Half(W), nh = Half(H);
                m_dWebPrintScaleX = Ratio(Half(H), Half(W)), m_dWebPrintScaleY = Ratio(W, Half(H));
            }
        } else {
            // Other kinds take the full print size turned to the page's own direction: with
            // 600x800 a wide page becomes 800x600. A square page counts as upright.
            nw = wide ? std::max(W, H) : std::min(W, H);
            nh = wide ? std::min(W, H) : std::max(W, H);
        }
        // The card scales are set above this test, so they are valid even when every page already
        // has the right size and nothing is resized.
        if (nw == w && nh == h)
            continue;
        // Only a page placed away from zero is moved, to one new page width. A page at zero stays
        // there. The same goes for the height below.
        if (pPage->m_nX > 0)
            pPage->m_nX = nw;
        if (pPage->m_nY > 0)
            pPage->m_nY = nh;
        m_bWebPrintResized = TRUE;
        pPage->m_nWidth = nw;
        pPage->m_nHeight = nh;
        pPage->m_nCenterX = Half(nw);
        pPage->m_nCenterY = Half(nh);
        // The objects need both sizes to work out their change, which is why the old one was kept
        // in w and h before the page was altered.
        pPage->RescaleObjects(w, h, nw, nh);
    }
    // The card size in millimetres follows the fitted first page, at 100 page units to the inch:
    // 350 units are 350 * 25.4 / 100 = 88.9 mm. It has to come after the loop, which sets the new
    // width.
    if (m_nDocKind == kindBusinessCard) {
        if (CDtpPage* pFirst = GetPage(0)) {
            m_fCardWidthMm = float(pFirst->m_nWidth) * 25.4f / 100.0f;
            m_fCardHeightMm = float(pFirst->m_nHeight) * 25.4f / 100.0f;
        }
    }
    UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
}

// ---- preparing -----------------------------------------------------------------------------------

BOOL CDtpDocument::ExportForWebPrint(CString& resultText, int& resultCount, int nPreviewSize)
{
    resultText.Empty();
    resultCount = 0;
    // Called without a print size: the document is still given back as it was afterwards.
    if (!m_pWebPrintSnapshot) {
        // The same order as in SetWebPrintSize: checks first, then the snapshot, both before any
        // fitting.
        RunWebPrintChecks();
        m_pWebPrintSnapshot = std::make_unique<CWebPrintSnapshot>(*this);
    }
    // Tells MakeWebPrintPackage that this exchange is already fitted, so it does not fit a second
    // time.
    m_bWebPrintFitted = TRUE;
    // The folders are emptied: imported pictures are copied afresh, renamed when names meet.
    m_bWebPrintPackageSaved = FALSE;
    // With no user folder the path below would be the relative "webprinting", and the emptying
    // would hit a folder of that name in the current directory.
    if (UserDir().isEmpty())
        return FALSE;

    const QString folder = WebPrintFolder();
    if (QFileInfo(folder).isDir())
        EmptyFolderKeepingFolders(folder);
    const QString upload = folder + QStringLiteral("/upload");
    const QString package = upload + QStringLiteral("/Package");
    const QString preview = package + QStringLiteral("/preview");
    // From the outside in, since MakeFolder creates a single level. Folders left from an earlier
    // export are reused, emptied of their files.
    if (!MakeFolder(folder) || !MakeFolder(upload) || !MakeFolder(package) || !MakeFolder(preview))
        return FALSE;
    // MakeWebPrintPackage finds the package, upload and web-print folders by going up from this
    // path, so the nesting made here must match the steps taken there.
    g_strWebPrintDir = CString(preview);
    resultText = CString(preview);

    if (m_nDocKind != kindInvitation)
        FitPagesForWebPrint();
    if (!GetFirstDtpView())
        return FALSE;

    // Cards and invitations have two previews whatever their page count, and a business card whose
    // side setting is 0 has one. Everything else has one a page.
    int n = 0;
    if (m_nDocKind == kindGreetingCard || m_nDocKind == kindInvitation)
        n = 2;
    else if (m_nDocKind == kindBusinessCard && m_nWebPrintSides == 0)
        n = 1;
    else
        n = GetPageCount();
    resultCount = n;
    // A document without pages counts as prepared, with no previews. The count is already set for
    // the caller.
    if (n <= 0)
        return TRUE;

    const int size = nPreviewSize > 0 ? nPreviewSize : 380;
    for (int side = 1; side <= n; ++side) {
        CDtpPage* pPage = GetPage(side - 1);
        // A zero height would divide by zero in the ratio below.
        if (!pPage || pPage->m_nWidth <= 0 || pPage->m_nHeight <= 0)
            return FALSE;
        // The longer side gets the full preview size and the other follows the page's ratio. A
        // 600x800 page at size 380 has r = 0.75 and gives 285x380.
        const float r = float(pPage->m_nWidth) / float(pPage->m_nHeight);
        const bool wide = pPage->m_nWidth > pPage->m_nHeight;
        const int w = wide ? size : int(float(size) * r);
        const int h = wide ? int(float(size) / r) : size;
        // The small thumbnail is made once, from the first side, with its longer side at 100: the
        // same 600x800 page gives 75x100.
        if (side == 1) {
            const int tw = wide ? 100 : int(r * 100.0f);
            const int th = wide ? int(100.0f / r) : 100;
            if (!RenderWebThumbNail(CString(preview + QStringLiteral("/WebThumbNail.png")), kFormatPng, tw, th))
                return FALSE;
        }
        // File names count from 1 and pages from 0. The lower limit of 1 below keeps a very narrow
        // page from being cut down to a width or height of zero.
        const QString name = QStringLiteral("/WebThumb-%1.png").arg(side);
        // Every side must have its preview: a missing one is a failed preparation.
        if (!RenderWebThumb(CString(preview + name), kFormatPng, std::max(1, w), std::max(1, h), side - 1))
            return FALSE;
    }
    return TRUE;
}

// ---- the ".pi" file ------------------------------------------------------------------------------

void CDtpDocument::WriteWebPrintHeader(CFile* pFile)
{
    const QString ini = DataPath::FindCaseInsensitive(UserDir(), QStringLiteral("WebPrintC.ini"));
    WriteLine(pFile, "[DOC]");
    WriteLine(pFile, "VER=" + IniValue(ini, QStringLiteral("version")));
    WriteLine(pFile, "SUBVER=" + IniValue(ini, QStringLiteral("subversion")));
    // Numbers the switch does not list, such as 1 or 14, keep this code.
    const char* code = "KVS";
    switch (g_nDocType) {
    case 2: case 22: code = "KVG"; break;
    case 3: code = "KVL"; break;
    case 4: code = "KVE"; break;
    case 5: code = "KVC"; break;
    case 6: code = "KVB"; break;
    case 7: code = "KVK"; break;
    case 8: code = "KVT"; break;
    case 9: code = "KVA"; break;
    case 10: code = "KVD"; break;
    case 11: code = "KVI"; break;
    case 12: code = "KVO"; break;
    case 13: code = "KVX"; break;
    case 15: code = "KVN"; break;
    default: break;
    }
    WriteLine(pFile, QByteArray("TYP=") + code);
    CDtpPage* pFirst = GetPage(0);
    const int w = pFirst ? pFirst->m_nWidth : 0, h = pFirst ? pFirst->m_nHeight : 0;
    // The first page decides the direction for the whole header. Without a page both sizes are 0,
    // which writes ORI=1.
    const bool wide = w > h;
    WriteLine(pFile, wide ? "ORI=0" : "ORI=1");
    WriteLine(pFile, "DPI=100,100");
    // Cards give the whole sheet, not the page, and swap its sides for upright pages. A 600x800
    // sheet is written as 800,600 when the pages are upright, which holds two 400x600 halves side
    // by side, and as 600,800 when they are wide, with two 600x400 halves one above the other.
    if (g_nDocType == kindGreetingCard || g_nDocType == kindInvitation) {
        const int pw = g_nDocType == kindGreetingCard ? m_nPageWidth : m_nWebPrintSheetWidth;
        const int ph = g_nDocType == kindGreetingCard ? m_nPageHeight : m_nWebPrintSheetHeight;
        WriteFormatted(pFile, "SIZ=%d,%d", wide ? pw : ph, wide ? ph : pw);
    } else {
        WriteFormatted(pFile, "SIZ=%d,%d", w, h);
    }
    // Written as raw bytes with no code page conversion. The escapes keep the value independent of
    // the encoding this source is saved in.
    WriteLine(pFile, QByteArray("CCH=\xA4\xA4\xA4\xE5\xCA\x49"));
}

void CDtpDocument::WriteWebPrintBackground(CFile* pFile, int nWidth, int nHeight)
{
    // Only the rectangle varies. It covers the whole block and comes ahead of the page's own
    // objects, so each block starts with a background of its full size.
    WriteLine(pFile, "[RGP]");
    WriteLine(pFile, "KND=0");
    char line[80];
    std::snprintf(line, sizeof line, "POS=0,0,%d,%d", nWidth, nHeight);
    WriteLine(pFile, line);
    for (const char* fixed : {"ROT=0", "FLP=0", "OLC=0,0,0", "OLW=0", "BGC=255,255,255", "FGC=255,255,255", "GDD=0",
                              "GDR=0", "FPT=1", "FPN=", "HDL=0.250000", "RDN=16,16"})
        WriteLine(pFile, fixed);
}

void CDtpDocument::WriteWebPrintCardSide(CFile* pFile, BOOL bOuterSide)
{
    // In these layouts the inside is one whole sheet; in the others it is a half with a blank half
    // beside it. Invitations always take the whole-sheet way. The outside is made of pages 0 and 2
    // in every case, and the inside of page 1.
    const bool wholeSheetLayout = m_nLayoutVariant == 1 || m_nLayoutVariant == 3;
    if (g_nDocType != kindGreetingCard || wholeSheetLayout) {
        const BOOL bWedding = g_nDocType == kindInvitation;
        if (bOuterSide) {
            WriteWebPrintCardHalf(pFile, 0, bWedding);
            WriteWebPrintCardHalf(pFile, 2, bWedding);
        } else {
            WriteWebPrintCardInside(pFile, TRUE, bWedding);
        }
    } else if (bOuterSide) {
        WriteWebPrintCardHalf(pFile, 0, FALSE);
        WriteWebPrintCardHalf(pFile, 2, FALSE);
    } else {
        WriteWebPrintCardInside(pFile, FALSE, FALSE);
    }
}

void CDtpDocument::WriteWebPrintCardHalf(CFile* pFile, int nPage, BOOL bWeddingCard)
{
    CDtpPage* pPage = GetPage(nPage);
    const int pw = pPage ? pPage->m_nWidth : 0, ph = pPage ? pPage->m_nHeight : 0;
    // Invitation pages were never fitted, so they are written at their own size. Card pages are
    // scaled up from the fitted size: 300x400 with scales 400/300 and 600/400 gives 400x600.
    const int w = bWeddingCard ? pw : RoundAway(pw * m_dWebPrintScaleX);
    const int h = bWeddingCard ? ph : RoundAway(ph * m_dWebPrintScaleY);
    int rot = 0, offX = 0, offY = 0;
    // Places the two outer halves so that they do not overlap. Upright halves of 400x600 go side
    // by side: page 0 at 400,0 and page 2 at 0,0. Wide halves of 600x400 are stacked: page 0 at
    // 0,0 turned by 180 degrees, and page 2 at 0,400.
    if (nPage == 2) {
        if (h < w)
            offY = h;
    } else if (h < w) {
        rot = 180;
    } else {
        offX = w;
    }
    WriteWebPrintBackground(pFile, w, h);
    if (pPage)
        pPage->WriteWebPrintObjects(pFile, 0, 0);
    WriteCutEnd(pFile, w, h);
    // The last 0 only fills the second number, which this format does not use.
    WriteFormatted(pFile, "ROT=%d", rot, 0);
    WriteFormatted(pFile, "OFF=%d,%d", offX, offY);
}

void CDtpDocument::WriteWebPrintCardInside(CFile* pFile, BOOL bWholeSheet, BOOL bWeddingCard)
{
    CDtpPage* pPage = GetPage(1);
    int w = 0, h = 0;
    if (bWholeSheet) {
        const int sw = bWeddingCard ? m_nWebPrintSheetWidth : m_nPageWidth;
        const int sh = bWeddingCard ? m_nWebPrintSheetHeight : m_nPageHeight;
        // Layout 1 swaps the sides of the sheet and layout 3 keeps them: 600x800 is written as
        // 800x600 or as 600x800.
        if (m_nLayoutVariant == 1)
            w = sh, h = sw;
        else if (m_nLayoutVariant == 3)
            w = sw, h = sh;
    } else if (pPage) {
        w = RoundAway(pPage->m_nWidth * m_dWebPrintScaleX);
        h = RoundAway(pPage->m_nHeight * m_dWebPrintScaleY);
    }
    WriteWebPrintBackground(pFile, w, h);
    if (pPage)
        pPage->WriteWebPrintObjects(pFile, 0, 0);
    WriteCutEnd(pFile, w, h);
    // The inside page takes the second half of the sheet, below the first when wide and to its
    // right when upright. An empty block of the same size then fills the first half, so this side
    // has two blocks, as the outside has.
    if (!bWholeSheet) {
        WriteLine(pFile, "ROT=0");
        if (h < w)
            WriteFormatted(pFile, "OFF=%d,%d", 0, h);
        else
            WriteFormatted(pFile, "OFF=%d,%d", w, 0);
        WriteWebPrintBackground(pFile, w, h);
        WriteCutEnd(pFile, w, h);
    }
    // These lines end whichever block came last: the blank half, or the single whole sheet.
    WriteLine(pFile, "ROT=0");
    WriteLine(pFile, "OFF=0,0");
}

QByteArray CDtpDocument::WebPrintFileBytes()
{
    // Cleared for each run, because writing the objects is what fills the list, and
    // WriteWebPrintFile takes any entry as a failure of this run.
    WebPrintCopyFailures::List().clear();
    CMemFile file;
    if (g_nDocType == kindGreetingCard || g_nDocType == kindInvitation) {
        // A card is two sides, the outer one first, each with a complete header of its own.
        for (BOOL bOuter : {TRUE, FALSE}) {
            WriteWebPrintHeader(&file);
            WriteWebPrintCardSide(&file, bOuter);
        }
    } else {
        // A business card with side setting 0 writes its first page only. The min keeps an empty
        // document at zero pages.
        const int nPages = g_nDocType == kindBusinessCard && m_nWebPrintSides == 0 ? std::min(1, GetPageCount())
                                                                                   : GetPageCount();
        for (int i = 0; i < nPages; ++i) {
            CDtpPage* pPage = GetPage(i);
            WriteWebPrintHeader(&file);
            WriteWebPrintBackground(&file, pPage->m_nWidth, pPage->m_nHeight);
            pPage->WriteWebPrintObjects(&file, 0, 0);
            WriteCutEnd(&file, pPage->m_nWidth, pPage->m_nHeight);
        }
    }
    return file.Detach();
}

BOOL CDtpDocument::WriteWebPrintFile(const CString& folder)
{
    const QString name = QString(m_strWebPrintName) + QStringLiteral(".pi");
    // The bytes are made in memory before the file is opened, so a picture that could not be
    // copied stops the work with no ".pi" file begun.
    const QByteArray bytes = WebPrintFileBytes();
    // A picture the package should hold but could not take: no package is made without it (the
    // message names the picture).
    if (!WebPrintCopyFailures::List().empty()) {
        CString text;
        // Only the first failed picture is named, however many there are.
        text.Format(IDS_CANNOT_OPEN, WebPrintCopyFailures::List().front());
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    // QSaveFile puts the new file in place only on commit. A failed or short write leaves an
    // earlier file of that name as it was.
    QSaveFile file(QString(folder) + u'/' + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        CString text;
        text.Format(IDS_CANNOT_OPEN, CString(name));
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    return TRUE;
}

// ---- the package ---------------------------------------------------------------------------------

BOOL CDtpDocument::MakeWebPrintPackage(CString& resultText)
{
    resultText.Empty();
    // A second package in the same exchange: the document is fitted again the same way.
    if (!m_bWebPrintFitted && m_nWebPrintPrintWidth > 0 && m_nWebPrintPrintHeight > 0) {
        // This call also clears the fitted mark, through RestoreWebPrintFitting, so the mark has
        // to be set again after the fitting and not before it.
        SetWebPrintSize(m_nWebPrintPrintWidth, m_nWebPrintPrintHeight);
        if (m_nDocKind != kindInvitation)
            FitPagesForWebPrint();
        m_bWebPrintFitted = TRUE;
    }
    // Whatever happens below, the document is given back as it was and keeps its modified mark.
    const BOOL bModified = IsModified();
    // The destructor runs on every return below, successful or not. The modified mark is set after
    // the restoring, so it ends up as it was read above whatever the restoring does to it.
    struct Restorer {
        CDtpDocument& doc;
        BOOL bModified;
        ~Restorer()
        {
            doc.RestoreWebPrintFitting();
            doc.SetModifiedFlag(bModified);
        }
    } restorer{*this, bModified};

    const QString preview = QString(g_strWebPrintDir);
    // Goes back up the path ExportForWebPrint left: webprinting/upload/Package/preview. If no
    // export has run the path is empty and the command stops at the test below.
    const QString package = ParentOf(preview);
    const QString upload = ParentOf(package);
    const QString folder = ParentOf(upload);
    if (preview.isEmpty() || !QFileInfo(package).isDir() || !QFileInfo(upload).isDir() || folder.isEmpty())
        return FALSE;
    if (!WriteWebPrintFile(CString(package)))
        return FALSE;

    // The copy is saved beside the package and copied into it; the document keeps its own file,
    // name and root storage (the copy is written as a copy).
    const QString copyName = QStringLiteral("wbdoc.") + QString(ExtensionForKind(m_nDocKind));
    const QString copyPath = folder + u'/' + copyName;
    // Removed first, so that the file test after the save cannot be met by a copy from an earlier
    // run.
    QFile::remove(copyPath);
    const BOOL bRemember = m_bRemember;
    m_bRemember = FALSE;
    const BOOL bSaved = OnSaveDocument(CString(copyPath));
    // Put back before the result is looked at, so a failed save does not leave the document with
    // the setting switched off.
    m_bRemember = bRemember;
    if (!bSaved || !QFileInfo(copyPath).isFile())
        return FALSE;
    const QString packageCopy = package + u'/' + copyName;
    // QFile::copy does not overwrite, so an old copy would make it fail.
    QFile::remove(packageCopy);
    if (!QFile::copy(copyPath, packageCopy))
        return FALSE;

    // The archive lies beside the Package folder and not in it, so it does not become part of what
    // is being packed.
    const QString zipPath = upload + u'/' + QString(m_strWebPrintName) + QStringLiteral(".zip");
    if (!BookPack::PackFolder(package, zipPath) || !QFileInfo(zipPath).isFile())
        return FALSE;
    resultText = CString(zipPath);
    m_bWebPrintPackaged = TRUE;
    m_bWebPrintPackageSaved = TRUE;
    // With the mark cleared, a further call fits the document again, provided a print size was
    // set.
    m_bWebPrintFitted = FALSE;
    return TRUE;
}

// ---- checks before the export ----------------------------------------------------------------------

int CDtpDocument::RunWebPrintChecks()
{
    // Results of an earlier run are dropped, so repeated checks do not add up. The flags start as
    // good and the objects' checks run against them.
    m_webPrintIssues.clear();
    m_bWebPrintReady = TRUE;
    m_bWebPrintFontsOk = TRUE;
    m_nImportedBytes = 0;
    for (int i = 0; i < GetPageCount(); ++i) {
        CDtpPage* pPage = GetPage(i);
        for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;)
            static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos))->PreflightCheck(i);
    }
    if (m_webPrintIssues.empty())
        return 0;
    // One line a finding: the page it is on and what is wrong.
    QString text;
    // Page numbers are kept from 0 and shown from 1, and trailing line breaks are cut so each
    // finding stays on one line: page 2 with "text\r\n" is shown as "3: text".
    for (const WebPrintIssue& issue : m_webPrintIssues) {
        QString message = QString(issue.strMessage);
        while (message.endsWith(u'\n') || message.endsWith(u'\r'))
            message.chop(1);
        text += QStringLiteral("%1: %2\r\n").arg(issue.nArgument + 1).arg(message);
    }
    AfxMessageBox(CString(text), MB_OK | MB_ICONEXCLAMATION);
    // The callers here do not use the count. Findings are shown to the user but do not stop the
    // export.
    return int(m_webPrintIssues.size());
}
