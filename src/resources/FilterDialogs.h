#pragma once
// Dialog template of the filter gallery (477 "濾鏡").
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_FILTER_GALLERY = 477;
constexpr UINT IDC_FILTER_PREVIEW = 1807;   // the place of the preview
constexpr UINT IDC_FILTER_LIST = 1816;      // the thumbnails, one per filter
constexpr UINT IDC_FILTER_CLEAR = 1820;     // "清除效果"

// The gallery: the thumbnail list and, beside it, the place of the large preview, both 185 by
// 185 dialog units; under them the hidden placeholders of "清除效果", OK and Cancel (the gallery
// makes skinned buttons over them).
const DialogTemplate& FilterGalleryDialogTemplate();

// Registers the template above (again: replaced).
void RegisterFilterDialogs();
