/*
 * Builds a zip from a folder's files through libzip's function table. PackFolder settles the
 * member list, adds each file with AddMember to an archive under a scratch name, closes it and
 * renames the result over the target. The bytes read stay in one vector until the close, because
 * libzip reads its buffers only then.
 */
#include "adapters/pack/BookPack.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "adapters/pack/ZipLibrary.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace BookPack {
namespace {

// Largest single member read into memory for packing.
constexpr qint64 kMaxMemberBytes = qint64(512) * 1024 * 1024;

// Discards an archive that was never closed, so an early return drops the pending changes without
// writing them.
struct ZipCloser {
    void operator()(zip_t* z) const { ZipLibrary::Get()->discard(z); }
};

QStringList AllFiles(const QString& folder)
{
    QStringList list;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        list.append(base.relativeFilePath(path));
    }
    // Directory iteration has no fixed order; sorting gives the same folder the same member order
    // each time.
    list.sort();
    return list;
}

bool AddMember(const ZipLibrary& lib, zip_t* z, const QString& folder, const QString& name,
               std::vector<QByteArray>& keep)
{
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxMemberBytes)
        return false;
    // The source is made with a free flag of 0, so libzip neither copies nor frees these bytes;
    // keep must hold them until the archive is closed.
    keep.push_back(file.readAll());
    const QByteArray& data = keep.back();
    zip_source_t* source = lib.sourceBuffer(z, data.constData(), zip_uint64_t(data.size()), 0);
    if (!source)
        return false;
    const QByteArray utf8 = name.toUtf8();
    const zip_int64_t index = lib.fileAdd(z, utf8.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // A successful add hands the source to the archive; only after a failed one is it still
        // ours to free.
        lib.sourceFree(source);
        return false;
    }
    const bool stored = name == QStringLiteral("mimetype");
    return lib.setFileCompression(z, zip_uint64_t(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) == 0;
}

} // namespace

bool PackFolder(const QString& folder, const QString& zipPath, const QStringList& members)
{
    if (folder.isEmpty() || zipPath.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QStringList names = members.isEmpty() ? AllFiles(folder) : members;
    // Taking the name out first avoids a second entry and drops it when the folder has no such
    // file: a, mimetype, b becomes mimetype, a, b.
    names.removeAll(QStringLiteral("mimetype"));
    if (QFileInfo(QDir(folder).filePath(QStringLiteral("mimetype"))).isFile())
        names.prepend(QStringLiteral("mimetype"));

    // Written to a scratch name beside the target, then renamed over it.
    const QString scratch = zipPath + QStringLiteral(".part");
    QFile::remove(scratch);
    const ZipLibrary* lib = ZipLibrary::Get();
    if (!lib)
        return false;
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> z(
        lib->open(QFile::encodeName(scratch).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!z)
        return false;
    std::vector<QByteArray> keep;
    keep.reserve(std::size_t(names.size()));
    for (const QString& name : names) {
        if (!AddMember(*lib, z.get(), folder, name, keep)) {
            QFile::remove(scratch);
            return false;
        }
    }
    if (lib->close(z.get()) != 0) {
        QFile::remove(scratch);
        return false;
    }
    // A successful close has already freed the archive, so the pointer is let go to avoid a second
    // release; after a failed close the deleter still discards it.
    z.release();
    // libzip creates no file for an archive without entries, so an empty folder ends here with
    // false.
    if (!QFileInfo(scratch).isFile())
        return false;
    // rename() replaces an existing book in one step.
    if (std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(zipPath).constData()) != 0) {
        QFile::remove(scratch);
        return false;
    }
    return true;
}

} // namespace BookPack
