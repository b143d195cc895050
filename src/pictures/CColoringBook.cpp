/*
 * Lets the user tune a picture's colour effects while a preview copy shows the result at once. The
 * settings live in the dialog's members; a handler that changes one also copies it into the
 * preview's CImage source and repaints. Slider moves take a longer way: drawing a slider writes
 * its position into the number box, the box's change notice reaches OnEntryChange, and that stores
 * the value. The members therefore change during editing, not on OK. MakePreview has to run before
 * LayOut, which may ask the preview what kind of picture it shows.
 */
#include "pictures/CColoringBook.h"

#include "framework/cursor/CWaitCursor.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/MessageMap.h"
#include "pictures/CDrawImage.h"
#include "pictures/CEmfFile.h"
#include "pictures/CImage.h"
#include "pictures/CMetaFile.h"
#include "resources/ColourEffectDialogs.h"

#include <climits>

IMPLEMENT_DYNAMIC(CColoringBook, CBaseDlg)

BEGIN_MESSAGE_MAP(CColoringBook, CBaseDlg)
    ON_BN_CLICKED(IDC_FX_MONOCHROME, &CColoringBook::OnMonochrome)
    ON_BN_CLICKED(IDC_FX_SHADOW, &CColoringBook::OnShadow)
    ON_BN_CLICKED(IDC_FX_BACKING, &CColoringBook::OnBacking)
    ON_BN_CLICKED(IDC_FX_CLEAR, &CColoringBook::OnClearEffects)
    ON_CBN_SELCHANGE(IDC_FX_COLOUR_MODE, &CColoringBook::OnColourModeChange)
    ON_MESSAGE(WM_COLORBTN_CHOSEN, &CColoringBook::OnTintChosen)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

namespace {

constexpr int kClearButtonHeight = 22;

// An item's index is the value kept in m_nColourMode, so the order matters: OnMonochrome relies on
// 0 being the plain entry and 1 the single-colour one.
const char16_t* const kColourModes[] = {u"正常", u"轉成單色", u"效果一", u"效果二", u"效果三"};

CString Number(int n)
{
    CString text;
    text.Format(CString(u"%d"), n);
    return text;
}

} // namespace

// Each row ties a number box to its value member, its range and its slider. The pointers lead into
// this very object, so a copied dialog would go on editing the first one's values.
CColoringBook::CColoringBook(CWnd* pParent)
    : CBaseDlg(IDD, pParent),
      m_rows{
          {IDC_FX_HUE, &m_nHue, 0, 359, &m_sliderHue},
          {IDC_FX_SATURATION, &m_nSaturation, -100, 100, &m_sliderSaturation},
          {IDC_FX_BRIGHTNESS, &m_nBrightness, -100, 100, &m_sliderBrightness},
          {IDC_FX_CONTRAST, &m_nContrast, -100, 100, &m_sliderContrast},
          {IDC_FX_FADE, &m_nFade, 0, 100, &m_sliderFade},
          {IDC_FX_SOFTEN, &m_nSoftening, 0, 100, &m_sliderSoftening},
      }
{
    // The template is registered only when it is not found, so opening the dialog again does not
    // register it twice.
    if (!DialogTemplate::Find(IDD))
        RegisterColourEffectDialogs();
    m_preview.m_pOwnerDlg = this;
}

CColoringBook::~CColoringBook()
{
    // Frees only a fallback that was never used; MakePreview clears the pointer when it hands the
    // picture to the preview.
    delete m_pFallback;
}

void CColoringBook::SetFallbackPicture(CDrawImage* pPicture)
{
    // Setting the same picture again must do nothing: the delete below would otherwise free the
    // object that is then stored.
    if (pPicture == m_pFallback)
        return;
    delete m_pFallback;
    m_pFallback = pPicture;
}

CImage* CColoringBook::PreviewSource() const
{
    return m_preview.GetPicture() ? m_preview.GetPicture()->GetSource() : nullptr;
}

// With current 50, "" gives 0, "-7" gives -7 and "12a" gives 50 with *pbWhole cleared, so a typing
// error never changes the stored setting.
int CColoringBook::ParseEntry(const CString& text, int current, int* pbWhole)
{
    const QString s = text;
    if (s.isEmpty()) {
        *pbWhole = 1;
        return 0;
    }
    const bool bNegative = s.front() == u'-';
    const qsizetype start = bNegative ? 1 : 0;
    // A lone minus is the first keystroke of a negative number. It counts as 0 without touching
    // *pbWhole, so typing "-5" raises no complaint halfway.
    if (start == s.size())
        return 0;
    qint64 value = 0;
    for (qsizetype i = start; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c < u'0' || c > u'9') {
            *pbWhole = 0;
            return current;
        }
        // Past the int range the number only needs to stay past it.
        if (value <= qint64(INT_MAX) + 1)
            value = value * 10 + (c.unicode() - u'0');
    }
    *pbWhole = 1;
    if (bNegative)
        value = -value;
    // For "99999999999" the loop stops growing at 9999999999, which a qint64 holds easily, and the
    // clamp makes it INT_MAX. Negating before the clamp lets "-2147483648" come out exactly.
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

void CColoringBook::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    // Attaches the slider objects to their windows. Until then their handles are null, a state
    // that OnEntryChange, OnEntryKillFocus and FindSliderRow test for.
    DDX_Control(pDX, int(IDC_FX_FADE_SLIDER), m_sliderFade);
    DDX_Control(pDX, int(IDC_FX_SOFTEN_SLIDER), m_sliderSoftening);
    DDX_Control(pDX, int(IDC_FX_SATURATION_SLIDER), m_sliderSaturation);
    DDX_Control(pDX, int(IDC_FX_HUE_SLIDER), m_sliderHue);
    DDX_Control(pDX, int(IDC_FX_CONTRAST_SLIDER), m_sliderContrast);
    DDX_Control(pDX, int(IDC_FX_BRIGHTNESS_SLIDER), m_sliderBrightness);
    DDX_Control(pDX, int(IDC_FX_TINT), m_btnTint);
    DDX_Control(pDX, int(IDC_FX_COLOUR_MODE), m_comboMode);
    DDX_Check(pDX, int(IDC_FX_SHADOW), m_bShadow);
    DDX_Check(pDX, int(IDC_FX_BACKING), m_bBacking);
}

BOOL CColoringBook::OnInitDialog()
{
    // The base call comes first because it runs the data exchange that attaches the sliders, the
    // tint button and the combo box used below.
    CBaseDlg::OnInitDialog();
    m_btnTint.SetColor(m_crTint);
    m_btnTint.Invalidate(FALSE);
    for (const char16_t* item : kColourModes)
        m_comboMode.AddString(CString(item));
    m_comboMode.SetCurSel(m_nColourMode);
    // OnMonochrome flips its flag without reading the box, so the two must start out equal. This
    // box has no DDX_Check entry and is set here.
    CheckDlgButton(int(IDC_FX_MONOCHROME), m_bMonochrome ? BST_CHECKED : BST_UNCHECKED);

    for (const Row& row : m_rows) {
        // The range goes before the position, since a slider limits positions to its range: a
        // brightness of -40 needs the minimum of -100 in place.
        row.pSlider->SetRange(row.nMin, row.nMax, TRUE);
        row.pSlider->SetLineSize(10);
        row.pSlider->SetPageSize(10);
        row.pSlider->SetPos(*row.pValue);
        SetEntry(row.nEdit, *row.pValue);
    }

    MakePreview();
    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));
    // Runs after MakePreview because, with m_nMetafile at -1, it looks at the preview's source.
    LayOut();

    // The clear button stands where its hidden placeholder is, 22 pixels high.
    if (CWnd* pPlaceholder = GetDlgItem(int(IDC_FX_CLEAR))) {
        pPlaceholder->ShowWindow(SW_HIDE);
        pPlaceholder->GetWindowRect(&m_rectClear);
        ScreenToClient(&m_rectClear);
        m_rectClear.bottom = m_rectClear.top + kClearButtonHeight;
        CString caption;
        caption.LoadString(IDS_CLEAR_EFFECTS);
        // The new button takes over the placeholder's id, so its click reaches OnClearEffects
        // through the same message map entry.
        m_btnClear.CreateButton(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, m_rectClear, this, IDC_FX_CLEAR, -1);
    }
    for (const Row& row : m_rows)
        row.pSlider->SetOwnerKind(CMySliderControl::kOwnerColoringBook);
    CenterWindow();
    return TRUE;
}

// Tries the picture file first and the fallback copy second. If neither is loaded the preview gets
// null, and the handlers then change only the dialog's members.
void CColoringBook::MakePreview()
{
    CWaitCursor wait;
    CRect rect;
    if (CWnd* pArea = GetDlgItem(int(IDC_EFFECT_PREVIEW))) {
        pArea->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    CDrawImage* pPicture = nullptr;
    if (!m_strFileName.IsEmpty()) {
        pPicture = new CDrawImage(rect, m_strFileName, 0, TRUE, FALSE, 0, m_nColourMode, m_crTint, m_nFade, m_nHue,
                                  m_nSaturation, m_nBrightness, m_nContrast, m_bShadow, m_bBacking, m_nSoftening, 1);
        // A picture object can exist without a loaded source, so both are checked before it is
        // accepted.
        if (!pPicture->GetSource() || !pPicture->GetSource()->IsLoaded()) {
            delete pPicture;
            pPicture = nullptr;
        }
    }
    // A picture whose file cannot be read here previews through its copy.
    if (!pPicture && m_pFallback && m_pFallback->GetSource() && m_pFallback->GetSource()->IsLoaded()) {
        pPicture = m_pFallback;
        // Ownership moves to the preview here; keeping the pointer would make the destructor
        // delete the picture a second time.
        m_pFallback = nullptr;
        pPicture->m_position = rect;
        CImage* pSource = pPicture->GetSource();
        // The picture made from the file got these four settings through its constructor, while
        // the fallback needs them set by hand. The six slider values follow in UpdatePreview for
        // both.
        pSource->m_nColourMode = m_nColourMode;
        pSource->m_crTint = m_crTint;
        pSource->m_bShadow = m_bShadow;
        pSource->m_bBacking = m_bBacking;
    }
    // Must precede UpdatePreview, which finds the source through m_preview.
    m_preview.SetPicture(pPicture);
    if (pPicture)
        UpdatePreview();
    m_preview.SubclassDlgItem(IDC_EFFECT_PREVIEW, this);
}

void CColoringBook::LayOut()
{
    bool bMetafile = m_nMetafile > 0;
    if (m_nMetafile < 0) {
        const CImage* pSource = PreviewSource();
        // Without a preview pSource is null, both casts give null and the raster layout is used.
        bMetafile = dynamic_cast<const CMetaFile*>(pSource) || dynamic_cast<const CEmfFile*>(pSource);
    }
    const auto hide = [this](std::initializer_list<UINT> ids) {
        for (UINT id : ids)
            if (CWnd* p = GetDlgItem(int(id)))
                p->ShowWindow(SW_HIDE);
    };
    if (bMetafile)
        hide({IDC_FX_MONOCHROME, IDC_FX_SOFTEN_LABEL, IDC_FX_SOFTEN_SLIDER, IDC_FX_SOFTEN, IDC_FX_SOFTEN_MIN,
              IDC_FX_SOFTEN_MAX});
    else
        hide({IDC_FX_COLOUR_MODE, IDC_FX_COLOUR_MODE_LABEL, IDC_FX_SHADOW, IDC_FX_BACKING});
}

HBRUSH CColoringBook::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Sliders get the dialog's face brush as their background; other controls keep the base
    // class's choice.
    if (FindSliderRow(pWnd))
        return static_cast<HBRUSH>(m_brushFace.GetSafeHandle());
    return CBaseDlg::OnCtlColor(pDC, pWnd, nCtlColor);
}

// ---- number boxes -------------------------------------------------------------------------------

const CColoringBook::Row* CColoringBook::FindRow(UINT nEdit) const
{
    for (const Row& row : m_rows)
        if (row.nEdit == nEdit)
            return &row;
    return nullptr;
}

const CColoringBook::Row* CColoringBook::FindSliderRow(const CWnd* pSlider) const
{
    // Sliders not yet attached have null handles too, so a null handle would wrongly match the
    // first such row.
    if (!pSlider || !pSlider->GetSafeHwnd())
        return nullptr;
    for (const Row& row : m_rows)
        if (row.pSlider->GetSafeHwnd() == pSlider->GetSafeHwnd())
            return &row;
    return nullptr;
}

BOOL CColoringBook::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nCode = HIWORD(DWORD(wParam));
    // The number boxes have no message map entries; their notices are picked out here by control
    // id. Notices from other edit boxes go on to the base class.
    if (nCode == EN_CHANGE || nCode == EN_KILLFOCUS) {
        if (const Row* row = FindRow(LOWORD(DWORD(wParam)))) {
            if (nCode == EN_CHANGE)
                OnEntryChange(*row);
            else
                OnEntryKillFocus(*row);
            return TRUE;
        }
    }
    return CBaseDlg::OnCommand(wParam, lParam);
}

void CColoringBook::SetEntry(UINT nEdit, int nValue)
{
    SetDlgItemText(int(nEdit), Number(nValue));
}

// In the hue row 400 becomes 359 and the box is rewritten to match. A value within the range
// leaves the text alone, so typing is not disturbed.
int CColoringBook::Clamp(const Row& row, int nValue)
{
    if (nValue < row.nMin || nValue > row.nMax) {
        nValue = std::clamp(nValue, row.nMin, row.nMax);
        SetEntry(row.nEdit, nValue);
    }
    return nValue;
}

void CColoringBook::OnEntryChange(const Row& row)
{
    if (!row.pSlider->GetSafeHwnd())
        return;
    // Unreadable text returns the stored value, so after the message nothing changes below. The
    // text stays in the box until OnEntryKillFocus replaces it.
    int nValue = ParseEntry(GetDlgItemText(int(row.nEdit)), *row.pValue, &m_bWholeNumber);
    if (!m_bWholeNumber)
        AfxMessageBox(IDS_ENTER_INTEGER, MB_OK);
    nValue = Clamp(row, nValue);
    // Storing only real differences also ends the round trip in which a slider's drawing writes
    // the box and the box sets the slider.
    if (nValue != *row.pValue) {
        *row.pValue = nValue;
        row.pSlider->SetPos(nValue);
        UpdatePreview();
    }
}

void CColoringBook::OnEntryKillFocus(const Row& row)
{
    if (!row.pSlider->GetSafeHwnd())
        return;
    if (!m_bWholeNumber)
        m_bWholeNumber = 1;
    int nValue = ParseEntry(GetDlgItemText(int(row.nEdit)), *row.pValue, &m_bWholeNumber);
    nValue = Clamp(row, nValue);
    *row.pValue = nValue;
    // Leaving the box always rewrites it in normal form: "" and "-" become 0, "007" becomes 7, and
    // unreadable text gives way to the stored value.
    SetEntry(row.nEdit, nValue);
    row.pSlider->SetPos(nValue);
    UpdatePreview();
}

void CColoringBook::UpdatePreview()
{
    // Carries only the six slider values; colour mode, tint, shadow and backing are copied by
    // their own handlers.
    if (CImage* pSource = PreviewSource()) {
        pSource->m_nHue = m_nHue;
        pSource->m_nSaturation = m_nSaturation;
        pSource->m_nBrightness = m_nBrightness;
        pSource->m_nContrast = m_nContrast;
        pSource->m_nFade = m_nFade;
        pSource->m_nSoftening = m_nSoftening;
    }
    InvalidatePreview();
}

void CColoringBook::InvalidatePreview()
{
    // MakePreview calls UpdatePreview before it attaches the preview window, so a missing window
    // is normal here.
    if (m_preview.GetSafeHwnd())
        m_preview.Invalidate(TRUE);
}

// ---- sliders, boxes and the colour button -----------------------------------------------------------

void CColoringBook::OnSliderDrawn(CMySliderControl*)
{
    for (const Row& row : m_rows) {
        if (!row.pSlider->GetSafeHwnd())
            continue;
        const int nPos = row.pSlider->GetPos();
        // Writes the box but not the value: the box's change notice brings OnEntryChange, which
        // stores it and updates the preview. Storing it here would make that handler see no
        // difference and skip the update.
        if (nPos != *row.pValue)
            SetEntry(row.nEdit, nPos);
    }
}

void CColoringBook::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (nSBCode == TB_ENDTRACK)
        return;
    const MSG* pMsg = GetCurrentMessage();
    // The scroll message carries the slider's handle in lParam. A null result is fine, as
    // FindSliderRow then finds no row.
    CWnd* pFrom = pMsg ? CWnd::FromHandlePermanent(HWND::fromParam(UINT_PTR(pMsg->lParam))) : nullptr;
    if (const Row* row = FindSliderRow(pFrom)) {
        if (row->pSlider->GetPos() != *row->pValue)
            SetEntry(row->nEdit, *row->pValue);
    }
    CBaseDlg::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CColoringBook::OnMonochrome()
{
    m_bMonochrome = !m_bMonochrome;
    // The box drives the same setting as the combo box: checked means mode 1, unchecked mode 0.
    // The hidden combo selection is kept in step.
    m_nColourMode = m_bMonochrome ? 1 : 0;
    m_comboMode.SetCurSel(m_nColourMode);
    if (CImage* pSource = PreviewSource())
        pSource->m_nColourMode = m_nColourMode;
    InvalidatePreview();
}

void CColoringBook::OnShadow()
{
    m_bShadow = !m_bShadow;
    if (CImage* pSource = PreviewSource())
        pSource->m_bShadow = m_bShadow;
    InvalidatePreview();
}

void CColoringBook::OnBacking()
{
    m_bBacking = !m_bBacking;
    if (CImage* pSource = PreviewSource())
        pSource->m_bBacking = m_bBacking;
    InvalidatePreview();
}

void CColoringBook::OnColourModeChange()
{
    const int nSel = m_comboMode.GetCurSel();
    // GetCurSel is negative when nothing is selected; the previous mode then stays.
    if (nSel >= 0)
        m_nColourMode = nSel;
    if (CImage* pSource = PreviewSource())
        pSource->m_nColourMode = m_nColourMode;
    InvalidatePreview();
}

LRESULT CColoringBook::OnTintChosen(WPARAM wParam, LPARAM lParam)
{
    // wParam names the colour button and lParam carries the colour, so choices from another button
    // are ignored.
    if (UINT(wParam) == IDC_FX_TINT) {
        m_crTint = COLORREF(lParam);
        if (CImage* pSource = PreviewSource())
            pSource->m_crTint = m_crTint;
        InvalidatePreview();
    }
    return 0;
}

void CColoringBook::OnClearEffects()
{
    // The members are zeroed before the boxes, so that the change notice of a box set to 0 finds
    // its value already there.
    m_nColourMode = m_bMonochrome = m_bShadow = m_bBacking = 0;
    m_crTint = 0;
    m_nHue = m_nSaturation = m_nBrightness = m_nContrast = m_nFade = m_nSoftening = 0;
    m_btnTint.SetColor(0);
    m_btnTint.Invalidate(FALSE);
    m_comboMode.SetCurSel(0);
    for (UINT id : {IDC_FX_MONOCHROME, IDC_FX_SHADOW, IDC_FX_BACKING})
        CheckDlgButton(int(id), BST_UNCHECKED);
    for (const Row& row : m_rows) {
        // Zero lies within the range of all six rows, so nothing gets clamped.
        row.pSlider->SetPos(0);
        SetEntry(row.nEdit, 0);
    }
    // UpdatePreview covers just the slider values, so the other four are reset in the source here.
    if (CImage* pSource = PreviewSource()) {
        pSource->m_nColourMode = 0;
        pSource->m_bShadow = 0;
        pSource->m_bBacking = 0;
        pSource->m_crTint = 0;
    }
    UpdatePreview();
}
