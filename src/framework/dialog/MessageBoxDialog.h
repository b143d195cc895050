#pragma once
// The window of AfxMessageBox: icon, text and the buttons of the MB_* type, laid out in
// pixels from the text's size, and never so narrow that the title bar cuts the caption. The focus starts on the MB_DEFBUTTONn button, which Enter
// clicks; Esc and the close box answer IDCANCEL when there is a Cancel button, IDOK when OK
// is the only button, and do nothing otherwise. A button's underlined letter picks it, with or
// without Alt (N picks 否(N)).
#include "framework/dialog/CDialog.h"
#include "framework/strings/CString.h"

#include <vector>

class QLabel;

class MessageBoxDialog : public CDialog {
public:
    MessageBoxDialog(const CString& text, const CString& caption, UINT nType, CWnd* pParentWnd = nullptr);
    ~MessageBoxDialog() override;

    // The buttons' ids of a type, left to right.
    static std::vector<int> ButtonIds(UINT nType);
    // The caption of a button id ("確定", "取消", "是(&Y)" ...).
    static CString ButtonText(int nID);
    // The message box being shown (the innermost), or null.
    static MessageBoxDialog* Current();
    // The narrowest client width that shows the whole caption in the title bar: the caption in
    // a bold face of the interface font, and room for the title bar's icon and buttons.
    static int CaptionWidth(const CString& caption);

    UINT GetType() const { return m_nType; }
    CString GetText() const { return m_text; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    // A button's underlined letter picks it with or without Alt, as message boxes do.
    BOOL PreTranslateMessage(MSG* pMsg) override;

private:
    CString m_text;
    UINT m_nType;
    MessageBoxDialog* m_pOuter = nullptr;
};
