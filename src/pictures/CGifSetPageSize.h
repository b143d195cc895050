#pragma once
// The animated banner's size dialog (dialog 5156 "設定文件大小"): the width (50 to 1024) and
// height (50 to 768) of the banner in pixels. Leaving a box with a value out of range shows the
// range message and brings back the last accepted value. OK writes the size into the cell of
// the active document's paper style (one pixel is a hundredth of an inch); the caller then
// gives every page the size. Tests may stand in for the user.
#include "controls/CBaseDlg.h"
#include "controls/CGroupBox.h"

#include <functional>

class CDtpDocument;

class CGifSetPageSize : public CBaseDlg {
    DECLARE_DYNAMIC(CGifSetPageSize)
public:
    static constexpr UINT IDD = 5156;
    static constexpr UINT IDC_GROUP = 1337;
    static constexpr UINT IDC_WIDTH = 1822;
    static constexpr UINT IDC_HEIGHT = 1823;
    static constexpr UINT kMinSize = 50;
    static constexpr UINT kMaxWidth = 1024;
    static constexpr UINT kMaxHeight = 768;

    explicit CGifSetPageSize(CWnd* pParent = nullptr);
    ~CGifSetPageSize() override;

    // Brings both values into their ranges (50 or less becomes 50).
    static void ClampSize(UINT& nWidth, UINT& nHeight);
    // Writes a size in pixels into the document's paper-style cell, keeping the style as it was
    // in the second paper style when the user had chosen one.
    static void ApplyToPaperStyle(CDtpDocument* pDoc, UINT nWidth, UINT nHeight);

    UINT m_nHeight = 0;
    UINT m_nWidth = 0;
    UINT m_nLastHeight = 0;
    UINT m_nLastWidth = 0;
    CGroupBox m_group;

    // Handlers, public so that tests can drive the dialog step by step.
    void OnWidthKillFocus();
    void OnHeightKillFocus();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    // Leaving one box: the value out of [kMinSize, nMax] returns to nLast, clamped and shown.
    void CheckOnLeave(UINT& nValue, UINT& nLast, UINT nMax);

    BOOL m_bChecking = FALSE; // a leave check is running (its message takes the focus)
};
