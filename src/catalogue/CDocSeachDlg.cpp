/*
 * Lists the sub-kinds of the template catalogue, all together or one kind at a time, and ends once
 * one is picked. The current tab decides what ListSection reads from the profiles into m_grid, and
 * m_nItemCount, counted along the way, decides whether the list pages at all. Paging by arrow or
 * by track ends in RefillPage, which shows the grid from a new first item, three items to a
 * column. The window draws the scroll thumb itself from m_nThumbOffset, so that offset is set
 * before the repaint. The choice leaves through g_nDocType, which opening and cancelling both set
 * to 0.
 */
#include "catalogue/CDocSeachDlg.h"

#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "settings/CProgramProfiles.h"
#include "catalogue/SkinButton.h"
#include "catalogue/TemplateCatalogue.h"
#include "controls/KitBitmap.h"
#include "controls/SkinBitmap.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "resources/SearchDialogs.h"

#include <algorithm>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr UINT IDS_UNKNOWN_PICTURE = 33111;

// A row's index is its tab number, and kFirstTabId plus that index is the tab's command.
struct TabInfo {
    const char16_t* face;
    UINT nToolTip;
    int nKind; // 0: every category
};

// The row order is the order of the strip and of the full list. A kind without a row, such as 14,
// is not listed under any tab.
constexpr TabInfo kTabs[CDocSeachDlg::kTabCount] = {
    {u"All-", 62478, 0},  {u"RDMS", 33213, 1},  {u"RDMG", 33212, 2},  {u"RDMB", 33214, 6},  {u"RDME", 33250, 4},
    {u"RDML", 33249, 3},  {u"RDMX", 32902, 13}, {u"RDMA", 33248, 9},  {u"RDMC", 33215, 5},  {u"RDMT", 33251, 8},
    {u"RDMO", 33253, 12}, {u"RDMD", 33252, 10}, {u"RDMK", 33216, 7},  {u"RDMQ", 33908, 16}, {u"RDMR", 62482, 17},
    {u"RDMH", 33913, 18}, {u"RDMI", 33930, 20}, {u"RDMP", 33939, 24}, {u"RDMM", 62552, 27}, {u"RDMF", 62555, 26},
    {u"RDMY", 62700, 28},
};

struct ArrowInfo {
    const char16_t* face;
    UINT nID;
    RECT rect;
    UINT nToolTip;
};

constexpr ArrowInfo kArrows[4] = {
    {u"NewArrowL-", CDocSeachDlg::kIdTabLeft, {27, 108, 67, 148}, 33777},
    {u"NewArrowR-", CDocSeachDlg::kIdTabRight, {733, 108, 773, 148}, 33778},
    {u"ArrowL-", CDocSeachDlg::kIdGridLeft, {57, 563, 81, 592}, 33777},
    {u"ArrowR-", CDocSeachDlg::kIdGridRight, {728, 563, 752, 592}, 33778},
};

constexpr RECT kBackRect{0, 5, 90, 95};
constexpr UINT IDS_BACK = 33779;
// Tab places: the left edges of the five shown tabs are 89, 223, 357, 491 and 625, so the last one
// ends at 714, short of the right arrow at 733.
constexpr int kTabLeft = 89;
constexpr int kTabPitch = 134;
constexpr int kTabTop = 54;
constexpr int kTabWidth = 89;
constexpr int kTabHeight = 108;
constexpr int kThumbTravel = 519;
constexpr int kThumbMaxOffset = 600;

} // namespace

BEGIN_MESSAGE_MAP(CDocSeachDlg, CDialog)
    ON_COMMAND_RANGE(CDocSeachDlg::kFirstTabId, CDocSeachDlg::kLastTabId, &CDocSeachDlg::OnTab)
    ON_BN_CLICKED(CDocSeachDlg::kIdTabLeft, &CDocSeachDlg::OnTabLeft)
    ON_BN_CLICKED(CDocSeachDlg::kIdTabRight, &CDocSeachDlg::OnTabRight)
    ON_BN_CLICKED(CDocSeachDlg::kIdGridLeft, &CDocSeachDlg::OnGridLeft)
    ON_BN_CLICKED(CDocSeachDlg::kIdGridRight, &CDocSeachDlg::OnGridRight)
    ON_MESSAGE(CBtnListBox::kPickMessage, &CDocSeachDlg::OnItemPicked)
END_MESSAGE_MAP()

CDocSeachDlg::CDocSeachDlg(CWnd* pParent) : CDialog(IDD_DOC_SEARCH, pParent)
{
    // The template has to be registered before the dialog runs; the test keeps a second window
    // from registering it again.
    if (!DialogTemplate::Find(IDD_DOC_SEARCH))
        RegisterSearchDialogs();
    m_hScrollThumb = LoadSkinBitmap(CString(u"SCROLL.bmp"), CString());
    LoadBackground();
}

CDocSeachDlg::~CDocSeachDlg()
{
    // The window owns these pictures and releases them by hand; the buttons and the grid are
    // handed pointers to them.
    FreeDib(m_hScrollThumb);
    m_hScrollThumb = nullptr;
    FreeKitBitmap(&m_background);
    for (auto& faces : m_tabFaces)
        for (KitBitmap& face : faces)
            FreeKitBitmap(&face);
    for (KitBitmap& face : m_backFaces)
        FreeKitBitmap(&face);
    for (auto& faces : m_arrowFaces)
        for (KitBitmap& face : faces)
            FreeKitBitmap(&face);
}

CString CDocSeachDlg::TabSection(int nTab)
{
    return nTab >= 1 && nTab < kTabCount ? GetCatalogueSection(kTabs[nTab].nKind) : CString();
}

// Kind 0 also tells ListSection that there is nothing to read, which is why tab 0 is filled by
// FillAllTab instead.
int CDocSeachDlg::TabKind(int nTab)
{
    return nTab >= 1 && nTab < kTabCount ? kTabs[nTab].nKind : 0;
}

// ---- pictures ----------------------------------------------------------------------------------

void CDocSeachDlg::LoadBackground()
{
    // The current skin's folder of the user data folder ("CurSkin" in the user's skin.ini); a
    // name that is not one plain folder name leaves the folder as it was.
    const CString folder = CurrentSkinFolder();
    if (!folder.isEmpty())
        g_strCurSkinDir = folder;
    // The old picture goes first, so after a failed load m_background is unallocated and OnPaint
    // leaves it out.
    FreeKitBitmap(&m_background);
    const QString path =
        folder.isEmpty() ? QString() : DataPath::FindCaseInsensitive(folder, QStringLiteral("search.png"));
    if (!path.isEmpty() && KitLoadFile(&m_background, path) == 1)
        return;
    CString message;
    message.LoadString(IDS_UNKNOWN_PICTURE);
    AfxMessageBox(message, MB_OK);
}

// The tabs start with an empty rectangle. Back carries the id IDCANCEL, so its click arrives in
// OnCancel without a message map entry of its own.
void CDocSeachDlg::LoadTabButtons()
{
    const QString folder = SkinButton::PictureFolder();
    for (int i = 0; i < kTabCount; ++i)
        SkinButton::LoadFaces(folder, QString::fromUtf16(kTabs[i].face), m_tabFaces[i]);
    SkinButton::LoadFaces(folder, QStringLiteral("Back1_"), m_backFaces);
    // The tabs are placed by ShowTabs.
    for (int i = 0; i < kTabCount; ++i)
        m_tabButtons[i].CreateButton(SkinButton::Describe(this, &m_background, m_tabFaces[i], CRect(),
                                                          kFirstTabId + UINT(i), kTabs[i].nToolTip));
    m_btnBack.CreateButton(SkinButton::Describe(this, &m_background, m_backFaces, kBackRect, IDCANCEL, IDS_BACK));
}

void CDocSeachDlg::CreateArrowButtons()
{
    const QString folder = SkinButton::PictureFolder();
    for (int i = 0; i < 4; ++i) {
        const ArrowInfo& a = kArrows[i];
        SkinButton::LoadFaces(folder, QString::fromUtf16(a.face), m_arrowFaces[i]);
        m_arrowButtons[i].CreateButton(SkinButton::Describe(this, &m_background, m_arrowFaces[i], a.rect, a.nID, a.nToolTip));
    }
}

// m_tabs holds command ids, not tab numbers, hence the added kFirstTabId. A number outside the
// strip is ignored.
void CDocSeachDlg::ComposeTab(int nTab)
{
    if (nTab < 0 || nTab >= kTabCount)
        return;
    // The current tab shows its down face whether the pointer is over it or not.
    const bool current = m_tabs.m_nCurrent == int(kFirstTabId) + nTab;
    const KitBitmap* pDown = SkinButton::FaceOrNull(m_tabFaces[nTab][1]);
    m_tabButtons[nTab].SetStateImages(&m_background, current ? pDown : SkinButton::FaceOrNull(m_tabFaces[nTab][0]), pDown,
                                      current ? pDown : SkinButton::FaceOrNull(m_tabFaces[nTab][2]));
}

// ---- window ------------------------------------------------------------------------------------

BOOL CDocSeachDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // With 0 here OnOK refuses to close until a kind is set, so Enter alone cannot end the window
    // with the kind of an earlier document.
    g_nDocType = 0;
    MoveWindow(0, 0, kWidth, kHeight);
    CenterWindow();
    LoadTabButtons();
    // The current tab is set before ShowTabs, which composes each shown tab by comparing it with
    // m_nCurrent.
    m_tabs.SetRange(int(kFirstTabId), int(kLastTabId), int(kFirstTabId));
    ShowTabs(0);
    CreateArrowButtons();
    m_grid.SetBackground(&m_background);
    m_grid.Create(CBtnListBox::kStyle, CRect(93, 166, 682, 460), this, kIdGrid);
    m_grid.MoveWindow(105, 222, 589, 294);
    FillAllTab();
    return TRUE;
}

void CDocSeachDlg::OnOK()
{
    if (g_nDocType == 0)
        return;
    m_nEndResult = IDOK;
    EndDialog(IDOK);
}

// Setting 0 drops whatever kind was picked, so CDocTypeDlg::OnOK would not close on a cancelled
// search either.
void CDocSeachDlg::OnCancel()
{
    g_nDocType = 0;
    m_nEndResult = IDCANCEL;
    EndDialog(IDCANCEL);
}

// A pick closes the window through OnOK, so it has no effect while g_nDocType is still 0.
LRESULT CDocSeachDlg::OnItemPicked(WPARAM, LPARAM)
{
    OnOK();
    return 0;
}

BOOL CDocSeachDlg::OnEraseBkgnd(CDC*)
{
    // OnPaint draws the picture over the whole client area, so erasing first would only flicker.
    return TRUE;
}

void CDocSeachDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_background.IsAllocated())
        KitPaint(&dc, m_background, CRect(0, 0, kWidth, kHeight));
    // The thumb goes over the picture, and only when the items do not fit one page: nine items
    // show none, ten do.
    if (m_nItemCount > CBtnListBox::kCellsPerPage)
        PaintGridThumb(&dc);
}

// ---- tabs --------------------------------------------------------------------------------------

void CDocSeachDlg::ShowTabs(int nFirst)
{
    // The first tab is kept between 0 and 16, so the five places stay filled.
    m_nFirstTab = std::clamp(nFirst, 0, kTabCount - kTabsShown);
    for (int i = 0; i < kTabCount; ++i) {
        COlvenarButton& tab = m_tabButtons[i];
        if (!tab.GetSafeHwnd())
            continue;
        if (i < m_nFirstTab || i >= m_nFirstTab + kTabsShown) {
            tab.ShowWindow(SW_HIDE);
            continue;
        }
        // With tab 5 first, tab 7 stands at 89 + 134 * 2 = 357.
        const int left = kTabLeft + kTabPitch * (i - m_nFirstTab);
        const CRect rect(left, kTabTop, left + kTabWidth, kTabTop + kTabHeight);
        // The crop names the part of the picture behind the button, so it has to change whenever
        // the tab moves.
        tab.SetBackgroundCrop(rect);
        ComposeTab(i);
        tab.MoveWindow(&rect);
        tab.ShowWindow(SW_SHOW);
    }
}

void CDocSeachDlg::OnTabLeft()
{
    if (m_nFirstTab > 0)
        --m_nFirstTab;
    ShowTabs(m_nFirstTab);
}

void CDocSeachDlg::OnTabRight()
{
    if (m_nFirstTab + kTabsShown < kTabCount)
        ++m_nFirstTab;
    ShowTabs(m_nFirstTab);
}

void CDocSeachDlg::OnTab(UINT nID)
{
    // A click on the current tab is ignored, so it keeps the list and its scroll position.
    if (int(nID) == m_tabs.m_nCurrent || nID < kFirstTabId || nID > kLastTabId)
        return;
    const int oldTab = m_tabs.m_nCurrent - int(kFirstTabId);
    // The new tab is made current before both are composed, since ComposeTab reads m_nCurrent: the
    // old one gets its up face back and the new one stays down.
    m_tabs.SetCurrent(int(nID));
    for (int tab : {oldTab, int(nID - kFirstTabId)}) {
        ComposeTab(tab);
        if (tab >= 0 && tab < kTabCount && m_tabButtons[tab].GetSafeHwnd())
            m_tabButtons[tab].Invalidate(FALSE);
    }
    // The scroll state belongs to the old list; left in place, the thumb would stand at an offset
    // worked out for another number of columns.
    m_nItemCount = 0;
    m_nFirstItem = 0;
    m_nScrollPos = 0;
    m_nThumbOffset = 0;
    if (nID == kFirstTabId)
        FillAllTab();
    else
        FillCategoryTab(int(nID - kFirstTabId));
    Invalidate(TRUE);
    UpdateWindow();
}

// ---- listing -----------------------------------------------------------------------------------

void CDocSeachDlg::ListSection(int nTab)
{
    const int nKind = TabKind(nTab);
    if (nKind == 0)
        return;
    QStringList codes, names;
    ReadSubKinds(CProgramProfiles::Get(), nKind, &codes, &names);
    for (qsizetype i = 0; i < codes.size(); ++i) {
        // Entries without a code are neither added nor counted, so m_nItemCount agrees with the
        // cells handed to the grid.
        if (codes[i].isEmpty())
            continue;
        // A code without a matching name still gets a cell, with an empty caption.
        m_grid.AddItem(CString(codes[i]), CString(i < names.size() ? names[i] : QString()), nKind);
        ++m_nItemCount;
    }
}

void CDocSeachDlg::FillAllTab()
{
    m_grid.Clear();
    m_nItemCount = 0;
    for (int tab = 1; tab < kTabCount; ++tab)
        ListSection(tab);
    m_grid.ShowFrom(0);
}

void CDocSeachDlg::FillCategoryTab(int nTab)
{
    m_grid.Clear();
    m_nItemCount = 0;
    ListSection(nTab);
    m_grid.ShowFrom(0);
}

// ---- grid paging -------------------------------------------------------------------------------

int CDocSeachDlg::GetLastScrollPos() const
{
    // Rounds up to whole columns of three: 9 items give 3 columns and last position 0, 10 items
    // give 4 columns and last position 1.
    const int columns = (m_nItemCount + 2) / 3;
    return std::max(0, columns - 3);
}

// Pixels the thumb moves per column. With last position 3 this is 519 / 3 + 3 = 176, so position 2
// puts the thumb at 352. With nothing to scroll it is 0, which also avoids dividing by zero.
float CDocSeachDlg::ThumbStep() const
{
    const int last = GetLastScrollPos();
    return last > 0 ? float(kThumbTravel) / float(last) + 3.0f : 0.0f;
}

CRect CDocSeachDlg::ThumbRect() const
{
    CRect rc(kThumb);
    rc.OffsetRect(m_nThumbOffset, 0);
    return rc;
}

bool CDocSeachDlg::HitGridThumb(CPoint point) const
{
    return ThumbRect().PtInRect(point) != FALSE;
}

void CDocSeachDlg::RefillPage(int nFirstItem)
{
    // UpdateWindow below paints at once, so callers set m_nThumbOffset before they come here. The
    // inner max keeps an empty list at item 0.
    m_nFirstItem = std::clamp(nFirstItem, 0, std::max(0, m_nItemCount - 1));
    m_grid.ResetPage();
    m_grid.ShowFrom(m_nFirstItem);
    m_grid.Invalidate(TRUE);
    Invalidate(TRUE);
    UpdateWindow();
    InvalidateRect(&kTrack, FALSE);
}

void CDocSeachDlg::ScrollGridColumn(bool bRight)
{
    if (m_nItemCount <= CBtnListBox::kCellsPerPage)
        return;
    const int last = GetLastScrollPos();
    int pos = m_nScrollPos;
    if (bRight && pos < last)
        ++pos;
    else if (!bRight && pos > 0)
        --pos;
    if (pos == m_nScrollPos)
        return;
    m_nScrollPos = pos;
    m_nThumbOffset = int(ThumbStep() * float(pos));
    // Three items fill a column, so position 2 starts the page at item 6.
    RefillPage(3 * pos);
}

void CDocSeachDlg::OnGridLeft()
{
    ScrollGridColumn(false);
}

void CDocSeachDlg::OnGridRight()
{
    ScrollGridColumn(true);
}

void CDocSeachDlg::TrackGridScroll(CPoint point, bool bRelease)
{
    if (m_nItemCount <= CBtnListBox::kCellsPerPage)
        return;
    const int last = GetLastScrollPos();
    const float step = ThumbStep();
    // Whole pixels per column, for turning an offset back into a position; at least 1, since it is
    // a divisor.
    const int whole = std::max(1, int(step));
    const int pos = m_nScrollPos;
    int next = pos;
    if (m_bOnThumb) {
        next = std::clamp(m_nThumbOffset / whole, 0, last);
        m_nThumbOffset = std::clamp(point.x - kTrack.left, 0, kThumbMaxOffset);
        // Letting go snaps the thumb to its column: with last position 3, an offset of 400 gives
        // 400 / 176 = 2 and the thumb settles at 352.
        if (bRelease)
            m_nThumbOffset = int(step * float(next));
    } else {
        if (!CRect(kTrack).PtInRect(point))
            return;
        const CRect thumb = ThumbRect();
        // A click beside the thumb turns a page of three columns. With last position 5 the step is
        // 106.8, so a click to the right from position 0 leads to position 3 and offset 320.
        if (point.x < thumb.left)
            next = std::max(0, m_nThumbOffset / whole - 3);
        else if (point.x >= thumb.right)
            next = std::min(last, m_nThumbOffset / whole + 3);
        m_nThumbOffset = int(step * float(next));
    }
    // m_nScrollPos still holds the old position here; the difference in columns, times three,
    // moves the first item.
    if (next != pos)
        RefillPage(m_nFirstItem + 3 * (next - pos));
    m_nScrollPos = next;
    InvalidateRect(&kTrack, FALSE);
}

void CDocSeachDlg::PaintGridThumb(CDC* pDC)
{
    if (!pDC || !m_hScrollThumb)
        return;
    const CRect src(0, 0, DIBWidth(m_hScrollThumb) - 1, DIBHeight(m_hScrollThumb) - 1);
    const CRect dst = ThumbRect();
    PaintDIB(pDC, &dst, m_hScrollThumb, &src, nullptr);
}

void CDocSeachDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!CRect(kTrack).PtInRect(point)) {
        CDialog::OnLButtonDown(nFlags, point);
        return;
    }
    m_bTrackPressed = true;
    m_bOnThumb = HitGridThumb(point);
    // The capture brings the button's release here even when the pointer has left the window; the
    // scrolling itself waits for a move or that release.
    SetCapture();
}

void CDocSeachDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    // Outside the track a drag pauses, with the thumb where it was, until the pointer returns or
    // the button is released.
    if (m_bTrackPressed && m_bOnThumb && CRect(kTrack).PtInRect(point)) {
        TrackGridScroll(point, false);
        return;
    }
    CDialog::OnMouseMove(nFlags, point);
}

void CDocSeachDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bTrackPressed) {
        CDialog::OnLButtonUp(nFlags, point);
        return;
    }
    // This runs before the flags are cleared, because m_bOnThumb tells a finished drag from a
    // click beside the thumb.
    TrackGridScroll(point, true);
    m_bTrackPressed = false;
    m_bOnThumb = false;
    ReleaseCapture();
}
