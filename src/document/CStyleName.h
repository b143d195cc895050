#pragma once
// Asks for the name under which the label-sheet dialog saves a paper style into its style list.
// The caller puts the current style's name into m_strName, runs DoModal and, on IDOK, takes
// m_strName (trimmed) as the new style's name. A name is refused when it is empty, holds a
// comma, is the reserved name of the document's own style, or is already in the list (of any
// family: asked of m_findStyle, else of the label-sheet dialog that is the box's parent); the
// box then says why and stays open.
#include "controls/CDtpButton1.h"
#include "framework/ctrl/CEdit.h"
#include "framework/dialog/CDialog.h"
#include "framework/strings/CString.h"

#include <functional>

class CStyleName : public CDialog {
public:
    static constexpr UINT kIdNameEdit = 1110;
    static constexpr UINT IDS_CURRENT_STYLE = 33206;
    static constexpr UINT IDS_NAME_INVALID = 33207;
    static constexpr UINT IDS_NAME_EXISTS = 33208;
    static constexpr UINT IDS_OK = 33839;
    static constexpr UINT IDS_CANCEL = 33840;
    // Size of the buttons put over the template's placeholders, in pixels.
    static constexpr int kButtonWidth = 60;
    static constexpr int kButtonHeight = 22;

    // Position of the first style of the list (every family) whose name equals the given one
    // exactly, or -1. The label-sheet dialog that runs this box answers it; unset, no name is
    // taken.
    using FindStyleFn = std::function<int(const CString& name)>;

    explicit CStyleName(CWnd* pParent = nullptr);
    ~CStyleName() override;

    // Whether the name may be taken: 0 when it may, else the message that refuses it.
    UINT CheckName(const CString& name) const;

    CString m_strName;
    FindStyleFn m_findStyle;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()

private:
    // Shows the message and gives the name box the focus again.
    void Refuse(UINT nIDPrompt);

    CEdit m_editName;
    CRect m_rectOK;
    CRect m_rectCancel;
    CDtpButton1 m_btnOK;
    CDtpButton1 m_btnCancel;
};
