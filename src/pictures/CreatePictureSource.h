#pragma once
// Makes the picture source for a picture file by the format code the probe gave
// (GetPictureFileInfo): Windows metafiles and enhanced metafiles get their metafile sources,
// every other format the raster source. None when the picture cannot be loaded.
#include "adapters/imaging/KitFileInfo.h"
#include "framework/core/WinTypes.h"
#include "framework/strings/CString.h"

class CImage;

CImage* CreatePictureSource(const CString& path, const KitFileInfo& info, int bLighten, int bShare, int nColourMode,
                            COLORREF crTint, int nFade, int nHue, int nSaturation, int nBrightness, int nContrast,
                            int bShadow, int bBacking, int nSoftening, int bLimitSize);
