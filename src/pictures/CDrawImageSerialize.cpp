// CDrawImage: the document record (reading and writing the picture object and the picture it
// carries or names).
#include "pictures/CDrawImage.h"

#include "pictures/CarriedPictureCopy.h"
#include "pictures/CreatePictureSource.h"
#include "pictures/CEmfFile.h"
#include "pictures/CLeadTool.h"
#include "pictures/CMetaFile.h"
#include "pictures/PEffectBase.h"
#include "pictures/PictureDecodeBudget.h"
#include "pictures/PictureFileInfo.h"

#include "adapters/imaging/ImageFileReader.h"
#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/metafile/EmfPlayback.h"
#include "settings/FixedNames.h"
#include "settings/ProgramFolders.h"
#include "settings/CProgramProfiles.h"
#include "settings/CWorkFolders.h"
#include "document/CDrawRect.h"
#include "document/CDtpPage.h"
#include "document/SerializeDocString.h"
#include "framework/archive/CArchive.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/dc/GdiConst.h"
#include "framework/except/CArchiveException.h"
#include "framework/except/CMemoryException.h"
#include "framework/file/ConfinedFile.h"
#include "document/CDtpDocument.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/paths/DataPath.h"
#include "framework/strings/StringTable.h"
#include "pictures/CImage.h"
#include "controls/ClipPackIndex.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>


namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 33100;
constexpr int kMaxSourceKind = 50 + CDrawImage::kEmbeddedPictureFlag;
constexpr char kMissingMarker[10] = "NotExist";   // nine bytes with its zero
constexpr int kMissingMarkerSize = 9;

bool EndsWithNoCase(const QString& s, const char* tail)
{
    return s.endsWith(QLatin1String(tail), Qt::CaseInsensitive);
}

bool IsImported(int nKind, const CString& category)
{
    return nKind == 3 || QString(category) == QLatin1String("IMPORT");
}

// The document the record is read into or written from.
CDtpDocument* RecordDocument(const CArchive& ar, CDtpDocument* pOwn)
{
    if (auto* pDoc = dynamic_cast<CDtpDocument*>(ar.m_pDocument))
        return pDoc;
    return pOwn;
}

void ShowOutOfMemory()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    const char16_t* s = StringTable::Lookup(IDS_OUT_OF_MEMORY);
    AfxMessageBox(CString(s ? QString::fromUtf16(s) : QString()), MB_OK | MB_ICONEXCLAMATION);
}

// The whole file, or an empty array when it cannot be read (or is larger than a record holds).
QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > INT_MAX - 16)
        return {};
    try {
        return file.readAll();
    } catch (const std::bad_alloc&) {
        ShowOutOfMemory();
        return {};
    }
}

// count bytes from the archive, which must hold them; the load allowance is charged first.
QByteArray ReadBlock(CArchive& ar, int nCount)
{
    if (nCount < 0)
        throw CArchiveException(CArchiveException::badIndex);
    ar.EnsureAvailable(ULONGLONG(nCount));
    ar.ChargeLoad(ULONGLONG(nCount));
    QByteArray data;
    try {
        data.resize(nCount);
    } catch (const std::bad_alloc&) {
        ShowOutOfMemory();
        throw CMemoryException();
    }
    if (nCount > 0 && ar.Read(data.data(), UINT(nCount)) != UINT(nCount))
        throw CArchiveException(CArchiveException::endOfFile);
    return data;
}

void WriteBlock(CArchive& ar, const QByteArray& data)
{
    ar << int(data.size());
    if (!data.isEmpty())
        ar.Write(data.constData(), UINT(data.size()));
}

// The Temp folder of the data folder, made when missing; the data folder itself when it cannot be.
QString TempFolder()
{
    const QString temp = DataPath::Join(g_strUserDir, QStringLiteral("Temp"));
    return QDir().mkpath(temp) ? temp : QString(g_strUserDir);
}

// base + ext in folder, or base + n + ext for the smallest n from 1 whose file does not exist;
// empty when every such name is taken.
QString FreeFileName(const QString& folder, const QString& base, const QString& ext)
{
    QString candidate = DataPath::Join(folder, base + ext);
    for (int n = 1; QFileInfo::exists(candidate); ++n) {
        if (n >= 100000)
            return QString();
        candidate = DataPath::Join(folder, base + QString::number(n) + ext);
    }
    return candidate;
}

// The usual extension of a raster format the reader sniffs; null for none.
const char* RasterSuffix(int nFormat)
{
    switch (nFormat) {
    case ImageFileWriter::kFormatBmp: return "BMP";
    case ImageFileWriter::kFormatPng: return "PNG";
    case ImageFileWriter::kFormatJpg: return "JPG";
    case ImageFileWriter::kFormatGif: return "GIF";
    case ImageFileWriter::kFormatTif: return "TIF";
    case ImageFileWriter::kFormatTga: return "TGA";
    case ImageFileWriter::kFormatPcx: return "PCX";
    default: return nullptr;
    }
}

// The pixels of every frame of a picture, as decoding it makes them.
ULONGLONG DecodedPixels(const KitFileInfo& info)
{
    return ULONGLONG(std::max(info.nWidth, 0)) * ULONGLONG(std::max(info.nHeight, 0))
           * ULONGLONG(std::max(info.nFrameCount, 1));
}

// A path inside the add-in library (a picture filed there is named so); no other path names
// a clip-art file.
bool InAddInLibrary(const QString& path)
{
    if (g_strAddInLibsDir.IsEmpty() || !QDir::isAbsolutePath(path) || path.contains(QLatin1String("..")))
        return false;
    const QString folder = QDir::cleanPath(g_strAddInLibsDir) + u'/';
    return QDir::cleanPath(path).startsWith(folder) && QFileInfo(path).isFile();
}

QString FileNameOnly(const QString& path)
{
    QString name = path;
    name.replace(u'\\', u'/');
    return name.mid(name.lastIndexOf(u'/') + 1);
}

} // namespace

// ---- the document record -------------------------------------------------------------------------

int CDrawImage::SerializeMissingMarker(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << int(kMissingMarkerSize);
        ar.Write(kMissingMarker, kMissingMarkerSize);
        return 0;
    }
    char bytes[kMissingMarkerSize] = {};
    if (ar.Read(bytes, kMissingMarkerSize) != UINT(kMissingMarkerSize))
        throw CArchiveException(CArchiveException::endOfFile);
    return std::memcmp(bytes, kMissingMarker, kMissingMarkerSize) == 0 ? 1 : 0;
}

BOOL CDrawImage::LoadEnhMetaFile(const CString& path)
{
    if (m_hEnhMetaFile) {
        ::DeleteEnhMetaFile(m_hEnhMetaFile);
        m_hEnhMetaFile = nullptr;
    }
    if (path.IsEmpty())
        return FALSE;
    m_hEnhMetaFile = ::GetEnhMetaFile(path);
    // The handle is kept only when its header can be read.
    ENHMETAHEADER header{};
    header.nSize = sizeof(ENHMETAHEADER);
    if (m_hEnhMetaFile && ::GetEnhMetaFileHeader(m_hEnhMetaFile, sizeof(header), &header) == 0) {
        ::DeleteEnhMetaFile(m_hEnhMetaFile);
        m_hEnhMetaFile = nullptr;
    }
    return m_hEnhMetaFile != nullptr;
}

void CDrawImage::Serialize(CArchive& ar)
{
    CGraphObj::Serialize(ar);
    CDtpDocument* pDoc = RecordDocument(ar, m_pDocument);
    const int nLevel = pDoc ? pDoc->m_nSaveLevel : 0;
    // The e-diary's own field; never on the clipboard, which any kind of document reads.
    const bool bDiary = pDoc && pDoc->m_nDocKind == CDtpDocument::kindEDiary && !IsClipboardRecord(ar);

    if (ar.IsStoring()) {
        const WORD wVersion = nLevel <= 0 ? kRecordVersion : nLevel == 1 ? WORD(8) : WORD(6);
        ar << wVersion;
        CString name = m_strFileName;
        if (nLevel > 0 && EndsWithNoCase(name, "EMF"))
            name = name.Left(std::max<qsizetype>(name.GetLength() - 4, 0)) + CString(u".PNG");
        SerializeDocString(ar, nLevel, name);
        ar << WORD(m_bMirrored) << WORD(m_bFlipped) << WORD(m_nCalendarRole);
        const bool bCarry = wVersion >= 6 && pDoc && pDoc->m_bCarryPictures && !IsEmptyPlaceholder() && !m_bFixed
                            && !m_strFileName.IsEmpty();
        ar << WORD(m_nSourceKind + (bCarry ? kEmbeddedPictureFlag : 0));
        SerializeDocString(ar, nLevel, m_strCategory);
        ar << WORD(m_bWashedOut);
        ar << WORD(m_bFixed) << WORD(m_nFrameShape);
        ar << m_nColourMode << unsigned(m_crTint) << m_nHue << m_nSaturation << m_nBrightness << m_nContrast
           << m_nFade;
        if (m_bFixed)
            ar << m_nAlign;
        if (bCarry)
            SerializePictureData(ar);
        if (wVersion >= 8) {
            ar << m_bShadow << m_bBacking;
            SerializeDocString(ar, nLevel, m_strMaskName);
            ar << m_nSoftening;
            SerializeDocString(ar, nLevel, m_strDetailCategory);
        }
        if (bDiary)
            ar << m_nHeaderRole;
        ar << m_bSubstitute;
        if (nLevel <= 2)
            ar << m_fCropLeft << m_fCropTop << m_fCropWidth << m_fCropHeight;
        if (wVersion >= 9) {
            m_effect.Serialize(ar);
            // An id without its filter object would leave a reader expecting a record.
            const int nFilterId = m_pFilter ? m_nFilterId : 0;
            ar << nFilterId;
            if (nFilterId != 0)
                m_pFilter->Serialize(ar);
            SerializeMask(ar);
        }
        return;
    }

    const WORD wFileVersion = pDoc ? pDoc->m_wFileVersion : WORD(0x901);
    WORD wVersion = 0;
    ar >> wVersion;
    m_strFileName = SerializeDocString(ar, nLevel, CString());
    WORD w1 = 0, w2 = 0, w3 = 0;
    ar >> w1 >> w2 >> w3;
    m_bMirrored = w1;
    m_bFlipped = w2;
    m_nCalendarRole = w3;
    m_bFixed = FALSE;
    m_nFrameShape = 0;
    ClearEffects();
    if (wVersion >= 1) {
        WORD wKind = 0;
        ar >> wKind;
        m_nSourceKind = wKind > kMaxSourceKind ? 0 : wKind;
    }
    if (wVersion >= 2)
        m_strCategory = SerializeDocString(ar, nLevel, CString());
    if (wVersion >= 3) {
        WORD wWashed = 0;
        ar >> wWashed;
        m_bWashedOut = wWashed;
        if (wWashed == 1) {
            m_nFade = 60;
            m_bWashedOut = 0;
        }
    }
    if (wVersion >= 4) {
        ar >> w1 >> w2;
        m_bFixed = w1;
        m_nFrameShape = w2;
    }
    if (wVersion >= 5) {
        unsigned crTint = 0;
        ar >> m_nColourMode >> crTint >> m_nHue >> m_nSaturation >> m_nBrightness >> m_nContrast >> m_nFade;
        m_crTint = crTint;
    }
    if (wVersion >= 6) {
        if (m_bFixed)
            ar >> m_nAlign;
        if (m_nSourceKind >= kEmbeddedPictureFlag) {
            // The bytes are read even for an empty placeholder, so the stream stays in step.
            m_nSourceKind -= kEmbeddedPictureFlag;
            SerializePictureData(ar);
            if (pDoc)
                pDoc->m_bCarryPictures = TRUE;
        }
    }
    if (wVersion >= 8) {
        ar >> m_bShadow >> m_bBacking;
        m_strMaskName = SerializeDocString(ar, nLevel, CString());
        ar >> m_nSoftening;
        m_strDetailCategory = SerializeDocString(ar, nLevel, CString());
    }
    m_nCachedAngle = 0;
    m_cachedRect.SetRectEmpty();
    SetSource(nullptr);
    DeleteFilter();
    m_nFilterId = 0;

    if (IsImported(m_nSourceKind, m_strCategory) && !m_strFileName.IsEmpty()
        && !QFileInfo::exists(QString(m_strFileName))) {
        if (CWorkFolders* pFolders = CWorkFolders::Get()) {
            const QString folder = pFolders->GetDocumentFolder();
            const QString name = FileNameOnly(m_strFileName);
            if (!folder.isEmpty() && !name.isEmpty()) {
                const QString candidate = DataPath::Join(folder, name);
                if (QFileInfo(candidate).isFile())
                    m_strFileName = CString(candidate);
            }
        }
    }

    float crop[4] = {0.f, 0.f, 1.f, 1.f};
    if (wFileVersion >= 0x600) {
        if (bDiary)
            ar >> m_nHeaderRole;
        ar >> m_bSubstitute;
    }
    if (wFileVersion >= 0x700) {
        ar >> crop[0] >> crop[1] >> crop[2] >> crop[3];
        for (float& f : crop) {
            if (!std::isfinite(f))
                throw CArchiveException(CArchiveException::badIndex);
            f = std::clamp(f, 0.f, 1.f);
        }
    }
    if (wVersion >= 9) {
        m_effect.Serialize(ar);
        int nFilterId = 0;
        ar >> nFilterId;
        if (nFilterId != 0) {
            std::unique_ptr<PEffectBase> pFilter(CreateFilter(nFilterId));
            // An unknown filter's record cannot be stepped over.
            if (!pFilter)
                throw CArchiveException(CArchiveException::badIndex);
            pFilter->Serialize(ar);
            m_pFilter = pFilter.release();
            m_nFilterId = nFilterId;
        }
    }
    MakeSourceFromFields(ar.GetBytesRead());
    if (wFileVersion >= 0x700)
        SetCropRatio(crop[0], crop[1], crop[2], crop[3]);
    if (wVersion >= 9)
        SerializeMask(ar);
    m_bKeepRatio = 0;
}

void CDrawImage::MakeSourceFromFields(ULONGLONG nStreamBytes)
{
    if (m_nSourceKind >= 20 && m_nSourceKind <= 49
        && QString(m_strFileName).compare(QLatin1String("NoneSel.png"), Qt::CaseInsensitive) == 0)
        return;
    // A damaged position far off any page gets no picture: its size would overflow.
    if (m_strFileName.IsEmpty() || !Reasonable(m_position))
        return;
    const bool bCarried = m_carriedCopy && m_strCarriedName == m_strFileName;
    CString path = bCarried ? CString(m_carriedCopy->Path()) : m_strFileName;
    KitFileInfo info;
    if (GetPictureFileInfo(path, &info) != 1)
        return;
    // The decoded size is known from the header: it is weighed against what the read took in
    // before any pixel is decoded. Carried bytes were counted with the stream.
    const ULONGLONG nSourceBytes = bCarried ? 0 : ULONGLONG(std::max<qint64>(QFileInfo(QString(path)).size(), 0));
    // A preview keeps its pictures at preview size, and its JPEG pictures are decoded reduced.
    ULONGLONG nPixels = DecodedPixels(info);
    if (PictureDecodeBudget::InPreview()) {
        const QSize full(info.nWidth, info.nHeight);
        const QSize decoded = ImageFileReader::ReducedSize(info.nFormat, full, CLeadTool::PreviewSize(full));
        if (decoded != full)
            nPixels = ULONGLONG(decoded.width()) * ULONGLONG(decoded.height()) * ULONGLONG(std::max(info.nFrameCount, 1));
    }
    if (!PictureDecodeBudget::Charge(nStreamBytes, nSourceBytes, nPixels))
        return;
    CImage* pSource = CreatePictureSource(path, info, m_bWashedOut, 1, m_nColourMode, m_crTint, m_nFade, m_nHue,
                                          m_nSaturation, m_nBrightness, m_nContrast, m_bShadow, m_bBacking,
                                          m_nSoftening, PictureDecodeBudget::InPreview() ? 1 : 0);
    if (!pSource)
        return;
    if (m_bFlipped)
        pSource->Mirror();
    if (m_bMirrored)
        pSource->Mirror();
    if (m_nFilterId != 0)
        pSource->m_pFilter = m_pFilter;
    pSource->SetSize(m_position);
    SetSource(pSource);
}

void CDrawImage::SerializeMask(CArchive& ar)
{
    if (ar.IsStoring()) {
        QByteArray png;
        if (m_pSource && m_pSource->HasMask()) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!m_pSource->m_mask.image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG"))
                png.clear();
        }
        ar << int(png.isEmpty() ? 0 : 1);
        if (!png.isEmpty())
            WriteBlock(ar, png);
        return;
    }
    int bPresent = 0;
    ar >> bPresent;
    if (!bPresent)
        return;
    int nSize = 0;
    ar >> nSize;
    const QByteArray png = ReadBlock(ar, nSize);
    if (!m_pSource || png.isEmpty())
        return;
    // The mask record is reset first: bytes that are no picture, or a mask larger than the
    // read's decode budget covers, leave the picture without a mask.
    KitBitmap mask;
    KitFileInfo info;
    if (ImageFileReader::GetMemoryInfo(png, &info) != ImageKitError::kSuccess
        || !PictureDecodeBudget::Charge(ar.GetBytesRead(), 0, DecodedPixels(info))
        || ImageFileReader::LoadMemory(png, &mask) != ImageKitError::kSuccess)
        mask = KitBitmap();
    m_pSource->SetMask(&mask);
}

void CDrawImage::SerializePictureData(CArchive& ar)
{
    CDtpDocument* pDoc = RecordDocument(ar, m_pDocument);
    const int nLevel = pDoc ? pDoc->m_nSaveLevel : 0;
    const bool bImported = IsImported(m_nSourceKind, m_strCategory);
    const QString name = m_strFileName;

    if (ar.IsStoring()) {
        // Bytes the document carried when it was read stand for the picture while it keeps
        // its name: this machine's files of that name are not the picture.
        const bool bCarried = m_strCarriedName == m_strFileName && !m_carriedData.isEmpty();
        // Block A: the bitmap clip-art item of the same name.
        if (!bImported) {
            DWORD dwSize = 0;
            BYTE* pItem = bCarried ? nullptr : ExtractClipItem(m_strFileName, &dwSize, 0);
            if (!pItem && !bCarried)
                pItem = ExtractClipItem(m_strFileName, &dwSize, 1);
            std::unique_ptr<BYTE[]> item(pItem);
            if (bCarried && !m_carriedItem.isEmpty()) {
                ar << int(1);
                WriteBlock(ar, m_carriedItem);
            } else {
                ar << int(item ? 1 : 0);
                if (item) {
                    ar << int(dwSize);
                    ar.Write(item.get(), dwSize);
                }
            }
        }
        // Block B: a pack item, or the picture file's bytes.
        QByteArray data = bCarried ? m_carriedData : QByteArray();
        const bool bWmf = EndsWithNoCase(name, "WMF"), bEmf = EndsWithNoCase(name, "EMF");
        const bool bInPack = (bWmf || bEmf) && m_nSourceKind != 3 && DataPath::IsBareFileName(name)
                             && !QFileInfo::exists(DataPath::Join(g_strLibsDir, name))
                             && !QFileInfo::exists(DataPath::Join(g_strAddInLibsDir, name));
        if (bCarried) {
            // As read.
        } else if (bInPack) {
            const int nKind = bWmf ? 2 : nLevel == 0 ? 4 : 6;
            DWORD dwSize = 0;
            BYTE* pItem = ExtractClipItem(m_strFileName, &dwSize, nKind);
            if (!pItem)
                pItem = ExtractClipItem(m_strFileName, &dwSize, nKind + 1);
            std::unique_ptr<BYTE[]> item(pItem);
            if (item && nKind == 6) {
                const QString base = name.left(std::max<qsizetype>(name.size() - 4, 0));
                data = ReadWholeFile(DataPath::Join(TempFolder(), base + QStringLiteral(".PNG")));
            } else if (item) {
                data = QByteArray(reinterpret_cast<const char*>(item.get()), int(dwSize));
            }
        } else {
            QString path = name;
            if (!bImported && InAddInLibrary(name)) {
                // Filed into the add-in library under its full path.
            } else if (!bImported) {
                path = DataPath::IsBareFileName(name) ? DataPath::Join(g_strLibsDir, name) : QString();
                if (!path.isEmpty() && !QFileInfo::exists(path))
                    path = DataPath::Join(g_strAddInLibsDir, name);
            }
            if (bEmf && nLevel > 0) {
                QString emf = path;
                if (!QFileInfo::exists(emf))
                    emf = DataPath::Join(TempFolder(), FileNameOnly(name));
                if (LoadEnhMetaFile(CString(emf))) {
                    const QString base = QFileInfo(FileNameOnly(name)).completeBaseName();
                    const QString png = FreeFileName(TempFolder(), base, QStringLiteral(".PNG"));
                    if (!png.isEmpty() && ConvertEmfToPng(CString(png), TRUE))
                        data = ReadWholeFile(png);
                }
            } else {
                data = ReadWholeFile(path);
            }
        }
        if (data.isEmpty())
            SerializeMissingMarker(ar);
        else
            WriteBlock(ar, data);
        return;
    }

    // Reading: whether the picture already exists here, as a file or a pack item.
    CString probe = m_strFileName;
    KitFileInfo info;
    const bool bFound = !probe.IsEmpty() && GetPictureFileInfo(probe, &info) == 1;
    m_carriedData.clear();
    m_carriedItem.clear();
    m_carriedCopy.reset();
    m_strCarriedName = m_strFileName;
    if (!bImported) {
        int bPresent = 0;
        ar >> bPresent;
        if (bPresent) {
            int nSize = 0;
            ar >> nSize;
            QByteArray item = ReadBlock(ar, nSize);
            if (!bFound)
                m_carriedItem = std::move(item);
        }
    }
    int nLength = 0;
    ar >> nLength;
    bool bMarker = false;
    QByteArray data;
    if (nLength > 0) {
        data = ReadBlock(ar, nLength);
        bMarker = nLength == kMissingMarkerSize && std::memcmp(data.constData(), kMissingMarker, kMissingMarkerSize) == 0;
    }
    if (bFound || bMarker || data.isEmpty() || IsEmptyPlaceholder())
        return;

    // The bytes stay with the picture: nothing is written into the user's library or folders
    // while a document is read (a preview reads documents too; a user's open files them once
    // the document is open). The picture is shown from a copy in the program's private folder:
    // a picture file as it is, a metafile pack item as its metafile (the tag left off).
    m_carriedData = std::move(data);
    if (const QByteArray bits = ClipPackIndex::ItemBits(m_carriedData, name); !bits.isEmpty()) {
        m_carriedCopy = CarriedPictureCopy::Write(bits, QStringLiteral("item") + name.right(4));
        return;
    }
    // A raster picture is named by what it is (an enhanced metafile saved as PNG keeps its
    // metafile name in the document).
    const QString own = FileNameOnly(name);
    const char* suffix = RasterSuffix(ImageFileReader::SniffFormat(m_carriedData));
    m_carriedCopy = CarriedPictureCopy::Write(m_carriedData, suffix ? QStringLiteral("item.") + QLatin1String(suffix) : own);
}

namespace {

// A name or category the main CFG can hold as a key or a section.
bool FitsProfile(const QString& text)
{
    return !text.isEmpty() && !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(u'=')
           && !text.contains(u'[') && !text.contains(u']');
}

// The add-in library's own pack and index files, never taken by a picture's file.
bool IsPackFileName(const QString& name)
{
    static const char* const kNames[] = {"BMPIDX.DAT", "PACKBMP.DAT", "VMMIDX.DAT",
                                         "PACKVMM.DAT", "PEMIDX.DAT", "PACKPEM.DAT"};
    return std::any_of(std::begin(kNames), std::end(kNames),
                       [&](const char* pack) { return name.compare(QLatin1String(pack), Qt::CaseInsensitive) == 0; });
}

// data as a new file of folder named name, or "%s%d%s" of its base name, the smallest number
// from 1 whose entry does not exist and its extension with the dot; the path, or empty.
QString WriteFreeFile(const QString& folder, const QString& name, const QByteArray& data)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    QString candidate = name;
    for (int n = 1; n <= 100000; ++n) {
        switch (ConfinedFile::WriteNew(folder, candidate, data)) {
        case ConfinedFile::Result::written:
            return DataPath::Join(folder, candidate);
        case ConfinedFile::Result::failed:
            return QString();
        case ConfinedFile::Result::exists:
            break;
        }
        candidate = base + QString::number(n) + ext;
    }
    return QString();
}

} // namespace

BOOL CDrawImage::FileCarriedPicture()
{
    if (m_strCarriedName != m_strFileName || (m_carriedData.isEmpty() && m_carriedItem.isEmpty())
        || g_strAddInLibsDir.IsEmpty())
        return FALSE;
    const QString name = m_strFileName;
    const QString own = FileNameOnly(name);
    const bool bImported = IsImported(m_nSourceKind, m_strCategory);
    // Only a plain file name is filed, and a clip-art picture's only when the main CFG can list it.
    if (!DataPath::IsBareFileName(own) || (!bImported && !FitsProfile(own)))
        return FALSE;
    const bool bBare = DataPath::IsBareFileName(name);

    // The clip-art bitmap item of the same name.
    if (!m_carriedItem.isEmpty() && bBare
        && AppendToClipPack(m_strFileName, reinterpret_cast<const BYTE*>(m_carriedItem.constData()),
                            int(m_carriedItem.size()), 1))
        m_carriedItem.clear();
    if (m_carriedData.isEmpty())
        return FALSE;

    // A metafile pack item goes into the user's pack of its kind, anything else into a file.
    bool bToPack = false;
    QString written;
    if (const DWORD tag = ClipPackIndex::TagForName(name); !ClipPackIndex::ItemBits(m_carriedData, name).isEmpty()) {
        bToPack = bBare && AppendToClipPack(m_strFileName, reinterpret_cast<const BYTE*>(m_carriedData.constData()),
                                            int(m_carriedData.size()), tag == ClipPackIndex::kTagWmf ? 3 : 5);
    } else if (!IsPackFileName(own)) {
        const QString import = QStringLiteral("Import");
        if (!bImported)
            written = WriteFreeFile(g_strAddInLibsDir, own, m_carriedData);
        else if (ConfinedFile::MakeFolder(g_strAddInLibsDir, import))
            written = WriteFreeFile(DataPath::Join(g_strAddInLibsDir, import), own, m_carriedData);
    }
    if (!bToPack && written.isEmpty())
        return FALSE;
    // The library holds the picture now.
    m_carriedData.clear();
    m_carriedItem.clear();
    m_carriedCopy.reset();

    if (bImported) {
        m_strCategory = CString(u"IMPORT");
        if (!written.isEmpty())
            m_strFileName = CString(written);
        m_strCarriedName = m_strFileName;
        return FALSE;
    }
    // A file under another name than the picture's (a free number, no folder) is named by that
    // name, which the add-in library finds.
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    QString fileName = name;
    if (!written.isEmpty() && FileNameOnly(written) != name)
        fileName = FileNameOnly(written);
    if (pProfiles && (!FitsProfile(m_strCategory) || pProfiles->GetCfgString(g_strCtgyPrefix, m_strCategory).IsEmpty())) {
        m_strCategory = CString(u"CTGY_007");
        if (!written.isEmpty())
            fileName = written;
    }
    m_strFileName = CString(fileName);
    m_strCarriedName = m_strFileName;
    if (!pProfiles || !FitsProfile(fileName))
        return FALSE;
    pProfiles->WriteCfgString(m_strCategory, m_strFileName, CString(FileNameOnly(fileName)));
    return TRUE;
}
