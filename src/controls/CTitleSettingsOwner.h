#pragma once
// What the title dialog keeps outside its controls and its sample reads: the font description
// and the shadow position of the custom effect, which the sample writes back.
#include "framework/core/GdiRecords.h"
#include "framework/core/WinTypes.h"

class CTitleSettingsOwner {
public:
    virtual ~CTitleSettingsOwner() = default;

    LOGFONTW m_logFont{};
    int m_nShadowPosition = 0;
};
