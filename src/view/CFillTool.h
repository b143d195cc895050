#pragma once
// The fill tool; no command makes it current, so it only has the base operations.
#include "view/CDtpTool.h"

class CFillTool : public CDtpTool {
public:
    CFillTool();
};
