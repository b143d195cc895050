#pragma once
// One entry of the enhanced-metafile sources' process-wide cache: a loaded metafile that every
// CEmfFile of the same file name shares, with its natural size and the number of sources using
// it. The entry owns the handle. CEmfFile keeps the list.
#include "framework/dc/EnhMetaFile.h"
#include "framework/strings/CString.h"

class CEnhMetaQObj {
public:
    CEnhMetaQObj(const CString& strFileName, HENHMETAFILE hEmf, int nWidth, int nHeight);
    ~CEnhMetaQObj();
    CEnhMetaQObj(const CEnhMetaQObj&) = delete;
    CEnhMetaQObj& operator=(const CEnhMetaQObj&) = delete;

    CString m_strFileName;
    HENHMETAFILE m_hEmf = nullptr;   // owned
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nUseCount = 1;
};
