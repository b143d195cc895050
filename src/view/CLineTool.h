#pragma once
// The line tool: drags out a line.
#include "view/CDtpTool.h"

class CLineTool : public CDtpTool {
public:
    CLineTool();
};
