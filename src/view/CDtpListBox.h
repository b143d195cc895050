#pragma once
// The object panel's list: one owner-drawn row per object of the view's current page, the
// topmost object first. A row shows a padlock for a locked object, a thumbnail and a name
// made of a kind word and a two-digit number. The list keeps its own current row (drawn
// highlighted; the lock, unlock and effect commands and the popup menu act on it), follows
// the view's selection when it repaints, and moves an object in the stacking order when a
// row is dragged onto another.
#include "framework/listctrl/CDragListBox.h"
#include "framework/menu/CMenu.h"

#include <array>

class CDC;
class CDtpObj;
class CDtpView;
class CObjControlDlg;

class CDtpListBox : public CDragListBox {
    DECLARE_DYNAMIC(CDtpListBox)
public:
    // The record behind each row; owned by the list.
    struct ObjListItem {
        CString name;
        CDtpObj* pObject = nullptr; // not owned
    };

    // List commands (the popup menu's and the effect and lock buttons').
    static constexpr UINT ID_LOCK = 32856;
    static constexpr UINT ID_UNLOCK = 32767;
    static constexpr UINT ID_EFFECTS = 32766;
    static constexpr UINT ID_HYPERLINK = 1369;
    static constexpr int kNameCounters = 31;

    CDtpListBox();
    ~CDtpListBox() override;

    // Rebuilds the rows from the view's current page; 1 with a current page, else 0.
    int Refill();
    // The display name of one object, counting up this refill's name counters.
    CString BuildItemName(CDtpObj* pObj);
    // Enables and disables the panel's buttons for the object (or none).
    void UpdateButtons(CDtpObj* pObj);

    CRect GetRowRect(int nRow) const;
    static CRect GetRowPartRect(const CRect& rect, int nPart);
    int DrawRow(int nRow, CDC* pDC);

    // The object of a row, or none (no such row or no record).
    CDtpObj* GetRowObject(int nRow) const;
    const ObjListItem* GetRowRecord(int nRow) const;
    // The row nearest a client point (the one under it, or the nearest beyond the rows); -1
    // in an empty list.
    int RowNearest(CPoint point) const;

    // The object is locked, a text fixed in place or a picture with an e-diary header role:
    // it cannot be locked, moved or changed from the panel.
    static bool IsProtected(CDtpObj* pObj);
    // The hyperlink command's document kinds.
    static bool KindTakesHyperlink(int nDocType);
    // A clip-art (empty prefix) or character-part ("CHARA", "PCHARA") picture's name from the
    // configuration profile: the category's name, "/", the detail category's name or "01".
    static CString LookedUpPictureName(class CDrawImage* pPicture, const CString& strPrefix);

    // Enables the popup menu's items for a row's object (what the right-button release does
    // before tracking it).
    void PrepareMenu(CDtpObj* pObj);
    CMenu& GetMenu() { return m_menu; }

    int m_nCurItem = -1;  // the highlighted row, -1 none
    int m_nDropItem = -1; // the row marked as drop target while dragging, -1 none
    CMenu m_menu;

    void OnLockObject();
    void OnUnlockObject();
    void OnPictureEffects();
    void OnHyperlink();

    // Overrides of the list box.
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL BeginDrag(CPoint pt) override;
    UINT Dragging(CPoint pt) override;
    void Dropped(int nSrcIndex, CPoint pt) override;

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    // The area below the rows shows the rows' grey.
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

private:
    CObjControlDlg* panel() const;
    CDtpView* view() const;
    void freeRecords();
    void redrawRowNow(int nRow);
    int& counter(int nIndex) { return m_counters[size_t(nIndex)]; }
    CString numbered(UINT nStringId, int nCounter);

    std::array<int, kNameCounters> m_counters{};

    DECLARE_MESSAGE_MAP()
};
