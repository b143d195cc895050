#pragma once
// The picture object. This form carries the members pages and the e-diary read and set: the
// owned picture source, the file name, the fixed-in-place flag, the e-diary header role, the
// crop fractions and the mask name.
#include "document/CGraphObj.h"

class CDC;
class CImage;

class CDrawImage : public CGraphObj {
    DECLARE_DYNAMIC(CDrawImage)
public:
    CDrawImage();
    CDrawImage(const CRect& position, BOOL bFixed, int nFrameShape);
    ~CDrawImage() override;

    void Draw(CDC* pDC, CDtpView* pView, int nFlag) override;
    BOOL IsFixedInPlace() override { return m_bFixed; }
    BOOL IsAnimatedImage() override;
    void CopyFrom(CDtpObj* pOther) override;

    // TRUE when the point hits a visible part of the picture shown in rect; TRUE without source.
    BOOL HitTestPicture(const CRect& rect, CPoint point);
    // Makes the picture source anew from the file name; TRUE when the picture was loaded.
    BOOL ReloadSource();
    // Takes ownership of a source (the previous one is deleted).
    void SetSource(CImage* pSource);
    CImage* GetSource() const { return m_pSource; }

    void GetCropRatio(float* pLeft, float* pTop, float* pWidth, float* pHeight) const;
    void SetCropRatio(float fLeft, float fTop, float fWidth, float fHeight);

    CImage* m_pSource = nullptr;   // owned
    CString m_strFileName;
    CString m_strMaskName;
    BOOL m_bFixed = FALSE;
    int m_nFrameShape = 0;
    int m_nHeaderRole = 0;   // 1 the e-diary entry's mood icon, 2 its weather icon
    float m_fCropLeft = 0.f, m_fCropTop = 0.f, m_fCropWidth = 1.f, m_fCropHeight = 1.f;
};
