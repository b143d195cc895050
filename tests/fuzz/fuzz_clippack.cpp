// Feeds arbitrary pack files to the pack readers: the input is one pack pair, laid out as
//   byte 0        which pair (0 bitmap "BMPIDX.DAT"/"PACKBMP.DAT", 1 Windows metafile
//                 "VMMIDX.DAT"/"PACKVMM.DAT", 2 enhanced metafile "PEMIDX.DAT"/"PACKPEM.DAT")
//   bytes 1-2     the index file's length n (little-endian, cut to what follows)
//   n bytes       the index file, then the rest: the data file.
// The pair is written into the clip-art library folder; every name its records hold (and a
// few fixed ones) is then looked up, read and extracted with every pack kind, and added to the
// add-in library and read back. Nothing may crash, leak, read past a record or return bytes
// that are not the item's.
#include "settings/ProgramFolders.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "pictures/CDrawImage.h"
#include "controls/ClipPackIndex.h"
#include "pictures/ClipPackReader.h"
#include "pictures/PictureFileInfo.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct Folders {
    QTemporaryDir root;
    Folders()
    {
        const QString base = root.path() + QLatin1Char('/');
        g_strLibsDir = base + QStringLiteral("libs/");
        g_strAddInLibsDir = base + QStringLiteral("addin/");
        g_strUserDir = base + QStringLiteral("user/");
        QDir().mkpath(g_strLibsDir);
        QDir().mkpath(g_strAddInLibsDir);
        QDir().mkpath(g_strUserDir);
    }
};

void writeFile(const QString& path, const char* data, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data, size) != size)
        std::abort();
}

void emptyFolder(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files))
        dir.remove(name);
}

QByteArray bytesOf(const BYTE* p, DWORD size)
{
    return QByteArray(reinterpret_cast<const char*>(p), qsizetype(size));
}

void probe(CDrawImage& image, const QString& name, const QByteArray& data)
{
    for (int kind = 0; kind < 8; ++kind) {
        DWORD size = 0;
        std::unique_ptr<BYTE[]> item(image.ExtractClipItem(CString(name), &size, kind));
        if (!item) {
            if (size != 0)
                std::abort();
            continue;
        }
        if (kind >= 6) {
            // A converted item is only the marker.
            if (bytesOf(item.get(), size) != QByteArray("EMF2PNG", 8))
                std::abort();
            continue;
        }
        // Every byte given back lies in the data file (the tag of kinds 2 to 5 is written anew).
        const DWORD skip = kind >= 2 ? 4 : 0;
        if (size <= skip || size - skip > DWORD(data.size()) || !data.contains(bytesOf(item.get() + skip, size - skip)))
            std::abort();
    }
    ClipPackReader wmf(ClipPackIndex::PackFile(g_strLibsDir, QStringLiteral("PACKVMM.DAT")),
                       ClipPackIndex::PackFile(g_strLibsDir, QStringLiteral("VMMIDX.DAT")));
    ClipPackReader emf(ClipPackIndex::PackFile(g_strLibsDir, QStringLiteral("PACKPEM.DAT")),
                       ClipPackIndex::PackFile(g_strLibsDir, QStringLiteral("PEMIDX.DAT")));
    for (ClipPackReader* reader : {&wmf, &emf}) {
        const UINT bits = reader->Find(name);
        if (bits > 0) {
            if (qint64(bits) + 4 > data.size())
                std::abort();
            QByteArray buffer(qsizetype(bits), '\0');
            if (!reader->ReadBits(buffer.data()) || !data.contains(buffer))
                std::abort();
        }
        if (HMETAFILE hmf = reader->LoadWmf(name))
            DeleteMetaFile(hmf);
        if (HENHMETAFILE hemf = reader->LoadEmf(name))
            DeleteEnhMetaFile(hemf);
    }
    CString path(name);
    KitFileInfo info;
    (void)GetPictureFileInfo(path, &info);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    static int argc = 1;
    static char appName[] = "fuzz_clippack";
    static char* argv[] = {appName, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    static Folders* folders = new Folders;
    static AfxMessageBoxHook* boxes = new AfxMessageBoxHook(1);
    (void)app;
    (void)folders;
    boxes->Clear();
    if (size < 3)
        return 0;
    static const char* const kPairs[3][2] = {
        {"BMPIDX.DAT", "PACKBMP.DAT"}, {"VMMIDX.DAT", "PACKVMM.DAT"}, {"PEMIDX.DAT", "PACKPEM.DAT"}};
    const int pair = input[0] % 3;
    const size_t indexSize = std::min<size_t>(qFromLittleEndian<quint16>(input + 1), size - 3);
    const char* index = reinterpret_cast<const char*>(input + 3);
    const QByteArray data(index + indexSize, qsizetype(size - 3 - indexSize));

    emptyFolder(g_strLibsDir);
    emptyFolder(g_strAddInLibsDir);
    writeFile(g_strLibsDir + QLatin1String(kPairs[pair][0]), index, qint64(indexSize));
    writeFile(g_strLibsDir + QLatin1String(kPairs[pair][1]), data.constData(), data.size());

    const QByteArray records(index, qsizetype(indexSize - indexSize % ClipPackIndex::kRecordSize));
    CDrawImage image;
    const qint64 count = std::min<qint64>(ClipPackIndex::Count(records), 16);
    for (qint64 i = 0; i < count; ++i) {
        const ClipPackIndex::Record record = ClipPackIndex::At(records, i);
        probe(image, record.name, data);
        // Added to the add-in library and read back whole (bitmap kind).
        const QByteArray item = data.left(64);
        if (CDrawImage::AppendToClipPack(CString(record.name), reinterpret_cast<const BYTE*>(item.constData()),
                                         int(item.size()), 1)) {
            const qsizetype dot = record.name.lastIndexOf(u'.');
            const QString stored = record.name.left(dot + 1) + QStringLiteral("BMP");
            DWORD got = 0;
            std::unique_ptr<BYTE[]> back(image.ExtractClipItem(CString(stored), &got, 1));
            // The first item of the emptied add-in pack comes back whole when its name has an
            // extension and keeps its length when upper-cased (plain ASCII).
            bool ascii = true;
            for (QChar ch : record.name)
                ascii = ascii && ch.unicode() > 0 && ch.unicode() < 0x80;
            if (i == 0 && ascii && dot >= 0 && !item.isEmpty() && (!back || bytesOf(back.get(), got) != item))
                std::abort();
        }
    }
    probe(image, QStringLiteral("a.wmf"), data);
    probe(image, QStringLiteral("a.emf"), data);
    return 0;
}
