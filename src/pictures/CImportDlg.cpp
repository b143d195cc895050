/*
 * Loads the picture selected in a file dialog and paints it on a custom panel. DoModal builds the
 * host widget, its window wrapper and the panel before the base class runs the dialog, and removes
 * them afterwards. A new selection reaches OnFileNameChange, which replaces m_pImage and
 * invalidates the preview area; the panel's paint hook then leads to OnPaint. m_pImage and
 * m_strPath stay available after DoModal returns.
 */
#include "pictures/CImportDlg.h"

#include "controls/CBaseDlg.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "resources/AppDialogs.h"

#include <QWidget>

#include <algorithm>

CImportDlg::CImportDlg(BOOL bOpenFileDialog, const CString& defExt, const CString& fileName, DWORD flags,
                       const CString& filter, QWidget* parent)
    : CFileDialog(bOpenFileDialog, defExt, fileName, flags, filter, parent)
{
    if (!DialogTemplate::Find(IDD_FILE_PREVIEW))
        RegisterAppDialogs();
}

CImportDlg::~CImportDlg()
{
    // The panel goes first, because its paint hook reads m_pImage.
    DestroyPanel();
    delete m_pImage;
}

CRect CImportDlg::GetPreviewRect() const
{
    CRect rect;
    if (CWnd* pArea = m_pPanel ? m_pPanel->GetDlgItem(IDC_PREVIEW_AREA) : nullptr) {
        pArea->GetWindowRect(&rect);
        m_pPanel->ScreenToClient(&rect);
    }
    return rect;
}

INT_PTR CImportDlg::DoModal()
{
    // Removes a panel left by an earlier run before a new one is built.
    DestroyPanel();
    if (m_ofn.lpTemplateName) {
        m_pHost = new QWidget;
        m_pHostWnd = new CWnd;
        m_pHostWnd->Attach(m_pHost);
        m_pPanel = new CFileDialogPanel;
        m_pPanel->onCtlColor = [](CDC* pDC, CWnd*, UINT n) { return CFileDialogPanel::CtlColorButtonFace(pDC, n); };
        m_pPanel->onPaint = [this] { return OnPaint(); };
        if (m_pPanel->Create(m_ofn.lpTemplateName, m_pHostWnd)) {
            CRect rc;
            m_pPanel->GetWindowRect(&rc);
            m_pHost->setFixedSize(rc.Width(), rc.Height());
            m_pPanel->ShowWindow(SW_SHOW);
        }
        SetCustomPanel(m_pHost);
    }
    const INT_PTR result = CFileDialog::DoModal();
    DestroyPanel();
    return result;
}

void CImportDlg::DestroyPanel()
{
    CFileDialogPanel::DestroyCustomPanel(*this, m_pHost, m_pHostWnd, m_pPanel);
}

BOOL CImportDlg::OnInitDialog()
{
    delete m_pImage;
    m_pImage = nullptr;
    m_strPath.Empty();
    return TRUE;
}

void CImportDlg::OnFileNameChange()
{
    m_strPath = GetPathName();
    delete m_pImage;
    m_pImage = nullptr;

    CRect area = GetPreviewRect();
    // Moves the area to the origin, keeping its size: (10, 20, 110, 100) becomes (0, 0, 100, 80).
    area.OffsetRect(-area.left, -area.top);
    if (!m_strPath.IsEmpty()) {
        m_pImage = new CDrawImage(area, FALSE, 0);
        m_pImage->m_strFileName = m_strPath;
        BOOL bLoaded = FALSE;
        try {
            bLoaded = m_pImage->ReloadSource();
        } catch (...) {
            // A picture the decoder chokes on is shown as nothing.
            bLoaded = FALSE;
        }
        // A failed load clears both the picture and the path, so a path that is set always goes
        // with a readable picture.
        if (!bLoaded || !m_pImage->GetSource() || !m_pImage->GetSource()->IsLoaded()) {
            delete m_pImage;
            m_pImage = nullptr;
            m_strPath.Empty();
        }
    }
    // Repaints after a failed load too, so that the previous picture disappears.
    if (m_pPanel && m_pPanel->GetSafeHwnd()) {
        const CRect inPanel = GetPreviewRect();
        m_pPanel->InvalidateRect(&inPanel, TRUE);
    }
}

// Reached through the panel's own hook, so m_pPanel is used without a test.
bool CImportDlg::OnPaint()
{
    CPaintDC dc(m_pPanel);
    CRect client;
    m_pPanel->GetClientRect(&client);
    dc.FillSolidRect(&client, CBaseDlg::ButtonFaceColor());

    CRect area = GetPreviewRect();
    // Leaves a one-pixel rim in the button-face colour around the white area.
    area.DeflateRect(1, 1);
    if (area.IsRectEmpty())
        return true;
    dc.FillSolidRect(&area, RGB(255, 255, 255));
    CImage* pSource = m_pImage ? m_pImage->GetSource() : nullptr;
    if (pSource && pSource->IsLoaded() && pSource->GetWidth() > 0 && pSource->GetHeight() > 0) {
        // Kept in proportion and centred in the area.
        const int w = pSource->GetWidth(), h = pSource->GetHeight();
        CRect target = area;
        // Compares the proportions by cross-multiplying in 64 bits, which avoids division and
        // overflow. A 400 x 100 picture in a 200 x 200 area gives 80000 > 20000, so it takes the
        // full width, a height of 50 and a top offset of 75. The minimum of 1 keeps very flat or
        // narrow pictures visible.
        if (qint64(w) * area.Height() > qint64(h) * area.Width()) {
            const int th = std::max(1, MulDiv(area.Width(), h, w));
            target.top = area.top + (area.Height() - th) / 2;
            target.bottom = target.top + th;
        } else {
            const int tw = std::max(1, MulDiv(area.Height(), w, h));
            target.left = area.left + (area.Width() - tw) / 2;
            target.right = target.left + tw;
        }
        pSource->Draw(&dc, target);
    }
    return true;
}
