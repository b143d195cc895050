#pragma once
// libqrencode's functions the QR module calls, taken from the library when a QR symbol is first
// made, so that the library is not loaded at the program's start.
#include <qrencode.h>

struct QrLibrary {
    decltype(&QRcode_encodeData) encodeData = nullptr;
    decltype(&QRcode_free) free = nullptr;

    // The functions, loaded on the first call; nullptr when the library or one of them is missing.
    static const QrLibrary* Get();
};
