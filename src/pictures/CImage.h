#pragma once
// The picture source a picture object shows its picture through. In this form a source made
// from a file holds the decoded raster picture itself; metafile sources derive from it.
#include "framework/core/CPoint.h"
#include "framework/core/CRect.h"
#include "framework/core/WinTypes.h"
#include "framework/object/CObject.h"
#include "framework/strings/CString.h"

#include <QImage>

class CDC;

class CImage : public CObject {
    DECLARE_DYNAMIC(CImage)
public:
    CImage();
    ~CImage() override;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Decodes a raster picture file; FALSE (and nothing held) when it cannot be read.
    BOOL LoadRaster(const CString& path);

    virtual void Draw(CDC* pDC, const CRect& rect);
    virtual void SetSize(const CRect& rect);
    virtual BOOL IsLoaded() const;
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    // TRUE when the point falls on a visible (not fully transparent) pixel of the picture shown
    // in rect; TRUE when there is nothing to look at.
    virtual BOOL HitTest(const CRect& rect, CPoint point) const;

    void SetCropFractions(float fLeft, float fTop, float fWidth, float fHeight);

    int m_nTargetWidth = 0, m_nTargetHeight = 0;
    float m_fCropLeft = 0.f, m_fCropTop = 0.f, m_fCropWidth = 1.f, m_fCropHeight = 1.f;
    int m_bAnimated = 0;
    CString m_strFileName;
    CString m_strMaskName;
    QImage m_picture;   // the decoded raster picture (null for none)
};
