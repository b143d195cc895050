// The main window's side of scanning: starting a scan, the scanner's messages and saving the
// pages of a scanned sheet.
#include "mainframe/CMainFrame.h"

#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/scanner/CScan.h"
#include "adapters/scanner/PSplit.h"
#include "mainframe/ScannerSettings.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/CSaveAsPrompt.h"
#include "pictures/ImageSaveFormats.h"
#include "adapters/scanner/ScanParam.h"
#include "framework/core/Seam.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/strings/StringTable.h"
#include "view/CDtpView.h"
#include "pictures/GetImageErrorText.h"

#include <QImage>

#include <memory>
#include <vector>

namespace {

constexpr UINT IDS_SCAN_FAILED = 33899;
constexpr UINT IDS_SCAN_DPI_TOO_HIGH = 33902;

CString LoadText(UINT nID)
{
    const char16_t* text = StringTable::Lookup(nID);
    return text ? CString(text) : CString();
}

bool OneOf(int value, std::initializer_list<int> set)
{
    for (int v : set) {
        if (v == value)
            return true;
    }
    return false;
}

// The text of an error code of the scanner (0 for the codes that have none).
UINT ScanErrorText(int nCode, int nSubCode)
{
    if (OneOf(nCode, {0, 1, 2, 6, 44, 45, 46, 47, 48, 63}))
        return IDS_SCAN_FAILED;
    if (OneOf(nCode, {22, 51}))
        return IDS_SCAN_DPI_TOO_HIGH;
    if (nCode == 9)
        return 33925;
    if (OneOf(nCode, {25, 57, 58}))
        return 33926;
    if (OneOf(nCode, {28, 29, 30}))
        return nSubCode == 3 ? 33924 : 33923;
    if (nCode == 61)
        return 33924;
    return 0;
}

} // namespace

int ScannedPageTypeIndex(const CString& path)
{
    return ImageSaveFormats::GetImageTypeIndexOfPath(path);
}

BOOL CMainFrame::StartScan()
{
    g_scanParam.bShowSourceUI = 1;
    g_scanParam.bNotifyEachPage = 1;
    g_scanParam.nPagesWanted = 1;
    if (!m_pScan) {
        // Without the scanner library there is no device to take a picture from: the user is
        // told so, as for a scanner that cannot be reached, instead of nothing happening.
        AfxMessageBox(LoadText(IDS_SCAN_FAILED), MB_OK);
        return FALSE;
    }
    EnableWindow(FALSE);
    if (m_wndMainToolbar.m_hWnd)
        m_wndMainToolbar.EnableWindow(FALSE);
    m_pScan->SetScanParam(g_scanParam);
    return m_pScan->StartScan();
}

void CMainFrame::EndScanState()
{
    EnableWindow(TRUE);
    if (m_wndMainToolbar.m_hWnd)
        m_wndMainToolbar.EnableWindow(TRUE);
    if (m_pScan)
        m_pScan->EndScan();
}

BOOL CMainFrame::OnScanError(const INT* pRecord, LRESULT& result)
{
    if (!pRecord)
        return FALSE;
    const int nCode = pRecord[0];
    const int nSubCode = pRecord[1];
    const int nExtra = pRecord[2];
    const CString text = LoadText(ScanErrorText(nCode, nSubCode));
    bool shown = false;
    if (OneOf(nCode, {0, 1, 2, 6, 44, 45, 46, 47, 48, 63})) {
        AfxMessageBox(text, MB_OK);
        shown = true;
        EndScanState();
    }
    // The same text is not shown twice for one error.
    if ((nExtra == 27 || OneOf(nCode, {28, 29, 30, 61})) && !shown) {
        AfxMessageBox(text, MB_OK);
        shown = true;
    }
    if (OneOf(nCode, {9, 14, 16, 22, 25, 49, 51, 57, 58})) {
        if (!shown)
            AfxMessageBox(text, MB_OK);
        EndScanState();
        result = 101;
        return TRUE;
    }
    return FALSE;
}

void CMainFrame::OnScanOnePage()
{
    if (!m_pScan)
        return;
    const CScan::ImageResult image = m_pScan->GetImage();
    if (image.nStatus == CScan::kImageOk || image.nStatus == CScan::kImageLast)
        SaveScannedPage(image.pImage);
}

void CMainFrame::OnScanFinish() { EndScanState(); }

void CMainFrame::SaveScannedPage(const QImage* pImage)
{
    if (!pImage || pImage->isNull())
        return;
    std::vector<std::unique_ptr<PSplit>> sheets;
    auto first = std::make_unique<PSplit>();
    first->GenerateImage(pImage, 15, 0, 0);
    sheets.push_back(std::move(first));

    for (const auto& pSheet : sheets) {
        auto pSplit = std::make_unique<PSplit>();
        pSplit->GenerateImage(*pSheet, 15, 0, 0);
        const int count = std::max(1, pSplit->GetCount());
        for (int i = 0; i < count; ++i) {
            const PackedDib dib = pSplit->GetDIB(i);
            if (dib.IsNull()) {
                AfxMessageBox(GetImageErrorText(ImageKitError::kNoBitmap), MB_OK | MB_ICONEXCLAMATION);
                return;
            }
            const QImage picture = dib.ToQImage();
            if (picture.isNull()) {
                AfxMessageBox(GetImageErrorText(ImageKitError::kNoBitmap), MB_OK | MB_ICONEXCLAMATION);
                return;
            }
            // The Save As prompt of a picture: no document kind while it runs.
            CString path;
            const int savedKind = g_nDocType;
            g_nDocType = 0;
            BOOL chosen = FALSE;
            if (const SaveAsPromptFn& prompt = Seam<ScanSaveAsPrompt>::Get())
                chosen = prompt(path);
            else if (CSaveAsPrompt* pPrompt = CSaveAsPrompt::Get())
                chosen = pPrompt->PromptSaveAs(path);
            g_nDocType = savedKind;
            if (!chosen)
                return;
            const int nFormat = ImageSaveFormats::GetImageFormatCode(ScannedPageTypeIndex(path));
            if (nFormat == 0) {
                AfxMessageBox(GetImageErrorText(ImageKitError::kFormatNotSupported), MB_OK | MB_ICONEXCLAMATION);
                return;
            }
            // The saved picture goes onto the active editing view's page before the next page
            // is offered; a failed page is reported and the next one is still offered.
            const int code = ImageFileWriter::KitError(ImageFileWriter::Save(QString(path), picture, nFormat));
            if (code != ImageKitError::kSuccess) {
                AfxMessageBox(GetImageErrorText(code), MB_OK | MB_ICONEXCLAMATION);
            } else if (auto* pView = dynamic_cast<CDtpView*>(GetActiveView())) {
                pView->InsertScannedImage(path);
            }
        }
    }
}
