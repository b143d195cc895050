#pragma once
// The current skin's pictures that buttons and dialogs draw with: the push-button faces and
// the pattern tiled behind dialogs and panels. The application loads them at start-up (and
// again when the skin changes) and registers them; null pictures are drawn without.
#include "settings/RegisteredService.h"

class PackedDib;
struct KitBitmap;

class CSkinPictures : public RegisteredService<CSkinPictures> {
public:
    // "PATTERN.BMP", tiled behind dialogs and panels; null when it was not found.
    PackedDib* m_hPatternDib = nullptr;
    // Caps and middles by look: 0 normal ("BtU"), 1 pressed ("BtD"), 2 focused ("BtF"); null
    // when missing.
    KitBitmap* m_bmpButtonLeft[3] = {};
    KitBitmap* m_bmpButtonRight[3] = {};
    PackedDib* m_hButtonMiddle[3] = {};
    // 1 when that cap was loaded, in the order pressed, normal, focused.
    int m_bButtonLeftLoaded[3] = {};
    int m_bButtonRightLoaded[3] = {};
};
