#pragma once
// One page of a document: its size and offset on the printed sheet, the upside-down flag,
// caption and e-diary flags, the GIF-banner frame delay and bitmap, and the page objects in
// stacking order (head drawn first and lowest, tail topmost). The page owns its objects.
#include "framework/collections/CObList.h"
#include "framework/core/CPoint.h"
#include "framework/core/WinTypes.h"
#include "framework/object/CObject.h"
#include "framework/strings/CString.h"

#include <QByteArray>

class CArchive;
class CBitmap;
class CDC;
class CWnd;
class CDtpObj;
class CDtpDocument;
class CDtpView;
class CDrawText;
class CDrawImage;
class CFile;
class DiaryNode;

class CDtpPage : public CObject {
    DECLARE_SERIAL(CDtpPage)
public:
    CDtpPage();
    CDtpPage(int nWidth, int nHeight, int x, int y, BOOL bUpsideDown);
    ~CDtpPage() override;
    CDtpPage(const CDtpPage&) = delete;
    CDtpPage& operator=(const CDtpPage&) = delete;

    void Serialize(CArchive& ar) override;

    // Object list.
    void AddObject(CDtpObj* pObj);
    void RemoveObject(CDtpObj* pObj);
    void RemoveAllObjects();
    CDtpObj* ObjectAt(CPoint point);

    // E-diary entry and header.
    BOOL IsDiaryEntryStart() const { return m_bEntryStart; }
    BOOL SetDiaryEntryStart(BOOL bStart);
    BOOL CopyDiaryHeaderTo(DiaryNode* pNode);
    BOOL ApplyDiaryHeader(DiaryNode* pNode);
    // Sets the header references from the fixed header objects of the list.
    void FindHeaderObjects();

    // Metafile sources forget their playback device context.
    void DetachMetafileDCs();

    // Animation and web-print pass-throughs.
    void PreRenderObjects(CDC* pDC, float fScale);
    UINT GetAnimationLength();
    BOOL HasLoopingAnimation();
    void DrawObjectsAtTime(CDC* pDC, UINT nMilliseconds);
    BOOL HasAnimatedImage();
    BOOL WriteWebPrintObjects(CFile* pFile, int dx, int dy);

    BOOL ReformatTexts(CDC* pDC);
    void ReformatTextsForPrinter(CWnd* pWnd);
    BOOL ReloadPictures();

    // The GIF-banner frame bitmap (owned).
    CBitmap* GetBitmap() { return m_pBitmap; }
    void SetBitmap(CBitmap* pBitmap);
    void TakeBitmapFrom(CDtpPage* pOther);
    void FreeBitmap();
    // Writes the bitmap as a Windows BMP file; FALSE when it cannot be written.
    static BOOL WriteBitmapFile(CBitmap* pBitmap, const CString& path);
    // The complete BMP file of a bitmap (empty for none or an empty bitmap).
    static QByteArray BitmapFileBytes(CBitmap* pBitmap);
    // A bitmap from a complete BMP file's bytes, or null when they are not one.
    static CBitmap* BitmapFromFileBytes(const QByteArray& bytes);

    // Drawing.
    void DrawObjects(CDC* pDC, CDtpView* pView);
    void Draw(CDC* pDC, CDtpView* pView);
    // Draws the page for the web-print previews: shifted by its sheet offset (with bOuterHalf on
    // a folded card whose inside is not a whole sheet, along one axis only), clipped to the page,
    // empty texts and titles left out, an upside-down page turned about its centre.
    void DrawForWebPrint(CDC* pDC, CDtpView* pView, BOOL bOuterHalf);

    void RescaleObjects(int nOldWidth, int nOldHeight, int nNewWidth, int nNewHeight);
    // Lines keep their straight scaling whatever their angle.
    static BOOL IsLineObject(const CDtpObj* pObj);

    // Recomputes the centre from the size.
    void UpdateCenter()
    {
        m_nCenterX = m_nWidth / 2;
        m_nCenterY = m_nHeight / 2;
    }

    // Clears the header references to pObj (all of them when null).
    void ClearHeaderReferences(const CDtpObj* pObj = nullptr);

    WORD m_wAttribute = 0;
    CObList m_objects{10};
    int m_nWidth = 0, m_nHeight = 0, m_nX = 0, m_nY = 0;
    BOOL m_bUpsideDown = FALSE;
    int m_nCenterX = 0, m_nCenterY = 0;
    BOOL m_bEntryStart = 0;
    BOOL m_bDiaryPage = 0;
    CString m_strCaption;
    CDrawText* m_pHeaderText2 = nullptr;
    CDrawText* m_pHeaderText1 = nullptr;
    CDrawImage* m_pHeaderPicture1 = nullptr;
    CDrawImage* m_pHeaderPicture2 = nullptr;
    int m_nCover = 0;
    float m_fFrameDelay = 0.1f;
    CBitmap* m_pBitmap = nullptr;
    CDtpDocument* m_pDocument = nullptr;

private:
    // The mapping turned by 180 degrees about the page centre: a point p lands where 2c - p would.
    void TurnMappingAboutCentre(CDC* pDC) const;
};
