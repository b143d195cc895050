#pragma once
// The program's settings that start-up reads from its INI files and the rooms consult while
// they work. The application reads them and registers them for its lifetime.
#include "settings/RegisteredService.h"

class CProgramSettings : public RegisteredService<CProgramSettings> {
public:
    int GetSaturdayOff() const { return m_nSaturdayOff; }
    // 0 to 2; any other mode is taken as 0.
    void SetSaturdayOff(int nMode);

    // Not 0: the text dialogs offer the designers' extra controls.
    int m_nDesignMode = 0;
    // Not 0: the template browser makes the preview of a template that has none.
    int m_nSavePreview = 0;
    // The scale of the printed page.
    float m_fPageFactor = 1.0f;
    // Read through GetSaturdayOff, set through SetSaturdayOff.
    int m_nSaturdayOff = 0;
};
