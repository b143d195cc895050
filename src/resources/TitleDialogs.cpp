/*
 * Builds the word-art title template on the first call, keeps it in a function-local static, and
 * registers it on request. Controls are added left column before right, then the group boxes, then
 * the hidden ones. That order carries meaning: it decides what lies over what, and the WS_GROUP
 * flags cut the sequence into groups, each running from one flagged control to the next.
 */
#include "resources/TitleDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

namespace {

// Shared by the four text labels, so a search by this id cannot tell them apart; a label that code
// must reach needs an id of its own.
constexpr UINT kUnnamed = 0xFFFF;

} // namespace

const DialogTemplate& TitleDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_TITLE;
        t.caption = CString(u"標題");
        t.size = CSize(360, 258);
        const CString button(u"Button");
        const CString stat(u"Static");
        const CString list(u"ListBox");
        const CString combo(u"ComboBox");

        t.Add(IDC_TITLE_TEXT, CString(u"Edit"), CString(), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 346, 14);

        // Left: font, sample, shapes.
        t.Add(IDC_TITLE_FACE, combo, CString(),
              CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 14, 37,
              166, 120);
        t.Add(kUnnamed, stat, CString(u"字型顏色:"), SS_LEFT, 14, 58, 40, 9);
        t.Add(IDC_TITLE_FONT_COLOR, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 56, 55, 52, 14);
        t.AddHidden(IDC_TITLE_SIZE, combo, CString(), CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 120, 55, 40, 80);

        t.Add(IDC_TITLE_SAMPLE, stat, CString(), SS_LEFT, 14, 92, 166, 62);

        t.Add(IDC_TITLE_SHAPE, list, CString(),
              LBS_NOTIFY | LBS_MULTICOLUMN | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_BORDER |
                  WS_TABSTOP,
              14, 178, 166, 44);

        // Right: named effects, shadow, gradient.
        t.Add(IDC_TITLE_PRESET, list, CString(), LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
              201, 37, 145, 54);
        t.Add(IDC_TITLE_OUTLINE, button, CString(u"邊線顏色"), BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 201, 96, 50, 10);
        t.Add(IDC_TITLE_OUTLINE_COLOR, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 254, 94, 52, 14);

        const struct {
            UINT id;
            const char16_t* text;
            int x;
            int cx;
        } shadows[4] = {{IDC_TITLE_SHADOW_NONE, u"無", 201, 26},
                        {IDC_TITLE_SHADOW, u"陰影", 231, 34},
                        {IDC_TITLE_SHADOW_3D, u"立體", 269, 34},
                        {IDC_TITLE_SHADOW_BACKING, u"襯底", 307, 34}};
        // Only the first button gets WS_GROUP and WS_TABSTOP: it opens the group that the other
        // three join, so choosing one clears the rest of this row and no other.
        for (int i = 0; i < 4; ++i)
            t.Add(shadows[i].id, button, CString(shadows[i].text),
                  BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), shadows[i].x, 128, shadows[i].cx, 10);
        // WS_GROUP on this label ends the group of the shadow radios; without it the group would
        // run on to the next flagged control.
        t.Add(kUnnamed, stat, CString(u"位置:"), SS_LEFT | WS_GROUP, 201, 146, 22, 9);
        // The height of a combo box covers its dropped list as well, so the 60 does not show while
        // the box is closed.
        t.Add(IDC_TITLE_SHADOW_POSITION, combo, CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 224, 144, 44,
              60);
        t.Add(kUnnamed, stat, CString(u"顏色:"), SS_LEFT, 276, 146, 22, 9);
        t.Add(IDC_TITLE_SHADOW_COLOR, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 298, 143, 48, 14);

        // The gradient modes in the order of their values: none, top to bottom, left to right,
        // inside out.
        const struct {
            UINT id;
            const char16_t* text;
            int x;
            int cx;
        } gradients[4] = {{IDC_TITLE_GRADIENT_NONE, u"無", 201, 26},
                          {IDC_TITLE_GRADIENT_DOWN, u"上到下", 229, 38},
                          {IDC_TITLE_GRADIENT_ACROSS, u"左到右", 269, 38},
                          {IDC_TITLE_GRADIENT_RADIAL, u"內到外", 309, 38}};
        // The index follows the mode values, but the ids do not: top to bottom is entry 1 with id
        // 1046, which is 2 above IDC_TITLE_GRADIENT_NONE. Code that turns an id into a mode needs
        // a mapping, not a subtraction.
        for (int i = 0; i < 4; ++i)
            t.Add(gradients[i].id, button, CString(gradients[i].text),
                  BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), gradients[i].x, 180, gradients[i].cx, 10);
        // Closes the group of the gradient radios, as the position label does for the shadow
        // radios.
        t.Add(kUnnamed, stat, CString(u"漸層色彩:"), SS_LEFT | WS_GROUP, 201, 197, 50, 9);
        t.Add(IDC_TITLE_GRADIENT_COLOR1, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 254, 194, 52, 14);
        t.Add(IDC_TITLE_THREE_COLOUR, button, CString(u"三色漸層"), BS_AUTOCHECKBOX | WS_TABSTOP, 201, 214, 50, 10);
        t.Add(IDC_TITLE_GRADIENT_COLOR2, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 254, 212, 52, 14);

        // The group boxes come after what they surround: a child made later lies under the
        // ones made before it, and the boxes draw only their frame and title.
        t.Add(IDC_TITLE_FONT_GROUP, button, CString(u"字型"), BS_GROUPBOX, 7, 26, 180, 50);
        t.Add(IDC_TITLE_SAMPLE_GROUP, button, CString(u"範例"), BS_GROUPBOX, 7, 80, 180, 80);
        t.Add(IDC_TITLE_SHAPE_GROUP, button, CString(u"形狀"), BS_GROUPBOX, 7, 164, 180, 68);
        t.Add(IDC_TITLE_PRESET_GROUP, button, CString(u"預設效果"), BS_GROUPBOX, 194, 26, 159, 86);
        // Spans 116 to 164 down, which takes in the radio row at 128 and the colour button that
        // ends at 157.
        t.Add(IDC_TITLE_SHADOW_GROUP, button, CString(u"陰影設定"), BS_GROUPBOX, 194, 116, 159, 48);
        t.Add(IDC_TITLE_GRADIENT_GROUP, button, CString(u"漸層設定"), BS_GROUPBOX, 194, 168, 159, 64);
        // The five lists share one rectangle, and the attribute button starts at the same corner;
        // being hidden, they need no room of their own.
        for (UINT id : IDC_TITLE_HIDDEN_LISTS)
            t.AddHidden(id, list, CString(), LBS_NOTIFY | WS_VSCROLL | WS_GROUP, 7, 238, 20, 14);
        t.AddHidden(IDC_TITLE_ATTRIBUTE, button, CString(u"Calen &Attribute"), BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 7,
                  238, 64, 14);
        // The three placeholders are 44 wide with gaps of 9, and the last ends at 353, flush with
        // the group boxes above.
        t.AddHidden(IDOK, button, CString(), BS_OWNERDRAW | WS_GROUP | WS_TABSTOP, 203, 238, 44, 14);
        t.AddHidden(IDCANCEL, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 256, 238, 44, 14);
        t.AddHidden(IDC_TITLE_HELP, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 309, 238, 44, 14);
        return t;
    }();
    return dlg;
}

void RegisterTitleDialogs() { DialogTemplate::Register(TitleDialogTemplate()); }
