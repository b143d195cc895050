#pragma once
// The word-art title: a short text whose glyph outlines are bent by a warp shape, stretched to
// the frame and painted with an effect (solid or gradient face, outline, shadow, 3-D extrusion
// or backing). The warped outline is built once into a polygon set and rebuilt only when the
// text, font, warp or frame changes, or for the printer; each draw fits and turns a copy.
// Calendar pages use titles as year (role 7) and month (role 8) captions.
#include "document/CGraphObj.h"
#include "framework/core/GdiRecords.h"
#include "text/TitleEffect.h"

struct TitleSettings;
struct TitlePolygonSet;
class CDC;
class CFile;

class CDrawTitle : public CGraphObj {
    DECLARE_SERIAL(CDrawTitle)
public:
    CDrawTitle();
    explicit CDrawTitle(const CRect& position);
    // The dialog's sample: fill colour 0, every effect field 0 but the shadow position 1, and
    // the background box left out when bNoBox is set.
    CDrawTitle(const CRect& position, BOOL bNoBox);
    ~CDrawTitle() override;
    CDrawTitle(const CDrawTitle&) = delete;
    CDrawTitle& operator=(const CDrawTitle&) = delete;

    // ---- overrides ---------------------------------------------------------------------------
    void Serialize(CArchive& ar) override;
    void Draw(CDC* pDC, CDtpView* pView, int nFlag) override;
    void DrawFrame(CDC* pDC, UINT nMilliseconds) override;
    // The title dialog on this title; after OK every selected title takes the values the user
    // changed, as one undo step (none for a title just inserted, nFlag 1). FALSE on Cancel.
    BOOL OnOpen(CDtpView* pView, int nFlag) override;
    // Everything stored but the position; the outline is not rebuilt.
    void CopyFrom(CDtpObj* pOther) override;
    int GetCalendarRole() const override { return m_nCalendarRole; }
    void SetCalendarRole(int nRole) override { m_nCalendarRole = nRole; }
    // Rebuilds the outline from the restored settings.
    void RestoredByUndo() override;
    // A new title on the same position with the same settings and outline bounds; it builds
    // its own outline.
    CDtpObj* Clone(CDtpPage* pPage) override;
    void Refresh(CDtpView* pView, BOOL bCommit) override;
    // The title without its outline pen fitted into rect (thumbnails).
    void DrawInRect(CDC* pDC, const CRect& rect, BOOL bStretch) override;
    // Web-print checks; 0 fine.
    int PreflightCheck(int nPage) override;
    // The placeholder bitmap an empty title shows in its centre, without the shaded box.
    void DrawPlaceholder(CDC* pDC) override;
    // The "[TTL]" section, shifted by (dx, dy).
    void WriteWebPrint(CFile* pFile, int dx, int dy) override;

    // ---- the title's own operations ----------------------------------------------------------
    // Stores the text and rebuilds the outline.
    void SetText(const CString& text);
    // Rebuilds the outline from the text, font, warp and frame: glyphs sized from the frame in
    // page units without a context, in device units with one (printer sizes capped at 8192).
    void BuildOutline(CDC* pDC = nullptr);
    // Takes the dialog's text, font, fill colour, shape and named effect; the custom effect's
    // values for effect 17, the named effect's record otherwise; then rebuilds the outline.
    void ApplyDialogSettings(const TitleSettings& settings);
    // The size of the window the title is previewed in; it does not change the drawing.
    void SetViewSize(int cx, int cy);
    // Rewrites a year caption's text for the title's year (captions without placeholders).
    void SetCalendarYear();
    // Rewrites a month caption's text for the title's month, keeping its written form.
    void SetCalendarMonth();
    // Stretches the outline copy to the proportions of frame (keeping its area's longer side)
    // and turns it by nAngle about the working extent's centre; sets the draw's scales.
    void FitOutlineToFrame(TitlePolygonSet* pSet, int nAngle, const CRect& frame);
    // Paints the fitted outline copy with the effect: shadow, extrusion or backing, the face,
    // then the outline pen.
    void RenderEffects(CDC* pDC, TitlePolygonSet* pSet);
    // The page-unit box of the outline inside the frame, from the outline's points.
    void ComputeOutlineBounds();
    // The process-wide gradient step count on screen: "DrawLine" of section "Blend" of the
    // program INI (15 when absent, at most 127), read whenever a title is made.
    static int ScreenStepCount();
    // The outline pen's width for a height h: max(3, clamp(h / 8, 6, 90) / 8).
    static int OutlinePenWidth(int h);
    // The backing pen's width for a working height h: clamp(h / 8, 6, 90).
    static int BackingPenWidth(int h);
    const TitlePolygonSet* Outline() const { return m_pOutline; }

    // ---- members, in declaration order -------------------------------------------------------
    int m_nRecordVersion = 1;
    CString m_strText;
    LOGFONTW m_logFont{};          // lfHeight and lfWidth are set from the frame when built
    COLORREF m_crFill = 0xFF00FF;  // face colour
    int m_nPreset = 0;             // index into kTitleEffectPresets; 17 the custom effect
    TitleEffect m_effect{};
    int m_nWarpStyle = 0;          // WarpStyle 0 to 20
    int m_nCalendarRole = 0;       // 7 year caption, 8 month caption, else 0
    SHORT m_nReserved = 0;         // stored and copied only
    WORD m_wYear = 1997;
    WORD m_wMonth = 5;
    RECT m_rectOutlineBounds{};    // page-unit box of the warped outline inside the frame
    TitlePolygonSet* m_pOutline = nullptr;  // owned; null without an outline
    CSize m_sizeOutline;           // outline space from the warp
    int m_nOutlineGlyphHeight = 0; // the glyph height the outline was built at
    CSize m_sizeWorking;           // aspect-fitted copy of it during a draw
    BOOL m_bNoBox = FALSE;         // drawing leaves out the background box
    double m_fScaleX = 1.0;        // aspect factors of the last draw
    double m_fScaleY = 1.0;

    CSize m_sizeView;              // the preview window's size; not used for drawing
    int m_nOutlineBuilds = 0;      // how many times the outline was built

private:
    void InitDefaults();
    void FreeOutline();
    static void ReadScreenStepCount();
};
