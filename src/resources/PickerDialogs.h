#pragma once
// Dialog template of the clip-art picker (217).
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_CLIP_ART_PICKER = 217;

// Control ids of template 217.
constexpr UINT IDC_CLIPART_CATEGORY = 1003;
constexpr UINT IDC_CLIPART_DETAIL = 1252;
constexpr UINT IDC_CLIPART_LIST = 1004;
constexpr UINT IDC_CLIPART_REPLACEABLE = 1331;
constexpr UINT IDC_CLIPART_FADE = 1007;
constexpr UINT IDC_CLIPART_KEEP_RATIO = 1008;
constexpr UINT IDC_CLIPART_READ = 1016;
constexpr UINT IDC_CLIPART_REMOVE = 1010;
constexpr UINT IDC_CLIPART_OK = 1060;
constexpr UINT IDC_CLIPART_CANCEL = 1061;
constexpr UINT IDC_CLIPART_HELP = 1059;
constexpr UINT IDC_CLIPART_PREVIEW = 1009;
constexpr UINT IDC_CLIPART_NOTE = 1457;

// The picker: the category and detail combo boxes above the thumbnail list, the replaceable
// check box under it; hidden carriers for the buttons the dialog draws itself, the fade and
// keep-ratio check boxes, the preview button and a note.
const DialogTemplate& ClipArtPickerDialogTemplate();

// Registers the templates above (again: replaced).
void RegisterClipArtPickerDialogs();
