/*
 * Keeps a list of sub-kinds and shows up to nine at a time as picture cells that it paints and
 * hit-tests itself. AddItem fills m_items; ShowFrom copies one page into m_slots and appends a row
 * per cell, so ResetPage or Clear has to run first or the old rows stay. OnPaint goes through
 * DrawItem to DrawCell, and DrawItem counts painted cells in m_nDrawn, which the mouse handlers
 * take as their limit. A release over a cell sets the two globals, posts kPickMessage and updates
 * the recent list.
 */
#include "catalogue/CBtnListBox.h"

#include "settings/CatalogueChoices.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "catalogue/PickerBackground.h"
#include "controls/KitBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/font/FontRecords.h"
#include "framework/paths/DataPath.h"
#include "framework/profile/ProfileFile.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CBtnListBox, CListBox)

BEGIN_MESSAGE_MAP(CBtnListBox, CListBox)
END_MESSAGE_MAP()

namespace {

constexpr UINT IDS_CELL_FACE = 134;
// Matches the distance between the columns in kCellLeft: 201 - 4 and 398 - 201 are both 197.
constexpr int kRowWidth = 197;
// Cell columns and rows: the picture is 75 by 90, the hit area 195 by 90.
constexpr int kCellLeft[3] = {4, 201, 398};
// The third row ends at 204 + 90 = 294, the same height MeasureItem falls back to.
constexpr int kCellTop[3] = {0, 102, 204};
constexpr int kPictureWidth = 75;
constexpr int kCellHeight = 90;
// Picture and name together, 75 + 120. Column 0 so ends at 199, two pixels before column 1 starts
// at 201.
constexpr int kHitWidth = 195;
// Where the grid lies in the chooser.
constexpr int kGridLeft = 105;
constexpr int kGridTop = 222;
// The name's rectangle beside the picture.
constexpr int kTextWidth = 120;
constexpr int kTextHeight = 45;
constexpr DWORD kMaxRecentCode = 259;

} // namespace

CBtnListBox::CBtnListBox() = default;

CBtnListBox::~CBtnListBox() = default;

// Cells run down the columns: cell 5 is column 5 / 3 = 1, row 5 % 3 = 2, giving (201, 204, 276,
// 294). An index off the page gives an empty rectangle.
CRect CBtnListBox::CellPictureRect(int nCell)
{
    if (nCell < 0 || nCell >= kCellsPerPage)
        return {};
    const int left = kCellLeft[nCell / 3];
    const int top = kCellTop[nCell % 3];
    return {left, top, left + kPictureWidth, top + kCellHeight};
}

CRect CBtnListBox::CellHitRect(int nCell)
{
    if (nCell < 0 || nCell >= kCellsPerPage)
        return {};
    const int left = kCellLeft[nCell / 3];
    const int top = kCellTop[nCell % 3];
    return {left, top, left + kHitWidth, top + kCellHeight};
}

// Moves the picture rectangle by (105 - 4, 222): cell 4 at (201, 102) is cut from the background
// at (302, 324). An empty rectangle is not moved, so a bad index stays recognisable.
CRect CBtnListBox::CellCropRect(int nCell)
{
    CRect rc = CellPictureRect(nCell);
    if (!rc.IsRectEmpty())
        rc.OffsetRect(kGridLeft - kCellLeft[0], kGridTop);
    return rc;
}

// Right and bottom edges do not belong to a rectangle, so (199, 10) lies in the gap and gives -1,
// while (201, 102) is the first pixel of cell 4.
int CBtnListBox::CellFromPoint(CPoint point)
{
    for (int cell = 0; cell < kCellsPerPage; ++cell) {
        if (CellHitRect(cell).PtInRect(point))
            return cell;
    }
    return -1;
}

// With 20 items and m_nFirst at 18 the page holds 2.
int CBtnListBox::GetPageCount() const
{
    return std::clamp(int(m_items.size()) - m_nFirst, 0, kCellsPerPage);
}

// ---- items -------------------------------------------------------------------------------------

void CBtnListBox::AddItem(const CString& code, const CString& name, int nKind)
{
    m_items.push_back({code, name, nKind});
}

void CBtnListBox::Clear()
{
    m_items.clear();
    m_nFirst = 0;
    ResetPage();
}

// Leaves m_items and m_nFirst alone. With m_nDrawn back at 0 the mouse finds no cell until the new
// page has been painted.
void CBtnListBox::ResetPage()
{
    if (GetSafeHwnd())
        ResetContent();
    for (ITEMCONTENT& slot : m_slots)
        slot = ITEMCONTENT();
    m_nHover = -1;
    m_nDrawn = 0;
}

// A start past the end is clamped to the item count, which makes an empty page. The slots are
// filled even without a window; just the rows need one.
void CBtnListBox::ShowFrom(int nFirst)
{
    m_nFirst = std::clamp(nFirst, 0, int(m_items.size()));
    const int count = GetPageCount();
    for (int i = 0; i < count; ++i) {
        m_slots[i] = m_items[size_t(m_nFirst + i)];
        if (GetSafeHwnd())
            AddString(m_slots[i].strName);
    }
}

// ---- drawing -----------------------------------------------------------------------------------

void CBtnListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (!lpMeasureItemStruct)
        return;
    CRect rc;
    if (GetSafeHwnd())
        GetWindowRect(&rc);
    // A window no taller than 20 pixels counts as not laid out yet; the fallback gives rows of
    // (294 - 20) / 3 = 91.
    const int height = rc.Height() > 20 ? rc.Height() : 294;
    lpMeasureItemStruct->itemWidth = kRowWidth;
    lpMeasureItemStruct->itemHeight = UINT((height - 20) / 3);
}

void CBtnListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct || !lpDrawItemStruct->hDC)
        return;
    const int limit = GetPageCount();
    const int cell = int(lpDrawItemStruct->itemID);
    if (cell < 0 || cell >= limit)
        return;
    DrawCell(CDC::FromHandle(lpDrawItemStruct->hDC), cell, u"sU.png");
    // Repaints call this again for the same cells, so the count is capped at the page's size.
    m_nDrawn = std::min(m_nDrawn + 1, limit);
}

void CBtnListBox::DrawCell(CDC* pDC, int nCell, const char16_t* suffix)
{
    if (!pDC || nCell < 0 || nCell >= GetPageCount())
        return;
    const ITEMCONTENT& slot = m_slots[nCell];
    const CRect picture = CellPictureRect(nCell);
    const CRect crop = CellCropRect(nCell);
    const bool hover = QString::fromUtf16(suffix) == QStringLiteral("sH.png");

    // The name: the part after the first backslash when it has one.
    QString name = slot.strName;
    const qsizetype slash = name.indexOf(u'\\');
    if (slash >= 0)
        name = name.mid(slash + 1);
    const CRect textRect(picture.right, picture.top, picture.right + kTextWidth, picture.bottom - kTextHeight);
    // Repainting the background first wipes the previous name, which the hover state draws one
    // pixel off and in another colour.
    const KitBitmap under =
        BackgroundPiece(m_pBackground, CRect(crop.right, crop.top, crop.right + kTextWidth, crop.top + kTextHeight));
    if (under.IsAllocated())
        KitPaint(pDC, under, textRect);
    CString face;
    face.LoadString(IDS_CELL_FACE);
    CFont font;
    font.CreateFont(12, 0, 0, 0, FW_MEDIUM, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    CFont* pOldFont = pDC->SelectObject(&font);
    CRect at = textRect;
    if (hover)
        at.OffsetRect(1, 1);
    const COLORREF colour = hover ? RGB(140, 0, 255) : RGB(0, 0, 0);
    KitDraw3DText(pDC, CString(name), at, 0, colour, colour, colour);
    // The local font must be out of the device context before it is destroyed.
    pDC->SelectObject(pOldFont);

    // The picture over its piece of the background; a picture that does not load leaves the
    // picture area as it was.
    const QString folder =
        g_strProgDir.isEmpty() ? QString() : DataPath::FindCaseInsensitive(g_strProgDir, QStringLiteral("Skin/png/"));
    const QString file = QString(slot.strCode) + QString::fromUtf16(suffix);
    // A code that does not make a bare file name gets no path, and the cell keeps just its name.
    const QString path = folder.isEmpty() || !DataPath::IsBareFileName(file)
                             ? QString()
                             : DataPath::FindCaseInsensitive(folder, file);
    KitBitmap face32;
    if (path.isEmpty() || KitLoadFile(&face32, path) != 1)
        return;
    KitBitmap background;
    // Without a background the faces are laid over a white canvas of 705 by 522, large enough for
    // cell 8, whose crop ends at (574, 516).
    if (m_pBackground && m_pBackground->IsAllocated())
        KitCopy(&background, *m_pBackground);
    else
        background.image = QImage(kGridLeft + 600, kGridTop + 300, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the canvas must be filled before it is used.
    if (!m_pBackground || !m_pBackground->IsAllocated())
        background.image.fill(Qt::white);
    KitBitmap composed;
    // The crop is in the chooser's coordinates and the target in the list's; both describe the
    // same cell.
    if (KitComposeOver(background, crop, face32, &composed) == 1)
        KitPaint(pDC, composed, picture);
    FreeKitBitmap(&composed);
    FreeKitBitmap(&background);
    FreeKitBitmap(&face32);
}

void CBtnListBox::DrawCellNow(int nCell, const char16_t* suffix)
{
    if (!GetSafeHwnd())
        return;
    CClientDC dc(this);
    DrawCell(&dc, nCell, suffix);
}

void CBtnListBox::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The chooser's background under the whole grid, then each row's cell at its fixed place.
    const KitBitmap under = BackgroundPiece(
        m_pBackground, CRect(kGridLeft, kGridTop, kGridLeft + client.Width(), kGridTop + client.Height()));
    if (under.IsAllocated())
        KitPaint(&dc, under, client);
    else
        dc.FillSolidRect(&client, RGB(255, 255, 255));
    const int count = std::min(GetCount(), kCellsPerPage);
    for (int i = 0; i < count; ++i) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = UINT(GetDlgCtrlID());
        dis.itemID = UINT(i);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = GetSafeHwnd();
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = CellHitRect(i);
        DrawItem(&dis);
    }
}

BOOL CBtnListBox::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole client area, so erasing first would just flicker.
    return TRUE;
}

// ---- mouse -------------------------------------------------------------------------------------

void CBtnListBox::OnMouseMove(UINT, CPoint point)
{
    const int cell = CellFromPoint(point);
    // Over a cell that holds nothing the old hover face stays; leaving for a gap gives -1, which
    // passes this test and puts the up face back.
    if (cell >= m_nDrawn || cell == m_nHover)
        return;
    if (m_nHover >= 0)
        DrawCellNow(m_nHover, u"sU.png");
    m_nHover = cell;
    if (cell >= 0)
        DrawCellNow(cell, u"sH.png");
}

void CBtnListBox::OnLButtonDown(UINT, CPoint)
{
    // No selection and no focus change: the pick happens on the release.
}

void CBtnListBox::OnLButtonUp(UINT, CPoint point)
{
    const int cell = CellFromPoint(point);
    if (cell < 0 || cell >= m_nDrawn)
        return;
    DrawCellNow(cell, u"sD.png");
    const ITEMCONTENT slot = m_slots[cell];
    // Both globals are set before the message is posted, so the parent's handler can read them.
    g_nDocType = slot.nKind;
    g_strPreselectTemplate = slot.strCode;
    if (slot.nKind != 0)
        if (CWnd* pParent = GetParent())
            pParent->PostMessage(kPickMessage, 0, 0);
    const QString found = g_strUserDir.isEmpty()
                              ? QString()
                              : DataPath::FindCaseInsensitive(g_strUserDir, QStringLiteral("skin.ini"));
    // An existing file is used whatever the case of its name; otherwise this is the path of the
    // file to be created.
    const QString settings =
        !found.isEmpty() ? found
                         : (g_strUserDir.isEmpty() ? QString() : DataPath::Join(g_strUserDir, QStringLiteral("skin.ini")));
    PutInRecentList(slot.strCode, settings);
}

void CBtnListBox::PutInRecentList(const CString& code, const QString& settingsPath)
{
    if (settingsPath.isEmpty() || code.isEmpty())
        return;
    const QString section = QStringLiteral("button");
    QString codes[kRecentPlaces];
    bool pinned[kRecentPlaces] = {};
    for (int i = 0; i < kRecentPlaces; ++i) {
        codes[i] = GetPrivateProfileStringW(section, QString::number(i), QString(), settingsPath, kMaxRecentCode + 1);
        // Pinned places count too. Nothing has been written yet, so returning here leaves the file
        // untouched.
        if (QString::compare(codes[i], code, Qt::CaseInsensitive) == 0)
            return;
        pinned[i] = GetPrivateProfileIntW(QStringLiteral("Status"), QStringLiteral("status%1").arg(i), 0,
                                          settingsPath) == 1;
    }
    // The picked code goes to the first unpinned place; each later unpinned place takes the code
    // of the unpinned place before it, and the last unpinned place's code drops out.
    QString carried = code;
    bool moved = false;
    QString updated[kRecentPlaces];
    // With A pinned in place 0 and B, C after it, picking X gives A, X, B, and C moves on to place
    // 3 if that is unpinned.
    for (int i = 0; i < kRecentPlaces; ++i) {
        updated[i] = codes[i];
        if (pinned[i])
            continue;
        updated[i] = carried;
        carried = codes[i];
        moved = true;
    }
    // With all places pinned there is no room for the code, and the file is not written.
    if (!moved)
        return;
    for (int i = 0; i < kRecentPlaces; ++i)
        WritePrivateProfileStringW(section, QString::number(i), updated[i], settingsPath);
}
