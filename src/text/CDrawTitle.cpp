/*
 * Draws a title whose text is warped into polygons, and also stores, copies, checks and exports
 * it. BuildOutline warps the text into a metafile and collects its polygons in m_pOutline, with
 * their extent in m_sizeOutline. Draw works on a copy of that set: FitOutlineToFrame scales and
 * turns it, then RenderEffects paints shadow, face and outline from back to front. These two share
 * m_sizeWorking and the scale factors, so Draw must set m_sizeWorking first and keep their order.
 * The screen reuses the stored outline, so a change of text, font, warp style or frame needs a new
 * BuildOutline.
 */
#include "text/CDrawTitle.h"

#include "adapters/metafile/WmfPlayer.h"
#include "settings/ProgramFolders.h"
#include "document/CDrawGroup.h"
#include "document/WebPrintValues.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/Geometry.h"
#include "document/SerializeDocString.h"
#include "framework/archive/CArchive.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CMetaFileDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/except/CArchiveException.h"
#include "framework/file/CFile.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/gdiplus/GraphicsPath.h"
#include "framework/gdiplus/LinearGradientBrush.h"
#include "framework/gdiplus/PathGradientBrush.h"
#include "framework/gdiplus/Pen.h"
#include "framework/gdiplus/SolidBrush.h"
#include "framework/profile/ProfileFile.h"
#include "text/CDrawText.h"
#include "text/LogFontConversion.h"
#include "text/TextWarp.h"
#include "text/TitlePolygonSet.h"
#include "text/TitleSettings.h"

#include <QImage>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

IMPLEMENT_SERIAL(CDrawTitle, CGraphObj, 0)

namespace {

// Shared by all titles and read again from the profile whenever one is constructed. Loaded titles
// and dialog settings copy it into their effect.
int s_nScreenSteps = 15;
constexpr int kMaxScreenSteps = 127;
constexpr int kNoFill = 1;
// The mark an empty title shows in its centre.
constexpr UINT kPlaceholderBitmap = 157;
// The metafile record the warp writes one glyph's polygons as.
constexpr WORD kMetaPolyPolygon = 0x0538;
// Glyph sizes are capped so that the warp's 16-bit points cannot overflow.
constexpr int kScreenGlyphCap = 4095;
constexpr int kPrinterGlyphCap = 8191;

// The whole name is cleared first, so the part behind the copied characters is zero and the name
// stays terminated. A face name longer than 31 characters is cut to 31.
void SetFace(LOGFONTW& lf, const char16_t* face)
{
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), WCHAR(0));
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = WCHAR(face[i]);
}

// The effect as files before 0x200 hold it: 34 bytes, the counts and positions 16-bit (widened
// with sign), the colours 32-bit.
TitleEffect ReadShortEffect(CArchive& ar)
{
    auto s16 = [&ar]() {
        short v = 0;
        ar >> v;
        return int32_t(v);
    };
    auto s32 = [&ar]() {
        int v = 0;
        ar >> v;
        return int32_t(v);
    };
    TitleEffect e;
    // Each field is read in a statement of its own because the reads must follow the order of the
    // record. Nine 16-bit values and four colours of 32 bits make 9 * 2 + 4 * 4 = 34 bytes.
    e.nOutline = s16();
    e.nShadowKind = s16();
    e.nApplied = s16();
    e.crOutline = s32();
    e.nShadowDx = s16();
    e.nShadowDy = s16();
    e.nShadowPosition = s16();
    e.crShadow = s32();
    e.nGradientMode = s16();
    e.crGradient1 = s32();
    e.crGradient2 = s32();
    e.nSteps = s16();
    e.nThreeColour = s16();
    return e;
}

// The effect's fields as little-endian 32-bit values, whatever the host's order.
void WriteEffect(CArchive& ar, const TitleEffect& e)
{
    // The order of this list is the file format, and ReadEffect depends on it. Thirteen values of
    // four bytes take 52 bytes.
    for (int32_t v : {e.nOutline, e.nShadowKind, e.nApplied, e.crOutline, e.nShadowDx, e.nShadowDy,
                      e.nShadowPosition, e.crShadow, e.nGradientMode, e.crGradient1, e.crGradient2, e.nSteps,
                      e.nThreeColour})
        ar << int(v);
}

TitleEffect ReadEffect(CArchive& ar)
{
    int v[13] = {};
    for (int& x : v)
        ar >> x;
    // The values go into TitleEffect in the order its members are declared, so that order must
    // stay the same as the list in WriteEffect.
    return TitleEffect{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12]};
}

// Hands the polygon-set records of the warp metafile to the title's set.
struct OutlineCollector {
    TitlePolygonSet* pSet = nullptr;
};

// Returns 1 on every path, which lets the enumeration go on: a record of another type or with bad
// counts is skipped and the ones after it are still read.
int CollectPolygonsProc(HDC, HANDLETABLE*, METARECORD* lpMR, int, LPARAM lParam)
{
    auto* pCollector = reinterpret_cast<OutlineCollector*>(lParam);
    if (!pCollector || !pCollector->pSet || !lpMR || lpMR->rdFunction != kMetaPolyPolygon)
        return 1;
    // Words after the size and function: the polygon count, the vertex counts, then x, y pairs.
    if (lpMR->rdSize < 4)
        return 1;
    // rdSize counts 16-bit words, three of which are the size and the function. One triangle needs
    // 1 polygon count, 1 vertex count and 6 coordinates, so 8 words here and an rdSize of 11.
    const size_t nWords = size_t(lpMR->rdSize) - 3;
    const WORD* p = lpMR->rdParm;
    const int nPolygons = p[0];
    // Makes sure that the vertex counts lie inside the record before they are read. The second
    // test, further down, does the same for the points once their number is known.
    if (size_t(nPolygons) + 1 > nWords)
        return 1;
    std::vector<INT> counts(static_cast<size_t>(nPolygons), 0);
    size_t nPoints = 0;
    for (int i = 0; i < nPolygons; ++i) {
        counts[size_t(i)] = INT(p[1 + i]);   // widened without sign
        nPoints += counts[size_t(i)];
    }
    if (1 + size_t(nPolygons) + 2 * nPoints > nWords)
        return 1;
    std::vector<POINT> points(nPoints);
    const WORD* q = p + 1 + nPolygons;
    for (size_t i = 0; i < nPoints; ++i)
        points[i] = POINT{LONG(SHORT(q[2 * i])), LONG(SHORT(q[2 * i + 1]))};   // widened with sign
    AddPolygonRecord(pCollector->pSet, counts.data(), nPolygons, points.data(), int(nPoints));
    return 1;
}

// The device-pixel bounding box of rect's corners turned by nAngle about its centre.
CRect TurnedDeviceBounds(CDC* pDC, const CRect& rect, int nAngle)
{
    POINT c[4] = {{rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
    if (nAngle != 0)
        RotatePoints(c, 4, RectCenter(rect), nAngle);
    // Uses the mapping that is active in pDC, so Draw must call this before it sets its own map
    // mode. The minimum and maximum below are needed because a turn or a flipped axis can make any
    // corner the leftmost or topmost.
    pDC->LPtoDP(c, 4);
    CRect box(c[0].x, c[0].y, c[0].x, c[0].y);
    for (const POINT& p : c) {
        box.left = std::min<LONG>(box.left, p.x);
        box.top = std::min<LONG>(box.top, p.y);
        box.right = std::max<LONG>(box.right, p.x);
        box.bottom = std::max<LONG>(box.bottom, p.y);
    }
    return box;
}

// The colour is opaque, and the top byte of cr is dropped.
Gdiplus::Color ToColor(COLORREF cr)
{
    return Gdiplus::Color(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// Gradient ends and clip corners go through here so that they turn with the title; without that, a
// gradient would keep its direction on the page while the glyphs turn.
Gdiplus::Point Turned(int x, int y, CPoint about, int nAngle)
{
    POINT p{x, y};
    if (nAngle != 0)
        RotatePoints(&p, 1, about, nAngle);
    return Gdiplus::Point(p.x, p.y);
}

// A closed four-cornered path turned by nAngle about the centre.
void AddTurnedQuad(Gdiplus::GraphicsPath& path, const POINT (&quad)[4], CPoint about, int nAngle)
{
    Gdiplus::Point p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = Turned(quad[i].x, quad[i].y, about, nAngle);
    path.AddPolygon(p, 4);
}

// With round joins a wide stroke does not grow long spikes at the sharp corners of glyphs.
void RoundPen(Gdiplus::Pen& pen)
{
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
}

} // namespace

// ---- construction --------------------------------------------------------------------------------

CDrawTitle::CDrawTitle() { InitDefaults(); }

CDrawTitle::CDrawTitle(const CRect& position) : CGraphObj(position) { InitDefaults(); }

// Clears the effect once more after the defaults, so such a title starts with black fill, shadow
// and gradient colours. Without its box, Draw skips the base class's drawing.
CDrawTitle::CDrawTitle(const CRect& position, BOOL bNoBox) : CGraphObj(position)
{
    InitDefaults();
    m_bNoBox = bNoBox;
    m_crFill = 0;
    m_effect = TitleEffect{};
    m_effect.nShadowPosition = 1;
}

void CDrawTitle::InitDefaults()
{
    m_fill.nKind = kNoFill;
    m_logFont = LOGFONTW{};
    m_logFont.lfWeight = 400;
    SetFace(m_logFont, u"Times New Roman");
    m_effect = TitleEffect{};
    m_effect.nShadowPosition = 1;
    m_effect.crShadow = 0x808080;
    // A COLORREF keeps red in its lowest byte, so this value is green and the next one is red.
    m_effect.crGradient1 = 0x00FF00;
    m_effect.crGradient2 = 0x0000FF;
    ReadScreenStepCount();
}

CDrawTitle::~CDrawTitle() { FreeOutline(); }

// FreePolygonSet releases what the set holds and delete the set itself. The pointer is cleared so
// that a second call does nothing and Draw knows that it has to build again.
void CDrawTitle::FreeOutline()
{
    if (m_pOutline) {
        FreePolygonSet(m_pOutline);
        delete m_pOutline;
        m_pOutline = nullptr;
    }
}

void CDrawTitle::ReadScreenStepCount()
{
    const UINT steps = GetPrivateProfileIntW(QStringLiteral("Blend"), QStringLiteral("DrawLine"), 15, g_strProgIni);
    // The limit is applied while the value is still unsigned. A number too large for int thus
    // becomes 127 and not a negative count.
    s_nScreenSteps = int(std::min<UINT>(steps, kMaxScreenSteps));
}

int CDrawTitle::ScreenStepCount() { return s_nScreenSteps; }

// Works out to between 3 and 11. A height of 400 gives 400 / 8 = 50 and 50 / 8 = 6; a height of
// 100 gives 12 / 8 = 1, which is raised to 3.
int CDrawTitle::OutlinePenWidth(int h) { return std::max(3, std::clamp(h / 8, 6, 90) / 8); }

// An eighth of the height, kept within 6 and 90: a height of 400 gives 50, and anything from 720
// up gives 90.
int CDrawTitle::BackingPenWidth(int h) { return std::clamp(h / 8, 6, 90); }

// ---- stream record -------------------------------------------------------------------------------

void CDrawTitle::Serialize(CArchive& ar)
{
    CGraphObj::Serialize(ar);
    // The archive's document decides over the title's own. Without either, the save level is 0 and
    // the file version below counts as 0x901, which selects the 32-bit form of the effect.
    const CDtpDocument* pDoc = dynamic_cast<const CDtpDocument*>(ar.m_pDocument);
    if (!pDoc)
        pDoc = m_pDocument;
    const int nLevel = pDoc ? pDoc->m_nSaveLevel : 0;

    if (ar.IsStoring()) {
        const bool bCalendar = m_nCalendarRole >= CAL_ROLE_NEWYEAR && m_nCalendarRole <= CAL_ROLE_NEWBODY;
        // Titles outside the calendar roles are written as record version 0, without the reserved
        // word, year and month. The reader takes the same decision from this first word, so the
        // two must agree.
        const WORD wRecord = bCalendar ? WORD(m_nRecordVersion) : WORD(0);
        ar << wRecord;
        SerializeDocString(ar, nLevel, m_strText);
        ar << short(m_nPreset);
        WriteEffect(ar, m_effect);
        ar << short(m_nWarpStyle);
        WriteLogFontRecord(ar, nLevel, m_logFont);
        ar << unsigned(m_crFill) << short(m_nCalendarRole);
        if (wRecord >= 1)
            ar << m_nReserved << m_wYear << m_wMonth;
        return;
    }

    const WORD wVersion = pDoc ? pDoc->m_wFileVersion : WORD(0x901);
    WORD wRecord = 0;
    ar >> wRecord;
    m_strText = SerializeDocString(ar, nLevel, CString());
    // The 16-bit fields widen without their sign.
    WORD nPreset = 0, nWarp = 0, nRole = 0;
    ar >> nPreset;
    m_nPreset = nPreset;
    m_effect = wVersion < 0x200 ? ReadShortEffect(ar) : ReadEffect(ar);
    ar >> nWarp;
    // A stored -1 comes back as 65535. BuildOutline takes style 0 for a number outside its table,
    // while the member keeps the number as read.
    m_nWarpStyle = nWarp;
    ReadLogFontRecord(ar, wVersion, &m_logFont);
    unsigned cr = 0;
    ar >> cr >> nRole;
    m_crFill = cr;
    m_nCalendarRole = nRole;
    if (wRecord >= 1) {
        ar >> m_nReserved >> m_wYear >> m_wMonth;
    } else {
        // Records of version 0 carry no date, so the title gets fixed values and no leftovers from
        // before.
        m_nReserved = 0;
        m_wYear = 1997;
        m_wMonth = 5;
    }
    // The step count in the file is read to stay in step with the record and then replaced by the
    // current setting. The outline comes last because it needs the text, font, warp style and
    // frame to be complete.
    m_effect.nSteps = s_nScreenSteps;
    BuildOutline();
}

// ---- settings ------------------------------------------------------------------------------------

void CDrawTitle::SetText(const CString& text)
{
    m_strText = text;
    BuildOutline();
}

// The custom preset takes the effect field by field from the dialog, while a preset from the table
// replaces the whole effect. Any other number leaves the effect as it was.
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
    // Set after the branches because a table preset overwrites both fields. BuildOutline then
    // replaces the shadow distances too, as it derives them from the size of the outline.
    m_effect.nApplied = 1;
    m_effect.nSteps = s_nScreenSteps;
    BuildOutline();
}

void CDrawTitle::SetViewSize(int cx, int cy) { m_sizeView = CSize(cx, cy); }

// A caption follows the same written forms as the calendar's year and month labels, so the
// label's own rules are applied to the caption's text.
void CDrawTitle::SetCalendarYear()
{
    // A text that contains this character is left as it is. Otherwise a temporary label gets the
    // text and the year, and SetText takes over the result and rebuilds the outline.
    if (m_strText.Find(u'<') >= 0)
        return;
    CDrawText label;
    label.m_strText = m_strText;
    label.m_wYear = m_wYear;
    label.SetCalendarYear();
    SetText(label.m_strText);
}

void CDrawTitle::SetCalendarMonth()
{
    if (m_strText.Find(u'<') >= 0)
        return;
    CDrawText label;
    label.m_strText = m_strText;
    label.m_wMonth = m_wMonth;
    label.SetCalendarMonth();
    SetText(label.m_strText);
}

// ---- the outline ---------------------------------------------------------------------------------

void CDrawTitle::BuildOutline(CDC* pDC)
{
    ++m_nOutlineBuilds;
    LOGFONTW lf = m_logFont;
    const int nStyle = m_nWarpStyle >= 0 && m_nWarpStyle < kWarpStyleCount ? m_nWarpStyle : 0;
    // Sides of any stored rectangle, however far apart its edges (a record read from outside).
    const int cx = int(std::min<long long>(std::llabs((long long)m_position.right - m_position.left), INT_MAX));
    const int cy = int(std::min<long long>(std::llabs((long long)m_position.bottom - m_position.top), INT_MAX));
    SIZE extent{};
    int nPolygons = 0, nPoints = 0;
    HMETAFILE hmf = nullptr;
    if (m_strText.IsEmpty()) {
        // For an empty title WarpText gets no text and supplies the shape of the warp style. The
        // frame size is used as it is, not doubled, and the shadow distances are fixed.
        lf.lfWidth = std::min(cx, kScreenGlyphCap);
        lf.lfHeight = std::min(cy, kScreenGlyphCap);
        hmf = WarpText(nullptr, &extent, lf, nStyle, &nPolygons, &nPoints);
        m_effect.nShadowDx = 10;
        m_effect.nShadowDy = 10;
    } else {
        int h = 0, w = 0;
        if (!pDC) {
            // Twice the frame size is used as long as both sides stay within 4095. A frame of 600
            // by 200 gives 1200 by 400, but if either side is larger, both become 4096.
            if (cy > kScreenGlyphCap || cx > kScreenGlyphCap) {
                h = w = kScreenGlyphCap + 1;
            } else {
                h = 2 * cy;
                w = 2 * cx;
            }
        } else {
            POINT c[2] = {{m_position.left, m_position.top}, {m_position.right, m_position.bottom}};
            pDC->LPtoDP(c, 2);
            const int dx = std::abs(int(c[1].x - c[0].x));
            const int dy = std::abs(int(c[1].y - c[0].y));
            if (pDC->IsPrinting()) {
                if (c[1].x == 0x2FFF || c[1].y == 0x2FFF || dy > kPrinterGlyphCap || dx > kPrinterGlyphCap) {
                    h = w = kPrinterGlyphCap + 1;
                } else {
                    // The printer gets its device size without doubling. Above 8191 on either
                    // side, both become 8192.
                    h = dy;
                    w = dx;
                }
            } else {
                // Twice the device size, within what the warp's 16-bit points can hold.
                h = std::min(2 * dy, kPrinterGlyphCap + 1);
                w = std::min(2 * dx, kPrinterGlyphCap + 1);
            }
        }
        // The total width is shared out over the characters: 1200 for six characters gives a glyph
        // width of 200.
        const int nChars = std::max(1, int(m_strText.GetLength()));
        lf.lfHeight = h;
        // Remembered for RenderEffects, which needs it to keep pen widths in proportion to the
        // title.
        m_nOutlineGlyphHeight = h;
        lf.lfWidth = w / nChars;
        const QString text = m_strText;
        hmf = WarpText(&text, &extent, lf, nStyle, &nPolygons, &nPoints);
        // The shadow distance follows the size of the warped text. An extent of 1200 by 380 with
        // six characters gives 1200 / 6 / 10 = 20 across and 380 / 38 = 10 down.
        m_effect.nShadowDx = extent.cx / nChars / 10;
        m_effect.nShadowDy = extent.cy / 38;
    }
    // The old outline goes even when the warp produced nothing, so the title does not go on
    // showing a previous text.
    FreeOutline();
    if (hmf && nPolygons != 0 && nPoints != 0) {
        m_pOutline = new TitlePolygonSet;
        OutlineCollector collector{m_pOutline};
        EnumMetaFile(static_cast<CDC*>(nullptr), hmf, CollectPolygonsProc, reinterpret_cast<LPARAM>(&collector));
        m_sizeOutline = CSize(extent.cx, extent.cy);
        // A set without records is dropped, so a non-null m_pOutline holds at least one. The
        // bounds are computed only while they are empty; Refresh clears them when they have to be
        // found again.
        if (m_pOutline->RecordCount() == 0)
            FreeOutline();
        else if (CRect(m_rectOutlineBounds).IsRectEmpty())
            ComputeOutlineBounds();
    }
    if (hmf)
        DeleteMetaFile(hmf);
}

// Gives the rectangle that the outline covers in page units before any turn. The polygons'
// extremes are scaled from the size of the outline to the frame.
void CDrawTitle::ComputeOutlineBounds()
{
    if (!m_pOutline || m_sizeOutline.cx == 0 || m_sizeOutline.cy == 0)
        return;
    bool bFirst = true;
    LONG x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const TitlePolygonRecord& record : m_pOutline->records) {
        for (const POINT& p : record.points) {
            if (bFirst) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                bFirst = false;
            }
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    if (bFirst)
        return;
    // The 6 taken off here and the 4 added in place match the inset used by Draw, 4 at the left
    // and top and 2 at the right and bottom. With a frame from 100 to 706 and an outline 1200 wide
    // the scale is 0.5, so x = 20 lands at 10 + 100 + 4 = 114.
    const double sx = (double(m_position.right) - double(m_position.left) - 6) / double(m_sizeOutline.cx);
    const double sy = (double(m_position.bottom) - double(m_position.top) - 6) / double(m_sizeOutline.cy);
    // Rounded half away from zero.
    auto round = [](double v) { return std::isfinite(v) ? LONG(std::clamp(std::round(v), -1e9, 1e9)) : LONG(0); };
    auto place = [&](double v, LONG origin) { return round(v + double(origin) + 4); };
    m_rectOutlineBounds = CRect(place(x0 * sx, m_position.left), place(y0 * sy, m_position.top),
                                place(x1 * sx, m_position.left), place(y1 * sy, m_position.top));
}

// Changes pSet in place, so Draw passes a copy. Where the frame's sides differ, one axis is scaled
// until the working size has the proportions of the frame, and only then is the set turned. Turned
// first, the glyphs would be skewed by the uneven scaling.
void CDrawTitle::FitOutlineToFrame(TitlePolygonSet* pSet, int nAngle, const CRect& frame)
{
    const double w = std::abs(double(frame.right) - double(frame.left));
    const double h = std::abs(double(frame.bottom) - double(frame.top));
    // Reset before the early return, so that RenderEffects does not scale its shadow with factors
    // from an earlier drawing.
    m_fScaleX = m_fScaleY = 1.0;
    if (!pSet || m_sizeWorking.cx <= 0 || m_sizeWorking.cy <= 0 || w <= 0 || h <= 0)
        return;
    const double W = m_sizeWorking.cx, H = m_sizeWorking.cy;
    if (h < w) {
        // For an outline of 1000 by 1000 in a frame of 400 by 200 this is 200 / 400 * 1000 / 1000
        // = 0.5, which makes the working height 500.
        m_fScaleY = (h / w) * W / H;
        m_sizeWorking.cy = LONG(H * m_fScaleY);
        for (TitlePolygonRecord& record : pSet->records)
            for (POINT& p : record.points)
                p.y = LONG(p.y * m_fScaleY);
    } else if (h > w) {
        m_fScaleX = (w / h) * H / W;
        m_sizeWorking.cx = LONG(W * m_fScaleX);
        for (TitlePolygonRecord& record : pSet->records)
            for (POINT& p : record.points)
                p.x = LONG(p.x * m_fScaleX);
    }
    if (nAngle != 0) {
        const CPoint about(m_sizeWorking.cx / 2, m_sizeWorking.cy / 2);
        for (TitlePolygonRecord& record : pSet->records)
            if (!record.points.empty())
                RotatePoints(record.points.data(), record.PointCount(), about, nAngle);
    }
}

// ---- drawing -------------------------------------------------------------------------------------

void CDrawTitle::Draw(CDC* pDC, CDtpView* pView, int nFlag)
{
    if (!pDC)
        return;
    const bool bPrinting = pDC->IsPrinting();
    // An empty title shows its placeholder on the screen only: on paper and in an export
    // nothing of it is drawn.
    const bool bOutput = bPrinting || (m_pDocument && m_pDocument->m_nExportFlag != 0);
    if (m_strText.IsEmpty() && bOutput)
        return;
    // The screen keeps its outline from one drawing to the next. Printing builds a new one each
    // time, since the glyph size depends on the device.
    if (!m_pOutline || bPrinting)
        BuildOutline(pDC);
    if (!m_bNoBox)
        CGraphObj::Draw(pDC, pView, nFlag);
    if (m_pOutline) {
        const int nSaved = pDC->SaveDC();
        pDC->SetPolyFillMode(WINDING);
        // Fitting scales and turns the points in place. Done on the stored set, each redraw would
        // turn the title further and add more rounding.
        std::unique_ptr<TitlePolygonSet> pWork(CopyPolygonSet(m_pOutline));
        m_sizeWorking = m_sizeOutline;
        const CRect inset(m_position.left + 4, m_position.top + 4, m_position.right - 2, m_position.bottom - 2);
        // Measured while the page's mapping is still active. The next calls replace that mapping,
        // and the corners could then no longer be converted.
        const CRect viewport = TurnedDeviceBounds(pDC, inset, m_nAngle);
        // On a page drawn turned by half a turn the title turns with it within its box.
        const bool bHalfTurned = pDC->IsMappingHalfTurned();
        const LONG w = std::max<LONG>(1, viewport.Width()), h = std::max<LONG>(1, viewport.Height());
        pDC->SetMapMode(MM_ANISOTROPIC);
        if (bHalfTurned) {
            // Negative extents measured from the far corner flip both axes, which is a half turn.
            // With left = 100 and w = 50, the window's start falls on 150 and its end on 100.
            pDC->SetViewportOrg(viewport.left + w, viewport.top + h);
            pDC->SetViewportExt(-w, -h);
        } else {
            pDC->SetViewportOrg(viewport.left, viewport.top);
            pDC->SetViewportExt(w, h);
        }
        FitOutlineToFrame(pWork.get(), m_nAngle, inset);
        RenderEffects(pDC, pWork.get());
        // Releases the contents of the copy; the unique_ptr then deletes the set itself, the same
        // two steps as in FreeOutline.
        FreePolygonSet(pWork.get());
        pDC->RestoreDC(nSaved);
    }
    // Comes after RestoreDC because DrawPlaceholder converts the centre with the mapping of the
    // page.
    if (m_strText.IsEmpty() && !bOutput)
        DrawPlaceholder(pDC);
}

void CDrawTitle::DrawFrame(CDC* pDC, UINT) { Draw(pDC, nullptr, 0); }

// Expects the polygons as FitOutlineToFrame leaves them and the viewport already set. It widens
// the canvas by the shadow distance, maps it to the viewport, and then paints from back to front.
void CDrawTitle::RenderEffects(CDC* pDC, TitlePolygonSet* pSet)
{
    if (!pDC || !pSet)
        return;
    const int W = m_sizeWorking.cx, H = m_sizeWorking.cy;
    const int nAngle = m_nAngle;
    const TitleEffect& fx = m_effect;

    // The shadow step and the shadow, return and extrusion vectors.
    int a = 0, t = 0;
    // Only these two kinds need extra room beside the text. For the others a and t stay 0 and the
    // canvas is exactly the working size.
    if (fx.nShadowKind == 1 || fx.nShadowKind == 2) {
        a = int(fx.nShadowDx * m_fScaleX);
        t = int(fx.nShadowDy * m_fScaleY);
    }
    // For a plain shadow s leads to the shadow and r from there to the face. With a = 20, t = 10
    // and position 1 the shadow is drawn at (0, 10) and the face at (0 + 20, 10 - 10) = (20, 0),
    // so the shadow lies to the lower left.
    POINT v[3] = {};   // s, r, e
    switch (fx.nShadowPosition) {
    case 0: v[0] = {a, t}; v[1] = {-a, -t}; v[2] = {a, t}; break;
    case 1: v[0] = {0, t}; v[1] = {a, -t}; v[2] = {-a, t}; break;
    case 2: v[0] = {a, 0}; v[1] = {-a, t}; v[2] = {a, -t}; break;
    case 3: v[0] = {0, 0}; v[1] = {a, t}; v[2] = {-a, -t}; break;
    default: break;
    }
    // These are distances and not places, so they turn about the origin.
    if (nAngle != 0)
        RotatePoints(v, 3, CPoint(0, 0), nAngle);
    const POINT s = v[0], r = v[1], e = v[2];

    // The canvas, turned about its centre, becomes the window the viewport shows.
    const CPoint F((W + a) / 2, (H + t) / 2);
    POINT corners[4] = {{0, 0}, {W + a, 0}, {W + a, H + t}, {0, H + t}};
    if (nAngle != 0)
        RotatePoints(corners, 4, F, nAngle);
    LONG minX = corners[0].x, minY = corners[0].y, maxX = corners[0].x, maxY = corners[0].y;
    for (const POINT& p : corners) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    pDC->SetWindowOrg(minX, minY);
    // The window is the box around the turned canvas, shadow included, so that whole area is
    // scaled into the viewport. An extent of at least 1 avoids an invalid mapping.
    pDC->SetWindowExt(std::max<LONG>(1, maxX - minX), std::max<LONG>(1, maxY - minY));

    if (m_strText.IsEmpty()) {
        // The empty title's frame shape in a checkerboard of the context's text and back colours.
        static const WORD kChecker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
        CBitmap bitmap;
        bitmap.CreateBitmap(8, 8, 1, 1, kChecker);
        CBrush brush;
        brush.CreatePatternBrush(&bitmap);
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
        PaintPolygonSet(pDC, pSet);
        // The brush and the pen are selected out again before the local brush and bitmap are
        // destroyed.
        pDC->SelectObject(pOldBrush);
        if (pOldPen)
            pDC->SelectObject(pOldPen);
        return;
    }

    Gdiplus::Graphics graphics(pDC);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetPageUnit(Gdiplus::UnitPixel);

    // Colouring mode replaces the title's colours with black lines, a white face and a grey
    // shadow. The outline is then drawn even if the effect has none, as a white face would
    // otherwise be invisible on paper.
    const bool bColoring = IsColoringMode();
    const Gdiplus::Color crOutline = bColoring ? Gdiplus::Color(0xFF000000) : ToColor(COLORREF(fx.crOutline));
    const Gdiplus::Color crFace = bColoring ? Gdiplus::Color(0xFFFFFFFF) : ToColor(m_crFill);
    const Gdiplus::Color crGrad1 = bColoring ? Gdiplus::Color(0xFFFFFFFF) : ToColor(COLORREF(fx.crGradient1));
    const Gdiplus::Color crGrad2 = bColoring ? Gdiplus::Color(0xFFFFFFFF) : ToColor(COLORREF(fx.crGradient2));
    const Gdiplus::Color crShadow = bColoring ? Gdiplus::Color(0xFFC0C0C0) : ToColor(COLORREF(fx.crShadow));

    // The face brushes and the two halves they are clipped to.
    const bool bThree = fx.nThreeColour != 0;
    const int W2 = W + a + 2, H2 = H + t + 2;
    // With three colours the first gradient runs this far past the middle. The brush repeats
    // beyond its end, so the end must lie outside the first clip. For H = 100 without a shadow the
    // clip stops at 51 and the gradient at 55.
    const int Y = std::clamp(H / 20, 3, 10);
    Gdiplus::GraphicsPath clip1(Gdiplus::FillModeAlternate), clip2(Gdiplus::FillModeAlternate);
    std::unique_ptr<Gdiplus::Brush> pB1, pB2;
    auto linear = [&](int x0, int y0, const Gdiplus::Color& c0, int x1, int y1, const Gdiplus::Color& c1) {
        auto p = std::make_unique<Gdiplus::LinearGradientBrush>(Turned(x0, y0, F, nAngle), Turned(x1, y1, F, nAngle), c0, c1);
        p->SetWrapMode(Gdiplus::WrapModeTile);
        return p;
    };
    const POINT leftHalf[4] = {{0, 0}, {0, H2}, {W2 / 2, H2}, {W2 / 2, 0}};
    const POINT rightHalf[4] = {{W2 / 2, 0}, {W2 / 2, H2}, {W2, H2}, {W2, 0}};
    std::unique_ptr<Gdiplus::GraphicsPath> pRadial;
    // Mode 1 runs from top to bottom, 2 from left to right and 3 from the edge to the centre; any
    // other value gives a plain face. The two clips split the area at the middle so that each half
    // can have a brush of its own.
    switch (fx.nGradientMode) {
    case 1: {
        pB1 = linear(F.x, 0, crFace, F.x, bThree ? F.y + Y : H2, crGrad1);
        if (bThree)
            pB2 = linear(F.x, F.y, crGrad1, F.x, H2, crGrad2);
        const POINT top[4] = {{0, 0}, {0, H2 / 2}, {W2, H2 / 2}, {W2, 0}};
        const POINT bottom[4] = {{0, H2 / 2}, {0, H2}, {W2, H2}, {W2, H2 / 2}};
        AddTurnedQuad(clip1, top, F, nAngle);
        AddTurnedQuad(clip2, bottom, F, nAngle);
        break;
    }
    case 2:
        pB1 = linear(0, F.y, crFace, bThree ? F.x + Y : W, F.y, crGrad1);
        if (bThree)
            pB2 = linear(F.x, F.y, crGrad1, W, F.y, crGrad2);
        AddTurnedQuad(clip1, leftHalf, F, nAngle);
        AddTurnedQuad(clip2, rightHalf, F, nAngle);
        break;
    case 3: {
        pRadial = std::make_unique<Gdiplus::GraphicsPath>(Gdiplus::FillModeAlternate);
        const POINT box[4] = {{0, 0}, {0, H2}, {W2, H2}, {W2, 0}};
        AddTurnedQuad(*pRadial, box, F, nAngle);
        auto p1 = std::make_unique<Gdiplus::PathGradientBrush>(pRadial.get());
        p1->SetCenterColor(crGrad1);
        // A single surround colour applies to the entire edge of the box.
        INT nSurround = 1;
        p1->SetSurroundColors(&crFace, &nSurround);
        pB1 = std::move(p1);
        if (bThree) {
            auto p2 = std::make_unique<Gdiplus::PathGradientBrush>(pRadial.get());
            const Gdiplus::Color colours[3] = {crFace, crGrad1, crGrad2};
            // Positions count from the edge, 0, to the centre, 1. The face colour thus lies at the
            // edge, the first gradient colour halfway and the second in the centre.
            const Gdiplus::REAL positions[3] = {0.0f, 0.5f, 1.0f};
            p2->SetInterpolationColors(colours, positions, 3);
            pB2 = std::move(p2);
        }
        AddTurnedQuad(clip1, leftHalf, F, nAngle);
        AddTurnedQuad(clip2, rightHalf, F, nAngle);
        break;
    }
    default:
        pB1 = std::make_unique<Gdiplus::SolidBrush>(crFace);
        break;
    }

    // The outline and backing pens take the same share of the title's height on every device
    // (screen at any zoom, exported pictures, printers): the share they have where the screen
    // shows one pixel per page unit and builds the glyphs at twice the frame's height. The
    // working height such a build would give is this one's scaled by the glyph heights.
    const int hScreenGlyphs = std::max(1, 2 * std::abs(int(m_position.Height())));
    const int hGlyphs = m_nOutlineGlyphHeight > 0 ? m_nOutlineGlyphHeight : hScreenGlyphs;
    // Example: a frame 200 high has screen glyphs of 400. If this outline was built at 800 and H
    // is 600, hScreen is 300 and penScale 2. The outline pen is then 4 * 2 = 8 wide, the same
    // share of 600 as 4 is of 300.
    const int hScreen = std::max(1, int(double(H) * hScreenGlyphs / hGlyphs + 0.5));
    const double penScale = double(H) / hScreen;
    Gdiplus::Pen outlinePen(crOutline, Gdiplus::REAL(OutlinePenWidth(hScreen) * penScale));
    RoundPen(outlinePen);

    // The text path: every polygon of every glyph.
    Gdiplus::GraphicsPath textPath(Gdiplus::FillModeWinding);
    // And each glyph's polygons on their own, for the outline pen.
    std::vector<std::unique_ptr<Gdiplus::GraphicsPath>> glyphPaths;
    std::vector<Gdiplus::Point> gp;
    for (const TitlePolygonRecord& record : pSet->records) {
        auto pGlyph = std::make_unique<Gdiplus::GraphicsPath>(Gdiplus::FillModeWinding);
        size_t at = 0;
        for (const INT n : record.vertexCounts) {
            // The polygons of a record lie one behind the other in its points, with at marking the
            // next one. A count that does not fit ends this record only; the other glyphs are
            // still added.
            if (n <= 0 || at + size_t(n) > record.points.size())
                break;
            gp.resize(size_t(n));
            for (int i = 0; i < n; ++i)
                gp[size_t(i)] = Gdiplus::Point(record.points[at + size_t(i)].x, record.points[at + size_t(i)].y);
            textPath.AddPolygon(gp.data(), n);
            pGlyph->AddPolygon(gp.data(), n);
            at += size_t(n);
        }
        if (pGlyph->GetPointCount() > 0)
            glyphPaths.push_back(std::move(pGlyph));
    }

    // Behind the face: the shadow, the extrusion or the backing.
    if (fx.nShadowKind != 0) {
        Gdiplus::SolidBrush shadowBrush(crShadow);
        if (fx.nShadowKind == 1) {
            // The two translations add up and are not undone, so the face and the outline that
            // follow are drawn at s + r.
            graphics.TranslateTransform(Gdiplus::REAL(s.x), Gdiplus::REAL(s.y));
            graphics.FillPath(&shadowBrush, &textPath);
            graphics.TranslateTransform(Gdiplus::REAL(r.x), Gdiplus::REAL(r.y));
        } else if (fx.nShadowKind == 2) {
            if (fx.nShadowPosition == 1 || fx.nShadowPosition == 3)
                graphics.TranslateTransform(Gdiplus::REAL(r.x), Gdiplus::REAL(r.y));
            // Each edge sweeps the quadrilateral P[i-1], P[i], P[i] + e, P[i-1] + e (the edge from
            // the last vertex back to the first is not swept: contours repeat their start). A
            // glyph's sweeps are gathered into one path, every one turned the same way round, so
            // that the winding rule fills their union in one anti-aliased pass with no seams
            // between neighbours. A run of edges that all cross the sweep the same way moves
            // steadily across it, so their quadrilaterals tile the band between the run and its
            // copy moved by e without overlapping: the run goes in as that one band, which covers
            // the same pixels and spares the rasteriser the long sweep edges between neighbours.
            // Each glyph is filled on its own: the rasteriser slows down sharply once a path's
            // edges outgrow its working memory, and neighbouring glyphs meet at a few edge pixels
            // at most.
            std::vector<Gdiplus::Point> band;
            for (const TitlePolygonRecord& record : pSet->records) {
                Gdiplus::GraphicsPath extrusion(Gdiplus::FillModeWinding);
                // Walks along the run and back along its moved copy. A run that crosses the sweep
                // the other way is reversed: under the winding rule, overlapping bands of opposite
                // direction would cancel out and leave holes.
                auto addBand = [&](const POINT* P, int first, int last, bool forward) {
                    band.clear();
                    for (int i = first; i <= last; ++i)
                        band.emplace_back(P[i].x, P[i].y);
                    for (int i = last; i >= first; --i)
                        band.emplace_back(P[i].x + e.x, P[i].y + e.y);
                    if (!forward)
                        std::reverse(band.begin(), band.end());
                    extrusion.AddPolygon(band.data(), INT(band.size()));
                };
                size_t at = 0;
                for (const INT n : record.vertexCounts) {
                    if (n <= 0 || at + size_t(n) > record.points.size())
                        break;
                    const POINT* P = record.points.data() + at;
                    at += size_t(n);
                    // For the square (0,0), (10,0), (10,10), (0,10), (0,0) and e = (5,5) the signs
                    // are +, -, -, +. That gives three bands: vertices 0 to 1, 1 to 3 and 3 to 4.
                    int runStart = -1;  // the first vertex of the run, -1 without one
                    int runSign = 0;
                    for (int i = 1; i < n; ++i) {
                        // Twice the signed area of the sweep: the cross product of the edge and e.
                        const long long cross =
                            (long long)(P[i].x - P[i - 1].x) * e.y - (long long)(P[i].y - P[i - 1].y) * e.x;
                        const int sign = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
                        if (sign != runSign && runStart >= 0) {
                            addBand(P, runStart, i - 1, runSign > 0);
                            runStart = -1;
                        }
                        runSign = sign;
                        if (sign != 0 && runStart < 0)
                            runStart = i - 1;   // an edge along the sweep covers no area
                    }
                    // The loop closes a run only when the sign changes, so the last one is added
                    // here.
                    if (runStart >= 0)
                        addBand(P, runStart, n - 1, runSign > 0);
                }
                if (extrusion.GetPointCount() > 0)
                    graphics.FillPath(&shadowBrush, &extrusion);
            }
        } else if (fx.nShadowKind == 3) {
            // The stroke is centred on the outline, so the backing reaches half the pen's width
            // beyond the glyphs.
            Gdiplus::Pen backingPen(crShadow, Gdiplus::REAL(BackingPenWidth(hScreen) * penScale));
            RoundPen(backingPen);
            graphics.FillPath(&shadowBrush, &textPath);
            graphics.DrawPath(&backingPen, &textPath);
        }
    }

    // The face.
    if (fx.nGradientMode == 1 || fx.nGradientMode == 2) {
        graphics.SetClip(&clip1, Gdiplus::CombineModeReplace);
        graphics.FillPath(pB1.get(), &textPath);
        graphics.SetClip(&clip2, Gdiplus::CombineModeReplace);
        // With two colours the same brush fills both halves and the gradient runs through the
        // middle without a break.
        graphics.FillPath(bThree && pB2 ? pB2.get() : pB1.get(), &textPath);
        // Without the reset the outline would be cut to the second half.
        graphics.ResetClip();
    } else if (fx.nGradientMode == 3) {
        const Gdiplus::Brush* pBrush = bThree && pB2 ? pB2.get() : pB1.get();
        graphics.SetClip(&clip1, Gdiplus::CombineModeReplace);
        graphics.FillPath(pBrush, &textPath);
        graphics.SetClip(&clip2, Gdiplus::CombineModeReplace);
        graphics.FillPath(pBrush, &textPath);
        graphics.ResetClip();
    } else {
        graphics.FillPath(pB1.get(), &textPath);
    }

    // The outline on top, glyph by glyph (as the extrusion, for the rasteriser's sake; a glyph's
    // own polygons may cross, so their strokes blend as one).
    if (fx.nOutline != 0 || bColoring) {
        for (const auto& pGlyph : glyphPaths)
            graphics.DrawPath(&outlinePen, pGlyph.get());
    }
}

void CDrawTitle::DrawPlaceholder(CDC* pDC)
{
    if (!pDC)
        return;
    const QImage picture = BitmapResources::Lookup(kPlaceholderBitmap);
    if (picture.isNull())
        return;
    POINT c = m_ptCenter;
    // The centre is converted first, under the page's mapping. After the switch to MM_TEXT one
    // unit is one pixel, so the mark keeps its size at every zoom.
    pDC->LPtoDP(&c, 1);
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    CBitmap bitmap;
    bitmap.CreateFromImage(picture);
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    pDC->BitBlt(c.x - picture.width() / 2, c.y - picture.height() / 2, picture.width(), picture.height(), &memDC, 0, 0,
                SRCCOPY);
    memDC.SelectObject(pOld);
    pDC->RestoreDC(nSaved);
}

// Draws an unturned copy without its outline stroke, so the title itself is not changed. Unless
// bStretch is set, the copy keeps the title's proportions within limits and is centred in the
// rectangle.
void CDrawTitle::DrawInRect(CDC* pDC, const CRect& rect, BOOL bStretch)
{
    if (!pDC)
        return;
    std::unique_ptr<CDrawTitle> pCopy(static_cast<CDrawTitle*>(Clone(nullptr)));
    pCopy->m_pDocument = m_pDocument;
    pCopy->m_nAngle = 0;
    pCopy->m_effect.nOutline = 0;
    CDrawGroup::FitIntoRect(pCopy.get(), rect);
    CRect target = rect;
    target.NormalizeRect();
    target.DeflateRect(1, 1);
    CRect place = target;
    if (!bStretch) {
        const double w = std::abs(double(m_position.Width()));
        const double h = std::abs(double(m_position.Height()));
        // Very long or tall titles are held between 0.4 and 2.5, and one without height counts as
        // 2.5. A title of 1000 by 100 in a target of 200 by 100 uses 2.5: since 200 / 100 is less,
        // the height becomes 80 with 10 left above and below.
        const double ratio = std::clamp(h > 0 ? w / h : 2.5, 0.4, 2.5);
        const double tw = target.Width(), th = target.Height();
        if (th > 0 && tw / th < ratio) {
            const int nh = int(tw / ratio + 0.5);
            place = CRect(target.left, target.top + (target.Height() - nh) / 2, target.right,
                          target.top + (target.Height() - nh) / 2 + nh);
        } else {
            const int nw = int(ratio * th + 0.5);
            place = CRect(target.left + (target.Width() - nw) / 2, target.top, target.left + (target.Width() - nw) / 2 + nw,
                          target.bottom);
        }
    }
    if (place.Width() < 2 || place.Height() < 2)
        return;
    pCopy->m_position = place;
    pCopy->m_ptCenter = RectCenter(place);
    // The clone's outline was built for the old frame, so it is built again for the new one.
    pCopy->BuildOutline();
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_ANISOTROPIC);
    CRect clip = target;
    clip.InflateRect(1, 1);
    pDC->IntersectClipRect(&clip);
    pCopy->Draw(pDC, nullptr, 0);
    pDC->RestoreDC(nSaved);
}

// ---- copying -------------------------------------------------------------------------------------

void CDrawTitle::CopyFrom(CDtpObj* pOther)
{
    CGraphObj::CopyFrom(pOther);
    auto* pTitle = dynamic_cast<CDrawTitle*>(pOther);
    // An object of another type supplies only what the base class copies. The outline is not
    // copied here, so whoever calls this must rebuild it, as Clone does.
    if (!pTitle || pTitle == this)
        return;
    m_ptCenter = RectCenter(m_position);
    m_strText = pTitle->m_strText;
    m_crFill = pTitle->m_crFill;
    m_logFont = pTitle->m_logFont;
    m_nPreset = pTitle->m_nPreset;
    m_effect = pTitle->m_effect;
    m_nWarpStyle = pTitle->m_nWarpStyle;
    m_nCalendarRole = pTitle->m_nCalendarRole;
    m_wYear = pTitle->m_wYear;
    m_wMonth = pTitle->m_wMonth;
    m_nReserved = pTitle->m_nReserved;
}

void CDrawTitle::RestoredByUndo() { BuildOutline(); }

CDtpObj* CDrawTitle::Clone(CDtpPage* pPage)
{
    auto* pClone = new CDrawTitle(m_position);
    pClone->m_pDocument = m_pDocument;
    pClone->CopyFrom(this);
    // CopyFrom puts the centre in the middle of the frame, so the real one is set again here. The
    // bounds and the box setting are not copied by CopyFrom at all.
    pClone->m_ptCenter = m_ptCenter;
    pClone->m_rectOutlineBounds = m_rectOutlineBounds;
    pClone->m_bNoBox = m_bNoBox;
    FinishClone(pClone, pPage);
    // The clone builds its own polygons. With a shared pointer both destructors would free the
    // same set.
    pClone->BuildOutline();
    return pClone;
}

void CDrawTitle::Refresh(CDtpView* pView, BOOL bCommit)
{
    // The tracked frame is taken over first because the outline below is built from it.
    if (bCommit)
        CommitTrackRect();
    CGraphObj::Refresh(pView, bCommit);
    const CDtpDocument* pDoc = GetDocument();
    // Empty bounds make BuildOutline compute them again for the new frame. In a document fitted
    // for web printing they are kept as they are.
    if (!(pDoc && pDoc->m_bWebPrintFitted))
        m_rectOutlineBounds = RECT{};
    BuildOutline();
}

// ---- web printing --------------------------------------------------------------------------------

int CDrawTitle::PreflightCheck(int nPage)
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc)
        return 0;
    // A turned title is judged by its turned outline only: the unturned outline box would let
    // a title whose turn reaches past the cut line pass.
    CRect r1 = m_position, r2(m_rectOutlineBounds);
    if (m_nAngle != 0) {
        POINT c[4];
        RectToPoints(r2, c, 4);
        // The outline's box is turned about the centre of the frame, not its own, because that is
        // the point the title turns about.
        RotatePoints(c, 4, RectCenter(m_position), m_nAngle);
        r1 = r2 = PointsBounds(c, 4);
    }
    int nResult = 0;
    // Returns 2 if either check fails and 0 otherwise. A margin problem does not end the method,
    // so a title that fails both checks gets two entries in the list.
    if (!pDoc->IsInsideCutMargin(r1, r2, nPage)) {
        pDoc->AddWebPrintIssue(nPage, this, CDrawText::kCutLineMessage);
        nResult = 2;
    }
    if (!pDoc->IsWebPrintFont(m_logFont)) {
        pDoc->AddWebPrintIssue(nPage, this, CDrawText::kWebPrintFontMessage);
        pDoc->m_bWebPrintFontsOk = FALSE;
        return 2;
    }
    return nResult;
}

// Writes the title as one group of key and value lines, with the same replacement colours in
// colouring mode as RenderEffects.
void CDrawTitle::WriteWebPrint(CFile* pFile, int dx, int dy)
{
    if (!pFile)
        return;
    const bool bColoring = IsColoringMode();
    const COLORREF crFill = bColoring ? 0xFFFFFF : m_crFill;
    const COLORREF crOutline = bColoring ? 0 : COLORREF(m_effect.crOutline);
    const COLORREF crShadow = bColoring ? 0xC0C0C0 : COLORREF(m_effect.crShadow);
    const COLORREF crGrad1 = bColoring ? 0xFFFFFF : COLORREF(m_effect.crGradient1);
    const COLORREF crGrad2 = bColoring ? 0xFFFFFF : COLORREF(m_effect.crGradient2);
    char line[160];
    auto colourLine = [&](const char* key, COLORREF cr) {
        std::snprintf(line, sizeof line, "%s=%d,%d,%d", key, GetRValue(cr), GetGValue(cr), GetBValue(cr));
        WriteWebPrintLine(pFile, line);
    };
    auto numberLine = [&](const char* key, int n) {
        std::snprintf(line, sizeof line, "%s=%d", key, n);
        WriteWebPrintLine(pFile, line);
    };
    auto rectLine = [&](const char* key, const CRect& rc) {
        std::snprintf(line, sizeof line, "%s=%d,%d,%d,%d", key, int(rc.left), int(rc.top), int(rc.right), int(rc.bottom));
        WriteWebPrintLine(pFile, line);
    };
    WriteWebPrintLine(pFile, "[TTL]");
    // Text and font name go through a writer of their own and not through the line buffer, whose
    // 160 characters they could exceed.
    WriteWebPrintAnsiLine(pFile, "CHA=", m_strText);
    rectLine("POS", WebPrintRect(this, m_position, dx, dy));
    rectLine("RPS", WebPrintRect(this, CRect(m_rectOutlineBounds), dx, dy));
    numberLine("ROT", m_nAngle);
    WriteWebPrintAnsiLine(pFile, "FTN=", CFont::FaceName(m_logFont));
    WriteWebPrintLine(pFile, "FTT=-1");
    colourLine("FTC", crFill);
    // The outline colour is left out when no outline is drawn. Likewise the gradient colours are
    // written only for a gradient, and the last one only with three colours.
    if (m_effect.nOutline != 0 || bColoring)
        colourLine("FLC", crOutline);
    numberLine("SDS", m_effect.nShadowKind);
    colourLine("SDC", crShadow);
    numberLine("SDP", m_effect.nShadowPosition);
    numberLine("FGD", m_effect.nGradientMode);
    if (m_effect.nGradientMode != 0) {
        colourLine("FGM", crGrad1);
        if (m_effect.nThreeColour != 0)
            colourLine("FGE", crGrad2);
    }
    numberLine("SHP", m_nWarpStyle);
    WriteWebPrintCommon(pFile);
}
