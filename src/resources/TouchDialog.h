#pragma once
// The dialog template of background removal (5155 "去背").
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_IMAGE_TOUCH = 5155;
constexpr UINT IDC_TOUCH_PREVIEW_FRAME = 1807;
constexpr UINT IDC_TOUCH_RECTANGLE = 1811;
constexpr UINT IDC_TOUCH_ELLIPSE = 1812;
constexpr UINT IDC_TOUCH_FREEHAND = 1813;
constexpr UINT IDC_TOUCH_COLOUR = 1814;
constexpr UINT IDC_TOUCH_CLEAN = 1815;
constexpr UINT IDC_TOUCH_ERASE = 1805;
constexpr UINT IDC_TOUCH_UNDO = 1817;
constexpr UINT IDC_TOUCH_REDO = 1818;
constexpr UINT IDC_TOUCH_RESET = 1810;
constexpr UINT IDC_TOUCH_MODE = 1252;
constexpr UINT IDC_TOUCH_SLIDER = 1806;
constexpr UINT IDC_TOUCH_TOLERANCE = 1808;
constexpr UINT IDC_TOUCH_RANGE_LABEL = 1809;
constexpr UINT IDC_TOUCH_RANGE_LOW = 1394;
constexpr UINT IDC_TOUCH_RANGE_HIGH = 1395;
constexpr UINT IDC_TOUCH_NOTICE = 1822;

// "去背": the picture frame on the left; on the right the four tool buttons, the clean, erase,
// undo and redo buttons, the selection-mode combo box, the tolerance edit and slider, and
// "圖像重置"; the notice under the frame; OK and Cancel placeholders.
const DialogTemplate& ImageTouchDialogTemplate();

// Registers the template above (again: replaced).
void RegisterImageTouchDialog();
