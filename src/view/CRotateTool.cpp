#include "view/CRotateTool.h"

CRotateTool::CRotateTool() : CDtpTool(kToolRotate) {}
