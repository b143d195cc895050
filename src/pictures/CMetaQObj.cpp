/*
 * Ties the lifetime of a metafile handle to its cache entry.
 */
#include "pictures/CMetaQObj.h"

IMPLEMENT_DYNAMIC(CMetaQObj, CObject)

CMetaQObj::~CMetaQObj()
{
    if (m_hMetaFile)
        DeleteMetaFile(m_hMetaFile);
    m_hMetaFile = nullptr;
}
