#pragma once
// The live preview of the picture colour dialogs: a static control that shows a picture object
// it owns, fitted into its client area inside a one-pixel margin over the skin's tiled pattern,
// prepared again with the picture's current settings at every paint and drawn through an
// off-screen buffer.
#include "framework/ctrl/CStatic.h"

class CDrawImage;
class CWnd;

class CPreviewImg : public CStatic {
    DECLARE_DYNAMIC(CPreviewImg)
public:
    CPreviewImg();
    ~CPreviewImg() override;
    CPreviewImg(const CPreviewImg&) = delete;
    CPreviewImg& operator=(const CPreviewImg&) = delete;

    // Takes ownership of the picture (a previous one is deleted); null empties the preview.
    void SetPicture(CDrawImage* pPicture);
    // Gives the picture up to the caller, who then owns it.
    CDrawImage* DetachPicture();
    CDrawImage* GetPicture() const { return m_pPicture; }

    CDrawImage* m_pPicture = nullptr;   // owned
    CWnd* m_pOwnerDlg = nullptr;        // the dialog it belongs to; not read

protected:
    void OnPaint() override;
    DECLARE_MESSAGE_MAP()
};
