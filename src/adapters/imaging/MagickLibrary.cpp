/*
 * Opens the GraphicsMagick library at run time and fills one table of function pointers from it by
 * name. The first call of Get does the work; later calls return the same table, or nullptr again
 * if that first attempt failed.
 */
#include "adapters/imaging/MagickLibrary.h"

#include "framework/system/SharedLibrary.h"

#include <type_traits>

namespace {

bool Resolve(SharedLibrary& library, MagickLibrary& t)
{
    bool complete = true;
    // The pointer type comes from the field and the symbol from the string, so the compiler cannot
    // notice a pair that does not match.
    auto take = [&](auto& field, const char* name) {
        field = library.Function<std::remove_reference_t<decltype(field)>>(name);
        complete = complete && field;
    };
    take(t.initializeMagickEx, "InitializeMagickEx");
    take(t.setErrorHandler, "SetErrorHandler");
    take(t.setWarningHandler, "SetWarningHandler");
    take(t.setMonitorHandler, "SetMonitorHandler");
    take(t.setMagickResourceLimit, "SetMagickResourceLimit");
    take(t.unregisterMagickInfo, "UnregisterMagickInfo");
    take(t.getExceptionInfo, "GetExceptionInfo");
    take(t.destroyExceptionInfo, "DestroyExceptionInfo");
    take(t.cloneImageInfo, "CloneImageInfo");
    take(t.destroyImageInfo, "DestroyImageInfo");
    take(t.cloneString, "CloneString");
    take(t.pingBlob, "PingBlob");
    take(t.blobToImage, "BlobToImage");
    take(t.imageToBlob, "ImageToBlob");
    take(t.destroyImageList, "DestroyImageList");
    take(t.constituteImage, "ConstituteImage");
    take(t.dispatchImage, "DispatchImage");
    take(t.setImageOpacity, "SetImageOpacity");
    take(t.setImageInfo, "SetImageInfo");
    take(t.getQuantizeInfo, "GetQuantizeInfo");
    take(t.quantizeImage, "QuantizeImage");
    take(t.magickFree, "MagickFree");
    return complete;
}

} // namespace

const MagickLibrary* MagickLibrary::Get()
{
    // The order of these three matters: Resolve needs the library and the table already
    // constructed. Being static, complete is worked out once, even when threads call together.
    static SharedLibrary library("libGraphicsMagick-Q16.so.3");
    static MagickLibrary table;
    static const bool complete = Resolve(library, table);
    return complete ? &table : nullptr;
}
