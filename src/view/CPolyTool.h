#pragma once
// The polygon tool: builds a polygon (3), polyline (4) or curve (5) click by click.
#include "view/CDtpTool.h"

class CDrawPoly;

class CPolyTool : public CDtpTool {
public:
    explicit CPolyTool(UINT nToolId);

    // The polygon under construction, null when idle.
    CDrawPoly* m_pDrawObj = nullptr;
};
