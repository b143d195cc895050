#pragma once
// The shape list of the title dialog: a multi-column owner-drawn list box whose item i is a
// small picture of warp style i, drawn by the title's own warp and drawing code on a word in a
// bold face, framed blue when selected and white otherwise. When it draws its selected item
// and finds it differs from the owner's warp style, it hands the selection to the owner (the
// owner's selection notice may come later than the drawing).
#include "framework/listctrl/CListBox.h"

#include <array>
#include <memory>

class CDrawTitle;

class CWarpStyleList : public CListBox {
    DECLARE_DYNAMIC(CWarpStyleList)
public:
    static constexpr int kItemHeight = 22;
    static constexpr int kColumnWidth = 35;
    static constexpr COLORREF kSelectedFrame = RGB(0, 0, 255);
    static constexpr COLORREF kFrame = RGB(255, 255, 255);

    // Told of a selection the list found while drawing; the owner stores it as its warp style.
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual int CurrentWarpStyle() const = 0;
        virtual void WarpStyleDrawn(int nStyle) = 0;
    };

    CWarpStyleList();
    ~CWarpStyleList() override;

    // The owner told of selections found while drawing (none: nobody).
    void SetOwner(Owner* pOwner) { m_pOwner = pOwner; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    // The picture of style nStyle in rect (outline built on first use and kept).
    void DrawShape(CDC* pDC, int nStyle, const CRect& rect);

private:
    Owner* m_pOwner = nullptr;
    std::array<std::unique_ptr<CDrawTitle>, 21> m_shapes;
};
