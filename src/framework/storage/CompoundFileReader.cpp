/*
 * Turns a compound file held in memory into a CStorage tree, or throws COleException with a status
 * code. Read runs the structural check first, then opens the bytes with libgsf and lets
 * readChildren walk the directory depth first, filling each storage before its next sibling is
 * looked at. Stream contents are copied into arrays of their own, so the finished tree needs
 * neither the libgsf objects nor the caller's bytes.
 */
#include "framework/storage/CompoundFileReader.h"

#include "framework/except/COleException.h"
#include "framework/storage/CStorage.h"
#include "framework/storage/CompoundFileCheck.h"
#include "framework/storage/GsfLibrary.h"
#include "framework/storage/GsfRuntime.h"

#include <gsf/gsf-infile-impl.h>

#include <new>

namespace {

struct Unref {
    void operator()(gpointer object) const
    {
        if (object)
            GsfRuntime::Ensure().objectUnref(object);
    }
};
using InputPtr = std::unique_ptr<GsfInput, Unref>;
using InfilePtr = std::unique_ptr<GsfInfile, Unref>;

// Callers judge failure by the null object they got back, not by the GError, which is freed here
// so that it does not leak. Null is accepted, so this can follow every call.
void dropError(GError*& error)
{
    if (error)
        GsfRuntime::Ensure().errorFree(error);
    error = nullptr;
}

} // namespace

std::unique_ptr<CStorage> CompoundFileReader::Read(const QByteArray& bytes)
{
    if (const SCODE status = CompoundFileCheck::Check(bytes))
        throw COleException(status);
    const GsfLibrary& gsf = GsfRuntime::Ensure();
    try {
        // Declared ahead of input and infile: destruction in reverse order releases infile, then
        // input, and only then the lock, on a return and on a throw alike.
        const std::lock_guard<std::mutex> lock(GsfRuntime::Mutex());
        // The input borrows the bytes, which outlive it.
        InputPtr input(gsf.inputMemoryNew(reinterpret_cast<const guint8*>(bytes.constData()),
                                            gsf_off_t(bytes.size()), FALSE));
        if (!input)
            throw COleException(STG_E_INSUFFICIENTMEMORY);
        GError* error = nullptr;
        InfilePtr infile(gsf.infileMsoleNew(input.get(), &error));
        dropError(error);
        if (!infile)
            throw COleException(STG_E_DOCFILECORRUPT);

        std::unique_ptr<CStorage> root(new CStorage());
        root->m_root = true;
        gsf.infileMsoleGetClassId(reinterpret_cast<GsfInfileMSOle*>(infile.get()), root->m_clsid.data());
        readChildren(infile.get(), *root, 0);
        return root;
    } catch (const std::bad_alloc&) {
        // Covers the allocations made for the tree as well, down to the deepest readChildren call;
        // what was built so far is freed while unwinding.
        throw COleException(STG_E_INSUFFICIENTMEMORY);
    }
}

void CompoundFileReader::readChildren(GsfInfile* dir, CStorage& storage, int nesting)
{
    // The root is level 0. With kMaxNesting at 128, level 129 is still entered and 130 is refused,
    // which bounds this function's recursion.
    if (nesting > CompoundFileCheck::kMaxNesting + 1)
        throw COleException(STG_E_DOCFILETOOLARGE);
    const GsfLibrary& gsf = GsfRuntime::Ensure();
    const int count = gsf.infileNumChildren(dir);
    if (count < 0)
        throw COleException(STG_E_DOCFILECORRUPT);
    for (int i = 0; i < count; ++i) {
        const char* name = gsf.infileNameByIndex(dir, i);
        // Through the class, not gsf_infile_child_by_index(), which reports failures on
        // glib's default log domain (that is, on stderr) rather than returning them.
        GError* error = nullptr;
        auto* dirClass = reinterpret_cast<GsfInfileClass*>(G_OBJECT_GET_CLASS(dir));
        InputPtr input(dirClass->child_by_index(dir, i, &error));
        dropError(error);
        // The child is already owned by input here, so throwing for a missing name still releases
        // it.
        if (!input || !name)
            throw COleException(STG_E_DOCFILECORRUPT);

        CStorage::Child child;
        child.name = QString::fromUtf8(name);
        auto* childDir = reinterpret_cast<GsfInfile*>(input.get());
        // Being a GsfInfile is not enough to be a storage: the child count must also be
        // non-negative. A count of 0 is an empty storage, a negative one sends the entry to the
        // stream branch.
        if (gsf.typeCheckInstanceIsA(reinterpret_cast<GTypeInstance*>(input.get()), gsf.infileGetType())
            && gsf.infileNumChildren(childDir) >= 0) {
            child.storage = CStorage::makeChild();
            gsf.infileMsoleGetClassId(reinterpret_cast<GsfInfileMSOle*>(childDir), child.storage->m_clsid.data());
            readChildren(childDir, *child.storage, nesting + 1);
        } else {
            // The size is checked before it is used to allocate, so a bad value cannot ask for a
            // negative or oversized array.
            const gsf_off_t size = gsf.inputSize(input.get());
            if (size < 0 || size > CStorage::kMaxFileSize)
                throw COleException(STG_E_DOCFILECORRUPT);
            // Left unfilled: the read below fills every byte or the stream is refused.
            auto bytes = std::make_shared<QByteArray>(qsizetype(size), Qt::Uninitialized);
            // An empty stream skips the read and is kept as an empty array, not as a missing one.
            if (size > 0 && !gsf.inputRead(input.get(), size_t(size), reinterpret_cast<guint8*>(bytes->data())))
                throw COleException(STG_E_DOCFILECORRUPT);
            child.stream = std::move(bytes);
        }
        storage.m_children.push_back(std::move(child));
    }
}
