/*
 * Lets the user select parts of a raster picture and erase them, leaving the outcome in m_result
 * for the caller. The handlers for buttons, slider, tolerance edit and keys pass their work to
 * m_preview, which does the selecting, erasing and undoing. ShowTool brings the controls in line
 * with m_nTool, while m_nShownTolerance and m_bSettingEdit keep the slider and the edit from
 * answering each other's updates.
 */
#include "pictures/CDlgImageTouch.h"

#include "adapters/imaging/KitRegion.h"
#include "controls/CDrawThumb.h"
#include "settings/CSkinPictures.h"
#include "controls/DibHelpers.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/KeyState.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "framework/wnd/WndStructs.h"
#include "pictures/CLeadTool.h"
#include "resources/TouchDialog.h"

IMPLEMENT_DYNAMIC(CDlgImageTouch, CBaseDlg)

BEGIN_MESSAGE_MAP(CDlgImageTouch, CBaseDlg)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_HSCROLL()
    ON_BN_CLICKED(IDC_TOUCH_RECTANGLE, &CDlgImageTouch::OnRectangle)
    ON_BN_CLICKED(IDC_TOUCH_ELLIPSE, &CDlgImageTouch::OnEllipse)
    ON_BN_CLICKED(IDC_TOUCH_FREEHAND, &CDlgImageTouch::OnFreeHand)
    ON_BN_CLICKED(IDC_TOUCH_COLOUR, &CDlgImageTouch::OnColour)
    ON_BN_CLICKED(IDC_TOUCH_CLEAN, &CDlgImageTouch::OnClean)
    ON_BN_CLICKED(IDC_TOUCH_ERASE, &CDlgImageTouch::OnErase)
    ON_BN_CLICKED(IDC_TOUCH_UNDO, &CDlgImageTouch::OnUndo)
    ON_BN_CLICKED(IDC_TOUCH_REDO, &CDlgImageTouch::OnRedo)
    ON_BN_CLICKED(IDC_TOUCH_RESET, &CDlgImageTouch::OnReset)
    ON_CBN_SELCHANGE(IDC_TOUCH_MODE, &CDlgImageTouch::OnModeChange)
    ON_EN_CHANGE(IDC_TOUCH_TOLERANCE, &CDlgImageTouch::OnToleranceEdited)
END_MESSAGE_MAP()

namespace {

// Index i stands for tool i + 1, so the order must match the tool numbers. The ids must also run
// without gaps: the radio group is given just the first and last, and OnPaint finds the button by
// subtracting IDC_TOUCH_RECTANGLE.
constexpr UINT kToolIds[4] = {IDC_TOUCH_RECTANGLE, IDC_TOUCH_ELLIPSE, IDC_TOUCH_FREEHAND, IDC_TOUCH_COLOUR};
constexpr const char16_t* kToolPrefixes[4] = {u"Seltyp0_", u"Seltyp1_", u"Seltyp2_", u"Seltyp3_"};
constexpr int kButtonSide = 19;

// The template control's rectangle in the dialog's client coordinates (empty without it).
CRect ItemRect(CWnd* pDlg, UINT nID)
{
    CRect rect;
    if (CWnd* pItem = pDlg->GetDlgItem(int(nID))) {
        pItem->GetWindowRect(&rect);
        pDlg->ScreenToClient(&rect);
    }
    return rect;
}

// A 19-pixel picture button over the template's hidden button nID.
void MakePictureButton(CWnd* pDlg, COlvenarButton& button, UINT nID, const CString& prefix)
{
    // The place is measured first because the placeholder is destroyed next; it has to go so that
    // nID belongs to the new button alone.
    const CRect at = ItemRect(pDlg, nID);
    if (CWnd* pPlace = pDlg->GetDlgItem(int(nID)))
        pPlace->DestroyWindow();
    button.CreateDIBButton(pDlg, nID, 0, at.left, at.top, at.left + kButtonSide, at.top + kButtonSide,
                           prefix + CString(u"n.bmp"), prefix + CString(u"d.bmp"), prefix + CString(u"r.bmp"),
                           WS_CHILD | WS_VISIBLE | BS_OWNERDRAW);
}

} // namespace

CDlgImageTouch::CDlgImageTouch(CWnd* pParent, CLeadTool* pSource) : CBaseDlg(IDD, pParent), m_pSource(pSource)
{
    if (!DialogTemplate::Find(IDD))
        RegisterImageTouchDialog();
}

CDlgImageTouch::~CDlgImageTouch()
{
    // The window goes while the member controls still exist; they are destroyed only after this
    // body has run.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CDlgImageTouch::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // 1. The preview in the frame's place, with the source's picture and mask.
    m_preview.CreatePreview(ItemRect(this, IDC_TOUCH_PREVIEW_FRAME), this);
    if (m_pSource && m_pSource->GetLoadedPicture())
        m_preview.SetPicture(m_pSource->GetLoadedPicture(), m_pSource->HasMask() ? &m_pSource->m_mask : nullptr);

    // 2. Skinned buttons; the four tools form one radio group.
    MakeTemplateButton(IDOK, m_btnOK);
    MakeTemplateButton(IDCANCEL, m_btnCancel);
    MakeTemplateButton(IDC_TOUCH_RESET, m_btnReset);
    for (int i = 0; i < 4; ++i)
        MakePictureButton(this, m_btnTools[size_t(i)], kToolIds[i], CString(kToolPrefixes[i]));
    MakePictureButton(this, m_btnUndo, IDC_TOUCH_UNDO, CString(u"Undo_"));
    MakePictureButton(this, m_btnRedo, IDC_TOUCH_REDO, CString(u"Redo_"));
    MakePictureButton(this, m_btnClean, IDC_TOUCH_CLEAN, CString(u"Clean_"));
    MakePictureButton(this, m_btnErase, IDC_TOUCH_ERASE, CString(u"Del_"));
    m_radio.SetRange(int(IDC_TOUCH_RECTANGLE), int(IDC_TOUCH_COLOUR), int(kToolIds[m_nTool - 1]));

    // 3. The tolerance slider and edit.
    const CRect sliderRect = ItemRect(this, IDC_TOUCH_SLIDER);
    if (CWnd* pPlace = GetDlgItem(int(IDC_TOUCH_SLIDER)))
        pPlace->DestroyWindow();
    m_slider.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, sliderRect, this, IDC_TOUCH_SLIDER);
    m_slider.SetRange(0, 255);
    m_slider.SetLineSize(10);
    m_slider.SetPageSize(10);
    m_slider.SetPos(m_nTolerance);
    m_slider.SetOwnerKind(CMySliderControl::kOwnerImageTouch);
    // Setting the text sends EN_CHANGE at once, and the flag makes OnToleranceEdited ignore it.
    // m_nShownTolerance then records the same value, so the slider's first drawing causes no
    // further update.
    m_bSettingEdit = true;
    SetDlgItemInt(int(IDC_TOUCH_TOLERANCE), UINT(m_nTolerance));
    m_bSettingEdit = false;
    m_nShownTolerance = m_nTolerance;
    m_preview.SetTolerance(m_nTolerance);

    // 4. The tool, and single selection.
    m_comboMode.SubclassDlgItem(IDC_TOUCH_MODE, this);
    m_comboMode.AddString(CString(u"單選"));
    m_comboMode.AddString(CString(u"複選"));
    m_comboMode.SetCurSel(0);
    ShowTool();

    // 5. The notice in blue, in its own small font.
    CDrawThumb thumb;
    thumb.CreateFontByFace(m_fontNotice, -9, FW_NORMAL, CString(u"Ms Sans Serif"));
    if (CWnd* pNotice = GetDlgItem(int(IDC_TOUCH_NOTICE))) {
        pNotice->SetFont(&m_fontNotice);
        CString notice;
        notice.LoadString(IDS_TOUCH_NOTICE);
        pNotice->SetWindowText(notice);
    }
    // The keys start with the picture, not in the tolerance edit.
    m_preview.SetFocus();
    // FALSE tells the dialog manager that the focus has been set here; TRUE would let it move the
    // focus to a control of its own choice.
    return FALSE;
}

// Runs from OnOK through UpdateData(TRUE), where a text that is no number or lies outside 0 to 255
// makes the exchange fail and keeps the dialog open.
void CDlgImageTouch::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    DDX_Text(pDX, int(IDC_TOUCH_TOLERANCE), m_nTolerance);
    DDV_MinMaxInt(pDX, m_nTolerance, 0, 255);
}

void CDlgImageTouch::ShowTool()
{
    m_radio.SetCurrent(int(kToolIds[m_nTool - 1]));
    m_preview.SetTool(m_nTool);
    const BOOL bColour = m_nTool == TouchState::kToolColour;
    if (m_slider.GetSafeHwnd())
        m_slider.EnableWindow(bColour);
    if (CWnd* pEdit = GetDlgItem(int(IDC_TOUCH_TOLERANCE)))
        pEdit->EnableWindow(bColour);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CDlgImageTouch::SetTool(int nTool)
{
    // A number outside the range is dropped, because ShowTool uses m_nTool - 1 as an index into
    // kToolIds.
    if (nTool < TouchState::kToolRectangle || nTool > TouchState::kToolColour)
        return;
    m_nTool = nTool;
    ShowTool();
}

void CDlgImageTouch::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CSkinPictures* pSkin = CSkinPictures::Get();
    if (pSkin && pSkin->m_hPatternDib)
        TileDIB(&dc, &client, pSkin->m_hPatternDib, nullptr);
    else
        dc.FillSolidRect(&client, ButtonFaceColor());
    // The chosen tool is framed.
    const size_t i = size_t(m_radio.m_nCurrent - int(IDC_TOUCH_RECTANGLE));
    // An id below the first tool gives a negative difference, which becomes a huge size_t and
    // fails this test too.
    if (i < m_btnTools.size() && m_btnTools[i].GetSafeHwnd()) {
        CRect rect;
        m_btnTools[i].GetWindowRect(&rect);
        ScreenToClient(&rect);
        // The frame lies outside the button so that the button's own drawing does not hide it: 19
        // by 19 pixels become 23 by 23.
        rect.InflateRect(2, 2);
        CPen pen(PS_SOLID, 2, RGB(30, 100, 200));
        CPen* pOld = dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(&rect);
        dc.SelectObject(pOld);
    }
}

HBRUSH CDlgImageTouch::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = CBaseDlg::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd && pWnd->GetDlgCtrlID() == int(IDC_TOUCH_NOTICE)) {
        pDC->SetTextColor(kNoticeColour);
        pDC->SetBkMode(TRANSPARENT);
    }
    return hBrush;
}

void CDlgImageTouch::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CBaseDlg::OnHScroll(nSBCode, nPos, pScrollBar);
    OnSliderMoved();
}

void CDlgImageTouch::OnSliderDrawn(CMySliderControl*)
{
    OnSliderMoved();
}

// Reached from both OnHScroll and OnSliderDrawn, so the same position can arrive many times. The
// comparison with m_nShownTolerance lets just a real change through, which spares the preview a
// new SetTolerance at each redraw.
void CDlgImageTouch::OnSliderMoved()
{
    if (!m_slider.GetSafeHwnd())
        return;
    const int nPos = m_slider.GetPos();
    if (nPos == m_nShownTolerance)
        return;
    m_bSettingEdit = true;
    SetDlgItemText(int(IDC_TOUCH_TOLERANCE), CString(QString::number(nPos)));
    m_bSettingEdit = false;
    m_preview.SetTolerance(nPos);
    m_nShownTolerance = nPos;
}

// Applies a typed value as soon as it is valid. Typing 300 passes through 3 and 30, which both
// take effect, while 300 is ignored and leaves slider and preview at 30; an empty edit is ignored
// likewise.
void CDlgImageTouch::OnToleranceEdited()
{
    if (m_bSettingEdit)
        return;
    BOOL bNumber = FALSE;
    const int nValue = int(GetDlgItemInt(int(IDC_TOUCH_TOLERANCE), &bNumber));
    if (!bNumber || nValue < 0 || nValue > 255)
        return;
    // Recorded before SetPos: the slider's redraw calls OnSliderMoved, which must find no change
    // or it would rewrite the edit while the user is typing.
    m_nShownTolerance = nValue;
    if (m_slider.GetSafeHwnd())
        m_slider.SetPos(nValue);
    m_preview.SetTolerance(nValue);
}

int CDlgImageTouch::ModeFromCombo() const
{
    return m_comboMode.GetSafeHwnd() && m_comboMode.GetCurSel() == 1 ? int(KitRegion::kOr) : int(KitRegion::kSet);
}

void CDlgImageTouch::OnModeChange()
{
    m_preview.SetCombineMode(m_preview.IsShiftHeld() ? int(KitRegion::kOr) : ModeFromCombo());
}

void CDlgImageTouch::OnClean()
{
    SetTool(TouchState::kToolColour);
    m_preview.ClearSelection(false);
}

void CDlgImageTouch::OnErase() { m_preview.EraseSelection(true); }

void CDlgImageTouch::OnUndo() { m_preview.Undo(); }

void CDlgImageTouch::OnRedo() { m_preview.Redo(); }

void CDlgImageTouch::OnReset()
{
    // Every edit and the source's earlier mask are dropped from the preview.
    if (m_pSource && m_pSource->GetLoadedPicture()) {
        KitBitmap copy = *m_pSource->GetLoadedPicture();
        m_preview.SetPicture(&copy, nullptr);
    }
    // SetPicture has given the preview a new picture, so the tool, the tolerance last shown and
    // the combine mode are sent to it again.
    ShowTool();
    m_preview.SetTolerance(m_nShownTolerance);
    OnModeChange();
}

// Sees key messages before they are dispatched, so the shortcuts work whichever control has the
// focus, apart from the tolerance edit. Letting Shift go returns to replacing only if the list
// says so; with 複選 chosen the mode stays kOr.
BOOL CDlgImageTouch::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_KEYUP))
        return CBaseDlg::PreTranslateMessage(pMsg);
    const UINT vk = UINT(pMsg->wParam);
    // The tolerance edit takes its own keys, and Esc cancels as in every dialog.
    CWnd* pEdit = GetDlgItem(int(IDC_TOUCH_TOLERANCE));
    const CWnd* pFocus = CWnd::GetFocus();
    if ((pEdit && pFocus == pEdit) || vk == VK_ESCAPE)
        return CBaseDlg::PreTranslateMessage(pMsg);
    const bool bDown = pMsg->message == WM_KEYDOWN;
    const bool bCtrl = (GetKeyState(int(VK_CONTROL)) & 0x8000) != 0;
    if (vk == VK_SHIFT) {
        m_preview.SetShift(bDown);
        if (bDown)
            m_preview.SetCombineMode(int(KitRegion::kOr));
        else if (ModeFromCombo() == int(KitRegion::kSet))
            m_preview.SetCombineMode(int(KitRegion::kSet));
    } else if (bDown && vk == VK_DELETE) {
        m_preview.EraseSelection(true);
    } else if (bDown && bCtrl && vk == 'Z') {
        m_preview.Undo();
    } else if (bDown && bCtrl && vk == 'R') {
        m_preview.Redo();
    }
    // TRUE stops the message here, so Tab, Enter and the arrow keys do not reach the focused
    // control or the dialog's own key handling.
    return TRUE;
}

// The pending selection is dropped before ApplyErasedArea, and the base bitmap is read only after
// both. m_result is emptied first, so without a region in the base the caller gets an empty
// bitmap, its sign that nothing was erased.
void CDlgImageTouch::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_preview.ClearSelection(false);
    m_preview.ApplyErasedArea();
    m_result = KitBitmap();
    const KitBitmap& base = m_preview.GetBase();
    if (KitRegion::HasRegion(base))
        m_result = base;
    EndDialog(IDOK);
}
