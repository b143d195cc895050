#pragma once
// GraphicsMagick's functions the imaging kit calls, taken from the library when a picture is
// first decoded, written as GIF or reduced to a palette, so that the library and the two dozen
// coder libraries it links (HEIF, AV1, JPEG XL, TIFF, WebP, colour management) are not loaded
// and initialised at the program's start. Only the library's headers are used at build time.
#include <Magick++/Include.h>

struct MagickLibrary {
    decltype(&MagickLib::InitializeMagickEx) initializeMagickEx = nullptr;
    decltype(&MagickLib::SetErrorHandler) setErrorHandler = nullptr;
    decltype(&MagickLib::SetWarningHandler) setWarningHandler = nullptr;
    decltype(&MagickLib::SetMonitorHandler) setMonitorHandler = nullptr;
    decltype(&MagickLib::SetMagickResourceLimit) setMagickResourceLimit = nullptr;
    decltype(&MagickLib::UnregisterMagickInfo) unregisterMagickInfo = nullptr;
    decltype(&MagickLib::GetExceptionInfo) getExceptionInfo = nullptr;
    decltype(&MagickLib::DestroyExceptionInfo) destroyExceptionInfo = nullptr;
    decltype(&MagickLib::CloneImageInfo) cloneImageInfo = nullptr;
    decltype(&MagickLib::DestroyImageInfo) destroyImageInfo = nullptr;
    decltype(&MagickLib::CloneString) cloneString = nullptr;
    decltype(&MagickLib::PingBlob) pingBlob = nullptr;
    decltype(&MagickLib::BlobToImage) blobToImage = nullptr;
    decltype(&MagickLib::ImageToBlob) imageToBlob = nullptr;
    decltype(&MagickLib::DestroyImageList) destroyImageList = nullptr;
    decltype(&MagickLib::ConstituteImage) constituteImage = nullptr;
    decltype(&MagickLib::DispatchImage) dispatchImage = nullptr;
    decltype(&MagickLib::SetImageOpacity) setImageOpacity = nullptr;
    decltype(&MagickLib::SetImageInfo) setImageInfo = nullptr;
    decltype(&MagickLib::GetQuantizeInfo) getQuantizeInfo = nullptr;
    decltype(&MagickLib::QuantizeImage) quantizeImage = nullptr;
    decltype(&MagickLib::MagickFree) magickFree = nullptr;

    // The functions, loaded on the first call; nullptr when the library or one of them is missing.
    static const MagickLibrary* Get();
};
