#pragma once
// The mouse tools: one object of each, for the whole run.
#include <vector>

class CDtpTool;
class CSelectTool;
class CRotateTool;
class CLineTool;
class CPolyTool;
class CFillTool;

// Mouse tools in construction order: ids 0, 1, 2, 4, 3, 5, 6. Tools are never destroyed.
extern std::vector<CDtpTool*> g_toolList;
extern CSelectTool g_selectTool;
extern CRotateTool g_rotateTool;
extern CLineTool g_lineTool;
extern CPolyTool g_polyTool;   // polyline (4)
extern CPolyTool g_polyTool3;  // polygon (3)
extern CPolyTool g_polyTool5;  // curve (5)
extern CFillTool g_fillTool;
