#pragma once
// libzip's functions the packing module calls, taken from the library when a book is first
// packed, so that the library (and the cryptography library it links) is not loaded at start.
#include <zip.h>

struct ZipLibrary {
    decltype(&zip_open) open = nullptr;
    decltype(&zip_close) close = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_file_add) fileAdd = nullptr;
    decltype(&zip_set_file_compression) setFileCompression = nullptr;
    decltype(&zip_source_buffer) sourceBuffer = nullptr;
    decltype(&zip_source_free) sourceFree = nullptr;

    // The functions, loaded on the first call; nullptr when the library or one of them is missing.
    static const ZipLibrary* Get();
};
