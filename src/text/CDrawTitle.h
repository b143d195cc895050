#pragma once
// The word-art title. This form carries its text, font, fill colour, shape and effect as the
// title dialog applies them, the outline that a restored copy rebuilds and the page-unit box
// the outline was built in. The outline itself (the warped glyphs) is not built yet.
#include "document/CGraphObj.h"
#include "framework/core/GdiRecords.h"
#include "text/TitleEffect.h"

struct TitleSettings;

class CDrawTitle : public CGraphObj {
    DECLARE_DYNAMIC(CDrawTitle)
public:
    CDrawTitle();
    explicit CDrawTitle(const CRect& position);
    // The dialog's sample: fill colour 0, every effect field 0 but the shadow position 1, and
    // the background box left out when bNoBox is set.
    CDrawTitle(const CRect& position, BOOL bNoBox);
    ~CDrawTitle() override;

    // Rebuilds the title's outline from its text and settings. Nothing to build in this form;
    // counts the calls.
    void BuildOutline();
    // Takes the dialog's text, font, fill colour, shape and named effect; the custom effect's
    // values for effect 17, the named effect's record otherwise; then rebuilds the outline.
    void ApplyDialogSettings(const TitleSettings& settings);
    // The size of the window the title is previewed in; it does not change the drawing.
    void SetViewSize(int cx, int cy);
    // The process-wide gradient step count on screen: "DrawLine" of section "Blend" of the
    // program INI (15 when absent, at most 127), read whenever a title is made.
    static int ScreenStepCount();

    int m_nOutlineBuilds = 0;
    RECT m_rectOutlineBounds{};  // page-unit box of the warped outline inside the frame

    CString m_strText;
    LOGFONTW m_logFont{};
    COLORREF m_crFill = 0xFF00FF;
    int m_nPreset = 0;
    TitleEffect m_effect{};
    int m_nWarpStyle = 0;
    BOOL m_bNoBox = FALSE;
    CSize m_sizeView;

private:
    void InitDefaults();
    static void ReadScreenStepCount();
};
