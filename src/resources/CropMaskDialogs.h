#pragma once
// Dialog template of the crop and mask dialog (5111 "圖片裁切與遮罩設定").
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_IMAGE_CROP = 5111;

// Control ids of template 5111.
constexpr UINT IDC_CROP_DISPLAY = 1370;     // where the whole picture and the crop rectangle show
constexpr UINT IDC_CROP_RESULT = 1113;      // the cropped and masked result
constexpr UINT IDC_CROP_MASK_LIST = 1389;   // the mask shapes
constexpr UINT IDC_CROP_CLEAR_MASK = 3;     // "清除遮罩"

// "圖片裁切與遮罩設定": the picture area (144 x 122 units) on the left, the result box of the same
// size on the right, the mask list (302 x 123 units) below them and the placeholders of the
// buttons "清除遮罩", "確定" and "取消" at the bottom. The two boxes are hidden places: the dialog
// paints into them itself and takes the mouse over them.
const DialogTemplate& ImageCropDialogTemplate();

// Registers the template above (again: replaced).
void RegisterCropMaskDialogs();
