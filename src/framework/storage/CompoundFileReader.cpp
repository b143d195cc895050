#include "framework/storage/CompoundFileReader.h"

#include "framework/except/COleException.h"
#include "framework/storage/CStorage.h"
#include "framework/storage/CompoundFileCheck.h"
#include "framework/storage/GsfRuntime.h"

#include <gsf/gsf-infile-impl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>

#include <new>

namespace {

struct Unref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
using InputPtr = std::unique_ptr<GsfInput, Unref>;
using InfilePtr = std::unique_ptr<GsfInfile, Unref>;

void dropError(GError*& error)
{
    if (error)
        g_error_free(error);
    error = nullptr;
}

} // namespace

std::unique_ptr<CStorage> CompoundFileReader::Read(const QByteArray& bytes)
{
    if (const SCODE status = CompoundFileCheck::Check(bytes))
        throw COleException(status);
    GsfRuntime::Ensure();
    try {
        const std::lock_guard<std::mutex> lock(GsfRuntime::Mutex());
        // The input borrows the bytes, which outlive it.
        InputPtr input(gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.constData()),
                                            gsf_off_t(bytes.size()), FALSE));
        if (!input)
            throw COleException(STG_E_INSUFFICIENTMEMORY);
        GError* error = nullptr;
        InfilePtr infile(gsf_infile_msole_new(input.get(), &error));
        dropError(error);
        if (!infile)
            throw COleException(STG_E_DOCFILECORRUPT);

        std::unique_ptr<CStorage> root(new CStorage());
        root->m_root = true;
        gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(infile.get()), root->m_clsid.data());
        readChildren(infile.get(), *root, 0);
        return root;
    } catch (const std::bad_alloc&) {
        throw COleException(STG_E_INSUFFICIENTMEMORY);
    }
}

void CompoundFileReader::readChildren(GsfInfile* dir, CStorage& storage, int nesting)
{
    if (nesting > CompoundFileCheck::kMaxNesting + 1)
        throw COleException(STG_E_DOCFILETOOLARGE);
    const int count = gsf_infile_num_children(dir);
    if (count < 0)
        throw COleException(STG_E_DOCFILECORRUPT);
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(dir, i);
        // Through the class, not gsf_infile_child_by_index(), which reports failures on
        // glib's default log domain (that is, on stderr) rather than returning them.
        GError* error = nullptr;
        InputPtr input(GSF_INFILE_CLASS(G_OBJECT_GET_CLASS(dir))->child_by_index(dir, i, &error));
        dropError(error);
        if (!input || !name)
            throw COleException(STG_E_DOCFILECORRUPT);

        CStorage::Child child;
        child.name = QString::fromUtf8(name);
        if (GSF_IS_INFILE(input.get()) && gsf_infile_num_children(GSF_INFILE(input.get())) >= 0) {
            child.storage = CStorage::makeChild();
            gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(input.get()), child.storage->m_clsid.data());
            readChildren(GSF_INFILE(input.get()), *child.storage, nesting + 1);
        } else {
            const gsf_off_t size = gsf_input_size(input.get());
            if (size < 0 || size > CStorage::kMaxFileSize)
                throw COleException(STG_E_DOCFILECORRUPT);
            // Left unfilled: the read below fills every byte or the stream is refused.
            auto bytes = std::make_shared<QByteArray>(qsizetype(size), Qt::Uninitialized);
            if (size > 0 && !gsf_input_read(input.get(), size_t(size), reinterpret_cast<guint8*>(bytes->data())))
                throw COleException(STG_E_DOCFILECORRUPT);
            child.stream = std::move(bytes);
        }
        storage.m_children.push_back(std::move(child));
    }
}
