#pragma once
// The pictures of the title dialog's warp list: picture i shows warp style i, drawn by the
// title's own warp and drawing code on a word in a bold face. The list (CListImg) draws them
// into its items, 35 by 22 pixels each.
#include "framework/core/CRect.h"

#include <array>
#include <memory>

class CDC;
class CDrawTitle;

class CWarpShapePictures {
public:
    static constexpr int kItemHeight = 22;
    static constexpr int kColumnWidth = 35;

    CWarpShapePictures();
    ~CWarpShapePictures();
    CWarpShapePictures(const CWarpShapePictures&) = delete;
    CWarpShapePictures& operator=(const CWarpShapePictures&) = delete;

    // The picture of style nStyle in rect (outline built on first use and kept).
    void Draw(CDC* pDC, int nStyle, const CRect& rect);

private:
    std::array<std::unique_ptr<CDrawTitle>, 21> m_shapes;
};
