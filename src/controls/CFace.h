#pragma once
// One face of the font list: its name, font type (always TRUETYPE_FONTTYPE), character set
// and its point sizes, ascending. The face does not own its sizes: FreeFontList deletes them.
#include "framework/core/GdiRecords.h"
#include "framework/object/CObject.h"

#include <QString>

#include <vector>

class CFontData;

class CFace : public CObject {
    DECLARE_DYNAMIC(CFace)
public:
    CFace() = default;
    ~CFace() override;
    CFace(const CFace&) = delete;
    CFace& operator=(const CFace&) = delete;

    QString GetName() const;
    // Keeps at most 31 UTF-16 units.
    void SetName(const QString& name);

    WCHAR m_szName[LF_FACESIZE] = {};
    INT m_nFontType = 0;
    BYTE m_nCharSet = 0;
    std::vector<CFontData*> m_sizes;
};
