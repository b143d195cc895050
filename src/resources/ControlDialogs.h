#pragma once
// Dialog templates of the skinned control kit: the cells' font settings (204).
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_FONT_SET = 204;

// Control ids of template 204.
constexpr UINT IDC_FONTSET_COLOR = 1299;
constexpr UINT IDC_FONTSET_STRIKEOUT = 1021;
constexpr UINT IDC_FONTSET_ITALIC = 1017;
constexpr UINT IDC_FONTSET_FACE = 1009;
constexpr UINT IDC_FONTSET_UNDERLINE = 1020;
constexpr UINT IDC_FONTSET_SIZE = 1010;
constexpr UINT IDC_FONTSET_BOLD = 1015;
constexpr UINT IDC_FONTSET_LEFT = 1004;
constexpr UINT IDC_FONTSET_CENTER = 1016;
constexpr UINT IDC_FONTSET_RIGHT = 1008;
constexpr UINT IDC_FONTSET_TOP = 1018;
constexpr UINT IDC_FONTSET_MIDDLE = 1011;
constexpr UINT IDC_FONTSET_BOTTOM = 1012;
constexpr UINT IDC_FONTSET_COLORLIST = 1014;
constexpr UINT IDC_FONTSET_HGROUP = 1075;
constexpr UINT IDC_FONTSET_VGROUP = 1076;
constexpr UINT IDC_FONTSET_EFFECTS = 1106;
constexpr UINT IDC_FONTSET_APPLYALL = 3;

// "字型設定": the face list (a simple owner-drawn combo), the size combo, the effects group
// with bold, italic, underline, strike-out and the colour button, the two alignment groups of
// three radio buttons, the hidden colour list, and the hidden placeholders of the
// apply-to-all, OK and Cancel buttons.
const DialogTemplate& FontSetDialogTemplate();

// Registers the templates above (again: replaced).
void RegisterControlDialogs();
