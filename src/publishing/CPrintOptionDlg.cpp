/*
 * Carries print settings from a view and its document into a dialog and back. FillFrom copies them
 * into members, OnInitDialog arranges the controls for the document kind in g_nDocType, and the
 * handlers keep members, controls and a live preview in step. OnOK stores margins, chosen rows and
 * tiles; StoreOptions writes the view's options, and Apply does both for the print button before a
 * print command is posted. The preview is a view attached to the document, so it has to be
 * detached before its window goes.
 */
#include "publishing/CPrintOptionDlg.h"

#include "settings/CurrentDocumentKind.h"
#include "settings/CProgramSettings.h"
#include "settings/CSkinPictures.h"
#include "catalogue/CDtpPreview.h"
#include "controls/DibHelpers.h"
#include "controls/SkinBitmap.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/ViewHints.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/CDataExchange.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CWinApp.h"
#include "framework/print/CDevMode.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrinterModel.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/PrintDialogs.h"
#include "resources/PrintOptionBitmaps.h"
#include "view/CDtpView.h"

#include <algorithm>
#include <cmath>

namespace {

// Group boxes drawn on the skin, in the order they are subclassed.
constexpr UINT kGroupIds[7] = {IDC_PRTOPT_KIND_GROUP,   IDC_PRTOPT_FOLDED_GROUP, IDC_PRTOPT_CARD_GROUP,
                               IDC_PRTOPT_MARGIN_GROUP, IDC_PRTOPT_MERGE_GROUP,  IDC_PRTOPT_SCULPT_GROUP,
                               IDC_PRTOPT_POSTCARD_GROUP};
// The margins group's controls, which move with it.
constexpr UINT kMarginIds[6] = {IDC_PRTOPT_LEFT_LABEL, IDC_PRTOPT_TOP_LABEL, IDC_PRTOPT_LEFT,
                                IDC_PRTOPT_TOP,        IDC_PRTOPT_LEFT_MM,   IDC_PRTOPT_TOP_MM};

// The string id of the kind group's caption by document kind.
UINT KindCaptionId(int nKind)
{
    // Kinds 26 and 29 share a caption; a kind without a case, such as 1, takes the default one.
    switch (nKind) {
    case 2: return 33212;
    case 3: return 33249;
    case 4: return 33250;
    case 5: return 33215;
    case 6: return 33214;
    case 7: return 33216;
    case 8: return 33251;
    case 9: return 33248;
    case 10: return 33252;
    case 12: return 33253;
    case 13: return 32902;
    case 16: return 33908;
    case 17: return 62482;
    case 18: return 33913;
    case 20: return 33930;
    case 25: return 62576;
    case 26:
    case 29: return 62555;
    case 28: return 62700;
    default: return 33213;
    }
}

bool IsOneOf(int n, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), n) != list.end(); }

// Checks radio id of first .. last and clears the others.
void CheckRadio(CWnd* pDlg, UINT first, UINT last, UINT id)
{
    // The ids of a group must be consecutive. A missing control is skipped, and an id outside the
    // range leaves the whole group cleared.
    for (UINT i = first; i <= last; ++i)
        if (CWnd* p = pDlg->GetDlgItem(int(i)))
            p->SendMessage(BM_SETCHECK, i == id ? 1 : 0);
}

// Null stands for no document, a negative index or an index past the last page; callers then fall
// back to page 0 or to a 1 by 1 size.
CDtpPage* PageAt(CDtpDocument* pDoc, int nIndex)
{
    if (!pDoc || nIndex < 0)
        return nullptr;
    POSITION pos = pDoc->m_pages.FindIndex(nIndex);
    return pos ? static_cast<CDtpPage*>(pDoc->m_pages.GetAt(pos)) : nullptr;
}

} // namespace

// The combo row is used as the index into kPosterSplitCounts, so both tables must keep the same
// order and the same 17 entries.
const char16_t* const CPrintOptionDlg::kPosterSplitNames[17] = {
    u"1",         u"2",         u"4 (2x2)",   u"8 (2x4)",   u"9 (3x3)",   u"16 (4x4)",
    u"18 (3x6)",  u"25 (5x5)",  u"32 (4x8)",  u"36 (6x6)",  u"49 (7x7)",  u"50 (5x10)",
    u"64 (8x8)",  u"72 (6x12)", u"81 (9x9)",  u"98 (7x14)", u"100 (10x10)"};

IMPLEMENT_DYNAMIC(CPrintOptionDlg, CBaseDlg)

BEGIN_MESSAGE_MAP(CPrintOptionDlg, CBaseDlg)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_PRTOPT_TILES, &CPrintOptionDlg::OnTilesChanged)
    ON_BN_CLICKED(IDC_PRTOPT_BORDERLESS, &CPrintOptionDlg::OnBorderless)
    ON_BN_CLICKED(IDC_PRTOPT_JOIN_NUMBERS, &CPrintOptionDlg::OnJoinNumbers)
    ON_BN_CLICKED(IDC_PRTOPT_TWO_SIDED, &CPrintOptionDlg::OnTwoSided)
    ON_BN_CLICKED(IDC_PRTOPT_ONE_SIDED, &CPrintOptionDlg::OnOneSided)
    ON_BN_CLICKED(IDC_PRTOPT_CARD_BOTH, &CPrintOptionDlg::OnCardTwoSided)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_PRTOPT_CARD_FRONT, IDC_PRTOPT_CARD_BACK, &CPrintOptionDlg::OnCardSide)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_PRTOPT_INSIDE, IDC_PRTOPT_OUTSIDE, &CPrintOptionDlg::OnFoldedSide)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_PRTOPT_SCULPT_BOTH, IDC_PRTOPT_SCULPT_SECOND, &CPrintOptionDlg::OnSculpturePages)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_PRTOPT_POSTCARD_BOTH, IDC_PRTOPT_POSTCARD_BACK,
                     &CPrintOptionDlg::OnPostcardPages)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_PRTOPT_MODE_NORMAL, IDC_PRTOPT_MODE_TILES, &CPrintOptionDlg::OnCalendarMode)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_PRTOPT_FLYER_BOTH, IDC_PRTOPT_FLYER_BACK, &CPrintOptionDlg::OnFlyerPages)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_PRTOPT_LEFT, IDC_PRTOPT_TOP, &CPrintOptionDlg::OnMarginKillFocus)
    ON_BN_CLICKED(IDC_PRTOPT_PRINT, &CPrintOptionDlg::OnPrintButton)
END_MESSAGE_MAP()

CPrintOptionDlg::CPrintOptionDlg(CWnd* pParent) : CBaseDlg(IDD_PRINT_OPTIONS, pParent)
{
    if (!DialogTemplate::Find(IDD_PRINT_OPTIONS))
        RegisterPrintDialogs();
}

CPrintOptionDlg::~CPrintOptionDlg() = default;

// Turns a tile count into its combo row by a linear search. A count that the table lacks falls
// back to row 0.
int CPrintOptionDlg::SplitIndexOf(int nCount)
{
    for (int i = 0; i < 17; ++i) {
        if (kPosterSplitCounts[i] == nCount)
            return i;
    }
    return 0;
}

// The reverse of SplitIndexOf. An index outside 0 to 16, such as the -1 of a combo without a
// selection, counts as one tile.
int CPrintOptionDlg::SplitCountAt(int nIndex) { return nIndex >= 0 && nIndex < 17 ? kPosterSplitCounts[nIndex] : 1; }

float CPrintOptionDlg::RoundHundredths(float v)
{
    // A typed half (0.005) is held a hair below or above itself as a float: a thousandth of a
    // hundredth decides for the half, far below the float's own steps at these sizes.
    const double scaled = double(v) * 100.0;
    // Negative values mirror positive ones, so halves go away from zero: 0.005 scales to about
    // 0.49999999, gains 0.501 and floors to 1, giving 0.01, while -0.005 gives -0.01.
    const double rounded = scaled < 0 ? std::ceil(scaled - 0.5 - 1e-3) : std::floor(scaled + 0.5 + 1e-3);
    return float(rounded / 100.0);
}

// Must run before the dialog opens, because OnInitDialog picks the controls, start page and
// preview shape from these members. Both pointers are kept, not owned; with a null one the members
// it would have filled keep their values.
void CPrintOptionDlg::FillFrom(CDtpView* pView, CDtpDocument* pDoc)
{
    m_pView = pView;
    m_pDoc = pDoc;
    if (pView) {
        m_bAutoScale = pView->m_bAutoScale;
        m_nSplitIndex = SplitIndexOf(pView->m_nTileCount);
        m_bJoinNumbers = pView->m_bPartitionLabels;
        m_nTileMode = pView->m_nPrintMode;
        m_nFlyerSide = pView->m_nFlyerTilePage;
        // The view has a single side number, so m_nFoldedSide and m_nCardSide both start from it;
        // StoreOptions later writes back the one that fits the kind.
        m_nFoldedSide = pView->m_nSide;
        m_nFoldedTwoSided = pView->m_bFoldedDoubleSided ? 1 : 0;
        m_bCutLines = pView->m_bCutLines;
        m_bOnlyOne = pView->m_bPrintOneOnly;
        m_bSubstitute = pView->m_bMergeNameList;
        m_bCardTwoSided = pView->m_bCardBothSides;
        m_nCardSide = pView->m_nSide;
        m_nPostcardPages = pView->m_nPostcardSides;
        m_nSculptureChoice = pView->m_nSculptureChoice;
    }
    if (pDoc) {
        m_fLeftMargin = pDoc->m_fPrintOffsetLeft;
        m_fTopMargin = pDoc->m_fPrintOffsetTop;
        m_bBorderless = pDoc->m_bBorderless;
    }
}

// Kinds 5 and 25 can switch, from two pages up, between normal printing (m_nTileMode 0) and tiles
// (1).
BOOL CPrintOptionDlg::IsCalendarLike() const { return g_nDocType == 5 || g_nDocType == 25; }

BOOL CPrintOptionDlg::IsNormalMode() const { return IsCalendarLike() && m_nTileMode == 0; }

int CPrintOptionDlg::PageCount() const { return m_pDoc ? m_pDoc->GetPageCount() : 0; }

void CPrintOptionDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    // The two controls are bound before any value moves, as the later handlers use them through
    // these members.
    DDX_Control(pDX, int(IDC_PRTOPT_TILES), m_comboTiles);
    DDX_Control(pDX, int(IDC_PRTOPT_ROWS), m_listRows);
    DDX_Check(pDX, int(IDC_PRTOPT_AUTOSCALE), m_bAutoScale);
    // A radio member holds the position within its group, counted from 0 at the id given here, so
    // 1 means the second button.
    DDX_Radio(pDX, int(IDC_PRTOPT_INSIDE), m_nFoldedSide);
    DDX_CBIndex(pDX, int(IDC_PRTOPT_TILES), m_nSplitIndex);
    DDX_Radio(pDX, int(IDC_PRTOPT_ONE_SIDED), m_nFoldedTwoSided);
    DDX_Check(pDX, int(IDC_PRTOPT_CUTLINES), m_bCutLines);
    DDX_Check(pDX, int(IDC_PRTOPT_ONE_ONLY), m_bOnlyOne);
    DDX_Check(pDX, int(IDC_PRTOPT_BORDERLESS), m_bBorderless);
    DDX_Text(pDX, int(IDC_PRTOPT_LEFT), m_fLeftMargin);
    // Each range check directly follows the transfer of its edit, so that a value outside 0 to
    // kMaxMargin is reported against the edit just read.
    DDV_MinMaxFloat(pDX, m_fLeftMargin, 0.0f, kMaxMargin);
    DDX_Text(pDX, int(IDC_PRTOPT_TOP), m_fTopMargin);
    DDV_MinMaxFloat(pDX, m_fTopMargin, 0.0f, kMaxMargin);
    DDX_Check(pDX, int(IDC_PRTOPT_JOIN_NUMBERS), m_bJoinNumbers);
    DDX_Check(pDX, int(IDC_PRTOPT_MERGE_ORDER), m_bSubstitute);
    DDX_Check(pDX, int(IDC_PRTOPT_CARD_BOTH), m_bCardTwoSided);
    DDX_Radio(pDX, int(IDC_PRTOPT_CARD_FRONT), m_nCardSide);
    DDX_Radio(pDX, int(IDC_PRTOPT_POSTCARD_BOTH), m_nPostcardPages);
    DDX_Radio(pDX, int(IDC_PRTOPT_SCULPT_BOTH), m_nSculptureChoice);
}

// ---- geometry ------------------------------------------------------------------------------------

CRect CPrintOptionDlg::ItemRect(UINT nID)
{
    CRect rc;
    if (CWnd* p = GetDlgItem(int(nID))) {
        p->GetWindowRect(&rc);
        ScreenToClient(&rc);
    }
    return rc;
}

void CPrintOptionDlg::Show(UINT nID, BOOL bShow, BOOL bEnable)
{
    if (CWnd* p = GetDlgItem(int(nID))) {
        p->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
        p->EnableWindow(bEnable);
    }
}

void CPrintOptionDlg::Enable(UINT nID, BOOL bEnable)
{
    if (CWnd* p = GetDlgItem(int(nID)))
        p->EnableWindow(bEnable);
}

// Moves a control by dx and dy, then moves its top and bottom edges separately. With dTop -78 and
// dBottom -20 the control ends 20 higher at the bottom and 58 taller. The shift is relative to the
// present place, so repeated calls add up.
void CPrintOptionDlg::Shift(UINT nID, int dx, int dy, int dTop, int dBottom)
{
    CWnd* p = GetDlgItem(int(nID));
    if (!p)
        return;
    CRect rc = ItemRect(nID);
    rc.OffsetRect(dx, dy);
    rc.top += dTop;
    rc.bottom += dBottom;
    p->MoveWindow(&rc);
}

CRect CPrintOptionDlg::FitInFrame(int w, int h)
{
    const CRect frame = ItemRect(IDC_PRTOPT_PREVIEW);
    // Without a usable page size or frame there is no ratio to keep, and the division below could
    // be by zero.
    if (w <= 0 || h <= 0 || frame.IsRectEmpty())
        return frame;
    int cx = frame.Width();
    int cy = frame.Height();
    // The cross products compare the two ratios without dividing. A 400 by 300 page in a 200 by
    // 300 frame gives 120000 against 60000, so the width is the limit: cy becomes 150 and the
    // picture sits 75 below the frame's top.
    if (double(w) * cy > double(h) * cx)
        cy = int(double(cx) * h / w);
    else
        cx = int(double(cy) * w / h);
    const int x = frame.left + (frame.Width() - cx) / 2;
    const int y = frame.top + (frame.Height() - cy) / 2;
    return CRect(x, y, x + cx, y + cy);
}

// ---- opening -------------------------------------------------------------------------------------

BOOL CPrintOptionDlg::OnInitDialog()
{
    // The base class runs the first data exchange, which binds m_comboTiles and m_listRows;
    // neither can be filled before that.
    CBaseDlg::OnInitDialog();
    const int nKind = g_nDocType;
    const int nPages = PageCount();
    for (int i = 0; i < 7; ++i)
        m_groups[i].SubclassDlgItem(kGroupIds[i], this);
    // The rows are refilled from the name table, which drops the selection set by the first
    // exchange; the UpdateData at the end of this method sets it again.
    m_comboTiles.ResetContent();
    for (const char16_t* name : kPosterSplitNames)
        m_comboTiles.AddString(CString(name));

    // One item per sheet is possible for small-page kinds and repeating stickers.
    m_bOneItemPossible =
        IsOneOf(nKind, {10, 11, 12, 16, 26}) || (nKind == 7 && m_pDoc && m_pDoc->m_nKindOption == 1) ? TRUE : FALSE;
    if (m_bOneItemPossible)
        Show(IDC_PRTOPT_ONE_ONLY);

    CString caption;
    caption.LoadString(KindCaptionId(nKind));
    if (!caption.IsEmpty())
        if (CWnd* pGroup = GetDlgItem(int(IDC_PRTOPT_KIND_GROUP)))
            pGroup->SetWindowText(caption);

    if (IsOneOf(nKind, {1, 5, 6, 7, 8, 15, 16, 17, 18, 20, 21, 25, 28}) || m_bOneItemPossible)
        Show(IDC_PRTOPT_CUTLINES);
    // These two start hidden, and ShowKindControls brings them back where the kind has them, so it
    // must run after these lines.
    Show(IDC_PRTOPT_BORDERLESS, FALSE);
    Show(IDC_PRTOPT_JOIN_NUMBERS, FALSE);

    // ShowKindControls may replace the start page, and the preview's shape and page below depend
    // on it.
    m_nStartPage = 0;
    ShowKindControls();

    // The name-list rows, the chosen ones selected.
    m_listRows.ResetContent();
    if (m_pDoc) {
        for (int r = 0; r < m_pDoc->m_nameList.GetRowCount(); ++r)
            m_listRows.AddString(m_pDoc->m_nameList.GetValue(r, 0));
        for (int i = 0; m_pDoc->m_pChosenRows && i < m_pDoc->m_nChosenRowCount; ++i) {
            const int nRow = m_pDoc->m_pChosenRows[i];
            // A stored row number that the list does not have is passed over instead of being
            // selected.
            if (nRow >= 0 && nRow < m_pDoc->m_nameList.GetRowCount())
                m_listRows.SetSel(nRow, TRUE);
        }
    }

    // The preview, in the proportions of the page it starts on.
    const BOOL bFolded = nKind == 2 || nKind == 22;
    CDtpPage* pPage = PageAt(m_pDoc, m_nStartPage);
    if (!pPage)
        pPage = PageAt(m_pDoc, 0);
    // Without a page the preview takes a square shape from the 1 by 1 size.
    int w = pPage ? pPage->m_nWidth : 1;
    int h = pPage ? pPage->m_nHeight : 1;
    // Both sides are shown together, so the shorter side is doubled: a 100 by 150 page needs 200
    // by 150, a 150 by 100 page needs 150 by 200.
    if (bFolded && m_nFoldedTwoSided == 1) {
        if (w > h)
            h *= 2;
        else
            w *= 2;
    }
    if (nKind == 21)
        h *= 2;
    RecreatePreview(FitInFrame(w, h));
    // Creating the preview can fail and leave the pointer null, in which case the dialog still
    // opens without one.
    if (m_pPreview) {
        m_pPreview->SetCellCount(SplitCountAt(m_nSplitIndex));
        // The tile combo follows the mode only where the mode can be chosen; elsewhere just the
        // join-number check depends on the tile count.
        if (IsCalendarLike() && nPages >= 2)
            EnableForMode(m_nTileMode);
        else
            UpdateJoinNumbers();
        m_pPreview->SetPageIndex(m_nStartPage);
        if (bFolded && m_nFoldedTwoSided == 1)
            m_pPreview->m_nTwoSided = 1;
        if (nKind == 21 || nKind == 27)
            m_pPreview->m_nTwoSided = m_bCardTwoSided;
    }

    MakeOKButton(GetDlgItem(IDOK));
    MakeSkinButton(GetDlgItem(int(IDC_PRTOPT_PRINT)), m_btnPrint, 33844);

    // The margins: under the kind's group, at the top, or none.
    if (IsOneOf(nKind, {1, 2, 5, 8, 9, 15, 22, 25, 28})) {
        const CRect place = ItemRect(IDC_PRTOPT_MARGIN_PLACE);
        const CRect group = ItemRect(IDC_PRTOPT_MARGIN_GROUP);
        // The offset is taken once, before the group moves, and used for its contents too, so
        // their layout inside the group is kept.
        const int dx = place.left - group.left;
        const int dy = place.top - group.top;
        Shift(IDC_PRTOPT_MARGIN_GROUP, dx, dy);
        for (UINT id : kMarginIds)
            Shift(id, dx, dy);
        Shift(IDC_PRTOPT_BORDERLESS, dx, dy);
    } else if (!IsOneOf(nKind, {3, 4, 13, 19, 21, 24})) {
        // Kinds in neither list lose the margin controls; those in the second list keep them where
        // the template puts them.
        Show(IDC_PRTOPT_MARGIN_GROUP, FALSE);
        for (UINT id : kMarginIds)
            Show(id, FALSE);
    }
    if (nKind == 25 && nPages >= 2) {
        // ShowKindControls has already raised the borderless check by 20 for this case, so the
        // margin controls follow by the same amount and stay level with it.
        Shift(IDC_PRTOPT_MARGIN_GROUP, 0, -20);
        for (UINT id : kMarginIds)
            Shift(id, 0, -20);
    }

    // Writes the members again, because the combo was refilled and ShowKindControls may have
    // changed some of them since the first exchange.
    UpdateData(FALSE);
    CenterWindow();
    return TRUE;
}

// Shows the controls that belong to the kind, corrects members that make no sense for the page
// count, and sets m_nStartPage for the preview. Its shifts are relative to the template's layout,
// so it is meant to run once per opening.
void CPrintOptionDlg::ShowKindControls()
{
    const int nKind = g_nDocType;
    const int nPages = PageCount();
    const int nCurrent = m_pView ? m_pView->m_nCurPage : 0;
    auto showTiles = [this] {
        for (UINT id : {IDC_PRTOPT_KIND_GROUP, IDC_PRTOPT_TILES_LABEL, IDC_PRTOPT_TILES, IDC_PRTOPT_BORDERLESS,
                        IDC_PRTOPT_JOIN_NUMBERS, IDC_PRTOPT_HINT_PICTURE, IDC_PRTOPT_HINT_TEXT})
            Show(id);
    };
    auto raiseTileChoice = [this] {
        // Forces tile mode whatever the view held, since no mode radio is shown here to change it;
        // StoreOptions hands this mode on to the view.
        m_nTileMode = 1;
        Shift(IDC_PRTOPT_TILES_LABEL, 0, -12);
        Shift(IDC_PRTOPT_TILES, 0, -6);
    };
    auto showCardSides = [this, nPages] {
        for (UINT id : {IDC_PRTOPT_CARD_FRONT, IDC_PRTOPT_CARD_BACK, IDC_PRTOPT_CARD_BOTH})
            Show(id);
        // A card with one page has no back, so a two-sided or back choice taken from the view is
        // reset before it can select page 1.
        if (nPages < 2) {
            m_bCardTwoSided = FALSE;
            m_nCardSide = 0;
            Enable(IDC_PRTOPT_CARD_BOTH, FALSE);
            Enable(IDC_PRTOPT_CARD_BACK, FALSE);
        }
        // With both sides printed there is no side to pick, so the two radios are locked until
        // OnCardTwoSided frees them.
        if (m_bCardTwoSided) {
            Enable(IDC_PRTOPT_CARD_FRONT, FALSE);
            Enable(IDC_PRTOPT_CARD_BACK, FALSE);
        }
        if (m_nCardSide == 1)
            m_nStartPage = 1;
    };

    switch (nKind) {
    case 1:
    case 5:
    case 8:
    case 28:
        showTiles();
        m_nStartPage = nCurrent;
        if (nKind == 5 && nPages >= 2) {
            Show(IDC_PRTOPT_MODE_NORMAL);
            Show(IDC_PRTOPT_MODE_TILES);
            // The mode radios are not part of DoDataExchange, so they are set by hand here and
            // read through OnCalendarMode.
            CheckRadio(this, IDC_PRTOPT_MODE_NORMAL, IDC_PRTOPT_MODE_TILES,
                       m_nTileMode ? IDC_PRTOPT_MODE_TILES : IDC_PRTOPT_MODE_NORMAL);
        } else {
            raiseTileChoice();
        }
        break;
    case 2:
    case 22:
        for (UINT id : {IDC_PRTOPT_FOLDED_GROUP, IDC_PRTOPT_ONE_SIDED, IDC_PRTOPT_TWO_SIDED, IDC_PRTOPT_BORDERLESS})
            Show(id);
        // Inside and outside can be picked only while the two-sided choice is on; otherwise the
        // radios are shown but disabled.
        Show(IDC_PRTOPT_INSIDE, TRUE, m_nFoldedTwoSided == 1);
        Show(IDC_PRTOPT_OUTSIDE, TRUE, m_nFoldedTwoSided == 1);
        if (m_nFoldedTwoSided == 1 && m_nFoldedSide > 0)
            m_nStartPage = m_nFoldedSide;
        break;
    case 19:
        Show(IDC_PRTOPT_BORDERLESS);
        break;
    case 6:
        for (UINT id : {IDC_PRTOPT_CARD_GROUP, IDC_PRTOPT_ONE_ONLY, IDC_PRTOPT_ROWS, IDC_PRTOPT_MERGE_GROUP,
                        IDC_PRTOPT_MERGE_ORDER})
            Show(id);
        showCardSides();
        break;
    case 9:
        for (UINT id : {IDC_PRTOPT_SCULPT_GROUP, IDC_PRTOPT_SCULPT_BOTH, IDC_PRTOPT_SCULPT_FIRST, IDC_PRTOPT_SCULPT_SECOND})
            Show(id);
        // Choice 0 is both pages, 1 the first and 2 the second; only the last opens the preview on
        // page index 1.
        if (m_nSculptureChoice == 2)
            m_nStartPage = 1;
        break;
    case 21: {
        const CRect check = ItemRect(IDC_PRTOPT_CUTLINES);
        Shift(IDC_PRTOPT_MARGIN_GROUP, 0, check.Height() + 5);
        showCardSides();
        break;
    }
    case 25:
        showTiles();
        // A single page leaves nothing to choose between, so the kind behaves like the plain tiled
        // ones and keeps the template's layout.
        if (nPages < 2) {
            raiseTileChoice();
            break;
        }
        for (UINT id : {IDC_PRTOPT_FLYER_BOTH, IDC_PRTOPT_FLYER_FRONT, IDC_PRTOPT_FLYER_BACK})
            Show(id);
        if (m_nTileMode == 0) {
            CheckRadio(this, IDC_PRTOPT_FLYER_BOTH, IDC_PRTOPT_FLYER_BACK, IDC_PRTOPT_FLYER_BOTH);
        } else {
            m_nStartPage = nCurrent;
            // In tile mode one page is printed, and the view's current page decides which radio is
            // checked: index 0 the front, any other the back.
            CheckRadio(this, IDC_PRTOPT_FLYER_BOTH, IDC_PRTOPT_FLYER_BACK,
                       nCurrent != 0 ? IDC_PRTOPT_FLYER_BACK : IDC_PRTOPT_FLYER_FRONT);
        }
        Shift(IDC_PRTOPT_BORDERLESS, 0, -20);
        Shift(IDC_PRTOPT_KIND_GROUP, 0, 0, -78, -20);
        Shift(IDC_PRTOPT_TILES_LABEL, 0, 0, -25, 0);
        Shift(IDC_PRTOPT_TILES, 0, -25);
        Shift(IDC_PRTOPT_JOIN_NUMBERS, 0, 0, -45, 0);
        break;
    case 26:
        // Takes back the check that OnInitDialog showed. m_bOneItemPossible stays true for kind
        // 26, so the cut-line check remains visible.
        Show(IDC_PRTOPT_ONE_ONLY, FALSE, FALSE);
        break;
    case 27:
        for (UINT id : {IDC_PRTOPT_POSTCARD_GROUP, IDC_PRTOPT_POSTCARD_BOTH, IDC_PRTOPT_POSTCARD_FRONT,
                        IDC_PRTOPT_POSTCARD_BACK})
            Show(id);
        // As with the sculpture choice, 2 is the second page and opens the preview on index 1.
        if (m_nPostcardPages == 2)
            m_nStartPage = 1;
        break;
    case 29:
        Show(IDC_PRTOPT_CUTLINES);
        break;
    default:
        break;
    }
}

// ---- the preview ---------------------------------------------------------------------------------

void CPrintOptionDlg::RecreatePreview(const CRect& rect)
{
    if (m_pPreview) {
        // The document must forget the view first, or it would keep a pointer to an object that
        // deletes itself in the next step.
        if (m_pDoc)
            m_pDoc->RemoveView(m_pPreview);
        m_pPreview->DestroyWindow(); // the view deletes itself with its window
        m_pPreview = nullptr;
    }
    m_rcPreview = rect;
    m_pPreview = new CDtpPreview(rect, this);
    // No window means no window destruction to trigger the view's own deletion, so the object is
    // deleted by hand. Callers have to test m_pPreview after this method.
    if (!m_pPreview->GetSafeHwnd()) {
        delete m_pPreview;
        m_pPreview = nullptr;
        return;
    }
    if (m_pDoc) {
        // Page and two-sided state live in the preview object, so callers set them again after a
        // new one has been attached.
        m_pDoc->AddView(m_pPreview);
        if (CDtpPage* pFirst = PageAt(m_pDoc, 0))
            pFirst->ReformatTextsForPrinter(this);
    }
}

void CPrintOptionDlg::ShowPreviewPage(int nIndex)
{
    if (!m_pPreview)
        return;
    m_pPreview->SetPageIndex(nIndex);
    m_pPreview->Invalidate(FALSE);
}

void CPrintOptionDlg::UpdateJoinNumbers()
{
    const int nCount = SplitCountAt(m_nSplitIndex);
    // Joining numbers are offered for the larger splits, not for one or two tiles: row 2, \"4
    // (2x2)\", enables the check.
    const BOOL bEnable = nCount != 1 && nCount != 2;
    CWnd* pCheck = GetDlgItem(int(IDC_PRTOPT_JOIN_NUMBERS));
    // Both sides are brought to TRUE or FALSE before they are compared. UpdateData runs only on a
    // real change, and it rewrites the controls from the members, so input not yet fetched would
    // be lost.
    if (pCheck && (pCheck->IsWindowEnabled() ? TRUE : FALSE) != bEnable) {
        pCheck->EnableWindow(bEnable);
        UpdateData(FALSE);
    }
}

// Mode 1 opens the tile combo and lets the tile count decide on the join-number check; another
// mode locks both. Kind 25 then also returns to its first page, since its normal mode covers both.
void CPrintOptionDlg::EnableForMode(int nMode)
{
    Enable(IDC_PRTOPT_TILES, nMode == 1);
    if (nMode == 1) {
        UpdateJoinNumbers();
    } else {
        Enable(IDC_PRTOPT_JOIN_NUMBERS, FALSE);
        if (g_nDocType == 25 && PageCount() >= 2)
            ShowPreviewPage(0);
    }
}

// ---- handlers ------------------------------------------------------------------------------------

void CPrintOptionDlg::OnTilesChanged()
{
    // A margin that fails its range check stops the exchange, and the preview keeps its present
    // tiles.
    if (!UpdateData(TRUE))
        return;
    if (m_pPreview)
        m_pPreview->SetCellCount(SplitCountAt(m_nSplitIndex));
    UpdateJoinNumbers();
    InvalidateRect(&m_rcPreview, FALSE);
    if (m_pPreview)
        m_pPreview->Invalidate(FALSE);
}

void CPrintOptionDlg::OnBorderless()
{
    if (!UpdateData(TRUE))
        return;
    // Printing without a border leaves no room for margins, so both go to zero. Clearing the check
    // does not bring the former values back.
    if (m_bBorderless) {
        m_fLeftMargin = 0.0f;
        m_fTopMargin = 0.0f;
        UpdateData(FALSE);
    }
}

void CPrintOptionDlg::OnJoinNumbers() { UpdateData(TRUE); }

void CPrintOptionDlg::OnTwoSided()
{
    // The other controls are fetched first, so that the UpdateData(FALSE) below does not overwrite
    // fresh input with old members. The members set next must come after it, or the exchange would
    // replace them.
    UpdateData(TRUE);
    m_nFoldedTwoSided = 1;
    Enable(IDC_PRTOPT_INSIDE, TRUE);
    Enable(IDC_PRTOPT_OUTSIDE, TRUE);
    m_nFoldedSide = 0;
    UpdateData(FALSE);
    CDtpPage* pFirst = PageAt(m_pDoc, 0);
    const int w = pFirst ? pFirst->m_nWidth : 1;
    const int h = pFirst ? pFirst->m_nHeight : 1;
    // Two sides need another shape than one, so the preview is built anew with the shorter side
    // doubled, as on opening.
    RecreatePreview(w > h ? FitInFrame(w, 2 * h) : FitInFrame(2 * w, h));
    if (m_pPreview) {
        m_pPreview->m_nTwoSided = 1;
        m_pPreview->SetPageIndex(0);
        m_pPreview->Invalidate(FALSE);
    }
    // The old and new previews differ in size, so the whole dialog is repainted to clear what the
    // old one covered.
    Invalidate(FALSE);
    // Comes after m_nFoldedTwoSided has been set, because the computation halves the item
    // according to it.
    ComputeFoldedMargins();
}

void CPrintOptionDlg::OnOneSided()
{
    UpdateData(TRUE);
    m_nFoldedTwoSided = 0;
    Enable(IDC_PRTOPT_INSIDE, FALSE);
    Enable(IDC_PRTOPT_OUTSIDE, FALSE);
    UpdateData(FALSE);
    CDtpPage* pFirst = PageAt(m_pDoc, 0);
    // A single side takes the page's own proportions, without the doubling of OnTwoSided.
    RecreatePreview(FitInFrame(pFirst ? pFirst->m_nWidth : 1, pFirst ? pFirst->m_nHeight : 1));
    if (m_pPreview) {
        m_pPreview->m_nTwoSided = 0;
        m_pPreview->Invalidate(FALSE);
    }
    Invalidate(FALSE);
    ComputeFoldedMargins();
}

// Works out the margins that centre the folded item on the printer's sheet and shows them in the
// edits. Without a document, a valid printer, a device context or a resolution it returns early
// and leaves the margins as they are.
void CPrintOptionDlg::ComputeFoldedMargins()
{
    // The application's printer, or the current one where no application runs.
    CWinApp* pApp = AfxGetApp();
    PrinterModel* pPrinter = pApp ? pApp->GetPrinterDeviceDefaults() : &PrinterModel::Current();
    if (!pPrinter || !pPrinter->IsValid() || !m_pDoc)
        return;
    CPrinterDC dc;
    if (!dc.CreatePrinterDC(*pPrinter))
        return;
    // The item: the whole paper, turned like the first page, its longer side halved when the
    // card prints one side per run.
    CSize item = m_pDoc->GetPrintableSize(FALSE);
    if (CDtpPage* pFirst = PageAt(m_pDoc, 0); pFirst && pFirst->m_nWidth > pFirst->m_nHeight)
        std::swap(item.cx, item.cy);
    if (m_nFoldedTwoSided == 1) {
        if (item.cx > item.cy)
            item.cx /= 2;
        else
            item.cy /= 2;
    }
    // Both sides are divisors further down.
    if (item.cx <= 0 || item.cy <= 0)
        return;
    const CDevMode* pDevMode = pPrinter->GetDevMode();
    const bool bLandscape = pDevMode && pDevMode->dmOrientation == DMORIENT_LANDSCAPE;
    int PW = dc.GetDeviceCaps(PHYSICALWIDTH), PH = dc.GetDeviceCaps(PHYSICALHEIGHT);
    int OX = dc.GetDeviceCaps(PHYSICALOFFSETX), OY = dc.GetDeviceCaps(PHYSICALOFFSETY);
    int HR = dc.GetDeviceCaps(HORZRES), VR = dc.GetDeviceCaps(VERTRES);
    const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
    if (dpi <= 0)
        return;
    // The device is measured in the printer's current orientation, so its figures are swapped when
    // the item lies the other way. Halving can cause that by itself: 210 by 297 becomes 210 by
    // 148, which is wider than high on a portrait sheet. A square item needs no swap.
    if ((item.cx > item.cy && !bLandscape) || (item.cy > item.cx && bLandscape)) {
        std::swap(PW, PH);
        std::swap(OX, OY);
        std::swap(HR, VR);
    }
    // The factor is neutral unless the program settings supply one.
    float fFactor = 1.0f;
    if (CProgramSettings* pSettings = CProgramSettings::Get())
        fFactor = pSettings->m_fPageFactor;
    // The smaller ratio makes the item fit both ways. The scale is in device dots per item unit,
    // so the item's own unit cancels out.
    const double scale = std::min(double(HR) / item.cx, double(VR) / item.cy) * fFactor;
    const int SW = int(std::lround(item.cx * scale));
    const int SH = int(std::lround(item.cy * scale));
    // The unprintable strip is taken off both sides and added back once, which amounts to centring
    // on the physical sheet. With PW 2480, OX 50, SW 2000 and 300 dpi: (2480 - 100 - 2000) / 2 +
    // 50 = 240 dots, or 20.32 mm.
    m_fLeftMargin = RoundHundredths(float(((PW - 2 * OX - SW) / 2 + OX) * 25.4 / dpi));
    m_fTopMargin = RoundHundredths(float(((PH - 2 * OY - SH) / 2 + OY) * 25.4 / dpi));
    UpdateData(FALSE);
}

void CPrintOptionDlg::OnCardTwoSided()
{
    UpdateData(TRUE);
    if (m_bCardTwoSided) {
        Enable(IDC_PRTOPT_CARD_FRONT, FALSE);
        Enable(IDC_PRTOPT_CARD_BACK, FALSE);
        // The side goes back to the front, so no back choice is left behind while its radio is
        // locked.
        m_nCardSide = 0;
        UpdateData(FALSE);
    } else {
        Enable(IDC_PRTOPT_CARD_FRONT, TRUE);
        Enable(IDC_PRTOPT_CARD_BACK, TRUE);
    }
    if (m_pPreview) {
        m_pPreview->m_nTwoSided = m_bCardTwoSided;
        ShowPreviewPage(0);
    }
}

// Changes the preview alone; m_nCardSide picks up the radio at the next UpdateData(TRUE), at the
// latest on OK or print.
void CPrintOptionDlg::OnCardSide(UINT nID) { ShowPreviewPage(nID == IDC_PRTOPT_CARD_BACK ? 1 : 0); }

void CPrintOptionDlg::OnFoldedSide(UINT nID)
{
    // Set directly, without an exchange, so the other controls are neither read nor validated
    // here.
    m_nFoldedSide = nID == IDC_PRTOPT_OUTSIDE ? 1 : 0;
    ShowPreviewPage(m_nFoldedSide);
}

void CPrintOptionDlg::OnSculpturePages(UINT nID)
{
    UpdateData(TRUE);
    // The three ids are consecutive, so the distance from the first is the choice: 0 both, 1
    // first, 2 second. The view receives it at once, not on closing.
    const int nChoice = int(nID - IDC_PRTOPT_SCULPT_BOTH);
    if (m_pView)
        m_pView->m_nSculpturePages = nChoice;
    ShowPreviewPage(nChoice == 2 ? 1 : 0);
}

void CPrintOptionDlg::OnPostcardPages(UINT nID)
{
    UpdateData(TRUE);
    ShowPreviewPage(nID == IDC_PRTOPT_POSTCARD_BACK ? 1 : 0);
}

void CPrintOptionDlg::OnCalendarMode(UINT nID)
{
    if (!IsCalendarLike() || PageCount() < 2)
        return;
    if (nID == IDC_PRTOPT_MODE_NORMAL) {
        m_nTileMode = 0;
        // Setting the selection from code sends no change notification, so OnTilesChanged is
        // called by hand to fetch row 0 and update the preview.
        m_comboTiles.SetCurSel(0);
        OnTilesChanged();
    } else {
        m_nTileMode = 1;
    }
    EnableForMode(m_nTileMode);
}

void CPrintOptionDlg::OnFlyerPages(UINT nID)
{
    // The handler matters only where the front and back radios are offered, which takes kind 25
    // and two pages.
    if (g_nDocType != 25 || PageCount() < 2)
        return;
    if (nID == IDC_PRTOPT_FLYER_BOTH) {
        m_nTileMode = 0;
        m_comboTiles.SetCurSel(0);
        OnTilesChanged();
    } else {
        m_nTileMode = 1;
        // The page index shown and the side kept for the view are the same number, 0 for the front
        // and 1 for the back.
        m_nFlyerSide = nID == IDC_PRTOPT_FLYER_BACK ? 1 : 0;
        ShowPreviewPage(m_nFlyerSide);
    }
    // Runs last, because OnTilesChanged may have enabled or disabled the join-number check by tile
    // count, while normal mode needs it locked.
    EnableForMode(m_nTileMode);
}

void CPrintOptionDlg::OnMarginKillFocus(UINT nID)
{
    // A failed check can show a message, which takes the focus and brings this handler up again;
    // the flag stops that second pass.
    if (m_bCheckingMargin)
        return;
    float& value = nID == IDC_PRTOPT_LEFT ? m_fLeftMargin : m_fTopMargin;
    // Saved beforehand, since the exchange stores the typed number in the member before its range
    // is checked.
    const float fPrevious = value;
    m_bCheckingMargin = TRUE;
    const BOOL bValid = UpdateData(TRUE);
    m_bCheckingMargin = FALSE;
    if (bValid) {
        value = RoundHundredths(value);
        UpdateData(FALSE);
        // The document gets a valid margin right away, without waiting for the dialog to be
        // confirmed.
        if (m_pDoc)
            (nID == IDC_PRTOPT_LEFT ? m_pDoc->m_fPrintOffsetLeft : m_pDoc->m_fPrintOffsetTop) = value;
        return;
    }
    // The framework said why; the edit gets the previous value back.
    value = std::clamp(fPrevious, 0.0f, kMaxMargin);
    // An exchange for this one edit restores its text and leaves the other controls as the user
    // has them.
    CDataExchange dx(this, FALSE);
    DDX_Text(&dx, int(nID), value);
}

// ---- confirming ----------------------------------------------------------------------------------

void CPrintOptionDlg::StoreChosenRows()
{
    if (!m_pDoc)
        return;
    // The document owns the array, so the old one is released here, and the new one must come from
    // new[] as well. A null pointer with count 0 means that no row is chosen.
    delete[] m_pDoc->m_pChosenRows;
    m_pDoc->m_pChosenRows = nullptr;
    m_pDoc->m_nChosenRowCount = 0;
    const int nCount = m_listRows.GetSafeHwnd() ? m_listRows.GetSelCount() : 0;
    if (nCount <= 0)
        return;
    auto* pRows = new int[size_t(nCount)];
    const int nGot = m_listRows.GetSelItems(nCount, pRows);
    // The list box reports an error as a negative number; the clamp keeps the end of the sorted
    // range, and the stored count, from falling below zero.
    std::sort(pRows, pRows + std::max(nGot, 0));
    m_pDoc->m_pChosenRows = pRows;
    m_pDoc->m_nChosenRowCount = std::max(nGot, 0);
}

void CPrintOptionDlg::StoreChosenTiles()
{
    if (!m_pView)
        return;
    int* pStates = nullptr;
    // GetCellStates hands over an array that this method releases at the end. Without a preview
    // the pointer stays null and the view gets a count of 0. The preview must still exist here, so
    // this runs before the dialog closes.
    if (m_pPreview)
        m_pPreview->GetCellStates(pStates);
    m_pView->SetChosenTiles(pStates, pStates ? m_pPreview->GetCellCount() : 0);
    delete[] pStates;
}

void CPrintOptionDlg::OnOK()
{
    // An invalid margin keeps the dialog open with nothing stored.
    if (!UpdateData(TRUE))
        return;
    StoreChosenRows();
    StoreChosenTiles();
    if (m_pDoc) {
        m_pDoc->m_fPrintOffsetLeft = m_fLeftMargin;
        m_pDoc->m_fPrintOffsetTop = m_fTopMargin;
        m_pDoc->m_bKeepPrintOffsets = true;
        m_pDoc->m_bBorderless = m_bBorderless;
    }
    EndDialog(IDOK);
}

// The counterpart of FillFrom for the view; margins and the borderless flag belong to the document
// and are stored elsewhere.
void CPrintOptionDlg::StoreOptions()
{
    CDtpView* pView = m_pView;
    if (!pView)
        return;
    pView->m_bAutoScale = m_bAutoScale;
    pView->m_nFlyerTilePage = m_nFlyerSide;
    pView->m_nSide = m_nFoldedSide;
    pView->m_bFoldedDoubleSided = m_nFoldedTwoSided == 1;
    // The view holds a count, not a combo row, so row 2 is stored as the third entry of the count
    // table.
    pView->m_nTileCount = SplitCountAt(m_nSplitIndex);
    pView->m_bPartitionLabels = m_bJoinNumbers;
    pView->m_nPrintMode = m_nTileMode;
    pView->m_nSculptureChoice = m_nSculptureChoice;
    pView->m_nPostcardSides = m_nPostcardPages;
    pView->ApplyTileRules();
    pView->m_bCutLines = m_bCutLines;
    pView->m_bPrintOneOnly = m_bOnlyOne;
    pView->m_bMergeNameList = m_bSubstitute;
    // These kinds use the card radios, so their side replaces the folded one written above; the
    // order of the two assignments matters.
    if (g_nDocType == 6 || g_nDocType == 21) {
        pView->m_bCardBothSides = m_bCardTwoSided;
        pView->m_nSide = m_nCardSide;
    }
}

void CPrintOptionDlg::Apply()
{
    if (m_pDoc) {
        m_pDoc->m_fPrintOffsetLeft = m_fLeftMargin;
        m_pDoc->m_fPrintOffsetTop = m_fTopMargin;
        m_pDoc->m_bKeepPrintOffsets = true;
        m_pDoc->m_bBorderless = m_bBorderless;
    }
    StoreOptions();
    StoreChosenRows();
    StoreChosenTiles();
    // Normal mode prints without a tile choice, so the states stored a moment ago are cleared
    // again; this has to follow StoreChosenTiles.
    if (m_pView && IsCalendarLike() && m_nTileMode == 0)
        m_pView->SetChosenTiles(nullptr, 0);
    // The preview is named as the sender, which UpdateAllViews leaves out of the notification.
    if (m_pDoc)
        m_pDoc->UpdateAllViews(m_pPreview, VIEWHINT_LAYOUT);
}

void CPrintOptionDlg::OnPrintButton()
{
    if (!UpdateData(TRUE))
        return;
    Apply();
    // The caller sees a cancelled dialog, although Apply has already put the settings into the
    // view and the document.
    EndDialog(IDCANCEL);
    // The print command goes to the main window (the view without one) once the dialog has
    // closed.
    CWnd* pTarget = AfxGetMainWnd();
    if (!pTarget)
        pTarget = m_pView;
    if (pTarget)
        pTarget->PostMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
}

// ---- painting ------------------------------------------------------------------------------------

void CPrintOptionDlg::DrawOptionPictures(CDC* pDC)
{
    auto draw = [&](UINT nBitmap, int x, int y) {
        const QImage picture = BitmapResources::Lookup(nBitmap);
        if (picture.isNull())
            return;
        CBitmap bitmap;
        bitmap.CreateFromImage(picture);
        CDC memDC;
        memDC.CreateCompatibleDC(pDC);
        CBitmap* pOld = memDC.SelectObject(&bitmap);
        pDC->BitBlt(x, y, picture.width(), picture.height(), &memDC, 0, 0, SRCCOPY);
        // The bitmap has to leave the memory context before it is destroyed, and both go at the
        // end of this block.
        memDC.SelectObject(pOld);
    };
    auto rectOf = [&](UINT nId, CRect& rect) {
        CWnd* pItem = GetDlgItem(int(nId));
        // A hidden control yields no place, so its picture disappears along with it.
        if (!pItem || !pItem->IsWindowVisible())
            return false;
        pItem->GetWindowRect(&rect);
        ScreenToClient(&rect);
        return true;
    };
    CRect rect;
    // The hint over the note on choosing tiles, at its top-left corner.
    if (rectOf(IDC_PRTOPT_HINT_PICTURE, rect))
        draw(IDB_PRTOPT_TILE_HINT, rect.left, rect.top);
    // The folded card's choices, each beside its radio.
    if (g_nDocType == 2 || g_nDocType == 22) {
        // The picture stands 5 to the right of the radio and 10 above its top: a right edge at 100
        // and a top at 60 give 105, 50.
        if (rectOf(IDC_PRTOPT_ONE_SIDED, rect))
            draw(IDB_PRTOPT_ONE_SIDED, rect.right + 5, rect.top - 10);
        if (rectOf(IDC_PRTOPT_INSIDE, rect))
            draw(IDB_PRTOPT_INSIDE, rect.right + 5, rect.top - 5);
        if (rectOf(IDC_PRTOPT_OUTSIDE, rect))
            draw(IDB_PRTOPT_OUTSIDE, rect.right + 5, rect.top - 5);
    }
}

void CPrintOptionDlg::OnPaint()
{
    // The base class paints first; the white ground and the pictures go over its result.
    CBaseDlg::OnPaint();
    CClientDC dc(this);
    dc.FillSolidRect(&m_rcPreview, RGB(255, 255, 255));
    DrawOptionPictures(&dc);
}

BOOL CPrintOptionDlg::OnEraseBkgnd(CDC* pDC)
{
    // The same picture as OnPaint: the skin, then the white preview place.
    CSkinPictures* pSkin = CSkinPictures::Get();
    // Without a skin pattern the ground is left alone, but the preview place is still filled
    // white.
    if (pDC && pSkin && pSkin->m_hPatternDib) {
        CRect rc;
        GetClientRect(&rc);
        TileDIB(pDC, &rc, pSkin->m_hPatternDib, nullptr);
    }
    if (pDC) {
        pDC->FillSolidRect(&m_rcPreview, RGB(255, 255, 255));
        DrawOptionPictures(pDC);
    }
    // Reports the background as done, so that no default fill covers it.
    return TRUE;
}

void CPrintOptionDlg::OnDestroy()
{
    // The child windows still exist at this point, so the preview can be detached while it is
    // alive. It deletes itself with its window, hence the pointer is only cleared.
    if (m_pPreview && m_pDoc)
        m_pDoc->RemoveView(m_pPreview);
    m_pPreview = nullptr;
    CBaseDlg::OnDestroy();
}
