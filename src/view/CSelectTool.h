#pragma once
// The select tool: selects, moves and resizes objects.
#include "view/CDtpTool.h"

class CSelectTool : public CDtpTool {
public:
    CSelectTool();
};
