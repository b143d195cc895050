#pragma once
// The select tool (id 0). For now it only registers itself under its id: the mouse handlers are
// the base class's empty ones, so selecting, moving and resizing with the mouse do nothing yet.
#include "view/CDtpTool.h"

class CSelectTool : public CDtpTool {
public:
    CSelectTool();
};
