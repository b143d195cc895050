/*
 * Lets the user choose a document size in millimetres and the printer's orientation, and shows how
 * many sheets the result takes. Edits pass from the change handlers through ReadValues, the kept
 * proportion and ClampSize back to the controls, and a short timer then redraws the preview. An
 * orientation click goes to the device mode first, then through ReadPrinterMetrics and
 * UpdatePaperInfo, which must run in that order because the second turns and displays what the
 * first measured. m_bShowing ties it together: while it is set, the edit handlers ignore changes
 * the dialog makes itself.
 */
#include "document/CSetPageSize.h"

#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/docview/CWinApp.h"
#include "framework/print/CDevMode.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrintConst.h"
#include "framework/print/PrinterModel.h"
#include "framework/profile/ProfileFile.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/DocumentDialogs.h"
#include "resources/PageSizeIcons.h"
#include "view/CDtpView.h"

#include <cmath>
#include <utility>

namespace {

// OnInitDialog reads and OnOK writes under this key. The spelling is part of the stored setting:
// under another one, a choice saved earlier would not be found.
const QString kKeepProportionKey = QStringLiteral("Contration");

// A size worked out in floating point, as a whole number of millimetres (truncated); what
// lies beyond the largest size stops just above it, so that clamping still sees it.
UINT ToSize(double value)
{
    // The 0 is raised to kMinSize by ClampSize, which the handlers call next.
    if (!std::isfinite(value) || value <= 0.0)
        return 0;
    if (value > double(CSetPageSize::kMaxSize) + 1.0)
        return CSetPageSize::kMaxSize + 1;
    return UINT(value);
}

// A measure in millimetres truncated to a whole number that fits an int.
int TruncMm(double value)
{
    // The bound lies below the largest int, 2147483647; converting a double beyond that range is
    // undefined.
    if (!std::isfinite(value) || std::fabs(value) >= 2.0e9)
        return 0;
    return int(value);
}
} // namespace

IMPLEMENT_DYNAMIC(CSetPageSize, CBaseDlg)

BEGIN_MESSAGE_MAP(CSetPageSize, CBaseDlg)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_BN_CLICKED(CSetPageSize::IDC_KEEP_PROPORTION, &CSetPageSize::OnKeepProportion)
    ON_EN_CHANGE(CSetPageSize::IDC_WIDTH, &CSetPageSize::OnWidthChange)
    ON_EN_KILLFOCUS(CSetPageSize::IDC_WIDTH, &CSetPageSize::OnWidthKillFocus)
    ON_EN_CHANGE(CSetPageSize::IDC_HEIGHT, &CSetPageSize::OnHeightChange)
    ON_EN_KILLFOCUS(CSetPageSize::IDC_HEIGHT, &CSetPageSize::OnHeightKillFocus)
    ON_BN_CLICKED(CSetPageSize::IDC_PORTRAIT, &CSetPageSize::OnPortrait)
    ON_BN_CLICKED(CSetPageSize::IDC_LANDSCAPE, &CSetPageSize::OnLandscape)
END_MESSAGE_MAP()

CSetPageSize::CSetPageSize(CWnd* pParent) : CBaseDlg(IDD, pParent)
{
    // The base class was given just the template's id, so registering the template here is early
    // enough for the dialog's creation.
    if (!DialogTemplate::Find(IDD))
        RegisterDocumentDialogs();
}

CSetPageSize::~CSetPageSize() = default;

CSize CSetPageSize::GetPrintableSize() const { return CSize(m_nPrintableWidth, m_nPrintableHeight); }

void CSetPageSize::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    // Runs in both directions under UpdateData, so each ReadValues also replaces the check box and
    // orientation members. The radio value counts from the first button of the group: 0 is
    // portrait, 1 landscape and -1 neither.
    DDX_Text(pDX, IDC_HEIGHT, m_nHeight);
    DDX_Text(pDX, IDC_WIDTH, m_nWidth);
    DDX_Check(pDX, IDC_KEEP_PROPORTION, m_bKeepProportion);
    DDX_Radio(pDX, IDC_PORTRAIT, m_nOrientation);
}

BOOL CSetPageSize::OnInitDialog()
{
    // The change handlers keep still while the framework fills the controls.
    m_bShowing = TRUE;
    CBaseDlg::OnInitDialog();
    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));
    m_groupSize.SubclassDlgItem(IDC_GROUP_SIZE, this);
    m_groupOrientation.SubclassDlgItem(IDC_GROUP_ORIENTATION, this);
    m_groupPaper.SubclassDlgItem(IDC_GROUP_PAPER, this);

    const struct {
        UINT nID;
        PageSizeIcon icon;
    } icons[] = {{IDC_PROPORTION_ICON, PageSizeIcon::KeepProportion},
                 {IDC_PORTRAIT_ICON, PageSizeIcon::Portrait},
                 {IDC_LANDSCAPE_ICON, PageSizeIcon::Landscape}};
    for (const auto& i : icons)
        if (CWnd* pIcon = GetDlgItem(int(i.nID)))
            pIcon->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(LoadPageSizeIcon(i.icon)));

    // Read after the base class has filled the controls, hence the ShowValues that follows.
    // Without a user settings file the proportion is not kept.
    m_bKeepProportion =
        g_strUserIni.IsEmpty() ? 0 : BOOL(GetPrivateProfileIntW(g_strExeName, kKeepProportionKey, 0, g_strUserIni));
    ShowValues();
    ShowProportionIcon();
    m_nLastHeight = m_nHeight;
    m_nLastWidth = m_nWidth;
    // Width over height: 300 by 200 gives 1.5. A height of 0 gives 0.0, which the change handlers
    // take as no proportion to apply.
    m_fProportion = m_nHeight ? double(m_nWidth) / double(m_nHeight) : 0.0;
    m_preview.SubclassDlgItem(IDC_PREVIEW, this);
    // Until this is set the preview draws its frame and backdrop but no sheets.
    m_preview.m_pOwner = this;
    m_bShowing = FALSE;
    ReadPrinterMetrics();
    UpdatePaperInfo();
    return TRUE;
}

void CSetPageSize::OnOK()
{
    // An orientation of -1, with neither button chosen, leaves the device mode as it is.
    if (m_pDevMode && (m_nOrientation == 0 || m_nOrientation == 1))
        m_pDevMode->dmOrientation = m_nOrientation == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (!g_strUserIni.IsEmpty()) {
        CString value;
        value.Format(CString(u"%d"), int(m_bKeepProportion));
        WritePrivateProfileStringW(g_strExeName, kKeepProportionKey, value, g_strUserIni);
    }
    CBaseDlg::OnOK();
}

BOOL CSetPageSize::OnEraseBkgnd(CDC*)
{
    // The skin is painted on WM_PAINT.
    return TRUE;
}

void CSetPageSize::ShowValues()
{
    // Filling the edit controls sends change notifications, which would lead from OnWidthChange
    // back into here. The former flag is restored rather than cleared, so a call from within
    // OnInitDialog leaves it set.
    const BOOL bWas = std::exchange(m_bShowing, TRUE);
    UpdateData(FALSE);
    m_bShowing = bWas;
}

BOOL CSetPageSize::ReadValues()
{
    const BOOL bWas = std::exchange(m_bShowing, TRUE);
    // FALSE means a field could not be read as a number; the edit handlers then stop before they
    // clamp or show anything.
    const BOOL bOk = UpdateData(TRUE);
    m_bShowing = bWas;
    return bOk;
}

void CSetPageSize::RedrawPreview()
{
    if (!m_preview.GetSafeHwnd())
        return;
    m_preview.Invalidate();
    // Paints at once instead of waiting for the message queue, so DrawSheets has renewed the
    // dialog's sheet counts when this returns.
    m_preview.UpdateWindow();
}

void CSetPageSize::ShowProportionIcon()
{
    if (CWnd* pIcon = GetDlgItem(IDC_PROPORTION_ICON))
        pIcon->ShowWindow(m_bKeepProportion == 1 ? SW_SHOW : SW_HIDE);
}

int CSetPageSize::WholeMillimetres(double measureMm, double dotMm)
{
    // One dot is added before truncating, to make up for rounding to dots. At 300 dpi a 210 mm
    // page is 2480 dots, or 209.97 mm, which would be cut to 209; with the dot's 0.08 mm it stays
    // 210.
    return TruncMm(measureMm + dotMm);
}

void CSetPageSize::ReadPrinterMetrics()
{
    CWinApp* pApp = AfxGetApp();
    PrinterModel* pPrinter = pApp ? pApp->GetPrinterDeviceDefaults() : nullptr;
    // An A4 page stands in when no printer can be asked. Its measures are exact, so the tolerance
    // stays 0.
    double physWidth = 210.0, physHeight = 297.0;
    double tolerance = 0.0;
    CPrinterDC dc;
    if (pPrinter) {
        m_pDevMode = pPrinter->GetDevMode();
        if (m_pDevMode->dmOrientation == DMORIENT_LANDSCAPE) {
            m_nOrientation = 1;
        } else {
            // A device mode with any orientation but landscape is set to portrait, so that it
            // agrees with the radio buttons.
            m_pDevMode->dmOrientation = DMORIENT_PORTRAIT;
            m_nOrientation = 0;
        }
        ShowValues();
        // The DC is made after the orientation is settled: it reads the page as it is then.
        if (!dc.CreatePrinterDC(*pPrinter))
            pPrinter = nullptr;
    }
    // Reached both without a printer and when its DC could not be made, since the latter clears
    // pPrinter.
    if (!pPrinter) {
        AfxMessageBox(IDS_NO_DEFAULT_PRINTER);
        m_nPrinterDpi = 96;
    } else {
        m_nPrinterDpi = dc.GetDeviceCaps(LOGPIXELSX);
        POINT phys{0, 0}, offset{0, 0};
        // Both escapes answer in printer dots; the resolution converts them below. A resolution of
        // 0 or less keeps the A4 page and the offsets held so far.
        dc.Escape(GETPHYSPAGESIZE, 0, nullptr, &phys);
        dc.Escape(GETPRINTINGOFFSET, 0, nullptr, &offset);
        if (m_nPrinterDpi > 0) {
            const double mmPerDot = 25.4 / double(m_nPrinterDpi);
            physWidth = phys.x * mmPerDot;
            physHeight = phys.y * mmPerDot;
            m_fOffsetLeft = float(offset.x * mmPerDot);
            m_fOffsetTop = float(offset.y * mmPerDot);
            tolerance = mmPerDot;
        }
    }
    if (m_pView) {
        // Comes after the printer's answer, so that a document which keeps its own offsets
        // overrides it.
        const CDtpDocument* pDoc = m_pView->GetDocument();
        if (pDoc && pDoc->m_bKeepPrintOffsets) {
            m_fOffsetLeft = pDoc->m_fPrintOffsetLeft;
            m_fOffsetTop = pDoc->m_fPrintOffsetTop;
        }
    }
    // The page and the offsets come rounded to whole printer dots.
    m_nPrintableWidth = WholeMillimetres(physWidth - 2.0 * double(m_fOffsetLeft), tolerance);
    // The offset is taken off both ends, as if opposite margins were equal: a 297 mm page with a
    // top offset of 5 leaves 287.
    m_nPrintableHeight = WholeMillimetres(physHeight - 2.0 * double(m_fOffsetTop), tolerance);
    // Offsets of half the page or more leave no printable area: the sheets are then the
    // whole page and the preview shows no document area.
    if (m_nPrintableWidth <= 0 || m_nPrintableHeight <= 0) {
        m_bNoPrintableArea = TRUE;
        // Just the measure that came out empty falls back to the whole page; the other keeps its
        // printable length.
        if (m_nPrintableWidth <= 0)
            m_nPrintableWidth = WholeMillimetres(physWidth, tolerance);
        if (m_nPrintableHeight <= 0)
            m_nPrintableHeight = WholeMillimetres(physHeight, tolerance);
    } else {
        // Cleared explicitly because this method runs again at each orientation click.
        m_bNoPrintableArea = FALSE;
    }
}

void CSetPageSize::UpdatePaperInfo()
{
    // Brings the members up to date with the radio buttons before the orientation is used.
    ReadValues();
    const bool bLandscape = m_nOrientation == 1;
    if (CWnd* p = GetDlgItem(IDC_LANDSCAPE_ICON))
        p->ShowWindow(bLandscape ? SW_SHOW : SW_HIDE);
    if (CWnd* p = GetDlgItem(IDC_PORTRAIT_ICON))
        p->ShowWindow(bLandscape ? SW_HIDE : SW_SHOW);
    if (bLandscape ? m_nPrintableWidth < m_nPrintableHeight : m_nPrintableHeight < m_nPrintableWidth)
        std::swap(m_nPrintableWidth, m_nPrintableHeight);
    CString text;
    text.Format(IDS_PRINTABLE_AREA, m_nPrintableWidth, m_nPrintableHeight);
    SetDlgItemText(IDC_PRINTABLE_AREA, text);
    text.Format(IDS_PRINT_OFFSET, double(m_fOffsetLeft), double(m_fOffsetTop));
    SetDlgItemText(IDC_PRINT_OFFSET, text);
}

void CSetPageSize::OnPortrait()
{
    m_nOrientation = 0;
    // Has to precede ReadPrinterMetrics, which sets m_nOrientation from the device mode and would
    // otherwise undo the click.
    if (m_pDevMode)
        m_pDevMode->dmOrientation = DMORIENT_PORTRAIT;
    ReadPrinterMetrics();
    UpdatePaperInfo();
    RedrawPreview();
}

void CSetPageSize::OnLandscape()
{
    m_nOrientation = 1;
    if (m_pDevMode)
        m_pDevMode->dmOrientation = DMORIENT_LANDSCAPE;
    // Measured afresh, because the printer can report another page size and other offsets once
    // turned. The preview comes last, as it splits the document by the measures settled here.
    ReadPrinterMetrics();
    UpdatePaperInfo();
    RedrawPreview();
}

void CSetPageSize::OnKeepProportion()
{
    m_bKeepProportion = !m_bKeepProportion;
    ShowProportionIcon();
    // Switching on takes the proportion from the size now in the fields. It then stays fixed
    // through later edits, so truncating or clamping a derived side does not wear it away.
    if (m_bKeepProportion) {
        ReadValues();
        m_fProportion = m_nHeight ? double(m_nWidth) / double(m_nHeight) : 0.0;
    }
    ShowValues();
}

void CSetPageSize::ClampSize()
{
    auto clamp = [](UINT& n) {
        if (n < kMinSize)
            n = kMinSize;
        else if (n > kMaxSize)
            n = kMaxSize;
    };
    // Both sides are limited, since the one derived from the proportion can leave the range while
    // the typed one is within it. The results become the values an emptied field falls back to.
    clamp(m_nHeight);
    clamp(m_nWidth);
    m_nLastHeight = m_nHeight;
    m_nLastWidth = m_nWidth;
}

void CSetPageSize::RestartApplyTimer()
{
    // Each edit starts the delay again, so the preview is redrawn once typing pauses and not at
    // every key.
    KillTimer(kApplyTimer);
    m_nTimerId = SetTimer(kApplyTimer, kApplyDelay);
}

void CSetPageSize::OnTimer(UINT_PTR nIDEvent)
{
    // An id of 0 means that no timer was started; other timers belong to the base class.
    if (m_nTimerId == 0 || nIDEvent != m_nTimerId) {
        CBaseDlg::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until it is killed, and one redraw is enough.
    KillTimer(m_nTimerId);
    ReadValues();
    RedrawPreview();
}

void CSetPageSize::OnWidthChange()
{
    CWnd* pEdit = GetDlgItem(IDC_WIDTH);
    // An empty field is left alone so that the user can clear it and type anew; CheckSizeOnLeave
    // fills it again if it stays empty.
    if (m_bShowing || !pEdit || pEdit->GetWindowTextLength() == 0)
        return;
    m_nLastHeight = m_nHeight;
    if (!ReadValues())
        return;
    // A proportion is only ever taken from a positive height.
    if (m_bKeepProportion && m_fProportion > 0.0)
        m_nHeight = ToSize(double(m_nWidth) / m_fProportion);
    ClampSize();
    ShowValues();
    m_nLastHeight = m_nHeight;
    RestartApplyTimer();
}

void CSetPageSize::OnHeightChange()
{
    CWnd* pEdit = GetDlgItem(IDC_HEIGHT);
    if (m_bShowing || !pEdit || pEdit->GetWindowTextLength() == 0)
        return;
    if (!ReadValues())
        return;
    // The counterpart of OnWidthChange: there the width is divided by the proportion, here the
    // height is multiplied by it. With 1.5, a height of 200 gives a width of 300.
    if (m_bKeepProportion && m_fProportion > 0.0)
        m_nWidth = ToSize(m_fProportion * double(m_nHeight));
    ClampSize();
    ShowValues();
    m_nLastWidth = m_nWidth;
    RestartApplyTimer();
}

// nValue and nLast are references to the dialog's own members, so ReadValues and ClampSize change
// them here without an assignment in sight.
void CSetPageSize::CheckSizeOnLeave(UINT nID, UINT& nValue, UINT& nLast)
{
    CWnd* pEdit = GetDlgItem(int(nID));
    if (m_bShowing || !pEdit)
        return;
    if (pEdit->GetWindowTextLength() == 0) {
        // The fallback must be shown before reading, or ReadValues would meet the empty field and
        // fail.
        nValue = nLast;
        ShowValues();
    }
    if (!ReadValues())
        return;
    if (nValue < kMinSize || nValue > kMaxSize) {
        CString text;
        text.LoadString(IDS_SIZE_RANGE);
        text.Replace(CString(u"%1"), CString(QString::number(kMinSize)));
        text.Replace(CString(u"%2"), CString(QString::number(kMaxSize)));
        AfxMessageBox(text);
        // Limits both sides and renews both fallback values, not just those of the field being
        // left.
        ClampSize();
        ShowValues();
        nLast = nValue;
    }
    // Leaving a field brings the preview up to date without waiting for the timer.
    RedrawPreview();
}

void CSetPageSize::OnWidthKillFocus() { CheckSizeOnLeave(IDC_WIDTH, m_nWidth, m_nLastWidth); }

void CSetPageSize::OnHeightKillFocus() { CheckSizeOnLeave(IDC_HEIGHT, m_nHeight, m_nLastHeight); }
