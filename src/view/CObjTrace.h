#pragma once
// One pen or highlighter stroke of the presentation player: its points in frame pixels, in the
// order drawn, and the pen it is drawn with.
#include "framework/core/WinStructs.h"
#include "framework/object/CObject.h"

#include <memory>
#include <vector>

namespace Gdiplus {
class Pen;
}

class CObjTrace : public CObject {
public:
    // A solid opaque red pen, 3 pixels wide, until the stroke is given its own.
    CObjTrace();
    ~CObjTrace() override;

    // The stroke's colour (COLORREF) with the given opacity, and its width in pixels.
    void SetPen(COLORREF color, BYTE alpha, float width);
    void AddPoint(POINT point) { m_points.push_back(point); }

    std::vector<POINT> m_points;
    std::unique_ptr<Gdiplus::Pen> m_pPen;
};
