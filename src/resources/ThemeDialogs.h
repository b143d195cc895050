#pragma once
// Dialog templates of the backdrop picker (216) and the theme chooser (227).
#include "framework/core/WinTypes.h"

class DialogTemplate;

// ---- the backdrop picker (216) ----
constexpr UINT IDD_BACKDROP_PICKER = 216;
constexpr UINT IDC_BACKDROP_CATEGORY = 1003;
constexpr UINT IDC_BACKDROP_LIST = 1004;
constexpr UINT IDC_BACKDROP_FADE = 1007;
constexpr UINT IDC_BACKDROP_HELP = 1062;
constexpr UINT IDC_BACKDROP_FRAME = 1457;

// ---- the theme chooser (227) ----
constexpr UINT IDD_SKIN_SELECT = 227;
constexpr UINT IDC_SKIN_LIST = 1256;
constexpr UINT IDC_SKIN_GROUP = 1309;

// The backdrop picker: the hidden category combo box, the thumbnail list, the hidden fade check
// box "顏色變淡", and the hidden OK, Cancel and Help placeholders and picture frame (the picker
// makes its own skinned buttons).
const DialogTemplate& BackdropPickerDialogTemplate();

// The theme chooser: the multi-column thumbnail list of the skins in the group "主題畫面", and the
// hidden owner-drawn OK and Cancel placeholders whose corners place the skinned buttons.
const DialogTemplate& SkinSelectDialogTemplate();

// Registers the templates above (again: replaced).
void RegisterThemeDialogs();
