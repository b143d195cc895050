// The picture object's part in web printing: the pre-check of its picture file and its "[CLP]"
// section of the package's description file, with the copy of an imported picture file.
#include "pictures/CDrawImage.h"

#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "document/WebPrintCopyFailures.h"
#include "framework/file/CFile.h"
#include "framework/paths/DataPath.h"
#include "framework/profile/ProfileFile.h"
#include "framework/strings/CodePage.h"
#include "pictures/CImage.h"
#include "pictures/CLeadTool.h"
#include "pictures/CMetaFile.h"
#include "document/WebPrintValues.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

constexpr UINT IDS_LOW_RESOLUTION = 62502;
constexpr UINT IDS_UNSUPPORTED_FORMAT = 62511;
constexpr UINT IDS_DIFFERENT_MARGINS = 62516;
// Pictures narrower or lower than this print blurred.
constexpr int kMinPrintPixels = 1000;

// Picture formats the printing service cannot read. EPS and Photo CD pictures open here only
// through our own decoders (Ghostscript, the Photo CD base picture), so they are refused as well.
const char* const kUnsupportedExtensions[] = {".ICA", ".MAC", ".MSP", ".PCT", ".RAS",
                                              ".WPG", ".CAL", ".CMP", ".EPS", ".PCD"};

// The part of a path after its last folder separator ("/" or "\\").
QString BareName(const QString& path)
{
    const int cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

bool IsImportedPicture(int nKind, const CString& category)
{
    return nKind == 3 || QString(category).compare(QLatin1String("import"), Qt::CaseInsensitive) == 0;
}

// What an imported picture's copy in the package is made from: the bytes the document carries
// for it, or the file it was decoded from, named by a full path. A picture that did not decode
// has nothing to copy (its file may be anything), and a relative name is never looked up.
struct PictureBytes {
    QByteArray carried;
    QString path;
    bool IsEmpty() const { return carried.isEmpty() && path.isEmpty(); }
};

PictureBytes BytesOfPicture(const CImage* pSource, const QString& fileName, const QString& carriedName,
                            const QByteArray& carried)
{
    if (!carried.isEmpty() && carriedName == fileName)
        return {carried, QString()};
    if (pSource && QDir::isAbsolutePath(fileName) && QFileInfo(fileName).isFile())
        return {QByteArray(), fileName};
    return {};
}

// The size of those bytes; 0 when there are none or the file cannot be read.
qint64 SizeOf(const PictureBytes& bytes)
{
    if (!bytes.carried.isEmpty())
        return bytes.carried.size();
    QFile file(bytes.path);
    return !bytes.path.isEmpty() && file.open(QIODevice::ReadOnly) ? file.size() : 0;
}

// Writes the bytes over target through a file beside the target, so that a failed copy leaves a
// file of that name as it was. False when the copy is not there whole.
bool CopyReplacing(const PictureBytes& bytes, const QString& target)
{
    QBuffer buffer;
    QFile file(bytes.path);
    QIODevice* in = &file;
    if (!bytes.carried.isEmpty()) {
        buffer.setData(bytes.carried);
        in = &buffer;
    }
    if (!in->open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile out(QFileInfo(target).absolutePath() + QStringLiteral("/.copy-XXXXXX"));
    if (!out.open())
        return false;
    char chunk[65536];
    for (;;) {
        const qint64 n = in->read(chunk, sizeof chunk);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(chunk, n) != n)
            return false;
    }
    if (!out.flush())
        return false;
    out.setAutoRemove(false);
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(out.fileName());
        return false;
    }
    return true;
}

// The name as the package's description file can carry it: every character the ANSI code page
// has no byte form for becomes "_", so that the file in the import folder and the FNM line name
// the same file.
QString PackageSafeName(const QString& name)
{
    QString safe;
    for (const char32_t c : name.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        bool lossy = false;
        const QByteArray ansi = CodePage::ToAnsi(one, &lossy);
        safe += !lossy && CodePage::FromAnsi(ansi) == one ? one : QStringLiteral("_");
    }
    return safe;
}

// The name the imported picture takes in the package's import folder, where its bytes are
// copied when there is a package folder; the file's own (safe) name when there is none or
// nothing to copy. *pFailed is set when the copy was due but is not there.
QString CopyIntoPackage(const QString& fileName, const PictureBytes& bytes, BOOL bPackageSaved, bool* pFailed)
{
    QString name = PackageSafeName(BareName(fileName));
    const QString work = QString(g_strWebPrintDir);
    const int cut = std::max(work.lastIndexOf(u'/'), work.lastIndexOf(u'\\'));
    if (cut < 0 || bytes.IsEmpty() || !DataPath::IsBareFileName(name))
        return name;
    const QString package = work.left(cut);
    if (package.isEmpty() || !QFileInfo(package).isDir())
        return name;
    const QString import = package + QStringLiteral("/import");
    if (!QFileInfo(import).isDir() && !QDir().mkdir(import)) {
        *pFailed = true;
        return name;
    }
    const int dot = name.lastIndexOf(u'.');
    if (!bPackageSaved && dot >= 0) {
        const QString stem = name.left(dot), ext = name.mid(dot);
        for (int n = 1; QFileInfo::exists(import + u'/' + name) && n < INT_MAX; ++n)
            name = stem + QString::number(n) + ext;
    }
    if (!CopyReplacing(bytes, import + u'/' + name))
        *pFailed = true;
    return name;
}

// The colouring-book colour mode of a source: the user INI's outline mode for a metafile (2
// unless set), else 1.
int ColouringBookMode(const CImage* pSource)
{
    if (!dynamic_cast<const CMetaFile*>(pSource))
        return 1;
    if (g_strUserIni.IsEmpty() || g_strExeName.IsEmpty())
        return 2;
    return int(GetPrivateProfileIntW(g_strExeName, QStringLiteral("OutlineMode"), 2, g_strUserIni));
}

void WriteRect(CFile* pFile, const char* key, const CRect& r)
{
    char line[96];
    std::snprintf(line, sizeof line, "%s=%d,%d,%d,%d", key, int(r.left), int(r.top), int(r.right), int(r.bottom));
    CGraphObj::WriteWebPrintLine(pFile, line);
}

} // namespace

int CDrawImage::PreflightCheck(int nPage)
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc)
        return 0;
    int nResult = 0;
    const QString name = m_strFileName;
    if (!name.isEmpty() && name.contains(u'.')) {
        const QString ext = name.mid(name.lastIndexOf(u'.'));
        for (const char* bad : kUnsupportedExtensions) {
            if (ext.compare(QLatin1String(bad), Qt::CaseInsensitive) == 0) {
                pDoc->AddWebPrintIssue(nPage, this, IDS_UNSUPPORTED_FORMAT);
                pDoc->m_bWebPrintFontsOk = FALSE;
                nResult = 2;
                break;
            }
        }
        if (!g_strProgDir.IsEmpty()) {
            const QString ini = DataPath::Join(g_strProgDir, QStringLiteral("Different.ini"));
            if (!GetPrivateProfileStringW(QStringLiteral("Different"), name, QString(), ini).isEmpty()) {
                pDoc->AddWebPrintIssue(nPage, this, IDS_DIFFERENT_MARGINS);
                nResult = 2;
            }
        }
    }
    if (m_pSource) {
        if (dynamic_cast<CLeadTool*>(m_pSource)
            && (m_pSource->GetWidth() < kMinPrintPixels || m_pSource->GetHeight() < kMinPrintPixels)) {
            pDoc->AddWebPrintIssue(nPage, this, IDS_LOW_RESOLUTION);
            nResult = 2;
        }
        if (m_nSourceKind == 3)
            pDoc->m_nImportedBytes += SizeOf(BytesOfPicture(m_pSource, name, m_strCarriedName, m_carriedData));
    }
    return nResult;
}

void CDrawImage::WriteWebPrint(CFile* pFile, int dx, int dy)
{
    if (!pFile)
        return;
    CDtpDocument* pDoc = GetDocument();
    const bool bImported = IsImportedPicture(m_nSourceKind, m_strCategory);
    QString fileName = BareName(m_strFileName);
    if (bImported) {
        bool bFailed = false;
        fileName = CopyIntoPackage(m_strFileName, BytesOfPicture(m_pSource, m_strFileName, m_strCarriedName, m_carriedData),
                                   pDoc && pDoc->m_bWebPrintPackageSaved, &bFailed);
        // The package is not made without the picture: the writer reports it.
        if (bFailed)
            WebPrintCopyFailures::List().push_back(CString(BareName(m_strFileName)));
    }
    char line[256];
    auto number = [&](const char* key, int n) {
        std::snprintf(line, sizeof line, "%s=%d", key, n);
        WriteWebPrintLine(pFile, line);
    };
    WriteWebPrintLine(pFile, "[CLP]");
    number("KND", bImported ? 1 : 0);
    number("REP", m_bSubstitute);
    WriteWebPrintAnsiLine(pFile, "FNM=", CString(fileName));

    const CRect frame = WebPrintRect(this, m_position, dx, dy);
    if (m_bFixed) {
        number("OLT", m_nFrameShape);
        WriteRect(pFile, "OLP", frame);
        CRect place;
        if (m_pSource) {
            int bWidth = 0;
            place = ComputeFitRect(m_position, m_pSource->GetWidth(), m_pSource->GetHeight(), m_nAlign, &bWidth);
        }
        place.OffsetRect(dx, dy);
        WriteRect(pFile, "POS", place);
    } else {
        number("OLT", 0);
        WriteRect(pFile, "OLP", frame);
        WriteRect(pFile, "POS", frame);
    }
    number("ROT", m_bMirrored ? m_nAngle - 180 : m_nAngle);
    std::snprintf(line, sizeof line, "FLP=%d,%d", m_bMirrored ? 1 : 0, m_bFlipped ? 1 : 0);
    WriteWebPrintLine(pFile, line);

    const int nColourMode = pDoc && pDoc->m_bColoringMode ? ColouringBookMode(m_pSource) : m_nColourMode;
    std::snprintf(line, sizeof line, "EFT=%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", nColourMode, m_nFade, m_nBrightness,
                  m_nContrast, m_nSaturation, m_nHue, GetRValue(m_crTint), GetGValue(m_crTint), GetBValue(m_crTint),
                  m_bShadow, m_bBacking, m_nSoftening);
    WriteWebPrintLine(pFile, line);
    WriteWebPrintAnsiLine(pFile, "MKP=", CString(BareName(m_strMaskName)));
    // Fixed six decimals whatever the process locale says.
    const QString ratios = QStringLiteral("RAT=%1,%2,%3,%4")
                               .arg(double(m_fCropLeft), 0, 'f', 6)
                               .arg(double(m_fCropTop), 0, 'f', 6)
                               .arg(double(m_fCropWidth), 0, 'f', 6)
                               .arg(double(m_fCropHeight), 0, 'f', 6);
    WriteWebPrintLine(pFile, ratios.toLatin1().constData());
    WriteWebPrintLine(pFile, "SPE=COMMON");
    WriteWebPrintCommon(pFile);
}
