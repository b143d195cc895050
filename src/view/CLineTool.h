#pragma once
// The line tool (id 2). For now it only registers itself under its id: the mouse handlers are
// the base class's empty ones, so dragging does not draw a line yet.
#include "view/CDtpTool.h"

class CLineTool : public CDtpTool {
public:
    CLineTool();
};
