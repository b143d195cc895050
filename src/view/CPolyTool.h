#pragma once
// The polygon tool (ids 3 polygon, 4 polyline, 5 curve). For now it only registers itself under
// its id and holds the member for the object under construction; the mouse handlers are the base
// class's empty ones, so clicking builds nothing yet.
#include "view/CDtpTool.h"

class CDrawPoly;

class CPolyTool : public CDtpTool {
public:
    explicit CPolyTool(UINT nToolId);

    // The polygon under construction, null when idle.
    CDrawPoly* m_pDrawObj = nullptr;
};
