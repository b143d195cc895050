#pragma once
// The frame-length dialog of an animated banner (dialog 482 "影格長度設定"): one list of lengths
// in the group "影格屬性". The caller puts the frame's length into m_strFrameLength as text
// ("%.1fs") before DoModal and reads it back after IDOK: the chosen item's text, or the text as
// it was when nothing is chosen. Tests may stand in for the user.
#include "controls/CBaseDlg.h"
#include "controls/CGroupBox.h"

#include <functional>

class CComboBox;

class CDLGGifSetting : public CBaseDlg {
    DECLARE_DYNAMIC(CDLGGifSetting)
public:
    static constexpr UINT IDD = 482;
    static constexpr UINT IDC_LENGTH = 1255;
    static constexpr UINT IDC_GROUP = 1821;
    static constexpr int kButtonWidth = 60;

    explicit CDLGGifSetting(CWnd* pParent = nullptr);
    ~CDLGGifSetting() override;

    // The lengths the list offers.
    static const char16_t* const kLengths[3];

    CString m_strFrameLength{u"0.1s"};
    CRect m_rectOKPlace, m_rectCancelPlace;
    CGroupBox m_group;
    CComboBox* m_pLengthList = nullptr; // the framework's window for 1255, not owned

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
