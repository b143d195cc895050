#pragma once
// Dialog templates of the animation settings: a picture's animation, a banner frame's length
// and the animated banner's size in pixels.
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_IMAGE_EFFECT = 456;
constexpr UINT IDD_GIF_FRAME_LENGTH = 482;
constexpr UINT IDD_GIF_PAGE_SIZE = 5156;

// "動畫設定": the preview frame 1353 on the left; on the right the labels 1350 "動畫類型:",
// 1352 "迴圈次數:" and 1351 "速度設定:" over their drop-down lists 1252, 1254 and 1253; OK
// and Cancel as hidden placeholders.
const DialogTemplate& ImageEffectDialogTemplate();

// "影格長度設定": the group 1821 "影格屬性" round the length list 1255; OK and Cancel as
// hidden placeholders.
const DialogTemplate& GifFrameLengthDialogTemplate();

// "設定文件大小" in pixels: the group 1337 round the width box 1822 and the height box 1823,
// each between "寬 : "/"高 : " and "像素"; OK and Cancel as hidden placeholders.
const DialogTemplate& GifPageSizeDialogTemplate();

// Registers the templates above (again: replaced).
void RegisterAnimationDialogs();
