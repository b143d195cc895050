#pragma once
// A picture button like COlvenarButton (faces over the parent's background, no animation,
// no pin) with a caption drawn over the face in its own font. The press is tracked in
// g_nPressedSearchButtonId.
#include "controls/DibHelpers.h"
#include "controls/KitBitmap.h"
#include "controls/CFaceButton.h"

class CFont;
class CToolTipCtrl;

// The control id of the search button that got the last left press and is not released (0).
extern int g_nPressedSearchButtonId;

// What the owner hands to CSearchButton::CreateButton (faces copied, background kept).
struct SearchButtonDesc {
    const char16_t* lpszCaption = nullptr;
    CWnd* pParent = nullptr;
    int left = 0, top = 0, right = 0, bottom = 0;
    KitBitmap* pBackground = nullptr;
    const KitBitmap* pUp = nullptr;
    const KitBitmap* pDown = nullptr;
    const KitBitmap* pHover = nullptr;
    UINT nID = 0;
    UINT nToolTipId = 0; // 0 for none
    int nUnused = 0;
    DWORD dwStyle = 0;
};

class CSearchButton : public CFaceButton {
    DECLARE_DYNAMIC(CSearchButton)
public:
    CSearchButton();
    ~CSearchButton() override;

    BOOL CreateButton(const SearchButtonDesc& desc);

    const KitBitmap& GetFace(int nState) const;
    const CString& GetCaption() const { return m_strCaption; }
    int GetLastDrawnState() const { return m_nLastState; }
    // How many times a face was painted (a repeated hover is skipped).
    int GetPaintCount() const { return m_nPaints; }

protected:
    void DrawState(CDC* pDC, int nState) override;
    using CFaceButton::DrawState;

private:
    CRect m_rcCrop;
    DWORD m_dwStyle = 0;
    KitBitmap* m_pBackground = nullptr;
    KitBitmap m_faceDown, m_faceUp, m_faceHover;
    HDIB m_hDibs[3] = {nullptr, nullptr, nullptr}; // never filled by this class
    CString m_strCaption;
    CFont* m_pFont = nullptr;
    int m_nLastState = -1;
    int m_nPaints = 0;
};
