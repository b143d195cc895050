/*
 * Runs the file dialog with an extra panel below the file list, in one of three modes: open with a
 * page preview, save with a check box, or phone picture with a size list. DoModal builds the
 * panel, OnInitDialog prepares the controls of the mode, and the change handlers keep them in step
 * with the name and type. As the panel is destroyed, OnDestroy copies the controls into public
 * members, where the caller finds them after DoModal. The preview window and its document have
 * their own teardown, which must come before the panel's.
 */
#include "app/CSaveDlg.h"

#include "pictures/ImageSaveFormats.h"
#include "settings/CurrentDocumentKind.h"
#include "app/CDtpApp.h"
#include "settings/TextFileHelpers.h"
#include "catalogue/CDtpPreview.h"
#include "controls/CBaseDlg.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/collections/CStringList.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/AppDialogs.h"

#include <QFileInfo>
#include <QWidget>

#include <array>

namespace {

// Gives a control's rectangle in the parent's client coordinates, the form MoveWindow expects for
// a child. If the parent or the control is missing, the default CRect comes back.
CRect ItemRect(CWnd* pParent, int nID)
{
    CRect rect;
    if (CWnd* pItem = pParent ? pParent->GetDlgItem(nID) : nullptr) {
        pItem->GetWindowRect(&rect);
        pParent->ScreenToClient(&rect);
    }
    return rect;
}

// The extension of a path's file name from its last dot (the dot included), or empty.
CString ExtensionOf(const QString& path)
{
    // Taking the file name first keeps a dot in a folder name from counting: "/a.b/name" gives an
    // empty string, "/a/x.tar.gz" gives ".gz".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? CString() : CString(name.mid(dot));
}

} // namespace

// ---- the dialog -------------------------------------------------------------------------------------

CSaveDlg::CSaveDlg(BOOL bOpenFileDialog, const CString& defExt, const CString& fileName, DWORD flags,
                   const CString& filter, QWidget* parent)
    : CFileDialog(bOpenFileDialog, defExt, fileName, flags, filter, parent), m_bOpen(bOpenFileDialog)
{
    if (!DialogTemplate::Find(IDD_FILE_PREVIEW))
        RegisterAppDialogs();
}

CSaveDlg::~CSaveDlg()
{
    DestroyPanel();
    delete m_pPreviewDoc;
}

// Entry 1 of the type list is levels[0]. The count is set together with the list because
// OnFileNameOK uses it as the bound for indexing m_docLevels.
void CSaveDlg::SetDocumentEntries(const std::vector<int>& levels)
{
    m_docLevels = levels;
    m_nDocEntries = int(levels.size());
}

CWnd* CSaveDlg::GetPreviewWnd() const { return m_pPreview; }

HBRUSH CSaveDlg::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor)
{
    return CFileDialogPanel::CtlColorButtonFace(pDC, nCtlColor);
}

INT_PTR CSaveDlg::DoModal()
{
    DestroyPanel();
    if (m_ofn.lpTemplateName) {
        m_pHost = new QWidget;
        m_pHostWnd = new CWnd;
        m_pHostWnd->Attach(m_pHost);
        m_pPanel = new CFileDialogPanel;
        // Both callbacks capture this, so the panel must not outlive the dialog; DestroyPanel runs
        // after the modal loop and again in the destructor.
        m_pPanel->onCtlColor = [this](CDC* pDC, CWnd* pWnd, UINT n) { return OnCtlColor(pDC, pWnd, n); };
        m_pPanel->onDestroy = [this] { OnDestroy(); };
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

void CSaveDlg::DestroyPanel()
{
    // The preview window is a child of the panel, so it must go first.
    DestroyPreview();
    CFileDialogPanel::DestroyCustomPanel(*this, m_pHost, m_pHostWnd, m_pPanel);
}

BOOL CSaveDlg::OnInitDialog()
{
    if (!m_pPanel)
        return TRUE;
    if (m_bOpen) {
        if (m_pPanel->GetDlgItem(IDC_PREVIEW_GROUP))
            m_wndPreviewGroup.SubclassDlgItem(IDC_PREVIEW_GROUP, m_pPanel);
        // The page preview window, hidden while no document is shown.
        const CRect area = ItemRect(m_pPanel, IDC_PREVIEW_AREA);
        m_pPreview = new CDtpPreview(area, m_pPanel);
        // A preview without a window is dropped. With m_pPreview null, OnFileNameChange does
        // nothing and the dialog still opens files.
        if (!m_pPreview->GetSafeHwnd()) {
            delete m_pPreview;
            m_pPreview = nullptr;
        } else {
            m_pPreview->ShowWindow(SW_HIDE);
        }
    } else if (m_bPhoneMode) {
        FillPhoneSizes();
    } else {
        if (m_pPanel->GetDlgItem(IDC_SAVE_PICTURES)) {
            m_pPanel->CheckDlgButton(IDC_SAVE_PICTURES, m_nOption ? BST_CHECKED : BST_UNCHECKED);
            // Filter indexes count from 1, and 0 is taken as the first entry. With m_nDocEntries
            // 1, index 1 can show the check box and index 2, a picture type, hides it.
            const DWORD index = m_ofn.nFilterIndex ? m_ofn.nFilterIndex : 1;
            const bool shown = g_nDocType != 0 && int(index) <= m_nDocEntries;
            m_pPanel->GetDlgItem(IDC_SAVE_PICTURES)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
        }
        m_nOldLevel = 0;
    }
    return TRUE;
}

// The rows are the keys of the profile section in their stored order, so the row number later
// saved in m_nSizeIndex is a position in that section. Returns 0 when the document, panel, combo
// box or application is missing.
int CSaveDlg::FillPhoneSizes()
{
    if (!m_pPhoneDoc || !m_pPanel)
        return 0;
    auto* pCombo = dynamic_cast<CComboBox*>(m_pPanel->GetDlgItem(IDC_PHONE_SIZES));
    if (!pCombo)
        return 0;
    const bool figure = m_pPhoneDoc->m_nDocKind == kindCartoonFigure;
    const CString section(figure ? u"QQ_PHOTO" : u"CELL_RESOLUTION");

    if (figure) {
        CString text;
        text.LoadString(IDS_FIGURE_SIZE);
        m_pPanel->SetDlgItemText(IDC_PHONE_LABEL, text);
        CWnd* pLabel = m_pPanel->GetDlgItem(IDC_PHONE_LABEL);
        // The text is measured in the panel's own font, and the former font is selected back
        // before the DC goes away.
        CClientDC dc(m_pPanel);
        CFont* pOld = dc.SelectObject(m_pPanel->GetFont());
        const CSize extent = dc.GetTextExtent(text);
        dc.SelectObject(pOld);
        CRect label = ItemRect(m_pPanel, IDC_PHONE_LABEL);
        // Widens the label and pushes the controls after it to the right. With a label from 10 to
        // 70 and text 90 wide, the label ends at 100; a combo box at 80 to 180 moves to 100 to
        // 200, and the unit starts at 205.
        if (pLabel && label.Width() < extent.cx) {
            label.right = label.left + extent.cx;
            pLabel->MoveWindow(&label);
            CRect combo = ItemRect(m_pPanel, IDC_PHONE_SIZES);
            combo.OffsetRect(label.right - combo.left, 0);
            pCombo->MoveWindow(&combo);
            if (CWnd* pUnit = m_pPanel->GetDlgItem(IDC_PHONE_UNIT)) {
                CRect unit = ItemRect(m_pPanel, IDC_PHONE_UNIT);
                unit.OffsetRect(combo.right + 5 - unit.left, 0);
                pUnit->MoveWindow(&unit);
            }
        }
    }

    CDtpApp* pApp = CDtpApp::GetApp();
    if (!pApp)
        return 0;
    CStringList keys;
    SplitDoubleNulList(keys, pApp->GetCfgKeys(section));
    for (POSITION pos = keys.GetHeadPosition(); pos;)
        pCombo->AddString(keys.GetNext(pos));
    if (keys.GetCount() > 0)
        pCombo->SetCurSel(0);
    return keys.GetCount();
}

void CSaveDlg::OnTypeChange()
{
    if (m_bOpen || m_bPhoneMode)
        return;
    const QString typed = GetFileNameText();
    const qsizetype dot = typed.lastIndexOf(u'.');
    const qsizetype slash = typed.lastIndexOf(u'/');
    // Removes the typed extension when the type changes: "photo.bmp" has its dot at 5 and no slash
    // (-1), so it becomes "photo". A name that starts with its dot, such as ".bmp", stays, and so
    // does a dot in a folder name.
    if (dot > slash + 1)
        SetFileNameText(CString(typed.left(dot)));
    if (CWnd* pBox = m_pPanel ? m_pPanel->GetDlgItem(IDC_SAVE_PICTURES) : nullptr)
        pBox->ShowWindow(int(m_ofn.nFilterIndex) <= m_nDocEntries ? SW_SHOW : SW_HIDE);
}

// FALSE accepts the name and lets the dialog close; TRUE keeps it open. Accepting also sets
// m_nOldLevel in save mode, which tells the caller the format level to write.
BOOL CSaveDlg::OnFileNameOK()
{
    if (m_bOpen)
        return FALSE;
    const QString path = GetPathName();
    // A path of 259 characters passes, one of 260 is refused with a message.
    if (path.size() > kMaxPath) {
        AfxMessageBox(IDS_NAME_TOO_LONG, MB_OK);
        return TRUE;
    }
    const CString ext = ExtensionOf(path);
    const int index = m_ofn.nFilterIndex ? int(m_ofn.nFilterIndex) : 1;
    if (index == 1 && m_nDocEntries >= 1 && CDtpApp::IsDocumentExtension(ext)) {
        m_nOldLevel = 0;
        return FALSE;
    }
    // The older formats are chosen by list entry alone, whatever the extension. With levels {0, 3,
    // 2}, index 2 reads m_docLevels[1] and gives level 3.
    if (index >= 2 && index <= m_nDocEntries) {
        m_nOldLevel = m_docLevels[size_t(index - 1)];
        return FALSE;
    }
    // Other names are judged by their extension, not by the list entry. mid(1) drops the dot, and
    // kCount as the result means that no picture type matched.
    if (!ext.IsEmpty() && ImageSaveFormats::GetImageTypeIndex(CString(QString(ext).mid(1))) != ImageSaveFormats::kCount) {
        m_nOldLevel = 0;
        return FALSE;
    }
    return TRUE;
}

// The view is removed before the document is deleted, so that neither keeps a pointer to the
// other. The preview window itself stays for the next file.
void CSaveDlg::ClearPreview()
{
    if (m_pPreview && m_pPreviewDoc)
        m_pPreviewDoc->RemoveView(m_pPreview);
    delete m_pPreviewDoc;
    m_pPreviewDoc = nullptr;
}

// Detaches and deletes the document while the view still exists. The pointers are cleared, so a
// second call finds nothing to do.
void CSaveDlg::DestroyPreview()
{
    ClearPreview();
    if (m_pPreview) {
        if (m_pPreview->GetSafeHwnd())
            m_pPreview->DestroyWindow(); // the view deletes itself with its window
        else
            delete m_pPreview;
        m_pPreview = nullptr;
    }
}

void CSaveDlg::OnFileNameChange()
{
    if (!m_bOpen || !m_pPreview || !m_pPanel)
        return;
    const CRect area = ItemRect(m_pPanel, IDC_PREVIEW_AREA);
    // The old preview is dropped and hidden before the new path is examined, so selecting a folder
    // or a file that cannot be previewed leaves the area blank.
    ClearPreview();
    m_pPreview->ShowWindow(SW_HIDE);
    m_pPreview->MoveWindow(&area);

    const QString path = GetPathName();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    CDtpDocument* pDoc = CDtpPreview::OpenForPreview(CString(path));
    if (!pDoc)
        return;
    // Owned by the dialog from here on; ClearPreview deletes it.
    m_pPreviewDoc = pDoc;
    pDoc->AddView(m_pPreview);

    auto* pPage = static_cast<CDtpPage*>(pDoc->m_pages.GetHead());
    const int width = pPage->m_nWidth, height = pPage->m_nHeight;
    CRect view = area;
    if (width > 0 && height > 0 && area.Width() > 0 && area.Height() > 0) {
        // Fitted into the area keeping the page's proportions, centred.
        if (double(height) / area.Height() < double(width) / area.Width()) {
            // The width is the limit. A page 400 by 100 in an area 200 by 200 gets h = 50 and
            // starts 75 below the top.
            const int h = MulDiv(area.Width(), height, width);
            view = CRect(area.left, area.top + (area.Height() - h) / 2, area.right, area.top + (area.Height() - h) / 2 + h);
        } else {
            // The height is the limit. A page 100 by 400 in the same area gets w = 50 and starts
            // 75 from the left.
            const int w = MulDiv(area.Height(), width, height);
            view = CRect(area.left + (area.Width() - w) / 2, area.top, area.left + (area.Width() - w) / 2 + w, area.bottom);
        }
    }
    m_pPreview->MoveWindow(&view);
    // A failure while formatting the texts is swallowed, so the page is still shown.
    try {
        pPage->ReformatTextsForPrinter(m_pPreview);
    } catch (...) {
    }
    m_pPreview->ShowWindow(SW_SHOW);
    m_pPreview->Invalidate();
}

// Reads the results while the panel's controls still exist. m_nOption becomes 0 when the template
// has no check box, and m_nSizeIndex changes only in phone mode.
void CSaveDlg::OnDestroy()
{
    if (!m_pPanel)
        return;
    if (m_bPhoneMode) {
        if (auto* pCombo = dynamic_cast<CComboBox*>(m_pPanel->GetDlgItem(IDC_PHONE_SIZES)))
            m_nSizeIndex = pCombo->GetCurSel();
    }
    m_nOption = m_pPanel->GetDlgItem(IDC_SAVE_PICTURES) ? int(m_pPanel->IsDlgButtonChecked(IDC_SAVE_PICTURES)) : 0;
    // The preview goes before the panel takes its windows away.
    DestroyPreview();
}
