/*
 * Classifies a picture path by trying sources in a fixed order and stopping at the first that
 * answers: the metafile packs for .wmf and .emf names, then the file itself or its namesake in the
 * two clip-art folders, which is tested for a placeable header, tried with the metafile parser and
 * finally given to the imaging kit. The cheap header checks come before the parser, which reads
 * the whole file.
 */
#include "pictures/PictureFileInfo.h"

#include "adapters/imaging/ImageFileReader.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/metafile/WmfParser.h"
#include "settings/ProgramFolders.h"
#include "settings/TextFileHelpers.h"
#include "framework/paths/DataPath.h"
#include "controls/ClipPackIndex.h"
#include "pictures/ClipPackReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr int kPlaceableHeaderSize = 22;

// Compares the last four characters, so extension must be four long, dot included.
bool EndsWithNoCase(const QString& path, QLatin1String extension)
{
    return path.right(4).compare(extension, Qt::CaseInsensitive) == 0;
}

// True when name is an item of the pack pair in the library folder, else in the add-in library.
bool InMetafilePacks(const QString& name, const QString& dataName, const QString& indexName)
{
    for (const CString* folder : {&g_strLibsDir, &g_strAddInLibsDir}) {
        ClipPackReader reader(ClipPackIndex::PackFile(*folder, dataName), ClipPackIndex::PackFile(*folder, indexName));
        if (reader.Find(name) > 0)
            return true;
    }
    return false;
}

// A Windows metafile that our parser reads although it is not a placeable one with a right
// checksum: a plain metafile, or a placeable header whose checksum is wrong (many programs write
// it wrongly). Only a file that starts like a metafile is read whole, and never past the
// parser's cap.
bool IsReadableWindowsMetafile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > WmfParser::kMaxBytes)
        return false;
    // Peeking leaves the read position at 0, so readAll below still hands the parser the whole
    // file.
    const QByteArray head = file.peek(kPlaceableHeaderSize);
    // A plain metafile header takes 18 bytes; the type, header size in words (9) and version
    // tested below lie in its first six.
    if (head.size() < 18)
        return false;
    const auto* b = reinterpret_cast<const uchar*>(head.constData());
    const quint16 type = qFromLittleEndian<quint16>(b), words = qFromLittleEndian<quint16>(b + 2);
    const quint16 version = qFromLittleEndian<quint16>(b + 4);
    const bool bPlain = (type == 1 || type == 2) && words == 9 && (version == 0x100 || version == 0x300);
    // The checksum is not looked at here: GetPictureFileInfo calls this only after
    // IsPlaceableMetafile has said no.
    if (!bPlain && qFromLittleEndian<quint32>(b) != kPlaceableKey)
        return false;
    WmfParser parser;
    return parser.Parse(file.readAll());
}

bool IsExistingFile(const QString& path)
{
    return QDir::isAbsolutePath(path) && QFileInfo(path).isFile();
}

} // namespace

int GetPictureFileInfo(CString& path, KitFileInfo* pInfo)
{
    if (path.IsEmpty())
        return 0;
    KitFileInfo scratch;
    if (!pInfo)
        pInfo = &scratch;
    if (EndsWithNoCase(path, QLatin1String(".WMF"))
        && InMetafilePacks(path, QStringLiteral("PACKVMM.DAT"), QStringLiteral("VMMIDX.DAT"))) {
        pInfo->nFormat = kPictureFormatWmf;
        return ImageKitError::kSuccess;
    }
    if (EndsWithNoCase(path, QLatin1String(".EMF"))
        && InMetafilePacks(path, QStringLiteral("PACKPEM.DAT"), QStringLiteral("PEMIDX.DAT"))) {
        pInfo->nFormat = kPictureFormatEmf;
        return ImageKitError::kSuccess;
    }

    QString file = path;
    if (!IsExistingFile(file)) {
        // Only the last part of the path is searched for, so a stale absolute path can still find
        // a file of that name in the clip-art folders.
        const QString name = GetFileNameFromPath(path);
        file = DataPath::FindBareFile(g_strLibsDir, name);
        if (file.isEmpty() || !QFileInfo(file).isFile())
            file = DataPath::FindBareFile(g_strAddInLibsDir, name);
        if (file.isEmpty() || !QFileInfo(file).isFile())
            return ImageKitError::kFileNotFound;
        path = CString(file);
    }
    if (IsPlaceableMetafile(path, pInfo))
        return ImageKitError::kSuccess;
    if (IsReadableWindowsMetafile(file)) {
        pInfo->nFormat = kPictureFormatWmf;
        return ImageKitError::kSuccess;
    }
    return ImageFileReader::GetFileInfo(file, pInfo);
}

BOOL IsPlaceableMetafile(const CString& path, KitFileInfo* pInfo)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FALSE;
    KitFileInfo scratch;
    if (!pInfo)
        pInfo = &scratch;
    BOOL bResult = FALSE;
    uchar header[kPlaceableHeaderSize];
    if (file.read(reinterpret_cast<char*>(header), kPlaceableHeaderSize) == kPlaceableHeaderSize
        && qFromLittleEndian<quint32>(header) == kPlaceableKey) {
        quint16 check = 0;
        // The checksum is the XOR of the header's first ten 16-bit words. The key alone gives
        // 0xCDD7 ^ 0x9AC6 = 0x5711, which is the right checksum if the other eight words are zero.
        for (int i = 0; i < 10; ++i)
            check ^= qFromLittleEndian<quint16>(header + 2 * i);
        if (check == qFromLittleEndian<quint16>(header + 20)) {
            pInfo->nFormat = kPictureFormatWmf;
            bResult = TRUE;
        }
    }
    file.close();
    // An enhanced metafile is known by its name alone.
    if (EndsWithNoCase(path, QLatin1String(".emf"))) {
        // This overrides a placeable header: a file named .emf gets 116 whatever it holds.
        pInfo->nFormat = kPictureFormatEmf;
        bResult = TRUE;
    }
    return bResult;
}
