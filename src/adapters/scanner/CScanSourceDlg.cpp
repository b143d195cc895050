/*
 * Shows a modal list of scan devices and keeps the one the user takes. The constructor stores the
 * lists and sets up the dialog from the shared template, OnInitDialog fills the list and selects a
 * row, and OnOK turns the selected row back into a device name. This works because rows and
 * m_devices share one index.
 */
#include "adapters/scanner/CScanSourceDlg.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"

BEGIN_MESSAGE_MAP(CScanSourceDlg, CDialog)
    ON_LBN_DBLCLK(CScanSourceDlg::kIdList, &CScanSourceDlg::OnListDblClk)
END_MESSAGE_MAP()

const DialogTemplate& CScanSourceDlg::Template()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.caption = CString(u"選擇來源");
        t.size = CSize(200, 120);
        t.Add(1001, CString(u"Static"), CString(u"來源:"), SS_LEFT, 8, 6, 184, 10);
        t.Add(kIdList, CString(u"ListBox"), CString(),
              LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 8, 18, 184, 74);
        t.Add(IDOK, CString(u"Button"), CString(u"選取"), BS_DEFPUSHBUTTON | WS_TABSTOP, 84, 98, 50, 14);
        t.Add(IDCANCEL, CString(u"Button"), CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 142, 98, 50, 14);
        return t;
    }();
    return dlg;
}

CScanSourceDlg::CScanSourceDlg(const QStringList& devices, const QStringList& labels, const QString& current,
                               CWnd* pParent)
    : m_devices(devices), m_labels(labels), m_current(current)
{
    InitModalIndirect(Template(), pParent);
}

CScanSourceDlg::~CScanSourceDlg() = default;

BOOL CScanSourceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(kIdList, this);
    // Starts at the first row, or -1 with no devices; a match with m_current below replaces it, so
    // an unknown current device leaves row 0 selected.
    int selected = m_devices.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_devices.size(); ++i) {
        // kIdList has no LBS_SORT style, so row i stays m_devices[i] even where the label differs.
        m_list.AddString(CString(i < m_labels.size() ? m_labels[i] : m_devices[i]));
        if (m_devices[i] == m_current)
            selected = i;
    }
    if (selected >= 0)
        m_list.SetCurSel(selected);
    return TRUE;
}

void CScanSourceDlg::OnOK()
{
    const int sel = m_list.GetCurSel();
    m_choice = sel >= 0 && sel < m_devices.size() ? m_devices[sel] : QString();
    CDialog::OnOK();
}

void CScanSourceDlg::OnListDblClk()
{
    OnOK();
}
