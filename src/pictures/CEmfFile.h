#pragma once
// The enhanced-metafile picture source; shares the metafile source's members.
#include "pictures/CMetaFile.h"

class CEmfFile : public CMetaFile {
    DECLARE_DYNAMIC(CEmfFile)
public:
    CEmfFile();
    ~CEmfFile() override;
};
