#pragma once
// The sample of the title dialog (template 134): a white box in a black frame with a
// temporary title of "ABC" (or "中文字" for a Chinese or Japanese character set) made from the
// dialog's current settings and drawn through the title object. It keeps nothing itself.
#include "framework/ctrl/CStatic.h"

struct TitleSettings;

class CPreviewTitle : public CStatic {
    DECLARE_DYNAMIC(CPreviewTitle)
public:
    // Control ids of the title dialog that the sample reads.
    static constexpr UINT IDC_FONT_COLOR = 1301;
    static constexpr UINT IDC_PRESET_LIST = 1041;
    static constexpr UINT IDC_SHAPE_LIST = 1036;
    static constexpr UINT IDC_OUTLINE = 1042;
    static constexpr UINT IDC_OUTLINE_COLOR = 1302;
    static constexpr UINT IDC_SHADOW_FIRST = 1050;
    static constexpr UINT IDC_SHADOW_POSITION = 1056;
    static constexpr UINT IDC_SHADOW_COLOR = 1303;
    static constexpr UINT IDC_GRADIENT_FIRST = 1044;
    static constexpr UINT IDC_GRADIENT_COLOR1 = 1304;
    static constexpr UINT IDC_GRADIENT_COLOR2 = 1305;
    static constexpr UINT IDC_THREE_COLOUR = 1210;

    CPreviewTitle();
    ~CPreviewTitle() override;

    // The settings record as the title dialog fills it when applying, from the owner's controls
    // and font; with the custom effect also its values, the shadow position being written back
    // into the owner. FALSE when the parent is not a title dialog.
    BOOL FillSettings(TitleSettings& settings);

protected:
    void OnPaint() override;
    DECLARE_MESSAGE_MAP()
};
