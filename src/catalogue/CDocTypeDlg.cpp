#include "catalogue/CDocTypeDlg.h"

#include "catalogue/CDocSeachDlg.h"

#include "app/AppGlobals.h"
#include "framework/ctrl/CButton.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "resources/FileDialogs.h"

#include <iterator>

namespace {

struct KindCommand {
    UINT nID;
    int nKind;
    const char16_t* caption;
};

constexpr KindCommand kKindCommands[] = {
    {1007, 1, u"海報"},   {1008, 2, u"賀卡"},  {1009, 3, u"信紙"},   {1010, 4, u"信封"},
    {1011, 5, u"月曆"},   {1012, 6, u"名片"},  {1013, 7, u"貼紙"},   {1014, 8, u"課表"},
    {1015, 9, u"紙雕"},   {1017, 10, u"CD圓標"}, {1018, 11, u"大頭貼"}, {1021, 12, u"書籤"},
    {1022, 14, u"我的範例"},
};

constexpr int kWidth = 800;
constexpr int kHeight = 600;

} // namespace

BEGIN_MESSAGE_MAP(CDocTypeDlg, CDialog)
    // The two tool buttons lie inside the kind range: they come first.
    ON_BN_CLICKED(CDocTypeDlg::kIdMyTemplates, &CDocTypeDlg::OnMyTemplates)
    ON_BN_CLICKED(CDocTypeDlg::kIdExit, &CDocTypeDlg::OnExit)
    // the all-kinds search
    ON_BN_CLICKED(CDocTypeDlg::kIdSearchKinds, &CDocTypeDlg::OnSearchKinds)
    ON_COMMAND_RANGE(1007, 1022, &CDocTypeDlg::OnKindCommand)
END_MESSAGE_MAP()

CDocTypeDlg::CDocTypeDlg(CWnd* pParent) : CDialog(IDD_DOC_TYPE, pParent)
{
    if (!DialogTemplate::Find(IDD_DOC_TYPE))
        RegisterFileDialogs();
}

CDocTypeDlg::~CDocTypeDlg() = default;

int CDocTypeDlg::KindForCommand(UINT nID)
{
    for (const KindCommand& c : kKindCommands) {
        if (c.nID == nID)
            return c.nKind;
    }
    return 0;
}

BOOL CDocTypeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    MoveWindow(0, 0, kWidth, kHeight);
    CenterWindow();
    m_buttons.clear();
    auto addButton = [this](UINT nID, const char16_t* caption, const CRect& rect) {
        auto button = std::make_unique<CButton>();
        if (button->Create(caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, this, nID))
            m_buttons.push_back(std::move(button));
    };
    // Twelve kinds in three rows of four in the middle of the window.
    int index = 0;
    for (const KindCommand& c : kKindCommands) {
        if (c.nID == 1022)
            continue;
        const int left = 130 + (index % 4) * 140;
        const int top = 170 + (index / 4) * 70;
        addButton(c.nID, c.caption, CRect(left, top, left + 120, top + 44));
        ++index;
    }
    addButton(kIdMyTemplates, u"我的範例", CRect(270, 535, 390, 575));
    addButton(kIdExit, u"結束彩箋坊", CRect(410, 535, 530, 575));
    // the all-kinds search
    addButton(kIdSearchKinds, u"搜尋範本", CRect(130, 535, 250, 575));
    return TRUE;
}

void CDocTypeDlg::OnOK()
{
    if (g_nDocType != 0)
        CDialog::OnOK();
}

void CDocTypeDlg::OnKindCommand(UINT nID)
{
    const int nKind = KindForCommand(nID);
    if (nKind == 0)
        return;
    g_nDocType = nKind;
    OnOK();
}

void CDocTypeDlg::OnMyTemplates()
{
    g_nDocType = 14;
    OnOK();
}

void CDocTypeDlg::OnExit()
{
    EndDialog(IDCANCEL);
}

// ---- the all-kinds search ----

void CDocTypeDlg::OnSearchKinds()
{
    CWnd* pButton = GetDlgItem(int(kIdSearchKinds));
    if (pButton)
        pButton->EnableWindow(FALSE);
    CDocSeachDlg dlg(this);
    if (dlg.DoModal() == IDOK)
        OnOK();
    if (pButton && pButton->GetSafeHwnd())
        pButton->EnableWindow(TRUE);
}

BOOL CDocTypeDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CDocTypeDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(250, 236, 214));
    dc.FillSolidRect(0, 0, rc.Width(), 90, RGB(255, 180, 85));
}
