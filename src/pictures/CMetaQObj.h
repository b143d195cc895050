#pragma once
// One entry of the metafile sources' process-wide cache: a loaded, normalised Windows metafile
// shared by every metafile source of the same name, with the number of sources using it.
// The metafile sources keep them in a PictureSourceCache.
#include "framework/dc/CMetaFileDC.h"
#include "framework/object/CObject.h"
#include "framework/strings/CString.h"

class CMetaQObj : public CObject {
    DECLARE_DYNAMIC(CMetaQObj)
public:
    CMetaQObj() = default;
    // Deletes the metafile it owns.
    ~CMetaQObj() override;
    CMetaQObj(const CMetaQObj&) = delete;
    CMetaQObj& operator=(const CMetaQObj&) = delete;

    CString m_strName;            // the path as it was passed
    HMETAFILE m_hMetaFile = nullptr; // owned
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nUseCount = 0;
};
