/*
 * The constructor passes kToolFill to CDtpTool and adds no state.
 */
#include "view/CFillTool.h"

CFillTool::CFillTool() : CDtpTool(kToolFill) {}
