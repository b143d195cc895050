#include "pictures/CreatePictureSource.h"

#include "pictures/CLeadTool.h"
#include "pictures/PictureFileInfo.h"

CImage* CreatePictureSource(const CString& path, const KitFileInfo& info, int bLighten, int bShare, int nColourMode,
                            COLORREF crTint, int nFade, int nHue, int nSaturation, int nBrightness, int nContrast,
                            int bShadow, int bBacking, int nSoftening, int bLimitSize)
{
    (void)bShadow;
    (void)bBacking;
    // The metafile sources do not load pictures yet: a metafile gives no source, as an
    // unreadable file does.
    if (info.nFormat == kPictureFormatWmf || info.nFormat == kPictureFormatEmf)
        return nullptr;
    auto* pSource = new CLeadTool(path, bLighten, bShare, nColourMode, crTint, nFade, nHue, nSaturation, nBrightness,
                                  nContrast, nSoftening, bLimitSize);
    if (!pSource->IsLoaded()) {
        delete pSource;
        return nullptr;
    }
    return pSource;
}
