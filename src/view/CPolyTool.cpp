#include "view/CPolyTool.h"

CPolyTool::CPolyTool(UINT nToolId) : CDtpTool(nToolId) {}
