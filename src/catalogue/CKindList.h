#pragma once
// The template browser's sub-kind list: five picture slots at fixed places, each the
// sub-kind's picture (its base path followed by "sU.png" selected, "sD.png" normal or "sH.png"
// under the mouse) laid over the browser's background with the name beside it. The list holds
// every sub-kind; the slots show five of them from a first visible one. A release over a slot
// selects its sub-kind and tells the parent (LBN_SELCHANGE for this control).
#include "adapters/imaging/KitBitmap.h"
#include "framework/core/CRect.h"
#include "framework/listctrl/CListBox.h"
#include "framework/strings/CString.h"

#include <QStringList>

#include <vector>

class CKindList : public CListBox {
    DECLARE_DYNAMIC(CKindList)
public:
    static constexpr int kSlots = 5;
    static constexpr UINT IDS_FONT_FACE = 134;

    // One sub-kind: its display name, its picture base path and its state (0 normal, 1
    // selected, 2 under the mouse).
    struct DRAWITEMCONTENT {
        CString strName;
        CString strPicture;
        int nState = 0;
    };

    CKindList();
    ~CKindList() override;

    // The browser's whole background (the owner keeps it; may be null) and where the list's
    // client area lies on it.
    void SetBackground(const KitBitmap* pBackground, CPoint origin)
    {
        m_pBackground = pBackground;
        m_origin = origin;
    }
    // All sub-kinds with their states; the slots show the first five.
    void Fill(const QStringList& names, const QStringList& pictures, int nSelected);
    // Refills the slots from sub-kind nFirst and repaints.
    void SetFirstVisible(int nFirst);
    int GetFirstVisible() const { return m_nFirst; }
    int GetSelected() const { return m_nSelected; }
    int GetTotal() const { return int(m_items.size()); }
    const DRAWITEMCONTENT& GetItem(int i) const { return m_items[size_t(i)]; }
    // The sub-kind a visible slot holds, -1 for an empty slot.
    int SlotItem(int nSlot) const;

    // Slot geometry in the list's client coordinates.
    static CRect PictureRect(int nSlot);
    static CRect NameRect(int nSlot);
    static CRect HitRect(int nSlot);
    // The slot whose hit area holds the point, -1 for none.
    static int SlotFromPoint(CPoint point);

    // The mouse left the list for the dialog: the slot under it drawn normal again.
    void ClearHover();
    BOOL IsHovering() const { return m_bListHover; }
    int GetHoverSlot() const { return m_nHoverSlot; }

    // Draws slot nSlot with the picture of suffix ("sU.png", "sD.png" or "sH.png").
    void DrawKindItem(CDC* pDC, int nSlot, const QString& suffix);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

    DECLARE_MESSAGE_MAP()

private:
    void DrawSlotNow(int nSlot, const QString& suffix);
    QString SuffixOf(int nSlot) const;

    std::vector<DRAWITEMCONTENT> m_items;
    int m_nFirst = 0;
    int m_nSelected = -1;
    int m_nHoverSlot = -1;
    BOOL m_bListHover = FALSE;
    const KitBitmap* m_pBackground = nullptr;
    CPoint m_origin;
};
