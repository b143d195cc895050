// CDrawImage: picture items appended to and taken from clip packs.
#include "pictures/CDrawImage.h"

#include "controls/ClipPackIndex.h"
#include "pictures/ClipPackReader.h"
#include "settings/ProgramFolders.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/file/ConfinedFile.h"
#include "framework/paths/DataPath.h"
#include "framework/strings/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <new>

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

// The name of the file fileName in folder: the existing one's in any letter case, else fileName.
QString PackNameForWriting(const QString& folder, const QString& fileName)
{
    const QString existing = ClipPackIndex::PackFile(folder, fileName);
    return existing.isEmpty() ? fileName : QFileInfo(existing).fileName();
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

    // Each file is replaced whole, never through a link. The data first and the record last:
    // an item whose record was not written is never found, and a record never points past the
    // data. A damaged index's partial record at its end is dropped, so the new record starts on
    // a record boundary.
    const QString folder = g_strAddInLibsDir;
    const QString indexName = PackNameForWriting(folder, QLatin1String(pair->index));
    const QString dataName = PackNameForWriting(folder, QLatin1String(pair->data));
    const qint64 offset = ConfinedFile::SizeOf(folder, dataName);
    const qint64 indexSize = ConfinedFile::SizeOf(folder, indexName);
    if (offset < 0 || indexSize < 0 || offset + nSize > qint64(0xFFFFFFFFLL))
        return FALSE;
    if (!ConfinedFile::Append(folder, dataName, offset, QByteArray::fromRawData(reinterpret_cast<const char*>(pData), nSize)))
        return FALSE;
    const qint64 indexEnd = indexSize - indexSize % ClipPackIndex::kRecordSize;
    const QByteArray record = ClipPackIndex::Encode(name, quint32(offset), quint32(nSize));
    if (!ConfinedFile::Append(folder, indexName, indexEnd, record)) {
        ConfinedFile::Append(folder, dataName, offset, QByteArray());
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
