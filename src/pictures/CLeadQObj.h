#pragma once
// One entry of the raster sources' process-wide picture cache: a loaded picture that copies of
// a raster source share, with the number of sources using it, kept in a PictureSourceCache.
#include "adapters/imaging/KitBitmap.h"
#include "framework/object/CObject.h"
#include "framework/strings/CString.h"

class CLeadQObj : public CObject {
    DECLARE_DYNAMIC(CLeadQObj)
public:
    CLeadQObj() = default;
    ~CLeadQObj() override;
    CLeadQObj(const CLeadQObj&) = delete;
    CLeadQObj& operator=(const CLeadQObj&) = delete;

    CString m_strName;   // the path the picture was loaded from; empty for one made in memory
    KitBitmap m_picture; // owned
    int m_bLighten = 0;
    int m_nUseCount = 0;
};
