/*
 * Supplies the runtime class information and destructor of a cache entry.
 */
#include "pictures/CLeadQObj.h"

IMPLEMENT_DYNAMIC(CLeadQObj, CObject)

CLeadQObj::~CLeadQObj() = default;
