#include "view/CSelectTool.h"

CSelectTool::CSelectTool() : CDtpTool(kToolSelect) {}
