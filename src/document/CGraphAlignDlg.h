#pragma once
// The alignment dialog (137 "物件對齊"): six picture buttons choose at most one horizontal
// (left, centre, right) and one vertical (top, middle, bottom) alignment; a second click on
// the chosen button clears its row. OK turns the choices into pairs of alignment codes the
// view carries out.
#include "controls/CBaseDlg.h"
#include "controls/CDtpButton.h"
#include "controls/DibHelpers.h"

class CGraphAlignDlg : public CBaseDlg {
    DECLARE_DYNAMIC(CGraphAlignDlg)
public:
    static constexpr UINT IDC_LEFT = 1055;
    static constexpr UINT IDC_CENTER = 1056;
    static constexpr UINT IDC_RIGHT = 1057;
    static constexpr UINT IDC_TOP = 1058;
    static constexpr UINT IDC_MIDDLE = 1012;
    static constexpr UINT IDC_BOTTOM = 1013;
    static constexpr UINT IDC_FRAME = 1088;
    static constexpr UINT IDC_HELP = 1062;
    // Where the pictures' point (0, 0) lies in the client area.
    static constexpr int kPictureX = 30;
    static constexpr int kPictureY = 4;

    // One alignment button: id, caption string, client rectangle, row (0 horizontal,
    // 1 vertical) and the value it gives its row.
    struct AlignButton {
        UINT nID;
        UINT nCaptionID;
        RECT rect;
        int nRow;
        int nValue;
    };
    static const AlignButton kButtons[6];

    explicit CGraphAlignDlg(CWnd* pParent = nullptr);
    ~CGraphAlignDlg() override;

    // The codes of a choice: (code, partner) for a vertical choice 1..3 and a horizontal
    // choice 1..3; (0, 0) for none.
    static void VerticalCodes(int nChoice, int& nCode, int& nPartner);
    static void HorizontalCodes(int nChoice, int& nCode, int& nPartner);

    CDtpButton m_btnAlign[6];  // in the order of kButtons
    HDIB m_hDibNormal = nullptr;
    HDIB m_hDibPressed = nullptr;
    int m_nHorizontal = 0;     // 0 none, 1 left, 2 centre, 3 right
    int m_nVertical = 0;       // 0 none, 1 top, 2 middle, 3 bottom
    int m_nVerticalCode = 0;
    int m_nVerticalPartner = 0;
    int m_nHorizontalCode = 0;
    int m_nHorizontalPartner = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void OnAlignButton(UINT nID);
    void OnHelpButton();

    DECLARE_MESSAGE_MAP()

private:
    // The row's current choice.
    int Choice(int nRow) const { return nRow == 0 ? m_nHorizontal : m_nVertical; }
};
