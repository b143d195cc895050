#include "pictures/CEmfFile.h"

IMPLEMENT_DYNAMIC(CEmfFile, CMetaFile)

CEmfFile::CEmfFile() = default;
CEmfFile::~CEmfFile() = default;
