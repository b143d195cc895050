#pragma once
// The label-sheet dialog (198 "設定紙張樣式"): the user picks a named paper style of the sheet
// family the document belongs to, edits it with a live drawing of the sheet, and saves, saves
// as or deletes named styles. OK makes the edited style the document's paper style.
//
// Named styles live in the user's "Paper.lst": UTF-16LE with the mark FF FE, one style a line
// ended by CR LF, fifteen fields separated by ", ":
//   category, name, paper height, paper width, top margin, left margin, rows, columns,
//   cell height, cell width, row gap, column gap, shape, orientation mark, 0
// reals with one decimal right-aligned in five characters. Styles are stored upright (paper
// higher than wide). A line that cannot be a sheet (too few fields, a count outside 1 to 16, a
// size not above 0, a measure below 0 or above 999.9, a control character in the name) is left
// out and the others are kept.
#include "controls/CBaseDlg.h"
#include "controls/CGroupBox.h"
#include "document/CPaperStyle.h"
#include "framework/core/CRect.h"
#include "framework/ctrl/CSpinButtonCtrl.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/strings/CString.h"

#include <functional>
#include <memory>
#include <vector>

class CDtpDocument;

class CDlgStick : public CBaseDlg {
    DECLARE_DYNAMIC(CDlgStick)
public:
    // The preview follows one second after the last typed change.
    static constexpr UINT_PTR kPreviewTimer = 101;
    static constexpr UINT kPreviewDelay = 1000;
    static constexpr int kMaxCount = 16;
    static constexpr float kMaxMeasure = 999.9f;
    // Disc mode: inner diameter (the cell width) and outer diameter (the cell height).
    static constexpr float kMinInner = 15.0f, kMaxInner = 44.0f;
    static constexpr float kMinOuter = 72.0f, kMaxOuter = 120.0f;
    // The own buttons, in pixels.
    static constexpr int kOwnButtonWidth = 70;
    static constexpr int kOwnButtonHeight = 22;

    static constexpr UINT IDS_DELETE_QUESTION = 33203;
    static constexpr UINT IDS_SAVE_QUESTION = 33204;
    static constexpr UINT IDS_CANNOT_OPEN = 33205;
    static constexpr UINT IDS_CURRENT_STYLE = 33206;
    static constexpr UINT IDS_NOTHING_TO_DELETE = 33209;
    static constexpr UINT IDS_NOTHING_TO_SAVE = 33210;
    static constexpr UINT IDS_FILE_EMPTY = 33211;
    static constexpr UINT IDS_DELETE = 33857;
    static constexpr UINT IDS_SAVE = 33858;
    static constexpr UINT IDS_SAVE_AS = 33859;
    static constexpr UINT IDS_DELETE_TIP = 33821;
    static constexpr UINT IDS_SAVE_TIP = 33822;
    static constexpr UINT IDS_SAVE_AS_TIP = 33823;
    static constexpr UINT IDS_EXCEEDS_PAPER = 57859;

    explicit CDlgStick(CWnd* pParent);
    ~CDlgStick() override;

    // DoModal gives IDOK after the edited style was written into the document's paper style,
    // else IDCANCEL.

    int m_nStyleFamily = 0;               // CPaperStyle::Category of the styles offered
    CDtpDocument* m_pDocument = nullptr;  // whose paper style OK replaces

    // ---- the list file -----------------------------------------------------------------------
    // The file's name inside the user's data folder.
    static const char16_t* ListFileName() { return u"Paper.lst"; }
    // One line of the file, CR LF included.
    static CString FormatStyleLine(const CPaperStyle& style);
    // A new style from one line (a line end is ignored), its orientation mark nPortrait; null
    // for a line that cannot be a sheet.
    static std::unique_ptr<CPaperStyle> ParseStyleLine(const CString& line, int nPortrait);
    // Turns the style by 90 degrees: paper width and height, margins, counts, gaps and cell
    // sizes each change places.
    static void RotateStyle(CPaperStyle& style);
    // Turned when its paper is wider than high.
    static void MakeUpright(CPaperStyle& style);
    // The whole file's bytes for the styles, in order.
    static QByteArray FormatStyleList(const std::vector<std::unique_ptr<CPaperStyle>>& styles);

    // Reads the user's file into the style list and fills the combo box with the names of the
    // dialog's category. FALSE when it cannot be read or holds no style (the user was told).
    BOOL ReadPaperList(int nCategory);
    // Writes the whole style list into the user's file at once; FALSE (the file as it was)
    // when it cannot be written (the user was told).
    BOOL WritePaperList();
    // List position of the style named exactly so (any category), or -1.
    int FindStyle(const CString& name) const;
    // The user's file: the user data folder's "Paper.lst", found whatever its case.
    static CString UserListPath();

    // ---- the shared helpers ----------------------------------------------------------------
    // Kills the window's timer 101 and starts it again with 1000 ms.
    static void RestartPreviewTimer(CWnd* pWnd);
    // Replaces value by replacement when it lies outside [lo, hi]; TRUE when replaced.
    static BOOL ResetIfOutOfRange(int& value, int replacement, int lo, int hi);
    static BOOL ResetIfOutOfRangeF(float& value, float replacement, float lo, float hi);
    static void SwapInts(int& a, int& b);
    static void SwapFloats(float& a, float& b);
    // a and b agree after multiplying by 10^nPower and truncating.
    static BOOL EqualToDecimals(float a, float b, int nPower);

    // ---- the working style --------------------------------------------------------------------
    // nDirection 0 vertical, 1 horizontal, -1 either: the cells reach beyond the paper.
    BOOL ExceedsPaper(int nDirection) const;
    // Cell of row nRow and column nColumn (from 1), millimetres in a rectangle of floats.
    CPaperStyle::MmBox GetCellRect(int nRow, int nColumn) const;
    // In disc mode the hole of that cell.
    CPaperStyle::MmBox GetHoleRect(int nRow, int nColumn) const;
    // No saved style of the working style's name, or one that differs from it.
    BOOL DiffersFromSaved() const;
    BOOL IsDiscMode() const { return m_nCategory == CPaperStyle::categoryCdLabel; }

    int m_nCategory = 0;
    std::vector<std::unique_ptr<CPaperStyle>> m_styles;
    CPaperStyle m_style;
    int m_bPortrait = 1;
    CString m_strListPath;
    BOOL m_bExceeds = FALSE;
    CRect m_rectFrame;
    CRect m_rectPaper;

    // ---- the window ---------------------------------------------------------------------------
    void SelectStyle(int nIndex);
    void FillStyleCombo();
    // Fills the combo again and selects the first entry that begins with name.
    void RefillStyleCombo(const CString& name);
    void StyleToControls();
    void ControlsToStyle();
    void EnableGapEdits();
    void EnableDeleteButton();
    void LayoutPreviewPaper();
    // The cell rectangle mapped into the preview's paper, in client pixels.
    CRect MapToPreview(const CPaperStyle::MmBox& box) const;
    void DrawPreview();
    void RefreshPreview();

    void OnSave();
    void OnSaveAs();
    void OnDelete();
    void OnStyleChange();
    void OnEditChange();
    void OnEditKillFocus();
    void OnShapeClicked();
    void OnPaperClicked();

    CComboBox m_comboName;
    CGroupBox m_groupPreview, m_groupPaper, m_groupStyle, m_groupCell;
    CSpinButtonCtrl m_spinColumns, m_spinRows;
    CDtpButton1 m_btnSave, m_btnSaveAs, m_btnDelete;

    // The values the controls exchange.
    CString m_strName;
    int m_nPaper = 0;
    int m_nShape = 0;
    float m_fTop = 0, m_fLeft = 0, m_fColumnGap = 0, m_fRowGap = 0, m_fCellWidth = 0, m_fCellHeight = 0;
    int m_nColumns = 1, m_nRows = 1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnPaint() override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    int DocKind() const;
    // Makes an own button over the placeholder nID.
    void MakeOwnButton(CDtpButton1& button, UINT nID, UINT nCaptionID, UINT nTipID);
    bool m_bShowing = false;   // the controls are being written: no change handling
    bool m_bReading = false;   // the controls are being read
};

// The label-sheet dialog while it runs, else null.
extern CDlgStick* g_pStickDlg;
