#pragma once
// The template browser: a modal, skinned 800 by 600 dialog in which the user picks a ready-made
// template for a new document of the current kind (g_nDocType). On the left the kind's
// sub-kinds as picture slots (for the own-template kind a delete button instead), in the
// middle a grid of template thumbnails three to a column, above it the group combo box when
// the sub-kind has a third level, and on demand a live preview of the chosen template over
// three quarters of the grid. Three strings are set before it runs and read after it closed:
// the sub-kind code, the chosen template file name (empty for a blank document) and the code
// of the catalogue list the choice came from. While it is open g_pDocReadyDlg names it; the
// caller clears the pointer after the run.
#include "adapters/imaging/KitBitmap.h"
#include "catalogue/CKindList.h"
#include "catalogue/CatalogueList.h"
#include "controls/CBitComboBox.h"
#include "pictures/COVLstBox.h"
#include "controls/COlvenarButton.h"
#include "controls/CRadioGroup.h"
#include "controls/DibHelpers.h"
#include "framework/dialog/CDialog.h"
#include "framework/strings/CString.h"

#include <QStringList>

#include <array>

class CDtpDocument;
class CDtpPreview;
class CHtmlCtrl;

class CDocReadyDlg1 : public CDialog {
public:
    // Controls of the dialog template.
    static constexpr UINT kIdPreviewFrame = 1457;
    static constexpr UINT kIdSubKindCombo = 1003;
    static constexpr UINT kIdGrid = 1004;
    static constexpr UINT kIdKindList = 1398;
    static constexpr UINT kIdGroupCombo = 1252;
    // The skinned buttons.
    static constexpr UINT kIdHelp = 57670;
    static constexpr UINT kIdGridLeft = 11168;
    static constexpr UINT kIdGridRight = 11169;
    static constexpr UINT kIdHidePreview = 11170;
    static constexpr UINT kIdShowPreview = 11171;
    static constexpr UINT kIdKindsUp = 11172;
    static constexpr UINT kIdKindsDown = 11173;
    static constexpr UINT kIdDelete = 16866;
    static constexpr UINT kIdLastPictureButton = 16875;
    static constexpr int kPictureButtons = 11;
    static constexpr UINT_PTR kPreviewTimer = 101;
    static constexpr UINT kPreviewDelay = 300;
    static constexpr int kOwnTemplates = 14;
    static constexpr UINT IDS_DELETE_TEMPLATE = 33272;
    static constexpr UINT IDS_UNKNOWN_PICTURE = 33111;
    static constexpr UINT kAnimatedIcon = 398;

    // Layout in pixels.
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    static constexpr CRect kGridRect{281, 109, 701, 472};
    static constexpr int kCellWidth = 105;
    static constexpr int kCellHeight = 121;
    static constexpr int kRows = 3;
    static constexpr CRect kGridTrack{284, 508, 700, 527};
    static constexpr int kGridThumbWidth = 39;
    static constexpr int kGridThumbMax = 375;
    static constexpr int kGridTravel = 374;
    static constexpr CRect kKindTrack{170, 113, 190, 470};
    static constexpr int kKindThumbHeight = 39;
    static constexpr int kKindThumbMax = 320;
    static constexpr int kKindTravel = 319;

    explicit CDocReadyDlg1(CWnd* pParent = nullptr);
    ~CDocReadyDlg1() override;
    CDocReadyDlg1(const CDocReadyDlg1&) = delete;
    CDocReadyDlg1& operator=(const CDocReadyDlg1&) = delete;

    // Chooses the current sub-kind again, so the grid is read afresh from the profiles.
    void RefreshTemplates();
    // Deletes the user's own template fileName listed in [section] (CDocReadyDlg1Delete.cpp):
    // its file, thumbnail and animation picture from the add-in template folder, its keys from
    // the animated-template and main profiles, the list's display numbers made 1 to n again,
    // the profiles reloaded. FALSE, with the system's reason shown and nothing changed, when
    // the template file cannot be deleted.
    static BOOL DeleteUserTemplate(const CString& section, const CString& fileName);

    // Scroll-bar arithmetic: the columns of a grid of nCount templates, the columns visible at
    // once, the last first-visible column and the thumb's offset for first-visible column k.
    static int GridColumns(int nCount) { return (nCount + kRows - 1) / kRows; }
    static int VisibleColumns(BOOL bPreview) { return bPreview ? 1 : 4; }
    static int LastFirstColumn(int nCount, BOOL bPreview);
    static int GridThumbOffset(int nCount, BOOL bPreview, int nColumn);
    // The preview area over a grid rectangle: from a quarter of its width to 2 pixels short
    // of its right edge, full height.
    static CRect PreviewArea(const CRect& grid);
    // Fits a w x h page into area keeping its proportions, centred.
    static CRect FitPage(const CRect& area, int w, int h);

    // What the dialog shows (for its owner and tests).
    const QStringList& GetTemplateNames() const { return m_list.Keys(); }
    const QStringList& GetTemplateCaptions() const { return m_list.Captions(); }
    const QStringList& GetSubKindCodes() const { return m_subKindCodes; }
    const QStringList& GetAnimatedNames() const { return m_animated; }
    int GetPreviewMode() const { return m_nPreviewMode; }
    BOOL IsAnimated() const { return m_bAnimated; }
    int GetGridCount() const { return m_nGridCount; }
    int GetFirstColumn() const;
    int GetGridThumb() const { return m_nGridThumb; }
    int GetKindThumb() const { return m_nKindThumb; }
    const CString& GetTemplatePath() const { return m_strTemplatePath; }
    CDtpDocument* GetPreviewDocument() const { return m_pPreviewDoc; }
    CDtpPreview* GetPreview() const { return m_pPreview; }
    CHtmlCtrl* GetHtmlCtrl() const { return m_pHtml; }
    COVLstBox& GetGrid() { return m_grid; }
    CKindList& GetKindList() { return m_kindList; }
    COlvenarButton& GetPictureButton(int i) { return m_pictureButtons[size_t(i)]; }
    const CRadioGroup& GetRadioGroup() const { return m_radio; }

    CString m_strSubKindCode;
    CString m_strTemplateFile;
    CString m_strListCode;
    // The third-level groups, shown only when the sub-kind has them.
    CBitComboBox m_comboGroup;

    // Handlers, public so that owners and tests can drive the dialog as its controls do.
    void OnSelchangeSubKind();
    // The help button: the main window's help, which shows the browser's page.
    void OnHelpButton();
    void OnSelchangeKindList();
    void OnSelchangeDetailKind();
    void OnSelchangeTemplate();
    void OnShowPreview();
    void OnHidePreview();
    void ScrollGridColumn(BOOL bRight);
    void ScrollKindList(BOOL bDown);
    void OnKindButton(UINT nID);
    void ShowPreview();

protected:
    BOOL OnInitDialog() override;
    // Takes the selected template; a template in neither folder is reported and the dialog
    // stays open. Nothing without a selection.
    void OnOK() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnDestroy() override;
    void OnGridDblClk();
    void OnScrollLeft() { ScrollGridColumn(FALSE); }
    void OnScrollRight() { ScrollGridColumn(TRUE); }
    void OnKindsUp() { ScrollKindList(FALSE); }
    void OnKindsDown() { ScrollKindList(TRUE); }

    DECLARE_MESSAGE_MAP()

private:
    void LoadSkinBackground();
    void CreateSkinButton(COlvenarButton& button, std::array<KitBitmap, 3>& faces, const QString& name,
                          const CRect& rect, UINT nID, UINT nToolTip);
    void FillKindList();
    // Shows the templates of the list just read (m_list) in the grid.
    void ShowTemplateList();
    void PlayGridAnimation();
    void DrawGridCell(LPDRAWITEMSTRUCT lpDrawItemStruct);
    void PaintBackgroundPiece(CDC* pDC, const CRect& rcDialog, const CRect& rcTarget);
    void MakeThumbnail(const CString& fileName, const CRect& rcCell);
    void SetFirstColumn(int nColumn);
    void SetFirstKind(int nFirst);
    void MoveGridThumb();
    void RepaintGridScrollBar();
    void RepaintKindScrollBar();
    void DeletePreviewDocument();
    void EnableButton(COlvenarButton& button, BOOL bEnable);
    void ShowButton(COlvenarButton& button, BOOL bShow);
    CRect GridThumbRect() const;
    CRect KindThumbRect() const;
    void FreeSkinImages();

    CatalogueList m_list;
    QStringList m_subKindCodes;
    QStringList m_animated;
    CString m_strSection;
    int m_nLastGroup = -1;
    int m_nPreviewMode = 0;
    BOOL m_bAnimated = FALSE;
    BOOL m_bRepaint = FALSE;
    BOOL m_bGridAnimation = TRUE;
    int m_nGridCount = 0;
    CDtpDocument* m_pPreviewDoc = nullptr; // owned
    CDtpPreview* m_pPreview = nullptr;     // a child window; deletes itself with its window
    CHtmlCtrl* m_pHtml = nullptr;          // owned
    CString m_strTemplatePath;

    KitBitmap m_background;
    HDIB m_hBackground = nullptr;
    HDIB m_hScrollThumb = nullptr;
    HDIB m_hKindThumb = nullptr;

    int m_nGridThumb = 0;
    BOOL m_bGridDrag = FALSE;
    BOOL m_bGridTrackPress = FALSE;
    int m_nGridDragStart = 0;
    int m_nGridThumbStart = 0;
    int m_nKindThumb = 0;
    BOOL m_bKindDrag = FALSE;
    int m_nKindDragStart = 0;
    int m_nKindThumbStart = 0;

    CComboBox* m_pSubKindCombo = nullptr;
    COVLstBox m_grid;
    CKindList m_kindList;

    COlvenarButton m_btnBack, m_btnOpen, m_btnHelp, m_btnPreviewBack, m_btnPreviewShow;
    COlvenarButton m_btnLeft, m_btnRight, m_btnUp, m_btnDown;
    std::array<COlvenarButton, kPictureButtons> m_pictureButtons;
    std::array<std::array<KitBitmap, 3>, 10> m_buttonFaces;
    CRadioGroup m_radio;
};

// The open template browser, or null.
extern CDocReadyDlg1* g_pDocReadyDlg;
