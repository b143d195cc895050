#pragma once
// The parameter record handed to the scanner before each scan. The main window sets the
// byte at offset 4, the byte at offset 7 and the integer at offset 8 to 1 before a scan; the
// scanner side gives the fields their meaning.
#include "framework/core/WinTypes.h"

#include <cstddef>

struct ScanParam {
    constexpr ScanParam() = default;

    INT nResolution = 200;     // dots per inch
    BYTE bShowSourceUI = 0;    // offset 4: let the scanner show its own settings
    BYTE nColorMode = 0;       // 0 colour, 1 grey, 2 black and white
    BYTE nReserved = 0;
    BYTE bNotifyEachPage = 0;  // offset 7: post a message after every page
    INT nPagesWanted = 0;      // offset 8: pages to scan, 0 for all the feeder holds
};

static_assert(offsetof(ScanParam, bShowSourceUI) == 4);
static_assert(offsetof(ScanParam, bNotifyEachPage) == 7);
static_assert(offsetof(ScanParam, nPagesWanted) == 8);
static_assert(sizeof(ScanParam) == 12);
