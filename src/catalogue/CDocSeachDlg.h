#pragma once
// The all-kinds chooser: an 800 by 600 skinned window over the kind chooser listing every
// sub-kind of the template catalogue. A strip of 21 picture tabs (five shown, moved by two
// arrows) chooses "全部" or one category; the grid (CBtnListBox) shows a page of nine cells in
// three columns, paged a column at a time by two arrows and by the scroll track the window
// draws itself. A picked cell sets g_nDocType and g_strPreselectTemplate and ends the window
// with IDOK; Back and Esc end it with IDCANCEL and g_nDocType 0.
#include "adapters/imaging/KitBitmap.h"
#include "catalogue/CBtnListBox.h"
#include "controls/COlvenarButton.h"
#include "controls/CRadioGroup.h"
#include "controls/DibHelpers.h"
#include "framework/dialog/CDialog.h"

#include <array>
#include <functional>
#include <memory>

class CDocSeachDlg : public CDialog {
public:
    static constexpr int kTabCount = 21;
    static constexpr UINT kFirstTabId = 17000;
    static constexpr UINT kLastTabId = 17020;
    static constexpr int kTabsShown = 5;
    static constexpr UINT kIdTabLeft = 11140;
    static constexpr UINT kIdTabRight = 11141;
    static constexpr UINT kIdGridLeft = 11168;
    static constexpr UINT kIdGridRight = 11169;
    static constexpr UINT kIdGrid = 1;
    // The scroll track and the thumb at offset 0, in client pixels.
    static constexpr RECT kTrack{84, 560, 722, 581};
    static constexpr RECT kThumb{84, 561, 123, 581};

    explicit CDocSeachDlg(CWnd* pParent = nullptr);
    ~CDocSeachDlg() override;
    CDocSeachDlg(const CDocSeachDlg&) = delete;
    CDocSeachDlg& operator=(const CDocSeachDlg&) = delete;

    // The section a tab lists and the kind its sub-kinds carry (tab 1 to 20; tab 0 lists them
    // all); an empty section and kind 0 outside that range.
    static CString TabSection(int nTab);
    static int TabKind(int nTab);

    // ---- what the window shows (for its owner and tests) ----
    CBtnListBox& GetGrid() { return m_grid; }
    int GetCurrentTab() const { return m_tabs.m_nCurrent; }
    int GetFirstTab() const { return m_nFirstTab; }
    int GetItemCount() const { return m_nItemCount; }
    int GetFirstItem() const { return m_nFirstItem; }
    int GetScrollPos() const { return m_nScrollPos; }
    int GetThumbOffset() const { return m_nThumbOffset; }
    // The last grid position (columns - 3), 0 when the list fits one page.
    int GetLastScrollPos() const;
    COlvenarButton& GetTabButton(int nTab) { return m_tabButtons[nTab]; }
    const KitBitmap& GetBackground() const { return m_background; }
    // IDOK or IDCANCEL once the window ended, 0 before.
    int GetEndResult() const { return m_nEndResult; }

protected:
    BOOL OnInitDialog() override;
    // Ends with IDOK only once a kind is set.
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

    void OnTab(UINT nID);
    void OnTabLeft();
    void OnTabRight();
    void OnGridLeft();
    void OnGridRight();
    LRESULT OnItemPicked(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void LoadBackground();
    void LoadTabButtons();
    void CreateArrowButtons();
    void ShowTabs(int nFirst);
    void FillAllTab();
    void FillCategoryTab(int nTab);
    void ListSection(int nTab);
    void ScrollGridColumn(bool bRight);
    void RefillPage(int nFirstItem);
    bool HitGridThumb(CPoint point) const;
    void TrackGridScroll(CPoint point, bool bRelease);
    void PaintGridThumb(CDC* pDC);
    CRect ThumbRect() const;
    // The thumb's step per column (single precision, as the track is laid out).
    float ThumbStep() const;
    void ComposeTab(int nTab);

    KitBitmap m_background;
    HDIB m_hScrollThumb = nullptr;
    // Faces (up, down, hover) of the tabs and of the back and arrow buttons.
    std::array<KitBitmap, 3> m_tabFaces[kTabCount];
    std::array<KitBitmap, 3> m_backFaces;
    std::array<KitBitmap, 3> m_arrowFaces[4];
    COlvenarButton m_tabButtons[kTabCount];
    CRadioGroup m_tabs;
    int m_nFirstTab = 0;
    COlvenarButton m_btnBack;
    COlvenarButton m_arrowButtons[4];
    CBtnListBox m_grid;

    int m_nItemCount = 0;
    int m_nFirstItem = 0;
    int m_nScrollPos = 0;
    int m_nThumbOffset = 0;
    bool m_bTrackPressed = false;
    bool m_bOnThumb = false;
    int m_nEndResult = 0;
};
