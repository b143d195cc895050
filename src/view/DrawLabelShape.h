#pragma once
// The outline of one label cell, drawn with the device context's selected pen and brush.
#include "framework/core/CRect.h"

class CDC;

// Shape 0 a rectangle, 1 a rounded rectangle whose corner ellipse is a third of the width and
// height, 2 an ellipse; any other value draws nothing.
void DrawLabelShape(CDC* pDC, const CRect& rect, int nShape);
