#pragma once
// The document-size dialog of the banner kind (dialog 374 "設定文件大小"): the width and height
// of the whole document in millimetres, an optional kept proportion, the printer's paper
// orientation, and a preview of the printer sheets the document is split into when it prints
// in tiles. The dialog reads the default printer's page and printing offsets itself and turns
// the printer's page when the orientation changes (the printer keeps it afterwards). Typed
// sizes reach the preview one second after the last keystroke.
//
// The caller sets the size, the sheet counts and the view before DoModal and reads the size,
// the orientation and the sheet counts after IDOK. Tests may stand in for the user.
#include "controls/CBaseDlg.h"
#include "controls/CGroupBox.h"
#include "document/CPreviewPrintPaper.h"
#include "framework/core/CSize.h"

#include <functional>

class CDevMode;
class CDtpView;

class CSetPageSize : public CBaseDlg {
    DECLARE_DYNAMIC(CSetPageSize)
public:
    static constexpr UINT IDD = 374;
    static constexpr UINT IDC_GROUP_SIZE = 1337;
    static constexpr UINT IDC_WIDTH = 1335;
    static constexpr UINT IDC_HEIGHT = 1336;
    static constexpr UINT IDC_KEEP_PROPORTION = 1342;
    static constexpr UINT IDC_PROPORTION_ICON = 1341;
    static constexpr UINT IDC_GROUP_ORIENTATION = 1353;
    static constexpr UINT IDC_PORTRAIT = 1348;
    static constexpr UINT IDC_LANDSCAPE = 1349;
    static constexpr UINT IDC_PORTRAIT_ICON = 1351;
    static constexpr UINT IDC_LANDSCAPE_ICON = 1352;
    static constexpr UINT IDC_GROUP_PAPER = 1368;
    static constexpr UINT IDC_SHEET_COUNT = 1367;
    static constexpr UINT IDC_PREVIEW = 1457;
    static constexpr UINT IDC_PRINTABLE_AREA = 1350;
    static constexpr UINT IDC_PRINT_OFFSET = 1354;

    static constexpr UINT IDS_NO_DEFAULT_PRINTER = 59399;
    static constexpr UINT IDS_PRINTABLE_AREA = 33053;
    static constexpr UINT IDS_PRINT_OFFSET = 33056;
    static constexpr UINT IDS_SIZE_RANGE = 33049;

    // The one-second timer that applies typed sizes to the preview.
    static constexpr UINT_PTR kApplyTimer = 101;
    static constexpr UINT kApplyDelay = 1000;
    static constexpr UINT kMinSize = 1;
    static constexpr UINT kMaxSize = 10000;

    explicit CSetPageSize(CWnd* pParent = nullptr);
    ~CSetPageSize() override;

    // The printable width and height of the printer page in millimetres.
    CSize GetPrintableSize() const;
    // A measure of the printer page in millimetres, worked out from whole printer dots of
    // dotMm millimetres each, as whole millimetres: one within a dot of a whole millimetre
    // counts as that millimetre (an A4 page less 5 mm on each side is 200 mm wide, not 199.98).
    static int WholeMillimetres(double measureMm, double dotMm);
    // Whether the printer's printable area came out usable (the preview then shows the
    // document's area over the sheets).
    BOOL HasPrintableArea() const { return !m_bNoPrintableArea; }

    UINT m_nHeight = 0;             // millimetres
    UINT m_nWidth = 0;              // millimetres
    BOOL m_bKeepProportion = FALSE;
    int m_nOrientation = 0;         // 0 portrait, 1 landscape
    int m_nSheetsDown = 0;
    int m_nSheetsAcross = 0;
    BOOL m_bNoPrintableArea = TRUE;
    CPreviewPrintPaper m_preview;
    double m_fProportion = 0.0;     // width / height taken when keeping the proportion began
    UINT m_nLastHeight = 0, m_nLastWidth = 0;
    CDevMode* m_pDevMode = nullptr; // the default printer's live settings, not owned
    UINT_PTR m_nTimerId = 0;
    CDtpView* m_pView = nullptr;    // not owned
    int m_nPrintableWidth = 210, m_nPrintableHeight = 297;
    float m_fOffsetLeft = 0.0f, m_fOffsetTop = 0.0f;
    int m_nPrinterDpi = 96;
    CGroupBox m_groupSize, m_groupOrientation, m_groupPaper;

    // Handlers, public so that tests can drive the dialog step by step.
    void OnKeepProportion();
    void OnWidthChange();
    void OnWidthKillFocus();
    void OnHeightChange();
    void OnHeightKillFocus();
    void OnPortrait();
    void OnLandscape();
    void ReadPrinterMetrics();
    void UpdatePaperInfo();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;

    DECLARE_MESSAGE_MAP()

private:
    void ClampSize();
    void RestartApplyTimer();
    void RedrawPreview();
    void ShowProportionIcon();
    // Leaving a size box: an empty box gets its last value back, a value out of range is
    // reported and clamped.
    void CheckSizeOnLeave(UINT nID, UINT& nValue, UINT& nLast);
    // Writes the members into the controls without the change handlers reacting.
    void ShowValues();
    // Reads the controls into the members; FALSE when a text is refused.
    BOOL ReadValues();

    BOOL m_bShowing = FALSE; // the dialog is writing its controls
};
