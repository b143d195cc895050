#pragma once
// Dialog template of the name-list editor (101 "欄位編輯").
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_NAME_LIST = 101;

// Control ids of template 101.
constexpr UINT IDC_NL_ROWS = 1000;             // the rows by name (drop-down list)
constexpr UINT IDC_NL_EXTRA_FIRST = 1001;      // 1001 to 1005: extra columns 1 to 5
constexpr UINT IDC_NL_EXTRA_LAST = 1005;
constexpr UINT IDC_NL_NAME = 1006;             // the name of a new row
constexpr UINT IDC_NL_ADD = 1010;
constexpr UINT IDC_NL_UPDATE = 1012;
constexpr UINT IDC_NL_DELETE = 1013;
constexpr UINT IDC_NL_NEW_FILE = 1051;
constexpr UINT IDC_NL_CAPTION_FIRST = 1280;    // 1280 to 1285: captions of columns 1 to 6
constexpr UINT IDC_NL_CAPTION_LAST = 1285;
constexpr UINT IDC_NL_BROWSE = 1310;
constexpr UINT IDC_NL_PREVIEW_CHECK = 1311;
constexpr UINT IDC_NL_PICTURE_PATH = 1330;
constexpr UINT IDC_NL_GROUP_TEXT = 1333;
constexpr UINT IDC_NL_GROUP_PICTURE = 1334;
constexpr UINT IDC_NL_ADDRESS_BOOK = 1338;
constexpr UINT IDC_NL_PREVIEW_AREA = 1457;
constexpr UINT IDC_NL_SAVE = 3;
constexpr UINT IDC_NL_OPEN = 4;

// "欄位編輯": the text group (the six caption edits beside the name and the five extra
// columns; the row chooser and the name edit share the first place), the picture group (path,
// browse button, preview check and preview area), and the hidden placeholders of the nine
// buttons with their captions.
const DialogTemplate& NameListDialogTemplate();

// Registers the template above (again: replaced).
void RegisterNameListDialogs();
