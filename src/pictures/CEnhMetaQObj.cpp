/*
 * Ties the metafile's lifetime to its cache entry: destroying the entry deletes any non-null
 * handle.
 */
#include "pictures/CEnhMetaQObj.h"

CEnhMetaQObj::CEnhMetaQObj(const CString& strFileName, HENHMETAFILE hEmf, int nWidth, int nHeight)
    : m_strFileName(strFileName), m_hEmf(hEmf), m_nWidth(nWidth), m_nHeight(nHeight)
{
}

CEnhMetaQObj::~CEnhMetaQObj()
{
    if (m_hEmf)
        ::DeleteEnhMetaFile(m_hEmf);
}
