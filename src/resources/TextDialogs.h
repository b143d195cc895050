#pragma once
// Dialog template of the text box (133 "文字") and the edit menu of its text field (187).
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_TEXT = 133;
constexpr UINT IDR_TEXT_EDIT_MENU = 187;

// Control ids of template 133.
constexpr UINT IDC_TEXT_EDIT = 1002;
constexpr UINT IDC_TEXT_LEFT = 1004;
constexpr UINT IDC_TEXT_HCENTER = 1016;
constexpr UINT IDC_TEXT_RIGHT = 1008;
constexpr UINT IDC_TEXT_JUSTIFY = 1019;
constexpr UINT IDC_TEXT_TOP = 1018;
constexpr UINT IDC_TEXT_VCENTER = 1011;
constexpr UINT IDC_TEXT_BOTTOM = 1012;
constexpr UINT IDC_TEXT_DISTRIBUTE = 1013;
constexpr UINT IDC_TEXT_FIT = 1028;
constexpr UINT IDC_TEXT_FACE = 1009;
constexpr UINT IDC_TEXT_SIZE = 1010;
constexpr UINT IDC_TEXT_BOLD = 1015;
constexpr UINT IDC_TEXT_ITALIC = 1017;
constexpr UINT IDC_TEXT_UNDERLINE = 1020;
constexpr UINT IDC_TEXT_STRIKEOUT = 1021;
constexpr UINT IDC_TEXT_COLOR = 1299;
constexpr UINT IDC_TEXT_ATTRIBUTE = 1007;
constexpr UINT IDC_TEXT_FIELDS = 1029;
constexpr UINT IDC_TEXT_HELP = 1059;
constexpr UINT IDC_TEXT_SAMPLE = 1457;
constexpr UINT IDC_TEXT_UNUSEDLIST = 1014;
constexpr UINT IDC_TEXT_HGROUP = 1075;
constexpr UINT IDC_TEXT_VGROUP = 1076;
constexpr UINT IDC_TEXT_EFFECTS = 1077;

// Commands of the text field's menu: the edit commands and the six field tokens.
constexpr UINT ID_TEXTEDIT_UNDO = 57643;
constexpr UINT ID_TEXTEDIT_CUT = 57635;
constexpr UINT ID_TEXTEDIT_COPY = 57634;
constexpr UINT ID_TEXTEDIT_PASTE = 57637;
constexpr UINT ID_TEXTEDIT_CLEAR = 57632;
constexpr UINT ID_TEXTEDIT_FIELD_FIRST = 32810;
constexpr UINT ID_TEXTEDIT_FIELD_LAST = 32815;

// "文字": the text field, the face and size lists with the fit check box, the sample, the
// effects group (bold, italic, underline, strike-out, colour), the two alignment groups of
// four radio buttons, the hidden field-token and attribute buttons, the hidden unused list,
// and the hidden placeholders of OK, Cancel and Help.
const DialogTemplate& TextDialogTemplate();

constexpr UINT IDD_CALENDAR_ATTRIBUTE = 176;
// Control ids of template 176: the role radios in role order (0 to 9), the seven flag boxes.
constexpr UINT IDC_CALATTR_ROLES[10] = {1017, 1018, 1019, 1022, 1020, 1021, 1029, 1030, 1031, 1032};
constexpr UINT IDC_CALATTR_DYNAMICROW = 1033;
constexpr UINT IDC_CALATTR_WEEK = 1037;
constexpr UINT IDC_CALATTR_LUNAR = 1035;
constexpr UINT IDC_CALATTR_MONTH = 1036;
constexpr UINT IDC_CALATTR_HIDEMONTH = 1038;
constexpr UINT IDC_CALATTR_HIDEWEEK = 1039;
constexpr UINT IDC_CALATTR_PLANNER = 1034;
constexpr UINT IDC_CALATTR_YEARMONTH = 1071;
constexpr UINT IDC_CALATTR_GROUP = 1072;

// "Dialog": the group "Calendar Attribute" with the ten role radios and the seven flag boxes,
// the hidden year-and-month button, and the hidden OK and Cancel placeholders.
const DialogTemplate& CalendarAttributeDialogTemplate();

// Registers the templates and the menu above (again: replaced).
void RegisterTextDialogs();
