#pragma once
// Turns the printer's page to suit the current document kind and layout variant
// (g_nDocType, g_nLayoutVariant) and the turn and card print options of the main window's
// active view (both unset when there is no such view). FALSE, with nothing changed, when the
// printer has no settings.
#include "framework/core/WinTypes.h"

class PrinterModel;

BOOL ApplyPrintOrientation(PrinterModel& printer);
