#pragma once
// The id range and the current id of a group of radio buttons, a class documents can name (it
// stores nothing of its own). The owning dialog reads the three fields and keeps its buttons in
// step; ids outside the range are ignored without a message.
#include "framework/object/CObject.h"
#include "framework/object/RuntimeClassMacros.h"

class CRadioGroup : public CObject {
    DECLARE_SERIAL(CRadioGroup)
public:
    CRadioGroup() = default;

    // Ignored when nLast < nFirst. Otherwise sets the range, and the current id only when it lies
    // within it (else the current id keeps its value).
    void SetRange(int nFirst, int nLast, int nCurrent);
    // Sets the current id when it lies within the range.
    void SetCurrent(int nID);

    int m_nFirst = -1;
    int m_nLast = -1;
    int m_nCurrent = -1;
};
