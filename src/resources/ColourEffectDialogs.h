#pragma once
// Dialog templates of the picture colour-effect dialogs: the combined dialog (221 "圖像效果")
// and the four single-effect dialogs (1558 "顏色刷淡", 1559 "顏色轉換", 1560 "明暗/對比調整",
// 1561 "色調/飽和度調整").
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_IMAGE_EFFECTS = 221;
constexpr UINT IDD_COLOR_FADE = 1558;
constexpr UINT IDD_COLOR_MAPPING = 1559;
constexpr UINT IDD_BRIGHTNESS = 1560;
constexpr UINT IDD_HUE_SATURATION = 1561;

// The preview area every one of them has.
constexpr UINT IDC_EFFECT_PREVIEW = 1457;

// Controls of 221.
constexpr UINT IDC_FX_COLOUR_MODE = 1251;
constexpr UINT IDC_FX_COLOUR_MODE_LABEL = 1298;
constexpr UINT IDC_FX_MONOCHROME = 1565;
constexpr UINT IDC_FX_SHADOW = 1388;
constexpr UINT IDC_FX_BACKING = 1389;
constexpr UINT IDC_FX_TINT = 1077;
constexpr UINT IDC_FX_HUE_SLIDER = 1561;
constexpr UINT IDC_FX_HUE = 1560;
constexpr UINT IDC_FX_SATURATION_SLIDER = 1562;
constexpr UINT IDC_FX_SATURATION = 1563;
constexpr UINT IDC_FX_BRIGHTNESS_SLIDER = 1564;
constexpr UINT IDC_FX_BRIGHTNESS = 1266;
constexpr UINT IDC_FX_CONTRAST_SLIDER = 1566;
constexpr UINT IDC_FX_CONTRAST = 1267;
constexpr UINT IDC_FX_FADE_SLIDER = 1568;
constexpr UINT IDC_FX_FADE = 1559;
constexpr UINT IDC_FX_SOFTEN_SLIDER = 1578;
constexpr UINT IDC_FX_SOFTEN = 1579;
constexpr UINT IDC_FX_SOFTEN_LABEL = 1393;
constexpr UINT IDC_FX_SOFTEN_MIN = 1394;
constexpr UINT IDC_FX_SOFTEN_MAX = 1395;
constexpr UINT IDC_FX_CLEAR = 1281;

// Controls of 1558.
constexpr UINT IDC_FADE_SLIDER = 1558;
constexpr UINT IDC_FADE_EDIT = 1559;
constexpr UINT IDC_FADE_LABEL = 1088;

// Controls of 1560.
constexpr UINT IDC_BRIGHT_SLIDER = 1562;
constexpr UINT IDC_BRIGHT_EDIT = 1565;
constexpr UINT IDC_CONTRAST_SLIDER = 1563;
constexpr UINT IDC_CONTRAST_EDIT = 1567;

// Controls of 1561.
constexpr UINT IDC_HUE_SLIDER = 1561;
constexpr UINT IDC_HUE_EDIT = 1560;
constexpr UINT IDC_SAT_SLIDER = 1566;
constexpr UINT IDC_SAT_EDIT = 1564;

// Controls of 1559.
constexpr UINT IDC_MAP_MONOCHROME = 1562;
constexpr UINT IDC_MAP_COLOUR_MODE = 1568;
constexpr UINT IDC_MAP_COLOUR_MODE_LABEL = 1088;
constexpr UINT IDC_MAP_TINT = 1582;

// "圖像效果": the preview on the left with the clear-effects placeholder under it; on the
// right the colour-mode list (or, in its place, the monochrome box), shadow and backing, the
// tint button and six rows of label, slider and number box (hue, saturation, brightness,
// contrast, fade, softening with its end labels); OK and Cancel placeholders at the bottom.
const DialogTemplate& ImageEffectsDialogTemplate();
// The single-effect dialogs: the preview on the left, their controls on the right, OK and
// Cancel placeholders under them.
const DialogTemplate& ColorFadeDialogTemplate();
const DialogTemplate& ColorMappingDialogTemplate();
const DialogTemplate& BrightnessDialogTemplate();
const DialogTemplate& HueSaturationDialogTemplate();

// Registers the five templates (again: replaced).
void RegisterColourEffectDialogs();
