#include "pictures/CMetaFile.h"

IMPLEMENT_DYNAMIC(CMetaFile, CImage)

CMetaFile::CMetaFile() = default;
CMetaFile::~CMetaFile() = default;
