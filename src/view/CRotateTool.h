#pragma once
// The rotate tool (id 1). For now it only registers itself under its id: the mouse handlers are
// the base class's empty ones, so it neither turns nor moves objects yet.
#include "view/CDtpTool.h"

class CRotateTool : public CDtpTool {
public:
    CRotateTool();
};
