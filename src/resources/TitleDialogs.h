#pragma once
// Dialog template of the word-art title (134 "標題").
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_TITLE = 134;

// Control ids of template 134.
constexpr UINT IDC_TITLE_TEXT = 1002;
constexpr UINT IDC_TITLE_ATTRIBUTE = 1007;
constexpr UINT IDC_TITLE_SIZE = 1010;
constexpr UINT IDC_TITLE_FACE = 1034;
constexpr UINT IDC_TITLE_SHAPE = 1036;
constexpr UINT IDC_TITLE_PRESET = 1041;
constexpr UINT IDC_TITLE_OUTLINE = 1042;
constexpr UINT IDC_TITLE_GRADIENT_NONE = 1044;
constexpr UINT IDC_TITLE_GRADIENT_ACROSS = 1045;
constexpr UINT IDC_TITLE_GRADIENT_DOWN = 1046;
constexpr UINT IDC_TITLE_GRADIENT_RADIAL = 1047;
constexpr UINT IDC_TITLE_SHADOW_NONE = 1050;
constexpr UINT IDC_TITLE_SHADOW = 1051;
constexpr UINT IDC_TITLE_SHADOW_3D = 1052;
constexpr UINT IDC_TITLE_SHADOW_POSITION = 1056;
constexpr UINT IDC_TITLE_SHADOW_BACKING = 1057;
constexpr UINT IDC_TITLE_HELP = 1059;
constexpr UINT IDC_TITLE_THREE_COLOUR = 1210;
constexpr UINT IDC_TITLE_FONT_COLOR = 1301;
constexpr UINT IDC_TITLE_OUTLINE_COLOR = 1302;
constexpr UINT IDC_TITLE_SHADOW_COLOR = 1303;
constexpr UINT IDC_TITLE_GRADIENT_COLOR1 = 1304;
constexpr UINT IDC_TITLE_GRADIENT_COLOR2 = 1305;
constexpr UINT IDC_TITLE_SAMPLE = 1457;
// Group boxes.
constexpr UINT IDC_TITLE_SAMPLE_GROUP = 1072;
constexpr UINT IDC_TITLE_PRESET_GROUP = 1080;
constexpr UINT IDC_TITLE_FONT_GROUP = 1081;
constexpr UINT IDC_TITLE_SHADOW_GROUP = 1082;
constexpr UINT IDC_TITLE_SHAPE_GROUP = 1083;
constexpr UINT IDC_TITLE_GRADIENT_GROUP = 1084;
// Hidden lists whose selection is only kept; 1055 holds the font colour's palette index.
constexpr UINT IDC_TITLE_HIDDEN_LISTS[5] = {1043, 1048, 1049, 1053, 1055};
constexpr UINT IDC_TITLE_PALETTE_INDEX = 1055;

// "標題": the text field; the font group (face list, font colour); the sample; the shape list
// of 21 pictures; the named effects with the outline box; the shadow group (four kinds,
// position, colour); the gradient group (four modes in the order none, top to bottom, left to
// right, inside out, two colours and the three-colour box); the hidden lists, size list and
// attribute button, and the hidden placeholders of OK, Cancel and Help.
const DialogTemplate& TitleDialogTemplate();

// Registers the template above (again: replaced).
void RegisterTitleDialogs();
