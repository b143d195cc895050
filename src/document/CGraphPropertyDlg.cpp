/*
 * Edits the border and fill of a shape, or the colour, width and type of a line, beside a sample
 * that follows each choice before OK. The members are the shared state: OnInitDialog fills and
 * selects the controls from them, the change handlers copy control states back and call
 * RefreshSample, and DrawSample draws from the members, not the controls. m_bLineMode picks which
 * set of controls is in use and has to be set before OnInitDialog runs. OnOK makes the final,
 * range-checked exchange. Because the handlers write as the user goes, the members can differ from
 * their starting values even after a cancel.
 */
#include "document/CGraphPropertyDlg.h"

#include "settings/CSkinPictures.h"
#include "controls/CBaseDlg.h"
#include "controls/DibHelpers.h"
#include "controls/PaintPatternRect.h"
#include "document/BorderPenAndFillBrush.h"
#include "document/CDrawLine.h"
#include "document/CDrawRect.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CGdiObject.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/BitmapTable.h"
#include "resources/DocumentDialogs.h"

#include <memory>

IMPLEMENT_DYNAMIC(CGraphPropertyDlg, CDialog)

BEGIN_MESSAGE_MAP(CGraphPropertyDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
    ON_WM_DRAWITEM()
    ON_MESSAGE(WM_COLORBTN_CHOSEN, &CGraphPropertyDlg::OnColorChosen)
    ON_LBN_SELCHANGE(CGraphPropertyDlg::IDC_PATTERN_LIST, &CGraphPropertyDlg::OnPatternChange)
    ON_CBN_SELCHANGE(CGraphPropertyDlg::IDC_WIDTH_LIST, &CGraphPropertyDlg::OnWidthChange)
    ON_LBN_SELCHANGE(CGraphPropertyDlg::IDC_LINE_TYPE_LIST, &CGraphPropertyDlg::OnLineTypeChange)
    ON_CBN_SELCHANGE(CGraphPropertyDlg::IDC_GRADIENT, &CGraphPropertyDlg::OnGradientChange)
    ON_BN_CLICKED(CGraphPropertyDlg::IDC_ROUND_ENDS, &CGraphPropertyDlg::OnRoundEnds)
    ON_EN_CHANGE(CGraphPropertyDlg::IDC_GRADIENT_MIDDLE, &CGraphPropertyDlg::OnGradientMiddleChange)
    ON_BN_CLICKED(CGraphPropertyDlg::IDC_HELP, &CGraphPropertyDlg::OnHelpButton)
END_MESSAGE_MAP()

namespace {

constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 22;

// Fill kinds of the gradient entries 1, 2 and 3.
constexpr int kGradientKinds[4] = {0, 101, 100, 102};

} // namespace

CGraphPropertyDlg::CGraphPropertyDlg(CWnd* pParent) : CDialog(IDD_GRAPH_PROPERTY, pParent)
{
    // The template is registered on first use, and this must happen before the dialog window is
    // created from its ID.
    if (!DialogTemplate::Find(IDD_GRAPH_PROPERTY))
        RegisterDocumentDialogs();
}

CGraphPropertyDlg::~CGraphPropertyDlg() = default;

CString CGraphPropertyDlg::WidthEntry(int nIndex)
{
    // An index outside the list gives an empty string instead of a made-up width.
    if (nIndex < 0 || nIndex >= kWidthCount)
        return CString();
    // Quarter steps up to index 20, whole steps after it: index 3 gives 0.75, index 20 gives 5,
    // index 21 gives 6. The two formulas meet without a gap or a repeat.
    if (nIndex <= 20)
        return CString(QString::number(nIndex * 0.25, 'g', 4));
    return CString(QString::number(nIndex - 15));
}

CString CGraphPropertyDlg::GradientEntry(int nIndex)
{
    // The order must match kGradientKinds, since the combo index picks from both: entry 1 is top
    // to bottom (kind 101), entry 2 left to right (100), entry 3 from the outside in (102).
    static const char16_t* const kEntries[4] = {u"無漸層", u"上至下", u"左至右", u"外至內"};
    return nIndex >= 0 && nIndex < 4 ? CString(kEntries[nIndex]) : CString();
}

void CGraphPropertyDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BACK_COLOR, m_btnBackColor);
    DDX_Control(pDX, IDC_PATTERN_COLOR, m_btnPatternColor);
    DDX_Control(pDX, IDC_BORDER_COLOR, m_btnBorderColor);
    // Only the control is bound here. The width index is set by OnInitDialog and kept current by
    // OnWidthChange, so the exchange neither loads nor saves it.
    DDX_Control(pDX, IDC_WIDTH_LIST, m_comboWidth);
    DDX_Control(pDX, IDC_SAMPLE, m_staticSample);
    DDX_LBIndex(pDX, IDC_PATTERN_LIST, m_nPattern);
    DDX_LBIndex(pDX, IDC_LINE_TYPE_LIST, m_nLineType);
    DDX_Check(pDX, IDC_ROUND_ENDS, m_bRoundEnds);
    DDX_Text(pDX, IDC_GRADIENT_MIDDLE, m_nGradientMiddle);
    // The range check belongs directly after the exchange of its own field, so that a failure puts
    // the user back in that edit box.
    DDV_MinMaxInt(pDX, m_nGradientMiddle, kMinMiddle, kMaxMiddle);
    DDX_CBIndex(pDX, IDC_GRADIENT, m_nGradient);
    DDX_Check(pDX, IDC_NO_PRINT_LINES, m_bNoPrintLines);
}

BOOL CGraphPropertyDlg::OnInitDialog()
{
    // The gradient entries, as the template carries them, before the data exchange selects one.
    if (auto* pGradient = dynamic_cast<CComboBox*>(GetDlgItem(IDC_GRADIENT)))
        for (int i = 0; i < 4; ++i)
            pGradient->AddString(GradientEntry(i));

    CDialog::OnInitDialog();
    // The width list was bound (and so made anew) by the data exchange: its entries now.
    if (m_comboWidth.GetSafeHwnd() && m_comboWidth.GetCount() == 0)
        for (int i = 0; i < kWidthCount; ++i)
            m_comboWidth.AddString(WidthEntry(i));

    // A control the template lacks is passed over, so one list of IDs can be used without checking
    // each.
    auto show = [this](UINT nID, int nCmdShow) {
        if (CWnd* pCtl = GetDlgItem(nID))
            pCtl->ShowWindow(nCmdShow);
    };
    if (m_bLineMode) {
        for (UINT nID : {IDC_PATTERN_COLOR, IDC_BACK_COLOR, IDC_PATTERN_LIST, IDC_SHADING_FRAME, IDC_PATTERN_LABEL,
                         IDC_BACK_LABEL, IDC_GRADIENT, IDC_GRADIENT_MIDDLE, UINT(1298), UINT(1299), UINT(1300)})
            show(nID, SW_HIDE);
        for (UINT nID : {IDC_LINE_ENDS_FRAME, IDC_LINE_TYPE_LIST, IDC_ROUND_ENDS})
            show(nID, SW_SHOW);
    } else {
        // The pattern list is hidden in line mode, so it is neither subclassed here nor filled
        // below.
        m_listPattern.SubclassDlgItem(IDC_PATTERN_LIST, this);
    }
    m_listLineType.SubclassDlgItem(IDC_LINE_TYPE_LIST, this);

    m_comboWidth.SetCurSel(m_nWidthIndex);

    if (!m_bLineMode) {
        for (int i = 0; i < kPatternCount; ++i) {
            // The pattern number travels in place of a string pointer, so the list has to be an
            // owner-drawn one that stores the value and does not read it as text.
            const int item = m_listPattern.AddString(reinterpret_cast<LPCTSTR>(UINT_PTR(i)));
            m_listPattern.SetItemData(item, DWORD_PTR(i));
        }
        // The data exchange ran while this list was still empty and could select nothing, so the
        // selection is made again now that the entries exist.
        m_listPattern.SetCurSel(m_nPattern);
        m_listPattern.SetItemHeight(0, 30);
        m_listPattern.SetColumnWidth(44);
    }

    m_btnBorderColor.SetColor(m_crBorder);
    m_btnPatternColor.SetColor(m_crPattern);
    m_btnBackColor.SetColor(m_crBack);

    // A negative type means the line type does not apply: the list stays empty and disabled.
    // GetCurSel on an empty list returns -1, so ReadControls keeps the value negative.
    if (m_nLineType < 0) {
        m_listLineType.EnableWindow(FALSE);
        show(IDC_ROUND_ENDS, SW_HIDE);
    } else {
        for (UINT nBitmap : BitmapTable::kLineTypeBitmaps) {
            const int item = m_listLineType.AddString(reinterpret_cast<LPCTSTR>(UINT_PTR(nBitmap)));
            m_listLineType.SetItemData(item, DWORD_PTR(nBitmap));
        }
        m_listLineType.SetCurSel(m_nLineType);
    }

    CenterWindow();
    m_groupShading.SubclassDlgItem(IDC_SHADING_FRAME, this);
    m_groupBorder.SubclassDlgItem(IDC_BORDER_FRAME, this);
    m_groupLineEnds.SubclassDlgItem(IDC_LINE_ENDS_FRAME, this);
    m_groupSample.SubclassDlgItem(IDC_SAMPLE_FRAME, this);

    // The template's buttons are placeholders: skinned buttons go over their top-left corners.
    auto makeButton = [this](CDtpButton1& button, CRect& rect, UINT nID, UINT nCaptionID) {
        CWnd* pPlace = GetDlgItem(nID);
        if (!pPlace)
            return;
        pPlace->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // Only the placeholder's top-left corner counts: one at (10, 200) gives the rectangle (10,
        // 200, 70, 222) whatever its own size. The rectangle is also left in the caller's member.
        rect.right = rect.left + kButtonWidth;
        rect.bottom = rect.top + kButtonHeight;
        CString caption;
        caption.LoadString(nCaptionID);
        // The button takes the placeholder's ID, so its clicks arrive as the same command, such as
        // IDOK.
        button.CreateButton(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, nID, -1);
    };
    makeButton(m_btnOK, m_rectOK, IDOK, CBaseDlg::IDS_OK);
    makeButton(m_btnCancel, m_rectCancel, IDCANCEL, CBaseDlg::IDS_CANCEL);
    makeButton(m_btnHelp, m_rectHelp, IDC_HELP, CBaseDlg::IDS_HELP);
    if (CWnd* pSample = GetDlgItem(IDC_SAMPLE)) {
        pSample->GetWindowRect(&m_rectSample);
        ScreenToClient(&m_rectSample);
    }
    return TRUE;
}

void CGraphPropertyDlg::OnOK()
{
    // A failed range check keeps the dialog open, with the colours below not yet read.
    if (!UpdateData(TRUE))
        return;
    // The colours are not part of the data exchange, so they are fetched from the buttons here; a
    // button without a window leaves its member as it was.
    if (m_btnBorderColor.GetSafeHwnd())
        m_crBorder = m_btnBorderColor.GetColor();
    if (m_btnPatternColor.GetSafeHwnd())
        m_crPattern = m_btnPatternColor.GetColor();
    if (m_btnBackColor.GetSafeHwnd())
        m_crBack = m_btnBackColor.GetColor();
    EndDialog(IDOK);
}

HBRUSH CGraphPropertyDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Controls that get the transparent brush let the tiled background show through; the rest take
    // the default colours.
    if (HBRUSH hBrush = OnCtlColorTransparent(pDC, nCtlColor))
        return hBrush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CGraphPropertyDlg::OnEraseBkgnd(CDC* pDC)
{
    return CDialog::OnEraseBkgnd(pDC);
}

void CGraphPropertyDlg::OnPaint()
{
    {
        // The paint DC lives only in the inner block, so painting of the dialog has ended before
        // PaintSample opens a DC on the sample control. The sample comes last, over the tiled
        // background.
        CPaintDC dc(this);
        CSkinPictures* pSkin = CSkinPictures::Get();
        if (pSkin && pSkin->m_hPatternDib) {
            CRect rc;
            GetClientRect(&rc);
            TileDIB(&dc, &rc, pSkin->m_hPatternDib, nullptr);
        }
    }
    PaintSample();
}

void CGraphPropertyDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // The sample is an owner-drawn area: whenever it paints itself it shows the sample.
    if (nIDCtl == int(IDC_SAMPLE) && lpDrawItemStruct) {
        if (CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC)) {
            // DrawSample changes the mapping mode and extents, and this DC belongs to the sender
            // of the message, so its state is saved and put back.
            const int nSaved = pDC->SaveDC();
            DrawSample(pDC, lpDrawItemStruct->rcItem);
            pDC->RestoreDC(nSaved);
        }
        return;
    }
    CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CGraphPropertyDlg::PaintSample()
{
    CWnd* pSample = GetDlgItem(IDC_SAMPLE);
    if (!pSample || !pSample->GetSafeHwnd())
        return;
    CClientDC dc(pSample);
    CRect rc;
    pSample->GetClientRect(&rc);
    DrawSample(&dc, rc);
}

void CGraphPropertyDlg::DrawSample(CDC* pDC, const CRect& rect)
{
    if (!pDC)
        return;
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(100, 100);
    pDC->SetViewportExt(100, 100);
    CRect rc = rect;
    pDC->DPtoLP(&rc);

    if (m_nGradient <= 0) {
        PaintPatternRect(pDC, rc, m_crPattern, m_crBack, m_nPattern);
    } else {
        // A temporary rectangle object draws the gradient, so the sample uses the drawing code of
        // real shapes. It gets its two colours through the text and background colours of the DC,
        // which are restored afterwards.
        CDrawRect shape(rc);
        FillBlock fill = shape.m_fill;
        // An index past the last entry falls back to kind 0 and does not read beyond the table.
        fill.nKind = kGradientKinds[m_nGradient < 4 ? m_nGradient : 0];
        fill.nParam = m_nGradientMiddle;
        shape.SetFillBlock(fill);
        const COLORREF oldText = pDC->SetTextColor(m_crPattern);
        const COLORREF oldBack = pDC->SetBkColor(m_crBack);
        shape.DrawGdi(pDC);
        pDC->SetTextColor(oldText);
        pDC->SetBkColor(oldBack);
    }

    BorderBlock border;
    // Index 0 means no border: style 5 is PS_NULL, which draws nothing, and 0 is PS_SOLID. The
    // sample uses the list index itself as the width, not the width shown in the entry.
    border.pen.lopnStyle = m_nWidthIndex == 0 ? 5 : 0;
    border.pen.lopnWidth = POINT{m_nWidthIndex, m_nWidthIndex};
    border.pen.lopnColor = m_crBorder;
    std::unique_ptr<CPen> pBorderPen(CreateBorderPen(border, FALSE));
    CPen* pOldPen = pBorderPen ? pDC->SelectObject(pBorderPen.get()) : nullptr;

    if (m_bLineMode) {
        CRect clip = rc;
        clip.InflateRect(-2, -2);
        const int nSaved = pDC->SaveDC();
        pDC->IntersectClipRect(&clip);
        const int c = m_nWidthIndex;
        if (c > 0) {
            const int y = (rc.top + rc.bottom) / 2;
            // Both ends are pulled in by half the width, leaving room for round caps: with rc from
            // 0 to 100 and c = 9 the line runs from 4 to 96.
            const CPoint from(rc.left + c / 2, y), to(rc.right - c / 2, y);
            const int nType = m_nLineType < 0 ? 0 : m_nLineType;
            // Line types come in fours that share a dash pattern: 0 to 3 solid, 4 to 7 dashed, 8
            // to 11 dash-dot, 12 to 15 dash-dot-dot, 16 and up wavy. Type 9 gives group 2. A wave
            // has round ends whatever the check box says.
            const int nGroup = nType / 4;
            const bool round = m_bRoundEnds || nGroup >= 4;
            LOGBRUSH lb{BS_SOLID, m_crBorder, 0};
            CPen pen;
            pen.CreatePen(int(PS_GEOMETRIC | PS_SOLID | (round ? PS_ENDCAP_ROUND | PS_JOIN_ROUND
                                                              : PS_ENDCAP_FLAT | PS_JOIN_MITER)),
                          c, &lb);
            CPen* pPrev = pDC->SelectObject(&pen);
            pDC->MoveTo(from);
            if (nGroup == 0) {
                pDC->LineTo(to);
            } else {
                // LineDDA calls the walk function for each point along the line, and state carries
                // the pen position and phase between calls. It starts with the pen down at the
                // point MoveTo has just set.
                LineDdaState state;
                state.ptStart = from;
                state.nWidth = c;
                state.nAngle = 0;
                state.pDC = pDC;
                state.bPenDown = TRUE;
                LINEDDAPROC walk = nGroup == 1   ? LineDdaDash
                                   : nGroup == 2 ? LineDdaDashDot
                                   : nGroup == 3 ? LineDdaDashDotDot
                                                 : LineDdaWave;
                LineDDA(from.x, from.y, to.x, to.y, walk, reinterpret_cast<LPARAM>(&state));
                // The walk can end in the middle of a dash; with the pen still down, that last
                // dash is drawn out to the end point. The wave needs no such closing.
                if (nGroup < 4 && state.bPenDown)
                    pDC->LineTo(to);
            }
            // The local pen must leave the DC before it is destroyed at the end of this block.
            pDC->SelectObject(pPrev);
        }
        pDC->RestoreDC(nSaved);
    } else {
        if (m_nPattern == 0 && m_nGradient <= 0) {
            CString text;
            text.LoadString(IDS_TRANSPARENT);
            const int oldMode = pDC->SetBkMode(TRANSPARENT);
            CRect rcText = rc;
            pDC->DrawText(QString(text), &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            pDC->SetBkMode(oldMode);
        }
        // With a null brush Rectangle strokes only the border and leaves the fill, or the text,
        // inside it visible.
        CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(&rc);
        if (pOldBrush)
            pDC->SelectObject(pOldBrush);
    }

    if (pOldPen)
        pDC->SelectObject(pOldPen);
    // The pen is deleted only after the old one is back in the DC, as GDI does not delete a
    // selected pen.
    if (pBorderPen)
        pBorderPen->DeleteObject();
}

void CGraphPropertyDlg::RefreshSample()
{
    // Both windows are marked: the dialog area leads to OnPaint and the control to OnDrawItem.
    // Neither asks for an erase, which would flicker.
    InvalidateRect(&m_rectSample, FALSE);
    if (CWnd* pSample = GetDlgItem(IDC_SAMPLE))
        pSample->Invalidate(FALSE);
}

// Reads the controls one by one without UpdateData, whose range check would complain about a
// half-typed gradient middle. The width and the middle value are left to their own handlers.
void CGraphPropertyDlg::ReadControls()
{
    if (auto* pList = dynamic_cast<CListBox*>(GetDlgItem(IDC_PATTERN_LIST)))
        m_nPattern = pList->GetCurSel();
    if (auto* pList = dynamic_cast<CListBox*>(GetDlgItem(IDC_LINE_TYPE_LIST)))
        m_nLineType = pList->GetCurSel();
    if (auto* pCombo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_GRADIENT)))
        m_nGradient = pCombo->GetCurSel();
    m_bRoundEnds = IsDlgButtonChecked(IDC_ROUND_ENDS) == BST_CHECKED ? 1 : 0;
    m_bNoPrintLines = IsDlgButtonChecked(IDC_NO_PRINT_LINES) == BST_CHECKED ? 1 : 0;
}

void CGraphPropertyDlg::OnPatternChange()
{
    // This must come before the reset below, since it reads the gradient combo's old selection
    // back into m_nGradient.
    ReadControls();
    // A pattern and a gradient do not mix: choosing a pattern switches the gradient off.
    m_nGradient = 0;
    if (auto* pCombo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_GRADIENT)))
        pCombo->SetCurSel(0);
    RefreshSample();
}

void CGraphPropertyDlg::OnWidthChange()
{
    m_nWidthIndex = m_comboWidth.GetCurSel();
    RefreshSample();
}

void CGraphPropertyDlg::OnLineTypeChange()
{
    ReadControls();
    RefreshSample();
}

void CGraphPropertyDlg::OnGradientChange()
{
    // The chosen pattern stays selected, but DrawSample ignores it while the gradient index is
    // above 0.
    ReadControls();
    RefreshSample();
}

void CGraphPropertyDlg::OnRoundEnds()
{
    ReadControls();
    RefreshSample();
}

void CGraphPropertyDlg::OnGradientMiddleChange()
{
    // Only a whole number in range is taken while typing; anything else waits for OK's check.
    const QString line = QString(GetDlgItemText(IDC_GRADIENT_MIDDLE)).section(QLatin1Char('\n'), 0, 0).left(19);
    bool ok = false;
    const int value = line.trimmed().toInt(&ok, 10);
    // "40%" fails the conversion and changes nothing. An unchanged value is skipped too, which
    // covers the change notice sent when the data exchange first fills the box.
    if (ok && value >= kMinMiddle && value <= kMaxMiddle && value != m_nGradientMiddle) {
        m_nGradientMiddle = value;
        RefreshSample();
    }
}

LRESULT CGraphPropertyDlg::OnColorChosen(WPARAM, LPARAM)
{
    // The message parameters are not used to tell which button was pressed; all three colours are
    // read again.
    m_crBorder = m_btnBorderColor.GetColor();
    m_crPattern = m_btnPatternColor.GetColor();
    m_crBack = m_btnBackColor.GetColor();
    RefreshSample();
    return 0;
}

void CGraphPropertyDlg::OnHelpButton()
{
    // The main window's help command opens the help file.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SendMessage(WM_COMMAND, ID_HELP_FINDER, 0);
}
