#include "text/CDrawTitle.h"

#include "app/AppGlobals.h"
#include "framework/profile/ProfileFile.h"
#include "text/TitleSettings.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CDrawTitle, CGraphObj)

namespace {

int s_nScreenSteps = 15;
constexpr int kMaxScreenSteps = 127;

void SetFace(LOGFONTW& lf, const char16_t* face)
{
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), WCHAR(0));
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = WCHAR(face[i]);
}

} // namespace

CDrawTitle::CDrawTitle() { InitDefaults(); }

CDrawTitle::CDrawTitle(const CRect& position) : CGraphObj(position) { InitDefaults(); }

CDrawTitle::CDrawTitle(const CRect& position, BOOL bNoBox) : CGraphObj(position), m_bNoBox(bNoBox)
{
    InitDefaults();
    m_crFill = 0;
    m_effect = TitleEffect{};
    m_effect.nShadowPosition = 1;
}

void CDrawTitle::InitDefaults()
{
    m_fill.nKind = 1;
    m_logFont.lfWeight = 400;
    SetFace(m_logFont, u"Times New Roman");
    m_effect.nShadowPosition = 1;
    m_effect.crShadow = 0x808080;
    m_effect.crGradient1 = 0x00FF00;
    m_effect.crGradient2 = 0x0000FF;
    ReadScreenStepCount();
}

CDrawTitle::~CDrawTitle() = default;

void CDrawTitle::ReadScreenStepCount()
{
    const UINT steps = GetPrivateProfileIntW(QStringLiteral("Blend"), QStringLiteral("DrawLine"), 15, g_strProgIni);
    s_nScreenSteps = int(std::min<UINT>(steps, kMaxScreenSteps));
}

int CDrawTitle::ScreenStepCount() { return s_nScreenSteps; }

void CDrawTitle::BuildOutline()
{
    ++m_nOutlineBuilds;
}

void CDrawTitle::ApplyDialogSettings(const TitleSettings& s)
{
    m_strText = s.strText;
    m_logFont = s.logFont;
    m_crFill = s.crFill;
    m_nWarpStyle = s.nWarpStyle;
    m_nPreset = s.nPreset;
    if (s.nPreset == kCustomTitleEffect) {
        m_effect.nOutline = s.bOutline;
        m_effect.nShadowKind = s.nShadowKind;
        m_effect.crOutline = int32_t(s.crOutline);
        m_effect.nShadowPosition = s.nShadowPosition;
        m_effect.crShadow = int32_t(s.crShadow);
        m_effect.nGradientMode = s.nGradientMode;
        m_effect.crGradient1 = int32_t(s.crGradient1);
        m_effect.crGradient2 = int32_t(s.crGradient2);
        m_effect.nThreeColour = s.bThreeColour;
    } else if (s.nPreset >= 0 && s.nPreset < int(std::size(kTitleEffectPresets))) {
        m_effect = kTitleEffectPresets[s.nPreset];
    }
    m_effect.nApplied = 1;
    m_effect.nSteps = s_nScreenSteps;
    BuildOutline();
}

void CDrawTitle::SetViewSize(int cx, int cy)
{
    m_sizeView = CSize(cx, cy);
}
