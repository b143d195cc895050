#include "view/CLineTool.h"

CLineTool::CLineTool() : CDtpTool(kToolLine) {}
