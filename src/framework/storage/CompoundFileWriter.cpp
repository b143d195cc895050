#include "framework/storage/CompoundFileWriter.h"

#include "framework/core/Seam.h"
#include "framework/except/COleException.h"
#include "framework/storage/CStorage.h"
#include "framework/storage/CompoundFileCheck.h"
#include "framework/storage/GsfLibrary.h"
#include "framework/storage/GsfRuntime.h"
#include "framework/storage/GsfSaveFileSink.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr qint64 kChunk = qint64(1) << 20;
constexpr qint64 kSector = 512;

struct Unref {
    void operator()(GsfOutput* output) const
    {
        if (output)
            GsfRuntime::Ensure().objectUnref(output);
    }
};
using OutputPtr = std::unique_ptr<GsfOutput, Unref>;

struct Totals {
    qint64 entries = 1; // the root
    qint64 bytes = 0;
    int depth = 1;
};

// Refuses, before anything is written, a tree that our own reader would refuse: too many
// entries, storages nested too deep, or a file beyond the size limit. libgsf links the
// children of a storage as one chain of siblings, so the k-th child sits k links below the
// first; the depth counted here is an upper bound of what the reader will follow.
void measure(const CStorage& storage, const std::vector<CStorage::Element>& children,
             int parentDepth, int childNesting, Totals& t)
{
    const int n = int(children.size());
    t.depth = std::max(t.depth, parentDepth + n);
    for (const CStorage::Element& e : children) {
        ++t.entries;
        t.bytes += 128;
        if (e.type == CStorage::STGTY_STREAM) {
            t.bytes += (qint64(e.size) + kSector - 1) / kSector * kSector;
        } else {
            const std::shared_ptr<CStorage> sub = storage.OpenStorage(e.name);
            const std::vector<CStorage::Element> grandChildren = sub->EnumElements();
            if (!grandChildren.empty()) {
                if (childNesting + 1 > CompoundFileCheck::kMaxNesting)
                    throw COleException(STG_E_DOCFILETOOLARGE);
                measure(*sub, grandChildren, parentDepth + n, childNesting + 1, t);
            }
        }
        if (t.entries > CompoundFileCheck::kMaxEntries || t.depth > CompoundFileCheck::kMaxTreeDepth)
            throw COleException(STG_E_DOCFILETOOLARGE);
    }
}

void checkLimits(const CStorage& root)
{
    Totals t;
    measure(root, root.EnumElements(), 1, 0, t);
    // Header, allocation tables (4 bytes a sector) and some slack for padding.
    const qint64 estimate = kSector + t.bytes + t.bytes / (kSector / 4) + (qint64(1) << 16);
    if (estimate > CStorage::kMaxFileSize)
        throw COleException(STG_E_DOCFILETOOLARGE);
}

} // namespace

void CompoundFileWriter::writeChildren(GsfOutfile* dir, const CStorage& storage, GsfOutput* sink)
{
    const GsfLibrary& gsf = GsfRuntime::Ensure();
    // In the format's name order (shorter first, then by upper case), so that a tree gives the
    // same bytes however its children were added, and a file we wrote rewrites identically.
    std::vector<const CStorage::Child*> children;
    children.reserve(storage.m_children.size());
    for (const CStorage::Child& c : storage.m_children)
        children.push_back(&c);
    std::stable_sort(children.begin(), children.end(), [](const CStorage::Child* a, const CStorage::Child* b) {
        if (a->name.size() != b->name.size())
            return a->name.size() < b->name.size();
        for (qsizetype i = 0; i < a->name.size(); ++i) {
            const char16_t x = a->name[i].toUpper().unicode();
            const char16_t y = b->name[i].toUpper().unicode();
            if (x != y)
                return x < y;
        }
        return false;
    });
    for (const CStorage::Child* entry : children) {
        const CStorage::Child& c = *entry;
        const QByteArray name = c.name.toUtf8();
        OutputPtr child(gsf.outfileNewChild(dir, name.constData(), c.storage ? TRUE : FALSE));
        if (!child)
            throw COleException(STG_E_WRITEFAULT);
        if (c.storage) {
            gsf.outfileMsoleSetClassId(reinterpret_cast<GsfOutfileMSOle*>(child.get()), c.storage->m_clsid.data());
            writeChildren(reinterpret_cast<GsfOutfile*>(child.get()), *c.storage, sink);
        } else {
            const QByteArray& data = *c.stream;
            const auto* p = reinterpret_cast<const guint8*>(data.constData());
            for (qint64 off = 0; off < data.size() && GsfSaveFileSink::Status(sink) == 0; off += kChunk)
                gsf.outputWrite(child.get(), size_t(std::min(kChunk, data.size() - off)), p + off);
        }
        gsf.outputClose(child.get());
        if (const SCODE status = GsfSaveFileSink::Status(sink))
            throw COleException(status);
    }
}

void CompoundFileWriter::writeTree(const CStorage& tree, QIODevice* device, qint64 failAfter)
{
    const GsfLibrary& gsf = GsfRuntime::Ensure();
    const std::lock_guard<std::mutex> lock(GsfRuntime::Mutex());
    OutputPtr sink(GsfSaveFileSink::Create(device, failAfter));
    OutputPtr root(reinterpret_cast<GsfOutput*>(gsf.outfileMsoleNew(sink.get())));
    if (!root)
        throw COleException(STG_E_WRITEFAULT);
    try {
        if (GsfSaveFileSink::Status(sink.get()) != 0)
            throw COleException(GsfSaveFileSink::Status(sink.get()));
        gsf.outfileMsoleSetClassId(reinterpret_cast<GsfOutfileMSOle*>(root.get()), tree.m_clsid.data());
        writeChildren(reinterpret_cast<GsfOutfile*>(root.get()), tree, sink.get());
    } catch (...) {
        GsfSaveFileSink::Abort(sink.get(), STG_E_WRITEFAULT);
        gsf.outputClose(root.get());
        throw;
    }
    const bool closed = gsf.outputClose(root.get());
    if (const SCODE status = GsfSaveFileSink::Status(sink.get()))
        throw COleException(status);
    if (!closed || gsf.outputError(root.get()) || gsf.outputError(sink.get()))
        throw COleException(STG_E_WRITEFAULT);
}

QByteArray CompoundFileWriter::ToBytes(const CStorage& root)
{
    checkLimits(root);
    QByteArray bytes;
    try {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        writeTree(root, &buffer, -1);
    } catch (const std::bad_alloc&) {
        throw COleException(STG_E_INSUFFICIENTMEMORY);
    }
    return bytes;
}

void CompoundFileWriter::ToFile(const CStorage& root, const QString& path)
{
    if (path.isEmpty())
        throw COleException(STG_E_INVALIDNAME);
    checkLimits(root);
    const QFileInfo info(path);
    if (info.isDir())
        throw COleException(STG_E_ACCESSDENIED);
    if (!QFileInfo(info.absolutePath()).isDir())
        throw COleException(STG_E_PATHNOTFOUND);
    // The new file is renamed over the old one, which needs only the folder's permission; a
    // file that may not be written is still not replaced.
    if (info.exists() && ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) != 0)
        throw COleException(STG_E_ACCESSDENIED);

    // Until commit() the bytes go to an unnamed file; dropping the QSaveFile discards them.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw COleException(GsfSaveFileSink::DeviceStatus(&file, STG_E_ACCESSDENIED));
    try {
        writeTree(root, &file, Seam<CStorage::WriteFailure>::Get().value_or(-1));
    } catch (const std::bad_alloc&) {
        throw COleException(STG_E_INSUFFICIENTMEMORY);
    }
    if (!file.commit())
        throw COleException(GsfSaveFileSink::DeviceStatus(&file, STG_E_WRITEFAULT));
}

