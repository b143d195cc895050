#pragma once
// The picture source a picture object shows its picture through. The base holds the settings
// every kind of source shares (target and prepared size, angle, flip, stretch, colour settings,
// crop, filter, mask); the raster source CLeadTool and the metafile sources derive from it.
// A base source holds no picture: it draws nothing and is not loaded.
#include "adapters/imaging/KitBitmap.h"
#include "framework/core/CPoint.h"
#include "framework/core/CRect.h"
#include "framework/core/WinTypes.h"
#include "framework/object/CObject.h"
#include "framework/strings/CString.h"


class CDC;
class PEffectBase;
namespace Gdiplus {
class Bitmap;
}

class CImage : public CObject {
    DECLARE_DYNAMIC(CImage)
public:
    CImage();
    ~CImage() override;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    virtual void Draw(CDC* pDC, const CRect& rect);
    virtual void DrawSmooth(CDC* pDC, const CRect& rect);
    // Plays an animated picture in place until the user presses a key or a mouse button.
    virtual void PlayAnimation(CDC* pDC, const CRect& picture, CDC* pBackground, const CRect* pDest);
    // Brings the prepared picture up to date for the angle and the target size.
    virtual void SetRotation(int nDegrees);
    virtual void SetSize(const CRect& rect);
    // Mirrors the picture top to bottom (toggles the flip flag) and makes the prepared one stale.
    virtual void Mirror();
    virtual BOOL IsLoaded() const;
    virtual void SetStretch(int bStretch);
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    // Writes the picture as shown to targetPath; the kit's result, 0 when nothing was written.
    virtual int Export(const CString& sourcePath, const CString& targetPath);
    // TRUE when the point falls on a visible part of the picture shown in rect; the base has
    // nothing to look at and answers TRUE.
    virtual BOOL HitTest(const CRect& rect, CPoint point) const;
    virtual void SetBitmap(const KitBitmap& bitmap);
    // Makes the mask's alpha the prepared picture's transparency; 0 when there is no mask.
    virtual int ApplyMask(const KitBitmap* pMask);

    // Draws the picture unturned into a bitmap of rect's size (compatible with pDC) and keeps
    // it as the animation bitmap; the prepared picture is left as it was.
    virtual void RenderForAnimation(CDC* pDC, const CRect& rect);
    Gdiplus::Bitmap* GetAnimationBitmap() const { return m_pAnimation; }

    void SetCropFractions(float fLeft, float fTop, float fWidth, float fHeight);
    void ClearPreparedSize();
    // Replaces the mask picture (none or an empty one removes it) and applies it.
    void SetMask(const KitBitmap* pMask);
    BOOL HasMask() const;
    // The attached filter's command id, 0 when none.
    int GetFilterId() const;

    int m_nTargetWidth = 0, m_nTargetHeight = 0;
    int m_nPreparedWidth = 0, m_nPreparedHeight = 0;
    int m_nPreparedAngle = 0;
    int m_bLighten = 0;
    int m_bFlip = 0;
    int m_bStretch = 1;
    int m_nColourMode = 0;
    COLORREF m_crTint = 0;
    int m_nFade = 0;
    int m_nBrightness = 0;
    int m_nContrast = 0;
    int m_nHue = 0;
    int m_nSaturation = 0;
    int m_nSoftening = 0;
    float m_fCropLeft = 0.f, m_fCropTop = 0.f, m_fCropWidth = 1.f, m_fCropHeight = 1.f;
    PEffectBase* m_pFilter = nullptr;   // not owned: the picture object owns it
    int m_bAnimated = 0;
    CString m_strFileName;
    int m_bShadow = 0;
    int m_bBacking = 0;
    CString m_strMaskName;
    KitBitmap m_mask;   // the mask picture; null for none
    Gdiplus::Bitmap* m_pAnimation = nullptr;   // owned; last RenderForAnimation result
};
