#pragma once
// The skinned dialog: the client area tiled with the application's pattern picture, static
// texts drawn transparently over it, and the template's OK, Cancel and Help placeholders
// replaced by skinned text buttons captioned from the string table.
#include "controls/CDtpButton1.h"
#include "framework/core/CRect.h"
#include "framework/dc/CBrush.h"
#include "framework/dialog/CDialog.h"

class CDC;

// The colour-query answer the skinned dialogs share: a static control gets black text on a
// transparent background and the stock null brush; for any other kind it returns null and
// the caller gives the framework's default.
HBRUSH OnCtlColorTransparent(CDC* pDC, UINT nCtlColor);

class CBaseDlg : public CDialog {
    DECLARE_DYNAMIC(CBaseDlg)
public:
    // Height of the buttons made over the placeholders, in pixels.
    static constexpr int kButtonHeight = 22;
    static constexpr UINT IDS_OK = 33839;
    static constexpr UINT IDS_CANCEL = 33840;
    static constexpr UINT IDS_HELP = 33841;

    CBaseDlg(UINT nIDTemplate, CWnd* pParent = nullptr);
    ~CBaseDlg() override;

    // The system's button-face colour.
    static COLORREF ButtonFaceColor();

    // Made by a subclass's OnInitDialog over the template's placeholder control: its rectangle
    // in client coordinates, 22 pixels high, with the placeholder's id. FALSE without one.
    BOOL MakeOKButton(CWnd* pPlaceholder);
    BOOL MakeCancelButton(CWnd* pPlaceholder);
    BOOL MakeHelpButton(CWnd* pPlaceholder);
    // Another skinned button the same way, captioned from string nCaptionID.
    BOOL MakeSkinButton(CWnd* pPlaceholder, CDtpButton1& button, UINT nCaptionID);
    // Replaces the template's button nID by a skinned one of the same id, caption, left, top
    // and right edge, 22 pixels high. FALSE without the placeholder or when already made.
    BOOL MakeTemplateButton(UINT nID, CDtpButton1& button);

    CRect m_rectOK, m_rectCancel, m_rectHelp;
    CDtpButton1 m_btnOK, m_btnCancel, m_btnHelp, m_btnExtra;
    // The button-face brush, for subclasses.
    CBrush m_brushFace;

protected:
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnPaint() override;

    DECLARE_MESSAGE_MAP()

private:
    BOOL MakeButton(CWnd* pPlaceholder, CDtpButton1& button, CRect& rect, UINT nCaptionID);
};
