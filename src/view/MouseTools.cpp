#include "view/MouseTools.h"

#include "view/CFillTool.h"
#include "view/CLineTool.h"
#include "view/CPolyTool.h"
#include "view/CRotateTool.h"
#include "view/CSelectTool.h"

// The list is constinit, so it exists before the tools below enter it as they are built.
constinit std::vector<CDtpTool*> g_toolList;
CSelectTool g_selectTool;
CRotateTool g_rotateTool;
CLineTool g_lineTool;
CPolyTool g_polyTool(kToolPolyline);
CPolyTool g_polyTool3(kToolPolygon);
CPolyTool g_polyTool5(kToolCurve);
CFillTool g_fillTool;
