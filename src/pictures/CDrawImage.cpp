#include "pictures/CDrawImage.h"

#include "pictures/CreatePictureSource.h"
#include "pictures/PictureFileInfo.h"

#include "app/AppGlobals.h"
#include "document/CDtpDocument.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/paths/DataPath.h"
#include "framework/strings/StringTable.h"
#include "pictures/CImage.h"
#include "pictures/ClipPackIndex.h"
#include "pictures/ClipPackReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

IMPLEMENT_DYNAMIC(CDrawImage, CGraphObj)

CDrawImage::CDrawImage() = default;

CDrawImage::CDrawImage(const CRect& position, BOOL bFixed, int nFrameShape)
    : CGraphObj(position), m_bFixed(bFixed), m_nFrameShape(nFrameShape)
{
}

CDrawImage::~CDrawImage()
{
    delete m_pSource;
    if (m_hEnhMetaFile)
        ::DeleteEnhMetaFile(m_hEnhMetaFile);
}

void CDrawImage::Draw(CDC* pDC, CDtpView*, int)
{
    if (!pDC)
        return;
    if (!m_pSource) {
        // An empty frame is shaded for editing on the screen only: not on paper, not in an
        // exported picture, and never on a cartoon figure.
        const CDtpDocument* pDoc = m_pDocument;
        if (m_bFixed || pDC->IsPrinting() || (pDoc && pDoc->m_nExportFlag != 0)
            || (pDoc && pDoc->m_nDocKind == CDtpDocument::kindCartoonFigure))
            return;
        DrawPlaceholder(pDC);
        return;
    }
    CRect r(m_position);
    r.NormalizeRect();
    m_pSource->Draw(pDC, r);
}

BOOL CDrawImage::IsAnimatedImage() { return m_pSource && m_pSource->m_bAnimated; }

void CDrawImage::CopyFrom(CDtpObj* pOther)
{
    CGraphObj::CopyFrom(pOther);
    auto* pImage = dynamic_cast<CDrawImage*>(pOther);
    if (!pImage || pImage == this)
        return;
    m_strFileName = pImage->m_strFileName;
    m_strMaskName = pImage->m_strMaskName;
    m_bFixed = pImage->m_bFixed;
    m_nFrameShape = pImage->m_nFrameShape;
    m_nHeaderRole = pImage->m_nHeaderRole;
    SetCropRatio(pImage->m_fCropLeft, pImage->m_fCropTop, pImage->m_fCropWidth, pImage->m_fCropHeight);
}

BOOL CDrawImage::HitTestPicture(const CRect& rect, CPoint point)
{
    return m_pSource ? m_pSource->HitTest(rect, point) : TRUE;
}

BOOL CDrawImage::ReloadSource()
{
    if (m_strFileName.IsEmpty())
        return FALSE;
    CString path = m_strFileName;
    KitFileInfo info;
    if (GetPictureFileInfo(path, &info) != 1)
        return FALSE;
    CImage* pSource = CreatePictureSource(path, info, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (!pSource)
        return FALSE;
    pSource->m_strMaskName = m_strMaskName;
    pSource->SetCropFractions(m_fCropLeft, m_fCropTop, m_fCropWidth, m_fCropHeight);
    pSource->SetSize(m_position);
    SetSource(pSource);
    return TRUE;
}

void CDrawImage::SetSource(CImage* pSource)
{
    if (pSource == m_pSource)
        return;
    delete m_pSource;
    m_pSource = pSource;
}

void CDrawImage::GetCropRatio(float* pLeft, float* pTop, float* pWidth, float* pHeight) const
{
    if (pLeft) *pLeft = m_fCropLeft;
    if (pTop) *pTop = m_fCropTop;
    if (pWidth) *pWidth = m_fCropWidth;
    if (pHeight) *pHeight = m_fCropHeight;
}

void CDrawImage::SetCropRatio(float fLeft, float fTop, float fWidth, float fHeight)
{
    m_fCropLeft = fLeft;
    m_fCropTop = fTop;
    m_fCropWidth = fWidth;
    m_fCropHeight = fHeight;
    if (m_pSource)
        m_pSource->SetCropFractions(fLeft, fTop, fWidth, fHeight);
}

namespace {

constexpr UINT IDS_NO_MEMORY_OPEN_PICTURE = 33245;
constexpr UINT IDS_NO_MEMORY = 33246;

struct PackPair {
    const char* index;
    const char* data;
};

// The pack pair the writer adds to for a pack kind (1, 3 or 5); none for any other kind.
const PackPair* AppendPair(int nKind)
{
    static constexpr PackPair kBitmap{"BMPIDX.DAT", "PACKBMP.DAT"};
    static constexpr PackPair kWmf{"VMMIDX.DAT", "PACKVMM.DAT"};
    static constexpr PackPair kEmf{"PEMIDX.DAT", "PACKPEM.DAT"};
    switch (nKind) {
    case 1: return &kBitmap;
    case 3: return &kWmf;
    case 5: return &kEmf;
    default: return nullptr;
    }
}

QString Text(UINT nID)
{
    const char16_t* s = StringTable::Lookup(nID);
    return s ? QString::fromUtf16(s) : QString();
}

// The memory message for a pack index that cannot be held; shown on the user-interface thread
// only (the thumbnail loader reads packs too).
void ReportNoMemory()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    MessageBox(nullptr, CString(Text(IDS_NO_MEMORY_OPEN_PICTURE)), CString(Text(IDS_NO_MEMORY)),
               MB_OK | MB_ICONINFORMATION);
}

// The file fileName in folder: the existing one in any letter case, else a new name there.
QString PackFileForWriting(const QString& folder, const QString& fileName)
{
    const QString existing = ClipPackIndex::PackFile(folder, fileName);
    return existing.isEmpty() ? DataPath::Join(folder, fileName) : existing;
}

bool WriteAt(QFile& file, qint64 position, const char* data, qint64 size)
{
    return file.seek(position) && file.write(data, size) == size && file.flush();
}

// A whole bitmap item (the BMP file) of the pack pair in folder, or null.
BYTE* ExtractBitmapItem(const QString& folder, const QString& name, DWORD* pdwSize)
{
    QFile index(ClipPackIndex::PackFile(folder, QStringLiteral("BMPIDX.DAT")));
    QFile data(ClipPackIndex::PackFile(folder, QStringLiteral("PACKBMP.DAT")));
    if (index.fileName().isEmpty() || data.fileName().isEmpty() || !index.open(QIODevice::ReadOnly)
        || !data.open(QIODevice::ReadOnly) || index.size() == 0 || data.size() == 0)
        return nullptr;
    QByteArray records;
    switch (ClipPackIndex::Read(index, &records)) {
    case ClipPackIndex::ReadResult::Ok:
        break;
    case ClipPackIndex::ReadResult::TooLarge:
        index.close();
        data.close();
        ReportNoMemory();
        return nullptr;
    default:
        return nullptr;
    }
    const auto record = ClipPackIndex::Find(records, name);
    if (!record || !ClipPackIndex::Fits(*record, data.size(), 1) || !data.seek(record->offset))
        return nullptr;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[record->size]);
    if (!buffer || data.read(reinterpret_cast<char*>(buffer.get()), record->size) != qint64(record->size))
        return nullptr;
    *pdwSize = record->size;
    return buffer.release();
}

} // namespace

BOOL CDrawImage::AppendToClipPack(const CString& strName, const BYTE* pData, int nSize, int nPackKind)
{
    const PackPair* pair = AppendPair(nPackKind);
    if (!pair || g_strAddInLibsDir.IsEmpty() || nSize < 0 || (nSize > 0 && !pData))
        return FALSE;
    QString name = strName;
    // Bitmap items are found under their name with the extension BMP; a name without a dot
    // gets ".BMP", so that the reader (which adds it the same way) finds the item again.
    if (nPackKind == 1) {
        const qsizetype dot = name.lastIndexOf(u'.');
        name = (dot < 0 ? name + u'.' : name.left(dot + 1)) + QStringLiteral("BMP");
    }
    // The record holds 31 characters and a terminator; a shortened name would be found under
    // another name, so a longer one is refused.
    if (name.isEmpty() || name.size() > ClipPackIndex::kMaxNameLength || name.contains(QChar(0)))
        return FALSE;

    QFile index(PackFileForWriting(g_strAddInLibsDir, QLatin1String(pair->index)));
    QFile data(PackFileForWriting(g_strAddInLibsDir, QLatin1String(pair->data)));
    if (!index.open(QIODevice::ReadWrite) || !data.open(QIODevice::ReadWrite))
        return FALSE;
    const qint64 offset = data.size();
    if (offset + nSize > qint64(0xFFFFFFFFLL))
        return FALSE;
    // The data first and the record last: an item whose record was not written is never found,
    // and a record never points past the data. A damaged index's partial record at its end is
    // overwritten, so the new record starts on a record boundary.
    if (!WriteAt(data, offset, reinterpret_cast<const char*>(pData), nSize)) {
        data.resize(offset);
        return FALSE;
    }
    const qint64 indexEnd = index.size() - index.size() % ClipPackIndex::kRecordSize;
    const QByteArray record = ClipPackIndex::Encode(name, quint32(offset), quint32(nSize));
    if (!WriteAt(index, indexEnd, record.constData(), record.size())) {
        index.resize(indexEnd);
        data.resize(offset);
        return FALSE;
    }
    return TRUE;
}

BYTE* CDrawImage::ExtractClipItem(const CString& strName, DWORD* pdwSize, int nPackKind)
{
    DWORD dwScratch = 0;
    if (!pdwSize)
        pdwSize = &dwScratch;
    *pdwSize = 0;
    if (strName.IsEmpty() || nPackKind < 0 || nPackKind > 7)
        return nullptr;
    const CString& folder = (nPackKind % 2 == 0) ? g_strLibsDir : g_strAddInLibsDir;

    if (nPackKind <= 1) {
        const qsizetype dot = strName.lastIndexOf(u'.');
        const QString name = ((dot < 0 ? QString(strName) : strName.left(dot)) + QStringLiteral(".BMP")).toUpper();
        return ExtractBitmapItem(folder, name, pdwSize);
    }

    const bool bWmf = nPackKind <= 3;
    ClipPackReader reader(ClipPackIndex::PackFile(folder, bWmf ? QStringLiteral("PACKVMM.DAT") : QStringLiteral("PACKPEM.DAT")),
                          ClipPackIndex::PackFile(folder, bWmf ? QStringLiteral("VMMIDX.DAT") : QStringLiteral("PEMIDX.DAT")));
    if (nPackKind <= 5) {
        const UINT nBits = reader.Find(strName);
        if (nBits == 0)
            return nullptr;
        std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[size_t(nBits) + 4]);
        if (!buffer || !reader.ReadBits(buffer.get() + 4))
            return nullptr;
        // The tag follows the pack kind, whatever the file held.
        qToLittleEndian<quint32>(bWmf ? ClipPackIndex::kTagWmf : ClipPackIndex::kTagEmf, buffer.get());
        *pdwSize = nBits + 4;
        return buffer.release();
    }

    // Kinds 6 and 7: the item as a PNG file in the user's Temp folder, under the item's name.
    if (!DataPath::IsBareFileName(strName) || g_strUserDir.IsEmpty())
        return nullptr;
    const QString tempDir = DataPath::Join(g_strUserDir, QStringLiteral("Temp"));
    if (!QDir().mkpath(tempDir))
        return nullptr;
    if (m_hEnhMetaFile) {
        ::DeleteEnhMetaFile(m_hEnhMetaFile);
        m_hEnhMetaFile = nullptr;
    }
    m_hEnhMetaFile = reader.LoadEmf(strName);
    if (!m_hEnhMetaFile)
        return nullptr;
    const QString pngName = strName.left(std::max<qsizetype>(strName.size() - 4, 0)) + QStringLiteral(".PNG");
    if (!ConvertEmfToPng(CString(DataPath::Join(tempDir, pngName)), TRUE))
        return nullptr;
    static constexpr char kMarker[8] = "EMF2PNG";
    auto* marker = new BYTE[sizeof kMarker];
    std::memcpy(marker, kMarker, sizeof kMarker);
    *pdwSize = sizeof kMarker;
    return marker;
}
