#pragma once
// The rotate tool: turns one object by a handle, otherwise moves like the select tool.
#include "view/CDtpTool.h"

class CRotateTool : public CDtpTool {
public:
    CRotateTool();
};
