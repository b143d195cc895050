#pragma once
// The print options dialog (188 "列印選項"): how the current document goes on paper. It shows
// only the groups of the current document kind and a live preview of the sheet, in which poster
// tiles can be clicked on and off. The opener fills the working copy below from the view's and
// the document's options; "確定" ends with IDOK and the opener stores them (StoreOptions);
// "列印" stores them itself and starts printing. The paper-sculpture page radios and the
// margins reach the view and the document at once.
#include "controls/CBaseDlg.h"
#include "controls/CGroupBox.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/listctrl/CListBox.h"

class CDtpDocument;
class CDtpPreview;
class CDtpView;

class CPrintOptionDlg : public CBaseDlg {
    DECLARE_DYNAMIC(CPrintOptionDlg)
public:
    // The tile counts offered, in the order of the combo box, and the combo's texts.
    static constexpr int kPosterSplitCounts[17] = {1, 2, 4, 8, 9, 16, 18, 25, 32, 36, 49, 50, 64, 72, 81, 98, 100};
    static const char16_t* const kPosterSplitNames[17];
    // The combo position of nCount, or 0 when it is not offered.
    static int SplitIndexOf(int nCount);
    // The tile count at combo position nIndex (1 outside the table).
    static int SplitCountAt(int nIndex);
    // Margins are kept between these, in millimetres.
    static constexpr float kMaxMargin = 999.9f;
    // v rounded to the nearest hundredth, halves away from zero.
    static float RoundHundredths(float v);

    explicit CPrintOptionDlg(CWnd* pParent = nullptr);
    ~CPrintOptionDlg() override;

    // The opener's part: the working copy from the view's options and the document's print
    // settings, and both handed over.
    void FillFrom(CDtpView* pView, CDtpDocument* pDoc);
    // Stores the working copy into the view (and the document's margins, borderless flag and
    // margins-set flag): the tile grid and printer orientation rules follow, then every view of
    // the document except the preview is updated. The name rows and tiles are stored by OnOK
    // and Apply themselves.
    void StoreOptions();

    // True for a calendar or event flyer printing whole pages: the preview chooses no tiles.
    BOOL IsNormalMode() const;

    // The working copy.
    BOOL m_bAutoScale = FALSE;
    int m_nSplitIndex = -1;        // combo 1032
    BOOL m_bJoinNumbers = FALSE;   // 1392
    int m_nTileMode = 1;           // calendar and flyer: 0 whole pages, 1 tiles
    int m_nFlyerSide = -1;         // flyer page printed in tiles
    int m_nFoldedSide = -1;        // radios 1033 / 1034
    int m_nFoldedTwoSided = 0;     // radios 1342 / 1341
    BOOL m_bCutLines = FALSE;      // 1022
    BOOL m_bOnlyOne = FALSE;       // 1026
    BOOL m_bBorderless = FALSE;    // 1369
    float m_fLeftMargin = 0.0f;    // 1293
    float m_fTopMargin = 0.0f;     // 1294
    BOOL m_bSubstitute = FALSE;    // 1024
    BOOL m_bCardTwoSided = FALSE;  // 1350
    int m_nCardSide = -1;          // radios 1141 / 1142
    int m_nPostcardPages = 0;      // radios 1801 - 1803
    int m_nSculptureChoice = 0;    // radios 1113 - 1115

    CDtpDocument* m_pDoc = nullptr;
    CDtpView* m_pView = nullptr;
    CDtpPreview* m_pPreview = nullptr;
    CRect m_rcPreview;             // the preview in dialog client coordinates
    BOOL m_bOneItemPossible = FALSE;
    int m_nStartPage = 0;          // the page the preview starts on

    CGroupBox m_groups[7];
    CListBox m_listRows;
    CComboBox m_comboTiles;
    CDtpButton1 m_btnPrint;

    // Handlers (public for the tests, which click as a user would).
    void OnTilesChanged();
    void OnBorderless();
    void OnJoinNumbers();
    void OnTwoSided();
    void OnOneSided();
    void OnCardTwoSided();
    void OnCardSide(UINT nID);
    void OnFoldedSide(UINT nID);
    void OnSculpturePages(UINT nID);
    void OnPostcardPages(UINT nID);
    void OnCalendarMode(UINT nID);
    void OnFlyerPages(UINT nID);
    void OnMarginKillFocus(UINT nID);
    void OnPrintButton();
    // "列印": the same values as "確定" and its opener store, with the rows and tiles.
    void Apply();
    // The join-number check is enabled exactly for more than two tiles.
    void UpdateJoinNumbers();
    // Tiles chosen (1) or whole pages (0) for a calendar or a flyer.
    void EnableForMode(int nMode);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // The hint picture over the tile note and the folded card's pictures beside their radios.
    void DrawOptionPictures(CDC* pDC);
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;

    // The controls of the kind and the page the preview starts on.
    void ShowKindControls();
    void Show(UINT nID, BOOL bShow = TRUE, BOOL bEnable = TRUE);
    void Enable(UINT nID, BOOL bEnable);
    // Moves (dx, dy) and grows the top by dTop and the bottom by dBottom, in pixels.
    void Shift(UINT nID, int dx, int dy, int dTop = 0, int dBottom = 0);
    CRect ItemRect(UINT nID);
    // The largest rectangle of w : h centred in the frame 1457.
    CRect FitInFrame(int w, int h);
    // The preview in rect, joined to the document, its first page measured for the printer.
    void RecreatePreview(const CRect& rect);
    // The preview shows page nIndex at once.
    void ShowPreviewPage(int nIndex);
    // Centring margins of a folded card on the default printer; nothing without one.
    void ComputeFoldedMargins();
    // The rows chosen in the list box into the document.
    void StoreChosenRows();
    // The preview's tile choice into the view.
    void StoreChosenTiles();
    BOOL IsCalendarLike() const;
    int PageCount() const;

    BOOL m_bCheckingMargin = FALSE; // a margin is being checked (its message may move the focus)

    DECLARE_MESSAGE_MAP()
};
