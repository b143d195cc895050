#include "pictures/CreatePictureSource.h"

#include "pictures/CEmfFile.h"
#include "pictures/CLeadTool.h"
#include "pictures/CMetaFile.h"
#include "pictures/PictureFileInfo.h"

#include <new>

CImage* CreatePictureSource(const CString& path, const KitFileInfo& info, int bLighten, int bShare, int nColourMode,
                            COLORREF crTint, int nFade, int nHue, int nSaturation, int nBrightness, int nContrast,
                            int bShadow, int bBacking, int nSoftening, int bLimitSize)
{
    if (info.nFormat == kPictureFormatWmf) {
        auto* pMeta = new CMetaFile(path, bLighten, bShare, nColourMode, crTint, nFade, nHue, nSaturation,
                                    nBrightness, nContrast, bShadow, bBacking, nSoftening);
        if (!pMeta->IsLoaded()) {
            delete pMeta;
            return nullptr;
        }
        if (!pMeta->HasBitmapsOrText())
            return pMeta;
        // A metafile that draws bitmaps or text is shown as a raster picture.
        delete pMeta;
        bLimitSize = 0;
    } else if (info.nFormat == kPictureFormatEmf) {
        auto* pEmf = new (std::nothrow) CEmfFile(path, bLighten, bShare, nColourMode, crTint, nFade, nHue, nSaturation,
                                                 nBrightness, nContrast, bShadow, bBacking, nSoftening);
        if (pEmf && !pEmf->IsLoaded()) {
            delete pEmf;
            return nullptr;
        }
        return pEmf;
    }
    auto* pSource = new CLeadTool(path, bLighten, bShare, nColourMode, crTint, nFade, nHue, nSaturation, nBrightness,
                                  nContrast, nSoftening, bLimitSize);
    if (!pSource->IsLoaded()) {
        delete pSource;
        return nullptr;
    }
    return pSource;
}
