#pragma once
// The Windows-metafile picture source. This form keeps only the device context the metafile
// is played into, which the page clears.
#include "pictures/CImage.h"

class CMetaFile : public CImage {
    DECLARE_DYNAMIC(CMetaFile)
public:
    CMetaFile();
    ~CMetaFile() override;

    CDC* m_pDC = nullptr;   // the context of the current playback (not owned)
};
