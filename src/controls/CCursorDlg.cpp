/*
 * Runs a popup grid of cursor files. OnInitDialog sizes and places the window, takes the mouse
 * capture and has AddCells build one child per file; OnLButtonDown then receives the clicks and
 * maps them to a cell or to a cancel. Both ways out pass through EndPopup, which gives up the
 * capture and deletes the cells before the dialog ends.
 */
#include "controls/CCursorDlg.h"

#include "settings/ProgramFolders.h"
#include "controls/CCursorStatic.h"
#include "controls/PopupPlacement.h"
#include "framework/cursor/CursorApi.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/WinApi.h"
#include "resources/PickerResources.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

IMPLEMENT_DYNAMIC(CCursorDlg, CDialog)

CCursorDlg::CCursorDlg(CWnd* pOwner)
    : CDialog(IDD_CURSOR_PICKER, pOwner ? pOwner->GetParent() : nullptr)
    , m_pOwnerWnd(pOwner)
{
    // The static's initialiser runs once, at the first construction, so later popups do not
    // register the dialogs again.
    static const bool registered = (RegisterPickerDialogs(), true);
    (void)registered;
}

CCursorDlg::~CCursorDlg()
{
    DeleteCells();
}

bool CCursorDlg::IsCursorFileName(const CString& name)
{
    // The last dot decides: "a.old.cur" is accepted, while "cur" without a dot and "a." with
    // nothing after it are refused.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString ext = name.mid(dot + 1);
    return ext.compare(QLatin1String("ani"), Qt::CaseInsensitive) == 0 ||
           ext.compare(QLatin1String("cur"), Qt::CaseInsensitive) == 0;
}

BOOL CCursorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    CRect rcSelf;
    GetWindowRect(&rcSelf);
    // The template's size in dialog units comes out narrower than five cells with the
    // program's dialog font: the popup grows to hold the whole grid of cells.
    CRect rcClient;
    GetClientRect(&rcClient);
    // Grows by the shortfall of the client area, so borders are accounted for: the grid needs 200
    // by 160, and a client width of 180 adds 20. A larger window is not shrunk.
    rcSelf.right += std::max(0, kColumns * kCellSize - rcClient.Width());
    rcSelf.bottom += std::max(0, kMaxCells / kColumns * kCellSize - rcClient.Height());
    MoveWindow(rcSelf.left, rcSelf.top, rcSelf.Width(), rcSelf.Height());
    m_rcOwner.SetRectEmpty();
    if (m_pOwnerWnd) {
        m_pOwnerWnd->GetWindowRect(&m_rcOwner);
        const CRect rc = PlacePopupBelow(rcSelf.Size(), m_rcOwner, PopupScreenSize());
        MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
    }
    // With the capture, clicks outside the popup also arrive at OnLButtonDown, which is how they
    // can close it.
    SetCapture();
    AddCells();
    return TRUE;
}

void CCursorDlg::AddCells()
{
    DeleteCells();
    QString folder = m_strFolder;
    if (folder.isEmpty()) {
        folder = DataPath::FindCaseInsensitive(g_strProgDir, QStringLiteral("cursor/"));
        if (folder.isEmpty())
            return; // no folder: an empty popup
    }
    // Only regular files: folders, links, pipes, sockets and devices are passed over, so a
    // pipe can never block the listing.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& fi : entries) {
        // The limit counts created cells, not files, and as the listing is unsorted its order
        // decides which files get in.
        if (int(m_cells.size()) >= kMaxCells)
            break;
        if (fi.isSymLink() || !fi.isFile() || !IsCursorFileName(fi.fileName()))
            continue;
        const QString path = DataPath::Join(folder, fi.fileName());
        // A file that does not load as a pointer still gets its cell, empty, and can be chosen.
        const HCURSOR hCursor = LoadCursorFromFile(path);
        // The next free slot, filled row by row: index 7 lands in column 2, row 1, at (80, 40).
        const int i = int(m_cells.size());
        auto* cell = new CCursorStatic;
        const CPoint at(kCellSize * (i % kColumns), kCellSize * (i / kColumns));
        const CRect rc(at, CSize(kCellSize, kCellSize));
        // On failure the cell does not own the cursor yet, so it is destroyed separately. m_cells
        // has not grown, so the next file reuses this slot and ID.
        if (!cell->Create(nullptr, WS_CHILD | WS_VISIBLE | SS_ICON | SS_NOTIFY, rc, this, IDC_CURSOR_CELL_FIRST + UINT(i))) {
            delete cell;
            if (hCursor)
                DestroyCursor(hCursor);
            continue;
        }
        cell->ModifyStyleEx(0, WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
        cell->m_hCursor = hCursor;
        cell->m_strPath = CString(path);
        cell->SendMessage(STM_SETIMAGE, IMAGE_CURSOR, reinterpret_cast<LPARAM>(hCursor));
        m_cells.push_back(cell);
    }
}

void CCursorDlg::OnLButtonDown(UINT, CPoint point)
{
    // The point is in client coordinates and may lie outside the window, so it is compared in
    // screen coordinates.
    CPoint screen = point;
    ClientToScreen(&screen);
    CRect rcSelf;
    GetWindowRect(&rcSelf);
    if (!rcSelf.PtInRect(screen)) {
        EndPopup(IDCANCEL);
        return;
    }
    CWnd* child = ChildAtScreenPoint(this, screen);
    for (CCursorStatic* cell : m_cells) {
        if (cell == child) {
            // The path has to be copied before EndPopup, which deletes the cell holding it. A
            // click inside the popup that hits no cell leaves it open.
            m_strPath = cell->m_strPath;
            EndPopup(IDOK);
            return;
        }
    }
}

void CCursorDlg::OnCancel()
{
    EndPopup(IDCANCEL);
}

void CCursorDlg::EndPopup(int nResult)
{
    if (GetCapture() == this)
        ReleaseCapture();
    // Deletes the cells while the dialog window still exists; the destructor's later call then
    // finds an empty list.
    DeleteCells();
    EndDialog(nResult);
}

void CCursorDlg::DeleteCells()
{
    for (CCursorStatic* cell : m_cells)
        delete cell;
    m_cells.clear();
}
