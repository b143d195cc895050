/*
 * Resolves libzip's entry points by name at run time and hands them out as one table, or not at
 * all if any is missing.
 */
#include "adapters/pack/ZipLibrary.h"

#include "framework/system/SharedLibrary.h"

namespace {

ZipLibrary Load()
{
    static SharedLibrary library("libzip.so.4");
    ZipLibrary z;
    z.open = library.Function<decltype(z.open)>("zip_open");
    z.close = library.Function<decltype(z.close)>("zip_close");
    z.discard = library.Function<decltype(z.discard)>("zip_discard");
    z.fileAdd = library.Function<decltype(z.fileAdd)>("zip_file_add");
    z.setFileCompression = library.Function<decltype(z.setFileCompression)>("zip_set_file_compression");
    z.sourceBuffer = library.Function<decltype(z.sourceBuffer)>("zip_source_buffer");
    z.sourceFree = library.Function<decltype(z.sourceFree)>("zip_source_free");
    return z;
}

} // namespace

const ZipLibrary* ZipLibrary::Get()
{
    // Loading happens once, even with several threads calling; a failed load is kept too, so later
    // calls return null without trying again.
    static const ZipLibrary z = Load();
    const bool complete = z.open && z.close && z.discard && z.fileAdd && z.setFileCompression && z.sourceBuffer &&
                          z.sourceFree;
    return complete ? &z : nullptr;
}
