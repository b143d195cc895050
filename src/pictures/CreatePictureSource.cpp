#include "pictures/CreatePictureSource.h"

#include "pictures/CEmfFile.h"
#include "pictures/CLeadTool.h"
#include "pictures/CMetaFile.h"
#include "pictures/PictureFileInfo.h"

#include <new>

namespace {

// The longer side, in pixels, of a metafile with bitmaps or text drawn as a raster picture.
constexpr int kMetafileRasterSide = 1200;

} // namespace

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
        // A metafile that draws bitmaps or text is shown as a raster picture: our player draws
        // it, and the raster source takes that drawing with the picture's settings.
        const KitBitmap picture = pMeta->RenderPlainBitmap(kMetafileRasterSide);
        delete pMeta;
        auto* pSource = new CLeadTool(path, picture, bLighten, bShare, nColourMode, crTint, nFade, nHue,
                                      nSaturation, nBrightness, nContrast, nSoftening);
        if (!pSource->IsLoaded()) {
            delete pSource;
            return nullptr;
        }
        return pSource;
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
