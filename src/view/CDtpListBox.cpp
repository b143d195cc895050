/*
 * Lists the objects of the view's current page, the last object of the page's list in the top row,
 * and keeps the current row, the view's selection and the panel's buttons in step. Refill builds
 * the rows; the item data of each row owns a record with the name and a plain pointer to the
 * object, so the rows are out of date once the page's objects change. Mouse handlers pass a choice
 * to the view, and OnPaint picks up a selection made elsewhere. Drawing reads m_nCurItem and
 * m_nDropItem (-1 for none), so both must be set before a row is redrawn.
 */
#include "view/CDtpListBox.h"

#include "settings/CurrentDocumentKind.h"
#include "settings/CProgramProfiles.h"
#include "document/CDrawGroup.h"
#include "document/CDrawLine.h"
#include "document/CDrawPoly.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorIds.h"
#include "framework/dc/CDC.h"
#include "framework/docview/CWinApp.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CGdiObject.h"
#include "framework/dc/GdiConst.h"
#include "framework/dc/CPen.h"
#include "framework/menu/MenuConst.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDrawImage.h"
#include "resources/PanelBitmaps.h"
#include "resources/ProgramCursors.h"
#include "text/CDrawTable.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "view/CDtpView.h"
#include "view/CObjControlDlg.h"

#include <algorithm>

namespace {

constexpr COLORREF kRowGrey = RGB(192, 192, 192);
constexpr COLORREF kCurrentBlue = RGB(25, 97, 146);
constexpr UINT IDS_FACE_MING = 134;

// The kind words and their counters: the order of the counters is the order of this table.
enum Counter : int {
    cPicture, cGroup, cLine, cPolygon, cPolyline, cCurve,
    cRoundRect, cEllipse, cArc, cTriangle, cTrapezoid, cParallelogram, cDiamond, cHexagon, cOctagon,
    cCross, cBox3D, cPentagon, cArrow, cBalloon, cStar, cHeart, cFourStar, cRectangle,
    cTimetable, cTable, cText, cPlanner, cCalendar, cTitle, cOle,
};
// The last enumerator plus one has to equal the number of counters; a kind added after cOle must
// take its place in this check.
static_assert(cOle + 1 == CDtpListBox::kNameCounters);

// A kind's word and the counter that numbers it. The string ids do not follow the shape kinds in
// order, hence a table instead of a sum.
struct ShapeName {
    UINT nString;
    int nCounter;
};
// By shape kind 1 to 17; every other kind is a rectangle.
constexpr ShapeName kShapeNames[] = {
    {33882, cRoundRect}, {33883, cEllipse},  {33884, cArc},      {33885, cTriangle}, {33886, cTrapezoid},
    {33887, cParallelogram}, {33888, cDiamond}, {33890, cHexagon}, {33891, cOctagon},  {33892, cCross},
    {33893, cBox3D},     {33895, cPentagon}, {33897, cArrow},    {33894, cBalloon},  {33896, cStar},
    {33904, cHeart},     {33905, cFourStar},
};

CString LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// Null counts as no picture, so a caller may test this first and then use the pointer.
bool IsPicture(CDtpObj* pObj) { return pObj && pObj->IsKindOf(RUNTIME_CLASS(CDrawImage)); }

// The button ids the list enables and disables (the lock button is never disabled).
constexpr UINT kMoveButtons[] = {1335, 1336, 1058, 1013, 1010};
constexpr UINT kEffectButton = 32766, kLinkButton = 1369;

} // namespace

IMPLEMENT_DYNAMIC(CDtpListBox, CDragListBox)

BEGIN_MESSAGE_MAP(CDtpListBox, CDragListBox)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_CTLCOLOR_REFLECT()
    ON_COMMAND(CDtpListBox::ID_LOCK, &CDtpListBox::OnLockObject)
    ON_COMMAND(CDtpListBox::ID_UNLOCK, &CDtpListBox::OnUnlockObject)
    ON_COMMAND(CDtpListBox::ID_EFFECTS, &CDtpListBox::OnPictureEffects)
    ON_COMMAND(CDtpListBox::ID_HYPERLINK, &CDtpListBox::OnHyperlink)
END_MESSAGE_MAP()

CDtpListBox::CDtpListBox()
{
    // The menu is made once and lives as long as the list; PrepareMenu only enables or greys its
    // entries.
    m_menu.CreatePopupMenu();
    m_menu.AppendMenu(MF_STRING, ID_LOCK, LoadText(33275));
    m_menu.AppendMenu(MF_STRING, ID_UNLOCK, LoadText(33276));
    m_menu.AppendMenu(MF_STRING, ID_EFFECTS, LoadText(33277));
    m_menu.AppendMenu(MF_STRING, ID_HYPERLINK, LoadText(62449));
}

CDtpListBox::~CDtpListBox()
{
    // Destroyed here while the object is still a CDtpListBox, so that its own OnDestroy frees the
    // row records. freeRecords does nothing for a list without a window.
    if (GetSafeHwnd())
        DestroyWindow();
    freeRecords();
    m_menu.DestroyMenu();
}

CObjControlDlg* CDtpListBox::panel() const
{
    // Null under a parent of another class; view() passes that on, and the handlers skip whatever
    // needs the panel or the view.
    return dynamic_cast<CObjControlDlg*>(GetParent());
}

CDtpView* CDtpListBox::view() const
{
    CObjControlDlg* pPanel = panel();
    return pPanel ? pPanel->m_pView : nullptr;
}

// Null for a row out of range, and also for a row whose item data is still 0, as between AddString
// and SetItemData in Refill.
const CDtpListBox::ObjListItem* CDtpListBox::GetRowRecord(int nRow) const
{
    if (!GetSafeHwnd() || nRow < 0 || nRow >= GetCount())
        return nullptr;
    return reinterpret_cast<const ObjListItem*>(GetItemData(nRow));
}

CDtpObj* CDtpListBox::GetRowObject(int nRow) const
{
    const ObjListItem* pItem = GetRowRecord(nRow);
    return pItem ? pItem->pObject : nullptr;
}

void CDtpListBox::freeRecords()
{
    if (!GetSafeHwnd())
        return;
    for (int i = 0; i < GetCount(); ++i) {
        delete reinterpret_cast<ObjListItem*>(GetItemData(i));
        // Cleared at once, so a row drawn before the list is emptied finds no record instead of a
        // deleted one, and a second call does no harm.
        SetItemData(i, 0);
    }
}

// ---- filling ----------------------------------------------------------------------------------

int CDtpListBox::Refill()
{
    CDtpView* pView = view();
    if (!pView || !GetSafeHwnd())
        return 0;
    // The scroll place and the object to keep current are noted before the rows go. The view's
    // selection comes first; the old current row counts only when nothing is selected. pKeep is
    // compared but never followed, so it may point to an object that no longer exists.
    const int nTop = GetTopIndex();
    CDtpObj* pKeep = pView->m_selection.IsEmpty() ? nullptr : static_cast<CDtpObj*>(pView->m_selection.GetHead());
    if (!pKeep && m_nCurItem >= 0 && m_nCurItem < GetCount())
        pKeep = GetRowObject(m_nCurItem);
    // Reset before the rows go, so that no drawing in between marks a row by an old index.
    m_nDropItem = -1;
    m_nCurItem = -1;
    freeRecords();
    ResetContent();
    CDtpPage* pPage = pView->GetCurrentPage();
    if (!pPage)
        return 0;
    // The rows are all added first, because they are filled from the bottom up and SetItemData
    // needs an existing row. With three objects the head of the page's list goes to row 2 and its
    // tail to row 0.
    const int n = pPage->m_objects.GetCount();
    for (int i = 0; i < n; ++i)
        AddString(u"i");
    // Numbering starts afresh with each refill and follows the page's list: of three lines, the
    // lowest row is 01 and the highest 03.
    m_counters.fill(0);
    int nRow = n - 1;
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos; --nRow) {
        auto* pObj = static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos));
        if (pObj == pKeep) {
            m_nCurItem = nRow;
            SetCurSel(nRow);
        }
        auto* pItem = new ObjListItem;
        pItem->name = BuildItemName(pObj);
        pItem->pObject = pObj;
        SetItemData(nRow, DWORD_PTR(pItem));
    }
    // Only now are there rows to scroll to.
    SetTopIndex(nTop);
    Invalidate(TRUE);
    return 1;
}

// Raises the counter before using it, so the first object of a kind is 01, the ninth 09 and the
// tenth 10. Each call uses up a number, so a name is built once per object and refill.
CString CDtpListBox::numbered(UINT nStringId, int nCounter)
{
    const int value = ++counter(nCounter);
    CString number;
    number.Format(value < 10 ? u"0%d" : u"%d", value);
    return LoadText(nStringId) + number;
}

// Builds "category/detail" from the program's profiles, without a number. Prefix CHARA and
// category "AB" look up key "AB" in section "CHARAA"; the detail is looked up in the section named
// by the category itself. A missing detail becomes "01", and a missing category name leaves the
// text starting with the slash.
CString CDtpListBox::LookedUpPictureName(CDrawImage* pPicture, const CString& strPrefix)
{
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    auto value = [pProfiles](const CString& section, const CString& key) {
        return pProfiles && !section.IsEmpty() && !key.IsEmpty() ? pProfiles->GetCfgString(section, key) : CString();
    };
    const CString& category = pPicture->m_strCategory;
    // A character part's section is the prefix and the category's first character; clip art
    // is named in the section "CTGY".
    const CString section = strPrefix.IsEmpty() ? CString(u"CTGY") : strPrefix + category.Left(1);
    CString detail = value(category, pPicture->m_strDetailCategory);
    if (detail.IsEmpty())
        detail = CString(u"01");
    return value(section, category) + CString(u"/") + detail;
}

// The first test that matches decides the name, so the order matters for classes derived from one
// another. An object that matches none gets an empty name but still has its row.
CString CDtpListBox::BuildItemName(CDtpObj* pObj)
{
    if (!pObj)
        return CString();
    if (pObj->IsKindOf(RUNTIME_CLASS(CDrawImage))) {
        auto* pPicture = static_cast<CDrawImage*>(pObj);
        const int nKind = pPicture->m_nSourceKind;
        // Kinds 1 and 2 get the bare word and use up no number.
        if (nKind == 1)
            return LoadText(33866);   // "背景"
        if (nKind == 2)
            return LoadText(33868);   // "花邊"
        if (nKind == 3)
            return numbered(33867, cPicture);
        if (nKind >= 20 && nKind <= 25)
            return LookedUpPictureName(pPicture, CString(u"CHARA"));
        if (nKind >= 30 && nKind <= 37)
            return LookedUpPictureName(pPicture, CString(u"PCHARA"));
        return LookedUpPictureName(pPicture, CString());
    }
    if (pObj->IsKindOf(RUNTIME_CLASS(CDrawGroup)))
        return numbered(33877, cGroup);
    if (pObj->IsKindOf(RUNTIME_CLASS(CDrawLine)))
        return numbered(33878, cLine);
    if (auto* pPoly = dynamic_cast<CDrawPoly*>(pObj)) {
        if (pPoly->m_nKind == 0)
            return numbered(33880, cPolygon);
        if (pPoly->m_nKind == 1)
            return numbered(33879, cPolyline);
        return numbered(33881, cCurve);
    }
    if (auto* pShape = dynamic_cast<CDrawRect*>(pObj)) {
        const UINT nShape = pShape->m_nShape;
        // The table starts with kind 1, so kind 3 reads entry 2, the arc.
        if (nShape >= 1 && nShape <= std::size(kShapeNames))
            return numbered(kShapeNames[nShape - 1].nString, kShapeNames[nShape - 1].nCounter);
        return numbered(33889, cRectangle);
    }
    if (auto* pTable = dynamic_cast<CDrawTable*>(pObj))
        return pTable->IsTimetable() ? numbered(33870, cTimetable) : numbered(33871, cTable);
    if (auto* pText = dynamic_cast<CDrawText*>(pObj)) {
        // Only this one calendar role is named as a planner or calendar; text with another role
        // counts as ordinary text.
        if (pText->m_nCalendarRole != CAL_ROLE_NEWBODY)
            return numbered(33874, cText);
        if (pText->m_wCalendarFlags & CAL_FLAG_PLANNER)
            return numbered(33872, cPlanner);
        return numbered(33873, cCalendar);
    }
    if (pObj->IsKindOf(RUNTIME_CLASS(CDrawTitle)))
        return numbered(33875, cTitle);
    return CString();
}

// ---- buttons and commands ---------------------------------------------------------------------

bool CDtpListBox::IsProtected(CDtpObj* pObj)
{
    if (!pObj)
        return false;
    // The lock is one of three grounds. Text fixed in place and pictures with a header role are
    // protected without being locked, which is why PrepareMenu asks for both states.
    if (pObj->IsLocked())
        return true;
    if (pObj->IsKindOf(RUNTIME_CLASS(CDrawText)) && pObj->IsFixedInPlace())
        return true;
    return IsPicture(pObj) && static_cast<CDrawImage*>(pObj)->m_nHeaderRole != 0;
}

// Asked by both UpdateButtons and PrepareMenu, so the link button and the menu entry follow the
// same list of document kinds.
bool CDtpListBox::KindTakesHyperlink(int nDocType)
{
    switch (nDocType) {
    case 1: case 2: case 13: case 17: case 18: case 22: case 25: case 28: return true;
    default: return false;
    }
}

void CDtpListBox::UpdateButtons(CDtpObj* pObj)
{
    CObjControlDlg* pPanel = panel();
    if (!pPanel)
        return;
    auto enable = [pPanel](UINT nID, bool bOn) {
        if (CWnd* pButton = pPanel->GetButton(nID))
            pButton->EnableWindow(bOn);
    };
    // Everything is switched on first and then taken away, so nothing remains from the object
    // shown before.
    for (UINT nID : kMoveButtons)
        enable(nID, true);
    enable(kEffectButton, true);
    enable(kLinkButton, true);
    if (!pObj || IsProtected(pObj)) {
        for (UINT nID : kMoveButtons)
            enable(nID, false);
        enable(kEffectButton, false);
        enable(kLinkButton, false);
        return;
    }
    // An empty placeholder loses the move and effect buttons, but its link button is still decided
    // by the last line.
    if (pObj->IsEmptyPlaceholder()) {
        for (UINT nID : kMoveButtons)
            enable(nID, false);
        enable(kEffectButton, false);
    } else if (pObj->IsAnimatedImage() || !IsPicture(pObj)) {
        enable(kEffectButton, false);
    }
    const bool bLinkable = IsPicture(pObj) || pObj->IsKindOf(RUNTIME_CLASS(CDrawTitle));
    // This has the final word on the link button: a title in document kind 2 turns it on, a
    // rectangle turns it off in every kind.
    enable(kLinkButton, KindTakesHyperlink(g_nDocType) && bLinkable);
}

// Locks the current row's object. The lock is set before the buttons and the row are refreshed,
// because both read it: the buttons go grey and the padlock appears at once.
void CDtpListBox::OnLockObject()
{
    if (m_nCurItem == -1 || m_nCurItem >= GetCount())
        return;
    CDtpObj* pObj = GetRowObject(m_nCurItem);
    // Only a CGraphObj can be locked; the cast also gives null for a row without an object.
    auto* pGraph = dynamic_cast<CGraphObj*>(pObj);
    if (!pGraph)
        return;
    pGraph->Lock();
    // The lock is kept in the document (no undo step): the document is modified.
    if (CDtpView* pView = view()) {
        if (CDtpDocument* pDoc = pView->GetDocument())
            pDoc->SetModifiedFlag(TRUE);
        // The object leaves the selection but its row stays current, as OnPaint keeps a locked
        // current row when nothing on the page is selected.
        pView->RemoveFromSelection(pObj);
    }
    UpdateButtons(pObj);
    redrawRowNow(m_nCurItem);
}

// The counterpart of OnLockObject: the object is selected again, so the selection and the current
// row agree once more.
void CDtpListBox::OnUnlockObject()
{
    if (m_nCurItem == -1 || m_nCurItem >= GetCount())
        return;
    CDtpObj* pObj = GetRowObject(m_nCurItem);
    auto* pGraph = dynamic_cast<CGraphObj*>(pObj);
    if (!pGraph)
        return;
    pGraph->Unlock();
    // The lock is kept in the document (no undo step): the document is modified.
    if (CDtpView* pView = view()) {
        if (CDtpDocument* pDoc = pView->GetDocument())
            pDoc->SetModifiedFlag(TRUE);
        pView->Select(pObj, FALSE);
    }
    UpdateButtons(pObj);
    redrawRowNow(m_nCurItem);
}

void CDtpListBox::OnPictureEffects()
{
    if (m_nCurItem == -1)
        return;
    CDtpObj* pObj = GetRowObject(m_nCurItem);
    // Tested here as well as in PrepareMenu, so the command does not depend on the menu entry
    // having been greyed. The picture test comes first because it also rules out null.
    if (!IsPicture(pObj) || pObj->IsAnimatedImage() || pObj->IsLocked())
        return;
    static_cast<CDrawImage*>(pObj)->OnImageEffects();
}

void CDtpListBox::OnHyperlink()
{
    // The list does nothing itself; the panel gets the command under the same id.
    if (CObjControlDlg* pPanel = panel())
        pPanel->SendMessage(WM_COMMAND, ID_HYPERLINK, 0);
}

// Sets the entries just before the menu is shown; with no object all of them are grey. Lock goes
// by IsProtected and Unlock by the lock alone, so an unlocked picture with a header role has both
// greyed.
void CDtpListBox::PrepareMenu(CDtpObj* pObj)
{
    const bool bLocked = pObj && pObj->IsLocked();
    const bool bProtected = IsProtected(pObj);
    auto set = [this](UINT nID, bool bOn) { m_menu.EnableMenuItem(nID, MF_BYCOMMAND | (bOn ? MF_ENABLED : MF_GRAYED)); };
    set(ID_LOCK, pObj && !bProtected);
    set(ID_UNLOCK, bLocked);
    set(ID_EFFECTS, IsPicture(pObj) && !pObj->IsAnimatedImage() && !pObj->IsEmptyPlaceholder() && !bProtected);
    const bool bLinkable = IsPicture(pObj) || (pObj && pObj->IsKindOf(RUNTIME_CLASS(CDrawTitle)));
    set(ID_HYPERLINK, KindTakesHyperlink(g_nDocType) && bLinkable && !bLocked);
}

// ---- geometry and drawing ----------------------------------------------------------------------

void CDtpListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // Six rows fill the list. Rows are measured as they are added, possibly before the list
    // has been laid out; it has no border, so its window rectangle is its client area.
    CRect window;
    GetWindowRect(&window);
    // Whole pixels only: a height of 200 gives rows of 33 and leaves 2 over. A list lower than 6
    // pixels would give 0, hence the minimum of 1.
    lpMeasureItemStruct->itemHeight = UINT(std::max(1, window.Height() / 6));
}

// Counts from the first visible row: in a client area 120 high with row 2 on top, row 4 runs from
// 40 to 60. Rows scrolled out get a place outside the client area, which DrawRow rejects.
CRect CDtpListBox::GetRowRect(int nRow) const
{
    CRect client;
    GetClientRect(&client);
    const int h = client.Height() / 6;
    const int top = client.top + h * (nRow - GetTopIndex());
    return CRect(client.left, top, client.right, top + h);
}

// Splits a row into padlock (0), thumbnail (1) and name (any other value). For a row from x 0 with
// height 20 they span 0 to 30, 35 to 51 and 55 to the right edge; the thumbnail is square, 4 less
// than the height.
CRect CDtpListBox::GetRowPartRect(const CRect& rect, int nPart)
{
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom, h = b - t;
    switch (nPart) {
    case 0: return CRect(l, t, l + 30, b);
    case 1: return CRect(l + 35, t + 2, l + h + 31, b - 2);
    default: return CRect(l + h + 35, t, r, b);
    }
}

// Paints one row in full from back to front and returns 1, or 0 when there was nothing to paint.
// Each way out after SaveDC has to pass RestoreDC.
int CDtpListBox::DrawRow(int nRow, CDC* pDC)
{
    if (!pDC)
        return 0;
    const int nSaved = pDC->SaveDC();
    const CRect rowRect = GetRowRect(nRow);
    CRect client;
    GetClientRect(&client);
    const ObjListItem* pItem = GetRowRecord(nRow);
    // A row counts as visible when its centre is inside the client area. redrawRowNow may ask for
    // rows that are scrolled out, and these end here.
    if (!client.PtInRect(rowRect.CenterPoint()) || !pItem) {
        pDC->RestoreDC(nSaved);
        return 0;
    }
    CRect inner = rowRect;
    inner.DeflateRect(1, 1);
    pDC->FillSolidRect(&rowRect, kRowGrey);
    pDC->SetTextColor(RGB(0, 0, 0));
    // Being current outranks being the drop target, so a row that is both turns blue and gets no
    // yellow frame.
    const bool bCurrent = nRow == m_nCurItem;
    if (bCurrent) {
        pDC->FillSolidRect(&inner, kCurrentBlue);
        pDC->SetTextColor(RGB(255, 255, 255));
    } else if (nRow == m_nDropItem) {
        CPen pen(PS_SOLID, 1, RGB(255, 255, 0));
        CPen* pOldPen = pDC->SelectObject(&pen);
        CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(&inner);
        // The old brush and pen go back before the new pen is destroyed, since GDI objects should
        // not be deleted while selected.
        pDC->SelectObject(pOldBrush);
        pDC->SelectObject(pOldPen);
    }
    {
        CPen white(PS_SOLID, 1, RGB(255, 255, 255));
        CPen* pOldPen = pDC->SelectObject(&white);
        pDC->MoveTo(inner.left, inner.bottom);
        pDC->LineTo(inner.right, inner.bottom);
        pDC->SelectObject(pOldPen);
    }
    CDtpObj* pObj = pItem->pObject;
    if (pObj && pObj->IsLocked()) {
        const CRect lockPart = GetRowPartRect(inner, 0);
        const QImage padlock = BitmapResources::Lookup(bCurrent ? IDI_LOCK_CURRENT : IDI_LOCK_ROW);
        // Centred in the part 30 wide, so the padlock begins 7 pixels from its left edge.
        if (!padlock.isNull())
            pDC->StretchImage(lockPart.left + (lockPart.Width() - 16) / 2, lockPart.top + (lockPart.Height() - 16) / 2,
                              16, 16, padlock, 0, 0, 16, 16, SRCCOPY);
    }
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CFont font;
    font.CreateFont(13, 0, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, LoadText(IDS_FACE_MING));
    CFont* pOldFont = pDC->SelectObject(&font);
    CRect namePart = GetRowPartRect(inner, 2);
    // DT_NOPREFIX keeps an ampersand in a name visible; a name that is too long ends in dots.
    pDC->DrawText(pItem->name, &namePart, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    pDC->SelectObject(pOldFont);
    pDC->SetBkMode(nOldMode);
    const CRect thumb = GetRowPartRect(inner, 1);
    const QImage backing = BitmapResources::Lookup(IDB_OBJECT_ROW_BACKING);
    if (!backing.isNull()) {
        // The backing is cut to the thumbnail, not scaled, so a smaller one leaves the rest
        // uncovered.
        const int w = std::min(thumb.Width(), backing.width()), h = std::min(thumb.Height(), backing.height());
        pDC->StretchImage(thumb.left, thumb.top, w, h, backing, 0, 0, w, h, SRCCOPY);
    }
    // The object draws itself over the backing as the last step, and RestoreDC then undoes the
    // settings it changed in the DC.
    if (pObj)
        pObj->DrawInRect(pDC, thumb, FALSE);
    pDC->RestoreDC(nSaved);
    return 1;
}

void CDtpListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (GetCount() == 0)
        return;
    const CRect requested(lpDrawItemStruct->rcItem);
    CRect client;
    GetClientRect(&client);
    // The item's rectangle serves only to find the row. DrawRow works out the place itself and
    // takes the highlight from m_nCurItem, not from the state in the structure.
    const CPoint centre = requested.CenterPoint();
    if (!client.PtInRect(centre))
        return;
    const int nRow = RowNearest(centre);
    if (nRow >= 0)
        DrawRow(nRow, CDC::FromHandle(lpDrawItemStruct->hDC));
}

BOOL CDtpListBox::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kRowGrey);
    return TRUE;
}

HBRUSH CDtpListBox::CtlColor(CDC*, UINT)
{
    // The stock brush is the same grey as kRowGrey, and a stock object needs no deleting.
    return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

// Gives a row for every point unless the list is empty (-1), limited to the first and last row.
// With rows of 20 and row 2 on top, y 45 gives row 4.
int CDtpListBox::RowNearest(CPoint point) const
{
    const int count = GetCount();
    if (count == 0)
        return -1;
    CRect client;
    GetClientRect(&client);
    const int h = std::max(1, client.Height() / 6);
    const int offset = point.y - client.top;
    // A point above the list means the row before the top one; plain division would round -5 / 20
    // to 0 and stay on the top row.
    const int row = GetTopIndex() + (offset < 0 ? -1 : offset / h);
    return std::clamp(row, 0, count - 1);
}

// Draws directly, without waiting for a paint message, so highlights follow the mouse. Callers may
// pass -1; a row past the end is rejected by DrawRow.
void CDtpListBox::redrawRowNow(int nRow)
{
    if (nRow < 0 || !GetSafeHwnd())
        return;
    CClientDC dc(this);
    DrawRow(nRow, &dc);
}

// ---- following the view -----------------------------------------------------------------------

void CDtpListBox::OnPaint()
{
    if (CDtpView* pView = view()) {
        CDtpObj* pSel = pView->m_selection.IsEmpty() ? nullptr : static_cast<CDtpObj*>(pView->m_selection.GetHead());
        CDtpObj* pCur = GetRowObject(m_nCurItem);
        CDtpPage* pPage = pView->GetCurrentPage();
        // Acts only on a difference, so ordinary paints leave the buttons alone.
        if (pSel != pCur && pPage) {
            int k = -1;
            if (POSITION pos = pSel ? pPage->m_objects.Find(pSel) : nullptr) {
                k = 0;
                // The row is the number of objects after the selected one, as the page's list runs
                // from the bottom row up. The first GetNext steps off the object itself: the
                // second of four has two behind it and is in row 2.
                for (pPage->m_objects.GetNext(pos); pos; pPage->m_objects.GetNext(pos))
                    ++k;
            }
            // A locked object is not in the selection, so an empty selection must not take the
            // highlight from its row.
            if (k == -1 && pCur && pCur->IsLocked()) {
                UpdateButtons(pCur);
            } else if (k < GetCount()) {
                m_nCurItem = k;
                SetCurSel(k);
                UpdateButtons(pSel);
            }
        }
    }
    // The list's own painting comes last, because it draws the rows with the m_nCurItem settled
    // above.
    Default();
}

void CDtpListBox::OnDestroy()
{
    // The records hang on the item data, so they must be freed while the window still has its
    // rows.
    freeRecords();
    ResetContent();
    CDragListBox::OnDestroy();
}

// ---- mouse --------------------------------------------------------------------------------------

void CDtpListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int nRow = RowNearest(point);
    if (nRow < 0)
        return;
    if (CDtpView* pView = view()) {
        CDtpObj* pObj = GetRowObject(nRow);
        // Only the view's selection changes here; m_nCurItem follows in BeginDrag or at the next
        // OnPaint.
        pView->Select(pObj, FALSE);
        UpdateButtons(pObj);
    }
    CDragListBox::OnLButtonDown(nFlags, point);
}

void CDtpListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // Noted first, since the commands below may rebuild or scroll the list.
    const int nTop = GetTopIndex();
    if (CDtpView* pView = view()) {
        pView->SetFocus();
        const int nRow = RowNearest(point);
        if (nRow < 0)
            return;
        // A group is opened directly; any other object is left to the view's command. SendMessage
        // returns only when that is done, so the scroll place is restored afterwards.
        CDtpObj* pObj = GetRowObject(nRow);
        if (pObj && pObj->IsKindOf(RUNTIME_CLASS(CDrawGroup)))
            pObj->OnOpen(pView, 0);
        else
            pView->SendMessage(WM_COMMAND, 32795, 0);
    }
    const int count = GetCount();
    // Keeps six rows filled where possible: of 10 rows, an old top of 7 becomes 4. With fewer than
    // six rows the top is 0.
    if (nTop < count)
        SetTopIndex(std::max(0, std::min(nTop, count - 6)));
    CDragListBox::OnLButtonDblClk(nFlags, point);
}

void CDtpListBox::OnRButtonDown(UINT nFlags, CPoint point)
{
    const int nRow = RowNearest(point);
    if (nRow < 0)
        return;
    const int nFormer = m_nCurItem;
    // Changed before the redraws below, or the former row would be painted blue again. OnRButtonUp
    // takes its object from this row.
    m_nCurItem = nRow;
    CDtpObj* pObj = GetRowObject(nRow);
    if (CDtpView* pView = view()) {
        pView->Select(pObj, FALSE);
        UpdateButtons(pObj);
    }
    if (nFormer != -1)
        redrawRowNow(nFormer);
    redrawRowNow(nRow);
    CDragListBox::OnRButtonDown(nFlags, point);
}

void CDtpListBox::OnRButtonUp(UINT nFlags, CPoint point)
{
    // The menu belongs to the row chosen on the press, even if the pointer has moved to another
    // before the release.
    if (m_nCurItem != -1 && GetRowRecord(m_nCurItem)) {
        PrepareMenu(GetRowObject(m_nCurItem));
        CPoint screen = point;
        ClientToScreen(&screen);
        // The position must be in screen coordinates. The list is the owner, so the chosen command
        // arrives in its own message map.
        m_menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
    }
    CDragListBox::OnRButtonUp(nFlags, point);
}

// ---- dragging rows ------------------------------------------------------------------------------

BOOL CDtpListBox::BeginDrag(CPoint pt)
{
    CPoint client = pt;
    // Drag positions arrive in screen coordinates, while RowNearest expects client ones.
    ScreenToClient(&client);
    const int nFormer = m_nCurItem;
    m_nCurItem = RowNearest(client);
    if (nFormer != -1 && nFormer != m_nCurItem)
        redrawRowNow(nFormer);
    redrawRowNow(m_nCurItem);
    if (HCURSOR hDrag = LoadCursorResource(IDC_OBJECT_ROW_DRAG))
        ::SetCursor(hDrag);
    // TRUE lets the drag begin; FALSE would cancel it.
    return TRUE;
}

UINT CDtpListBox::Dragging(CPoint pt)
{
    CPoint client = pt;
    ScreenToClient(&client);
    const int nRow = RowNearest(client);
    const int nFormer = m_nDropItem;
    // Set before the redraws, which read it: the former row loses its frame and the new one gains
    // it. While the pointer stays in one row nothing is drawn.
    m_nDropItem = nRow;
    if (nFormer != -1 && nFormer != nRow)
        redrawRowNow(nFormer);
    if (nFormer != nRow)
        redrawRowNow(nRow);
    // Called for its side effect: with TRUE the list scrolls when the pointer is above or below
    // it.
    ItemFromPt(pt, TRUE);
    if (HCURSOR hDrag = LoadCursorResource(IDC_OBJECT_ROW_DRAG))
        ::SetCursor(hDrag);
    // Tells the drag list that the cursor is already set, so it does not put its own in place.
    return DL_CURSORSET;
}

void CDtpListBox::Dropped(int nSrcIndex, CPoint pt)
{
    CPoint client = pt;
    ScreenToClient(&client);
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // The frame is removed first, so it also goes when the drop changes nothing.
    const int nFormerDrop = m_nDropItem;
    m_nDropItem = -1;
    if (nFormerDrop != -1)
        redrawRowNow(nFormerDrop);
    const int nTarget = RowNearest(client);
    if (nTarget == nSrcIndex || nSrcIndex == -1 || nTarget < 0)
        return;
    CDtpView* pView = view();
    CDtpObj* pTarget = GetRowObject(nTarget);
    // The list does not move rows itself; the view is told the target and the direction. From row
    // 1 to row 4 the flag is true, from 4 to 1 false. The dragged object is not passed:
    // OnLButtonDown has already selected it.
    if (pView && pTarget)
        pView->MoveObjectNextTo(pTarget, nSrcIndex < nTarget);
}
