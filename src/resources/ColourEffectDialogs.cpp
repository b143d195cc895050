/*
 * Builds the layouts of five picture-effect dialogs and registers them. Each layout is a
 * function-local static filled by a lambda, so it is built on the first call and the returned
 * reference stays valid for the rest of the run. The four small dialogs start from SingleDialog,
 * and three of them add slider blocks; the combined dialog is laid out by its own row table. Only
 * positions, styles and texts are set here, not slider ranges or values.
 */
#include "resources/ColourEffectDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

namespace {

// Shared by all controls that need no id of their own, so it can't be used to find one of them. A
// label that code must reach needs a real id instead.
constexpr UINT kUnnamed = 0xFFFF;
// These strings are objects at namespace scope, so the templates should not be built from a static
// initialiser in another source file, which may run before them.
const CString kButton(u"Button");
const CString kStatic(u"Static");
const CString kEdit(u"Edit");
const CString kCombo(u"ComboBox");
const CString kTrackbar(u"msctls_trackbar32");
constexpr DWORD kEditStyle = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kSliderStyle = TBS_HORZ | TBS_BOTTOM | WS_TABSTOP;
constexpr DWORD kComboStyle = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// x and y place the OK button; Cancel starts 56 units further right, which leaves a gap of 6 after
// the 50-unit button. Both are owner-drawn, hidden and without text.
void AddOkCancel(DialogTemplate& t, int x, int y)
{
    t.AddHidden(IDOK, kButton, CString(), BS_OWNERDRAW | WS_GROUP | WS_TABSTOP, x, y, 50, 14);
    t.AddHidden(IDCANCEL, kButton, CString(), BS_OWNERDRAW | WS_TABSTOP, x + 56, y, 50, 14);
}

// A labelled number box with its slider under it and the two end labels under the slider.
void AddSliderBlock(DialogTemplate& t, int y, const char16_t* label, UINT editId, UINT sliderId,
                    const char16_t* low, const char16_t* high, UINT labelId = kUnnamed)
{
    // All rows hang on y, and the block ends at y + 40. With y = 8 the box is at 8, the slider at
    // 23 and the end labels run from 40 to 48, so a second block fits at 50.
    t.Add(labelId, kStatic, CString(label), SS_LEFT, 117, y + 2, 60, 9);
    t.Add(editId, kEdit, CString(), kEditStyle, 190, y, 36, 12);
    t.Add(sliderId, kTrackbar, CString(), kSliderStyle, 113, y + 15, 118, 16);
    t.Add(kUnnamed, kStatic, CString(low), SS_LEFT, 117, y + 32, 24, 8);
    t.Add(kUnnamed, kStatic, CString(high), SS_RIGHT, 203, y + 32, 24, 8);
}

// The common frame of the small dialogs: preview on the left, buttons at the bottom right. With a
// height of 114 the buttons start at 93 and end at 107, level with the bottom edge of the preview,
// and x = 127 leaves a right margin of 7.
DialogTemplate SingleDialog(UINT nID, const char16_t* caption, int height)
{
    DialogTemplate t;
    t.nID = nID;
    t.caption = CString(caption);
    t.size = CSize(240, height);
    t.Add(IDC_EFFECT_PREVIEW, kStatic, CString(), SS_LEFT, 7, 7, 100, 100);
    AddOkCancel(t, 127, height - 21);
    return t;
}

} // namespace

// The slider rows come from a table, so a new row needs only a table entry, but each one moves the
// following rows down by 18 units, and the fixed button row at 174 then has to move too.
const DialogTemplate& ImageEffectsDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_IMAGE_EFFECTS;
        t.caption = CString(u"圖像效果");
        t.size = CSize(322, 196);
        t.Add(IDC_EFFECT_PREVIEW, kStatic, CString(), SS_LEFT, 7, 7, 132, 132);
        t.AddHidden(IDC_FX_CLEAR, kButton, CString(u"清除效果"), BS_OWNERDRAW | WS_TABSTOP, 7, 146, 132, 14);

        // The colour-mode list of a metafile and the monochrome box of a raster picture share
        // one place; the dialog shows one of them.
        t.Add(IDC_FX_COLOUR_MODE_LABEL, kStatic, CString(u"外框模式:"), SS_LEFT, 149, 9, 40, 9);
        // In a Windows drop-down combo the height of 90 includes the opened list, so it overlaps
        // the rows below only while the list is open.
        t.Add(IDC_FX_COLOUR_MODE, kCombo, CString(), kComboStyle, 192, 7, 80, 90);
        t.Add(IDC_FX_MONOCHROME, kButton, CString(u"轉成單色"), BS_AUTOCHECKBOX | WS_TABSTOP, 149, 8, 80, 10);
        t.Add(IDC_FX_SHADOW, kButton, CString(u"陰影"), BS_AUTOCHECKBOX | WS_TABSTOP, 149, 24, 40, 10);
        t.Add(IDC_FX_BACKING, kButton, CString(u"襯底"), BS_AUTOCHECKBOX | WS_TABSTOP, 192, 24, 40, 10);
        t.Add(kUnnamed, kStatic, CString(u"顏色轉換:"), SS_LEFT, 149, 42, 40, 9);
        t.Add(IDC_FX_TINT, kButton, CString(), BS_OWNERDRAW | WS_TABSTOP, 192, 39, 40, 14);

        struct Row {
            UINT labelId;
            const char16_t* label;
            UINT sliderId;
            UINT editId;
        };
        // Only the softening row has an id for its label. Together with the ids of its two end
        // labels this lets code address the whole row, not just its slider and box.
        const Row rows[] = {
            {kUnnamed, u"彩度:", IDC_FX_HUE_SLIDER, IDC_FX_HUE},
            {kUnnamed, u"飽和度:", IDC_FX_SATURATION_SLIDER, IDC_FX_SATURATION},
            {kUnnamed, u"明亮度:", IDC_FX_BRIGHTNESS_SLIDER, IDC_FX_BRIGHTNESS},
            {kUnnamed, u"對比:", IDC_FX_CONTRAST_SLIDER, IDC_FX_CONTRAST},
            {kUnnamed, u"顏色刷淡:", IDC_FX_FADE_SLIDER, IDC_FX_FADE},
            {IDC_FX_SOFTEN_LABEL, u"柔 化:", IDC_FX_SOFTEN_SLIDER, IDC_FX_SOFTEN},
        };
        int y = 60;
        for (const Row& r : rows) {
            t.Add(r.labelId, kStatic, CString(r.label), SS_LEFT, 149, y + 3, 40, 9);
            t.Add(r.sliderId, kTrackbar, CString(), kSliderStyle, 186, y, 94, 15);
            t.Add(r.editId, kEdit, CString(), kEditStyle, 284, y + 1, 30, 12);
            y += 18;
        }
        // The loop leaves y one step past the last row: six rows from 60 end with y = 168.
        // Stepping back to 150 puts the end labels at 166, right under the softening slider, so
        // softening must stay the last row.
        y -= 18;
        t.Add(IDC_FX_SOFTEN_MIN, kStatic, CString(u"0"), SS_LEFT, 189, y + 16, 16, 8);
        t.Add(IDC_FX_SOFTEN_MAX, kStatic, CString(u"100"), SS_RIGHT, 262, y + 16, 16, 8);

        AddOkCancel(t, 208, 174);
        return t;
    }();
    return dlg;
}

const DialogTemplate& ColorFadeDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t = SingleDialog(IDD_COLOR_FADE, u"顏色刷淡", 114);
        // The label gets its own id here, while the other slider dialogs leave theirs unnamed.
        AddSliderBlock(t, 10, u"顏色刷淡", IDC_FADE_EDIT, IDC_FADE_SLIDER, u"0", u"100", IDC_FADE_LABEL);
        return t;
    }();
    return dlg;
}

const DialogTemplate& BrightnessDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t = SingleDialog(IDD_BRIGHTNESS, u"明暗/對比調整", 114);
        // The end labels are plain text and don't limit the slider; they have to agree with the
        // range the dialog gives it.
        AddSliderBlock(t, 8, u"明暗度調整", IDC_BRIGHT_EDIT, IDC_BRIGHT_SLIDER, u"-100", u"100");
        AddSliderBlock(t, 50, u"對比調整", IDC_CONTRAST_EDIT, IDC_CONTRAST_SLIDER, u"-100", u"100");
        return t;
    }();
    return dlg;
}

// Control ids are unique only inside one template: 1561 is the hue slider here and also the number
// of this dialog, and 1566 is the saturation slider here but the contrast slider in the combined
// dialog.
const DialogTemplate& HueSaturationDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t = SingleDialog(IDD_HUE_SATURATION, u"色調/飽和度調整", 114);
        AddSliderBlock(t, 8, u"色調調整", IDC_HUE_EDIT, IDC_HUE_SLIDER, u"0", u"360");
        AddSliderBlock(t, 50, u"飽和度調整", IDC_SAT_EDIT, IDC_SAT_SLIDER, u"-100", u"100");
        return t;
    }();
    return dlg;
}

const DialogTemplate& ColorMappingDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t = SingleDialog(IDD_COLOR_MAPPING, u"顏色轉換", 114);
        // The monochrome box of a raster picture and the colour-mode list of a metafile share
        // one place; the dialog shows one of them.
        t.Add(IDC_MAP_MONOCHROME, kButton, CString(u"轉成單色"), BS_AUTOCHECKBOX | WS_TABSTOP, 117, 12, 80, 10);
        t.Add(IDC_MAP_COLOUR_MODE_LABEL, kStatic, CString(u"外框模式"), SS_LEFT, 117, 13, 40, 9);
        t.Add(IDC_MAP_COLOUR_MODE, kCombo, CString(), kComboStyle, 158, 11, 72, 90);
        t.Add(kUnnamed, kStatic, CString(u"顏色轉換"), SS_LEFT, 117, 35, 40, 9);
        t.Add(IDC_MAP_TINT, kButton, CString(), BS_OWNERDRAW | WS_TABSTOP, 158, 32, 40, 14);
        return t;
    }();
    return dlg;
}

// Each call also builds its template if nothing has asked for it before.
void RegisterColourEffectDialogs()
{
    DialogTemplate::Register(ImageEffectsDialogTemplate());
    DialogTemplate::Register(ColorFadeDialogTemplate());
    DialogTemplate::Register(ColorMappingDialogTemplate());
    DialogTemplate::Register(BrightnessDialogTemplate());
    DialogTemplate::Register(HueSaturationDialogTemplate());
}
