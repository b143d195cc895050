#pragma once
// The picture object. This form carries the members pages and the e-diary read and set: the
// owned picture source, the file name, the fixed-in-place flag, the e-diary header role, the
// crop fractions and the mask name.
#include "document/CGraphObj.h"
#include "framework/dc/EnhMetaFile.h"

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

    // Adds an item to the user's pack of that kind in the add-in library (1 bitmap, 3 Windows
    // metafile, 5 enhanced metafile), both pack files made when missing. For kind 1 the name's
    // extension becomes "BMP". A name longer than 31 characters does not fit a record and is
    // refused, as is any other kind; FALSE when nothing was added.
    static BOOL AppendToClipPack(const CString& strName, const BYTE* pData, int nSize, int nPackKind);
    // A copy of a pack item in a new buffer the caller deletes (delete[]), or null; *pdwSize is
    // its size. Kinds: 0/1 the bitmap pack of the library / add-in library (the whole BMP file,
    // looked up as NAME.BMP); 2/3 the Windows-metafile pack, 4/5 the enhanced-metafile pack (the
    // pack's tag, then the metafile); 6/7 the enhanced-metafile pack item converted to a PNG
    // file in the user's Temp folder, the result then being the marker "EMF2PNG".
    BYTE* ExtractClipItem(const CString& strName, DWORD* pdwSize, int nPackKind);
    // Writes the enhanced metafile this object holds (m_hEnhMetaFile) as a PNG picture to
    // strTarget, white turned transparent when asked; FALSE when nothing was written.
    BOOL ConvertEmfToPng(const CString& strTarget, BOOL bTransparent);

    void GetCropRatio(float* pLeft, float* pTop, float* pWidth, float* pHeight) const;
    void SetCropRatio(float fLeft, float fTop, float fWidth, float fHeight);

    CImage* m_pSource = nullptr;   // owned
    HENHMETAFILE m_hEnhMetaFile = nullptr;   // owned; loaded on request, not copied
    CString m_strFileName;
    CString m_strMaskName;
    BOOL m_bFixed = FALSE;
    int m_nFrameShape = 0;
    int m_nHeaderRole = 0;   // 1 the e-diary entry's mood icon, 2 its weather icon
    float m_fCropLeft = 0.f, m_fCropTop = 0.f, m_fCropWidth = 1.f, m_fCropHeight = 1.f;
};
