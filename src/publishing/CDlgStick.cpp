/*
 * Runs the dialog that lays out a sheet of labels or discs: it loads named styles from a text list
 * in the user's folder, lets one be edited beside a live preview, and hands the result to the
 * document on OK. Edits flow from the controls through ControlsToStyle into m_style, which
 * DrawPreview paints; StyleToControls goes the other way. m_style follows the document's
 * orientation, while styles saved to m_styles are turned upright first, so RotateStyle and
 * MakeUpright stand at each crossing. m_bShowing silences the change handlers while code fills the
 * controls, and m_bReading stops a second read during the first.
 */
#include "publishing/CDlgStick.h"

#include "settings/ProgramFolders.h"
#include "settings/CUnicodeFile.h"
#include "document/CDtpDocument.h"
#include "document/CStyleName.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/docview/CWinApp.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "view/DrawLabelShape.h"
#include "document/MainFrameMessages.h"
#include "resources/LabelDialogs.h"

#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

CDlgStick* g_pStickDlg = nullptr;

namespace {

// Compared with the document's m_nDocKind through DocKind(), so these numbers have to stay equal
// to the ones documents carry.
constexpr int kKindCartoonFigure = 16;
constexpr int kKindPhotoStoryBook = 18;
constexpr int kKindGifBanner = 26;
// Fields of a line that carry the style (the orientation mark and the closing 0 are ignored).
constexpr int kNeededFields = 13;

// Paper sizes of the paper radios, upright, in millimetres.
struct PaperSize {
    float width;
    float height;
};
// Indexed by m_nPaper, so the order is that of the radios: A4, Letter, A6. StyleToControls
// recognises a paper by its width alone, so the widths have to differ from each other.
constexpr PaperSize kPapers[3] = {{210.0f, 297.0f}, {216.0f, 279.5f}, {105.0f, 148.0f}};

// The C library's integer conversion of a field: leading blanks, a sign, the digits up to the
// first other character; 0 when there are none. Values beyond int give INT_MIN or INT_MAX.
int FieldToInt(const QString& field)
{
    const QByteArray text = field.trimmed().toLatin1();
    const char* p = text.constData();
    const char* end = p + text.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Stops before a long run of digits can overflow the long long. The value is already
        // beyond int by then, so the clamp below gives the limit: "99999999999" stops at
        // 9999999999 and returns 2147483647.
        if (value > 1LL << 32)
            break;
    }
    value = negative ? -value : value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The C library's float conversion of a field (a dot as decimal point); 0 when it holds none.
float FieldToFloat(const QString& field)
{
    QByteArray text = field.trimmed().toLatin1();
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is taken off first.
    if (text.startsWith('+'))
        text.remove(0, 1);
    double value = 0;
    // from_chars ignores the locale, so the dot is the decimal point on every system. Text after
    // the number is ignored, and a number too large for a double is an error and gives 0.
    const auto result = std::from_chars(text.constData(), text.constData() + text.size(), value);
    if (result.ec != std::errc())
        return 0.0f;
    return float(value);
}

bool InRange(float value, float lo, float hi)
{
    // from_chars also reads "inf" and "nan"; isfinite keeps both out of a style.
    return std::isfinite(value) && value >= lo && value <= hi;
}

// The message of a string id with one text put in.
void ReportWithName(UINT nID, const CString& name)
{
    CString format, text;
    format.LoadString(nID);
    text.Format(format, name);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

IMPLEMENT_DYNAMIC(CDlgStick, CBaseDlg)

BEGIN_MESSAGE_MAP(CDlgStick, CBaseDlg)
    ON_WM_TIMER()
    ON_WM_VSCROLL()
    ON_WM_PAINT()
    ON_EN_CHANGE(IDC_STICK_TOP, &CDlgStick::OnEditChange)
    ON_EN_CHANGE(IDC_STICK_LEFT, &CDlgStick::OnEditChange)
    ON_EN_CHANGE(IDC_STICK_COLUMNS, &CDlgStick::OnEditChange)
    ON_EN_CHANGE(IDC_STICK_ROWS, &CDlgStick::OnEditChange)
    ON_EN_CHANGE(IDC_STICK_COLUMN_GAP, &CDlgStick::OnEditChange)
    ON_EN_CHANGE(IDC_STICK_ROW_GAP, &CDlgStick::OnEditChange)
    ON_EN_CHANGE(IDC_STICK_CELL_WIDTH, &CDlgStick::OnEditChange)
    ON_EN_CHANGE(IDC_STICK_CELL_HEIGHT, &CDlgStick::OnEditChange)
    ON_EN_KILLFOCUS(IDC_STICK_TOP, &CDlgStick::OnEditKillFocus)
    ON_EN_KILLFOCUS(IDC_STICK_LEFT, &CDlgStick::OnEditKillFocus)
    ON_EN_KILLFOCUS(IDC_STICK_COLUMNS, &CDlgStick::OnEditKillFocus)
    ON_EN_KILLFOCUS(IDC_STICK_ROWS, &CDlgStick::OnEditKillFocus)
    ON_EN_KILLFOCUS(IDC_STICK_COLUMN_GAP, &CDlgStick::OnEditKillFocus)
    ON_EN_KILLFOCUS(IDC_STICK_ROW_GAP, &CDlgStick::OnEditKillFocus)
    ON_EN_KILLFOCUS(IDC_STICK_CELL_WIDTH, &CDlgStick::OnEditKillFocus)
    ON_EN_KILLFOCUS(IDC_STICK_CELL_HEIGHT, &CDlgStick::OnEditKillFocus)
    ON_BN_CLICKED(IDC_STICK_RECT, &CDlgStick::OnShapeClicked)
    ON_BN_CLICKED(IDC_STICK_ROUNDRECT, &CDlgStick::OnShapeClicked)
    ON_BN_CLICKED(IDC_STICK_ELLIPSE, &CDlgStick::OnShapeClicked)
    ON_BN_CLICKED(IDC_STICK_A4, &CDlgStick::OnPaperClicked)
    ON_BN_CLICKED(IDC_STICK_LETTER, &CDlgStick::OnPaperClicked)
    ON_BN_CLICKED(IDC_STICK_A6, &CDlgStick::OnPaperClicked)
    ON_CBN_SELCHANGE(IDC_STICK_NAME, &CDlgStick::OnStyleChange)
    ON_BN_CLICKED(IDC_STICK_SAVE, &CDlgStick::OnSave)
    ON_BN_CLICKED(IDC_STICK_SAVE_AS, &CDlgStick::OnSaveAs)
    ON_BN_CLICKED(IDC_STICK_DELETE, &CDlgStick::OnDelete)
END_MESSAGE_MAP()

CDlgStick::CDlgStick(CWnd* pParent) : CBaseDlg(IDD_LABEL_SHEET, pParent)
{
    // The template is registered the first time the dialog is built; later dialogs find it there.
    if (!DialogTemplate::Find(IDD_LABEL_SHEET))
        RegisterLabelDialogs();
}

CDlgStick::~CDlgStick() = default;

// -1 stands for no document and matches none of the kinds tested in this dialog.
int CDlgStick::DocKind() const { return m_pDocument ? m_pDocument->m_nDocKind : -1; }

// ---- the list file -----------------------------------------------------------------------------

CString CDlgStick::FormatStyleLine(const CPaperStyle& s)
{
    CString line;
    // The order is fixed by ParseStyleLine, which reads by position: height comes before width and
    // rows before columns. A4 paper is written as "297.0, 210.0". Measures keep one decimal, so
    // anything finer than 0.1 mm is lost on saving.
    line.Format(CString(u"%d, %s, %5.1f, %5.1f, %5.1f, %5.1f, %d, %d, %5.1f, %5.1f, %5.1f, %5.1f, %d, %d, %d\r\n"),
                s.m_nCategory, s.m_strName, double(s.m_fPaperHeight), double(s.m_fPaperWidth),
                double(s.m_fTopMargin), double(s.m_fLeftMargin), s.m_nRows, s.m_nColumns, double(s.m_fCellHeight),
                double(s.m_fCellWidth), double(s.m_fRowGap), double(s.m_fColumnGap), s.m_nShape, s.m_nPortrait, 0);
    return line;
}

// Turns one line of the list into a style, or returns null when the line has too few fields or
// values out of range. For "1, A, 297.0, 210.0, 10.0, 5.0, 8, 3, 30.0, 60.0, 2.0, 3.0, 0, 1, 0" it
// gives paper 210 wide and 297 high, 8 rows of 3 columns, and cells 60 wide and 30 high.
std::unique_ptr<CPaperStyle> CDlgStick::ParseStyleLine(const CString& line, int nPortrait)
{
    QString text = line;
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    const QStringList fields = text.split(u',');
    if (fields.size() < kNeededFields)
        return nullptr;
    auto field = [&](int n) {   // 1-based, leading blanks removed
        QString f = fields[n - 1];
        qsizetype i = 0;
        // FormatStyleLine puts a blank after each comma. Left in place it would become part of the
        // name, which would grow by one blank with each save and reload.
        while (i < f.size() && (f[i] == u' ' || f[i] == u'\t'))
            ++i;
        return f.mid(i);
    };
    auto s = std::make_unique<CPaperStyle>();
    s->m_nCategory = FieldToInt(field(1));
    s->m_strName = field(2);
    s->m_fPaperHeight = FieldToFloat(field(3));
    s->m_fPaperWidth = FieldToFloat(field(4));
    s->m_fTopMargin = FieldToFloat(field(5));
    s->m_fLeftMargin = FieldToFloat(field(6));
    s->m_nRows = FieldToInt(field(7));
    s->m_nColumns = FieldToInt(field(8));
    s->m_fCellHeight = FieldToFloat(field(9));
    s->m_fCellWidth = FieldToFloat(field(10));
    s->m_fRowGap = FieldToFloat(field(11));
    s->m_fColumnGap = FieldToFloat(field(12));
    s->m_nShape = FieldToInt(field(13));
    // The orientation comes from the caller; the mark in field 14 is not read, which is why 13
    // fields are enough.
    s->m_nPortrait = nPortrait;

    // A line that cannot describe a sheet is left out.
    const bool counts = s->m_nRows >= 1 && s->m_nRows <= kMaxCount && s->m_nColumns >= 1 && s->m_nColumns <= kMaxCount;
    // Paper and cells need a real size, as the preview scales by dividing by the paper's. Margins
    // and gaps, checked next, may be 0.
    const bool sizes = InRange(s->m_fPaperWidth, 0.05f, kMaxMeasure) && InRange(s->m_fPaperHeight, 0.05f, kMaxMeasure) &&
                       InRange(s->m_fCellWidth, 0.05f, kMaxMeasure) && InRange(s->m_fCellHeight, 0.05f, kMaxMeasure);
    const bool spaces = InRange(s->m_fTopMargin, 0, kMaxMeasure) && InRange(s->m_fLeftMargin, 0, kMaxMeasure) &&
                        InRange(s->m_fRowGap, 0, kMaxMeasure) && InRange(s->m_fColumnGap, 0, kMaxMeasure);
    // A name with a line break or other control character would not read back as one line.
    const bool plainName = std::none_of(s->m_strName.cbegin(), s->m_strName.cend(),
                                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    if (!counts || !sizes || !spaces || !plainName)
        return nullptr;
    return s;
}

void CDlgStick::SwapInts(int& a, int& b) { std::swap(a, b); }

void CDlgStick::SwapFloats(float& a, float& b) { std::swap(a, b); }

// Turns the sheet by a quarter by swapping each horizontal value with its vertical partner: 210 x
// 297 with 8 rows and 3 columns becomes 297 x 210 with 3 rows and 8 columns. A second call
// restores the first state, so callers have to know which way the style lies now.
void CDlgStick::RotateStyle(CPaperStyle& s)
{
    SwapFloats(s.m_fPaperWidth, s.m_fPaperHeight);
    SwapFloats(s.m_fTopMargin, s.m_fLeftMargin);
    SwapInts(s.m_nRows, s.m_nColumns);
    SwapFloats(s.m_fRowGap, s.m_fColumnGap);
    SwapFloats(s.m_fCellWidth, s.m_fCellHeight);
}

// Can be called on a style that is upright already: only paper wider than it is high is turned,
// and square paper stays as it is.
void CDlgStick::MakeUpright(CPaperStyle& s)
{
    if (s.m_fPaperWidth > s.m_fPaperHeight)
        RotateStyle(s);
}

// Builds the whole file as UTF-16 with the low byte first, opened by the byte order mark FF FE.
// Each line brings its own line end from FormatStyleLine.
QByteArray CDlgStick::FormatStyleList(const std::vector<std::unique_ptr<CPaperStyle>>& styles)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const auto& s : styles) {
        const CString line = FormatStyleLine(*s);
        for (QChar c : line) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
    }
    return bytes;
}

// Looks for the list under any mix of upper and lower case, which matters on file systems that
// tell them apart. When there is none, the path with the standard spelling is returned, ready for
// a first write.
CString CDlgStick::UserListPath()
{
    const QString found = DataPath::FindCaseInsensitive(g_strUserDir, QString::fromUtf16(ListFileName()));
    return found.isEmpty() ? CString(DataPath::Join(g_strUserDir, QString::fromUtf16(ListFileName()))) : CString(found);
}

// Loads the styles of every category into m_styles, since WritePaperList writes that vector back
// as the whole file; only the combo box is limited to nCategory. Styles are appended, not
// replaced. FALSE means the file could not be opened or held no usable line, and the user has been
// told.
BOOL CDlgStick::ReadPaperList(int nCategory)
{
    m_nCategory = nCategory;
    m_strListPath = UserListPath();
    CUnicodeFile file;
    if (!file.Open(m_strListPath, CFile::modeRead)) {
        ReportWithName(IDS_CANNOT_OPEN, CString(ListFileName()));
        return FALSE;
    }
    while (file.GetPosition() < file.GetLength()) {
        if (auto s = ParseStyleLine(file.ReadString(), m_bPortrait))
            m_styles.push_back(std::move(s));
    }
    file.Close();
    if (m_styles.empty()) {
        ReportWithName(IDS_FILE_EMPTY, CString(ListFileName()));
        return FALSE;
    }
    FillStyleCombo();
    return TRUE;
}

BOOL CDlgStick::WritePaperList()
{
    if (m_strListPath.IsEmpty())
        m_strListPath = UserListPath();
    // Written beside the file and put in its place, so a failed write leaves the old list.
    QSaveFile file(m_strListPath);
    // The bytes are built in full before the file is opened. Without a successful commit(),
    // QSaveFile throws its temporary file away.
    const QByteArray bytes = FormatStyleList(m_styles);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ReportWithName(IDS_CANNOT_OPEN, m_strListPath);
        ReportWithName(IDS_CANNOT_OPEN, CString(ListFileName()));
        return FALSE;
    }
    return TRUE;
}

// Compares the full name and returns the index of the first match in m_styles, or -1. This is not
// an index into the combo box, which lists one category only.
int CDlgStick::FindStyle(const CString& name) const
{
    for (size_t i = 0; i < m_styles.size(); ++i)
        if (m_styles[i]->m_strName == name)
            return int(i);
    return -1;
}

// ---- the shared helpers ------------------------------------------------------------------------

void CDlgStick::RestartPreviewTimer(CWnd* pWnd)
{
    // Starting again on each change makes the timer fire kPreviewDelay after the last one, so a
    // burst of typing leads to a single update.
    if (!pWnd || !pWnd->GetSafeHwnd())
        return;
    pWnd->KillTimer(kPreviewTimer);
    pWnd->SetTimer(kPreviewTimer, kPreviewDelay);
}

// Both limits count as in range. The replacement is taken as it is, without a check;
// ControlsToStyle passes the style's previous value, so typing 0 rows over 8 brings back 8.
BOOL CDlgStick::ResetIfOutOfRange(int& value, int replacement, int lo, int hi)
{
    if (value >= lo && value <= hi)
        return FALSE;
    value = replacement;
    return TRUE;
}

BOOL CDlgStick::ResetIfOutOfRangeF(float& value, float replacement, float lo, float hi)
{
    if (value >= lo && value <= hi)   // false for NaN
        return FALSE;
    value = replacement;
    return TRUE;
}

BOOL CDlgStick::EqualToDecimals(float a, float b, int nPower)
{
    const double scale = std::pow(10.0, nPower);
    const double x = std::trunc(double(a) * scale), y = std::trunc(double(b) * scale);
    return x == y;
}

// ---- the working style -------------------------------------------------------------------------

BOOL CDlgStick::ExceedsPaper(int nDirection) const
{
    // Direction 0 tests the height, 1 the width, and any other value, such as -1, either of them.
    // Only the top and left margins count; the cells may reach the opposite edges of the paper.
    const CPaperStyle& s = m_style;
    // n cells have n - 1 gaps between them. With a top margin of 10, 8 rows of 34 and a gap of 2
    // this is 10 + 272 + 14 = 296, which fits on 297; rows of 34.5 give 300 and do not.
    const float height = s.m_fTopMargin + s.m_nRows * s.m_fCellHeight + (s.m_nRows - 1) * s.m_fRowGap;
    // A disc is as wide as it is high: its cell height is the outer diameter and serves both
    // directions, while the cell width holds the diameter of the hole.
    const float step = IsDiscMode() ? s.m_fCellHeight : s.m_fCellWidth;
    const float width = s.m_fLeftMargin + s.m_nColumns * step + (s.m_nColumns - 1) * s.m_fColumnGap;
    // Sums of floats can land a hair above the paper size, so an excess that does not show in the
    // first decimal is let through.
    const bool vertical = height > s.m_fPaperHeight && !EqualToDecimals(height, s.m_fPaperHeight, 1);
    const bool horizontal = width > s.m_fPaperWidth && !EqualToDecimals(width, s.m_fPaperWidth, 1);
    if (nDirection == 0)
        return vertical;
    if (nDirection == 1)
        return horizontal;
    return vertical || horizontal;
}

// Rows and columns count from 1, and the box is in millimetres from the paper's top left corner.
// With a top margin of 10, cells 30 high and a gap of 2, row 3 runs from 10 + 2 * 32 = 74 to 104.
CPaperStyle::MmBox CDlgStick::GetCellRect(int nRow, int nColumn) const
{
    const CPaperStyle& s = m_style;
    const double w = IsDiscMode() ? s.m_fCellHeight : s.m_fCellWidth;
    CPaperStyle::MmBox box;
    box.top = s.m_fTopMargin + (nRow - 1) * (double(s.m_fCellHeight) + s.m_fRowGap);
    box.left = s.m_fLeftMargin + (nColumn - 1) * (w + s.m_fColumnGap);
    box.right = box.left + w;
    box.bottom = box.top + s.m_fCellHeight;
    return box;
}

// Centres the hole in the disc's cell. An outer diameter of 120 and an inner one of 40 give an
// inset of 40, so the hole runs from 40 to 80 within the cell.
CPaperStyle::MmBox CDlgStick::GetHoleRect(int nRow, int nColumn) const
{
    CPaperStyle::MmBox box = GetCellRect(nRow, nColumn);
    const double inset = (double(m_style.m_fCellHeight) - m_style.m_fCellWidth) / 2;
    box.left += inset;
    box.top += inset;
    box.right = box.left + m_style.m_fCellWidth;
    box.bottom = box.top + m_style.m_fCellWidth;
    return box;
}

// A name that is not in the list counts as a difference. m_style has to be upright before the
// call, as the saved entries are; a turned sheet would differ from its own entry. OnOK sees to
// that.
BOOL CDlgStick::DiffersFromSaved() const
{
    const int n = FindStyle(m_style.m_strName);
    return n < 0 || m_style.Differs(*m_styles[size_t(n)]) != 0;
}

// ---- opening -----------------------------------------------------------------------------------

void CDlgStick::MakeOwnButton(CDtpButton1& button, UINT nID, UINT nCaptionID, UINT nTipID)
{
    CWnd* pPlaceholder = GetDlgItem(int(nID));
    // Does nothing when the button exists already, so a second call can't destroy the real button,
    // which by then carries the placeholder's id.
    if (!pPlaceholder || button.GetSafeHwnd())
        return;
    CRect rect;
    pPlaceholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // Only the top left corner is taken from the placeholder; the size is fixed. The rectangle has
    // to be read before the placeholder is destroyed.
    rect.right = rect.left + kOwnButtonWidth;
    rect.bottom = rect.top + kOwnButtonHeight;
    CString caption;
    caption.LoadString(nCaptionID);
    // The placeholder goes, so that the id names the visible button.
    pPlaceholder->DestroyWindow();
    button.CreateButton(caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, rect, this, nID, int(nTipID));
}

BOOL CDlgStick::OnInitDialog()
{
    // Held until the end, because filling the edits and setting up the spin buttons sends change
    // messages that would otherwise read half-filled controls into m_style.
    m_bShowing = true;
    CBaseDlg::OnInitDialog();
    m_nCategory = m_nStyleFamily;
    const int kind = DocKind();
    auto item = [this](UINT id) { return GetDlgItem(int(id)); };
    auto show = [&](UINT id, BOOL bShow) {
        if (CWnd* p = item(id))
            p->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    };
    auto enable = [&](UINT id, BOOL bEnable) {
        if (CWnd* p = item(id))
            p->EnableWindow(bEnable);
    };

    if (IsDiscMode()) {
        show(IDC_STICK_HEIGHT_LABEL, FALSE);
        show(IDC_STICK_WIDTH_LABEL, FALSE);
        show(IDC_STICK_OUTER_LABEL, TRUE);
        show(IDC_STICK_INNER_LABEL, TRUE);
        show(IDC_STICK_RECT, FALSE);
        show(IDC_STICK_ROUNDRECT, FALSE);
    }

    // Layout variant 0 is portrait, and so is a dialog without a document.
    m_bPortrait = (m_pDocument ? m_pDocument->m_nLayoutVariant : 0) == 0 ? 1 : 0;
    m_groupPreview.SubclassDlgItem(IDC_STICK_PREVIEW_GROUP, this);
    m_groupPaper.SubclassDlgItem(IDC_STICK_PAPER_GROUP, this);
    m_groupStyle.SubclassDlgItem(IDC_STICK_STYLE_GROUP, this);
    m_groupCell.SubclassDlgItem(IDC_STICK_CELL_GROUP, this);
    m_comboName.SubclassDlgItem(IDC_STICK_NAME, this);
    CheckRadioButton(IDC_STICK_A4, IDC_STICK_A6, IDC_STICK_A4);
    CheckRadioButton(IDC_STICK_RECT, IDC_STICK_ELLIPSE, IDC_STICK_RECT);
    m_spinColumns.SubclassDlgItem(IDC_STICK_COLUMNS_SPIN, this);
    m_spinRows.SubclassDlgItem(IDC_STICK_ROWS_SPIN, this);
    m_spinColumns.SetBuddy(item(IDC_STICK_COLUMNS));
    m_spinRows.SetBuddy(item(IDC_STICK_ROWS));
    m_spinColumns.SetRange(1, kMaxCount);
    m_spinRows.SetRange(1, kMaxCount);
    show(IDC_STICK_COLUMNS, TRUE);
    show(IDC_STICK_ROWS, TRUE);

    // Without a list the fields show one empty cell.
    m_style.CopyFrom(CPaperStyle());
    m_style.m_nCategory = m_nCategory;
    m_style.m_fPaperWidth = m_style.m_fPaperHeight = 0;
    m_style.m_fTopMargin = m_style.m_fLeftMargin = m_style.m_fCellWidth = m_style.m_fCellHeight = 0;
    if (!m_bPortrait)
        RotateStyle(m_style);
    // -1 makes SelectStyle fall back on the document's own style; 0 picks the first entry of the
    // combo box.
    if (ReadPaperList(m_nCategory))
        SelectStyle(m_pDocument && m_pDocument->m_bPaperStyleInUse ? -1 : 0);
    else
        StyleToControls();

    m_bExceeds = ExceedsPaper(-1);
    // DrawPreview returns at once while the frame rectangle is empty, so the layout comes first.
    // m_bExceeds is set before that because it chooses the background colour.
    LayoutPreviewPaper();
    RefreshPreview();
    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));
    MakeOwnButton(m_btnSave, IDC_STICK_SAVE, IDS_SAVE, IDS_SAVE_TIP);
    MakeOwnButton(m_btnSaveAs, IDC_STICK_SAVE_AS, IDS_SAVE_AS, IDS_SAVE_AS_TIP);
    MakeOwnButton(m_btnDelete, IDC_STICK_DELETE, IDS_DELETE, IDS_DELETE_TIP);
    // Has to follow MakeOwnButton, as it acts only on a button that already has a window.
    EnableDeleteButton();

    if (kind == kKindCartoonFigure) {
        show(IDC_STICK_LETTER, FALSE);
        show(IDC_STICK_A6, FALSE);
        enable(IDC_STICK_CELL_WIDTH, FALSE);
        enable(IDC_STICK_CELL_HEIGHT, FALSE);
        show(IDC_STICK_ROUNDRECT, FALSE);
        show(IDC_STICK_ELLIPSE, FALSE);
    } else if (kind == kKindPhotoStoryBook) {
        // The locked count is the same one seen in two orientations: RotateStyle turns the columns
        // of a portrait sheet into the rows of a landscape one.
        if (m_bPortrait) {
            enable(IDC_STICK_COLUMNS, FALSE);
            enable(IDC_STICK_COLUMNS_SPIN, FALSE);
        } else {
            enable(IDC_STICK_ROWS, FALSE);
            enable(IDC_STICK_ROWS_SPIN, FALSE);
        }
        show(IDC_STICK_ROUNDRECT, FALSE);
        show(IDC_STICK_ELLIPSE, FALSE);
        enable(IDC_STICK_COLUMN_GAP, FALSE);
        enable(IDC_STICK_ROW_GAP, FALSE);
    }
    CenterWindow();
    m_bShowing = false;
    return TRUE;
}

// Lists the names of the current category only, so a position in the combo box says nothing about
// a position in m_styles. SelectStyle therefore goes from position to name to style.
void CDlgStick::FillStyleCombo()
{
    if (!m_comboName.GetSafeHwnd())
        return;
    m_comboName.ResetContent();
    for (const auto& s : m_styles)
        if (s->m_nCategory == m_nCategory)
            m_comboName.AddString(s->m_strName);
}

// Refilling empties the box and with it the selection, so the entry is picked again by name.
void CDlgStick::RefillStyleCombo(const CString& name)
{
    FillStyleCombo();
    if (m_comboName.GetSafeHwnd())
        m_comboName.SelectString(-1, name.GetString());
}

// Asks for more than one entry, so the last style of a category can't be deleted.
void CDlgStick::EnableDeleteButton()
{
    if (m_btnDelete.GetSafeHwnd())
        m_btnDelete.EnableWindow(m_comboName.GetSafeHwnd() && m_comboName.GetCount() > 1);
}

// Makes the entry at a combo box position the working style. A negative position, or one that
// leads to no style in this category, selects the document's own style instead. Nothing happens
// while the list is empty.
void CDlgStick::SelectStyle(int nIndex)
{
    if (m_styles.empty())
        return;
    CPaperStyle own;
    if (m_pDocument)
        own.CopyFrom(m_pDocument->m_paperStyle);
    // The document keeps its style in the orientation of its page. Turned upright here, it can
    // share the single rotation at the end with the styles of the list.
    MakeUpright(own);

    const CPaperStyle* pChosen = nullptr;
    if (m_comboName.GetSafeHwnd())
        m_comboName.SetCurSel(nIndex);
    if (nIndex >= 0 && m_comboName.GetSafeHwnd() && nIndex < m_comboName.GetCount()) {
        CString entry;
        m_comboName.GetLBText(nIndex, entry);
        for (const auto& s : m_styles)
            if (s->m_strName == entry && s->m_nCategory == m_nCategory) {
                pChosen = s.get();
                break;
            }
    }
    // The document's style may have a name the list doesn't hold. It is then added to the combo
    // box alone, not to m_styles, so it never reaches the file by this path.
    if (!pChosen) {
        if (m_comboName.GetSafeHwnd()) {
            int n = m_comboName.FindStringExact(-1, own.m_strName.GetString());
            if (n < 0)
                n = m_comboName.AddString(own.m_strName);
            m_comboName.SetCurSel(n);
        }
        pChosen = &own;
    }
    // Copied by value, since pChosen may point to the local own, and so that edits leave the saved
    // entry untouched until OnSave.
    m_style.CopyFrom(*pChosen);
    if (!m_bPortrait)
        RotateStyle(m_style);
    StyleToControls();
}

void CDlgStick::StyleToControls()
{
    const CPaperStyle& s = m_style;
    m_strName = s.m_strName;
    m_nShape = std::clamp(s.m_nShape, 0, 2);
    // On a landscape sheet the upright width is found in the height. The exact comparison works
    // because 210 and 216 are whole numbers that a float holds exactly; any other width selects
    // the third radio, and 0, the empty style, the first.
    const float upright = m_bPortrait ? s.m_fPaperWidth : s.m_fPaperHeight;
    m_nPaper = upright == kPapers[0].width ? 0 : upright == kPapers[1].width ? 1 : 2;
    if (upright == 0)
        m_nPaper = 0;
    m_fTop = s.m_fTopMargin;
    m_fLeft = s.m_fLeftMargin;
    m_nColumns = s.m_nColumns;
    m_nRows = s.m_nRows;
    m_fColumnGap = s.m_fColumnGap;
    m_fRowGap = s.m_fRowGap;
    m_fCellWidth = s.m_fCellWidth;
    m_fCellHeight = s.m_fCellHeight;
    if (!GetSafeHwnd())
        return;
    // UpdateData sets off the edits' change messages, which must not start the timer. The old
    // value is put back, not false, because OnInitDialog calls this while it holds the flag
    // itself.
    const bool showing = m_bShowing;
    m_bShowing = true;
    UpdateData(FALSE);
    m_bShowing = showing;
}

void CDlgStick::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    // The combo box's text is moved by hand in both directions. Without its window, m_strName
    // simply keeps its value.
    if (pDX->m_bSaveAndValidate)
        m_strName = m_comboName.GetSafeHwnd() ? m_comboName.GetWindowText() : m_strName;
    else if (m_comboName.GetSafeHwnd())
        m_comboName.SetWindowText(m_strName);
    DDX_Radio(pDX, int(IDC_STICK_A4), m_nPaper);
    DDX_Radio(pDX, int(IDC_STICK_RECT), m_nShape);
    DDX_Text(pDX, int(IDC_STICK_TOP), m_fTop);
    DDV_MinMaxFloat(pDX, m_fTop, 0, kMaxMeasure);
    DDX_Text(pDX, int(IDC_STICK_LEFT), m_fLeft);
    DDV_MinMaxFloat(pDX, m_fLeft, 0, kMaxMeasure);
    const int minCount = DocKind() == kKindPhotoStoryBook ? 2 : 1;
    DDX_Text(pDX, int(IDC_STICK_COLUMNS), m_nColumns);
    DDV_MinMaxInt(pDX, m_nColumns, minCount, kMaxCount);
    DDX_Text(pDX, int(IDC_STICK_ROWS), m_nRows);
    DDV_MinMaxInt(pDX, m_nRows, minCount, kMaxCount);
    DDX_Text(pDX, int(IDC_STICK_COLUMN_GAP), m_fColumnGap);
    DDV_MinMaxFloat(pDX, m_fColumnGap, 0, kMaxMeasure);
    DDX_Text(pDX, int(IDC_STICK_ROW_GAP), m_fRowGap);
    DDV_MinMaxFloat(pDX, m_fRowGap, 0, kMaxMeasure);
    DDX_Text(pDX, int(IDC_STICK_CELL_WIDTH), m_fCellWidth);
    DDX_Text(pDX, int(IDC_STICK_CELL_HEIGHT), m_fCellHeight);
    // For discs the width field is the inner diameter and the height field the outer one, each
    // with limits of its own.
    if (IsDiscMode()) {
        DDV_MinMaxFloat(pDX, m_fCellWidth, kMinInner, kMaxInner);
        DDV_MinMaxFloat(pDX, m_fCellHeight, kMinOuter, kMaxOuter);
    } else {
        DDV_MinMaxFloat(pDX, m_fCellWidth, 0, kMaxMeasure);
        DDV_MinMaxFloat(pDX, m_fCellHeight, 0, kMaxMeasure);
    }
}

void CDlgStick::ControlsToStyle()
{
    // A range message moves the focus, which must not read the controls again meanwhile.
    if (!GetSafeHwnd() || m_bReading)
        return;
    // A range message takes the focus from the edit, which calls OnEditKillFocus and through it
    // this method again; the flag makes that inner call return.
    m_bReading = true;
    UpdateData(TRUE);   // the values read count whatever the checks said
    m_bReading = false;
    CPaperStyle& s = m_style;
    s.m_strName = m_strName;
    s.m_nShape = m_nShape;

    // A count out of range falls back to the value m_style still holds, so the style has to be
    // updated after the check and not before.
    ResetIfOutOfRange(m_nRows, s.m_nRows, 1, kMaxCount);
    ResetIfOutOfRange(m_nColumns, s.m_nColumns, 1, kMaxCount);
    s.m_nRows = m_nRows;
    s.m_nColumns = m_nColumns;

    // The radio index is -1 when none is checked; the clamp keeps the array access within its
    // three entries.
    const PaperSize paper = kPapers[std::clamp(m_nPaper, 0, 2)];
    s.m_fPaperWidth = m_bPortrait ? paper.width : paper.height;
    s.m_fPaperHeight = m_bPortrait ? paper.height : paper.width;

    ResetIfOutOfRangeF(m_fTop, s.m_fTopMargin, 0, kMaxMeasure);
    ResetIfOutOfRangeF(m_fLeft, s.m_fLeftMargin, 0, kMaxMeasure);
    s.m_fTopMargin = m_fTop;
    s.m_fLeftMargin = m_fLeft;
    if (IsDiscMode()) {
        ResetIfOutOfRangeF(m_fCellWidth, s.m_fCellWidth, kMinInner, kMaxInner);
        ResetIfOutOfRangeF(m_fCellHeight, s.m_fCellHeight, kMinOuter, kMaxOuter);
    } else {
        ResetIfOutOfRangeF(m_fCellWidth, s.m_fCellWidth, 0, kMaxMeasure);
        ResetIfOutOfRangeF(m_fCellHeight, s.m_fCellHeight, 0, kMaxMeasure);
    }
    s.m_fCellWidth = m_fCellWidth;
    s.m_fCellHeight = m_fCellHeight;

    // A single row or column has nothing to separate. Its gap is cleared so that no unseen value
    // stays in a field that EnableGapEdits is about to disable.
    if (s.m_nRows == 1)
        m_fRowGap = 0;
    if (s.m_nColumns == 1)
        m_fColumnGap = 0;
    ResetIfOutOfRangeF(m_fRowGap, s.m_fRowGap, 0, kMaxMeasure);
    ResetIfOutOfRangeF(m_fColumnGap, s.m_fColumnGap, 0, kMaxMeasure);
    s.m_fRowGap = m_fRowGap;
    s.m_fColumnGap = m_fColumnGap;

    // Shows the corrected values, so that a rejected entry is replaced in its field by the one in
    // use.
    StyleToControls();
    // The photo story book keeps both gap fields disabled as OnInitDialog left them;
    // EnableGapEdits could switch them on again.
    if (DocKind() != kKindPhotoStoryBook)
        EnableGapEdits();
    LayoutPreviewPaper();
    m_bExceeds = ExceedsPaper(-1);
}

void CDlgStick::EnableGapEdits()
{
    if (CWnd* p = GetDlgItem(int(IDC_STICK_ROW_GAP)))
        p->EnableWindow(m_style.m_nRows > 1);
    if (CWnd* p = GetDlgItem(int(IDC_STICK_COLUMN_GAP)))
        p->EnableWindow(m_style.m_nColumns > 1);
}

// ---- the preview -------------------------------------------------------------------------------

void CDlgStick::LayoutPreviewPaper()
{
    CWnd* pFrame = GetDlgItem(int(IDC_STICK_PREVIEW));
    if (!pFrame)
        return;
    // The frame is converted to the dialog's client coordinates because DrawPreview paints on the
    // dialog itself and not on the frame control.
    pFrame->GetWindowRect(&m_rectFrame);
    ScreenToClient(&m_rectFrame);
    const int W = m_rectFrame.Width(), H = m_rectFrame.Height();
    const float pw = m_style.m_fPaperWidth, ph = m_style.m_fPaperHeight;
    int cx = 0, cy = 0;
    // Paper without a size gives an empty rectangle in the middle of the frame, and the divisions
    // below are skipped.
    if (pw > 0 && ph > 0) {
        if (m_bPortrait) {
            // Portrait paper fills the height but for a twentieth: in a frame 200 high, A4 gets
            // 200 - 10 = 190 by int(210 * 190 / 297) = 134. Landscape paper fills the width in the
            // same way.
            const int m = H / 20;
            cy = H - m;
            cx = int(pw * cy / ph);
        } else {
            const int m = W / 20;
            cx = W - m;
            cy = int((W - m) * ph / pw);
        }
    }
    // Only one side is fitted to the frame; the other follows from the paper's proportions and
    // could stick out, so both are cut to the frame.
    cx = std::clamp(cx, 0, W);
    cy = std::clamp(cy, 0, H);
    const int x = m_rectFrame.left + (W - cx) / 2, y = m_rectFrame.top + (H - cy) / 2;
    m_rectPaper.SetRect(x, y, x + cx, y + cy);
}

CRect CDlgStick::MapToPreview(const CPaperStyle::MmBox& box) const
{
    // The two directions have their own scale, since rounding and the clamp can change the paper's
    // proportions. A size of 0 gives scale 0 and puts everything at the paper's corner.
    const double sx = m_style.m_fPaperWidth > 0 ? m_rectPaper.Width() / double(m_style.m_fPaperWidth) : 0;
    const double sy = m_style.m_fPaperHeight > 0 ? m_rectPaper.Height() / double(m_style.m_fPaperHeight) : 0;
    // Each edge is converted from millimetres by itself, so rounding errors don't add up over the
    // rows, and cells without a gap share the same pixel edge.
    return CRect(int(box.left * sx) + m_rectPaper.left, int(box.top * sy) + m_rectPaper.top,
                 int(box.right * sx) + m_rectPaper.left, int(box.bottom * sy) + m_rectPaper.top);
}

void CDlgStick::DrawPreview()
{
    if (!GetSafeHwnd() || m_rectFrame.IsRectEmpty())
        return;
    CClientDC dc(this);
    // RestoreDC at the end selects the former pen and brush back. Without it the local ones would
    // still be selected when their destructors run, and GDI does not delete a selected object.
    const int saved = dc.SaveDC();
    CBrush back, white;
    // The area around the paper turns red when the cells don't fit.
    back.CreateSolidBrush(m_bExceeds ? RGB(255, 0, 0) : RGB(210, 210, 210));
    white.CreateSolidBrush(RGB(255, 255, 255));
    CPen black;
    black.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&black);
    dc.SelectObject(&back);
    dc.Rectangle(&m_rectFrame);
    dc.FillRect(&m_rectPaper, &white);
    // Keeps cells that run past the paper from being drawn over the frame and the controls beside
    // it.
    dc.IntersectClipRect(&m_rectPaper);

    CPen cellPen;
    cellPen.CreatePen(PS_SOLID, 1, RGB(200, 200, 200));
    dc.SelectObject(&cellPen);
    // With no brush the shapes are outlines, so the hole drawn inside a disc stays visible on the
    // white paper.
    dc.SelectStockObject(NULL_BRUSH);
    const int rows = std::clamp(m_style.m_nRows, 0, kMaxCount);
    const int columns = std::clamp(m_style.m_nColumns, 0, kMaxCount);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            DrawLabelShape(&dc, MapToPreview(GetCellRect(r, c)), m_style.m_nShape);
            if (IsDiscMode())
                DrawLabelShape(&dc, MapToPreview(GetHoleRect(r, c)), CPaperStyle::shapeEllipse);
        }
    dc.RestoreDC(saved);
}

void CDlgStick::RefreshPreview()
{
    if (!GetSafeHwnd())
        return;
    // Asks for a repaint without erasing, which comes later through OnPaint; the direct call shows
    // the change at once.
    Invalidate(FALSE);
    DrawPreview();
}

void CDlgStick::OnPaint()
{
    // The base class paints first, as the preview has to lie on top of its background.
    CBaseDlg::OnPaint();
    DrawPreview();
}

// ---- events ------------------------------------------------------------------------------------

void CDlgStick::OnEditChange()
{
    // The field is not read at once, because a half-typed number would be out of range and bring
    // up a message; the timer waits for a pause.
    if (!m_bShowing)
        RestartPreviewTimer(this);
}

void CDlgStick::OnEditKillFocus()
{
    if (m_bShowing)
        return;
    // Leaving a field reads it without waiting. A timer still pending then only reads the same
    // values once more.
    ControlsToStyle();
    DrawPreview();
}

void CDlgStick::OnShapeClicked()
{
    ControlsToStyle();
    DrawPreview();
}

void CDlgStick::OnPaperClicked()
{
    ControlsToStyle();
    RefreshPreview();
}

void CDlgStick::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The spin buttons of rows and columns report here, as a vertical spin control sends
    // WM_VSCROLL to its parent.
    CBaseDlg::OnVScroll(nSBCode, nPos, pScrollBar);
    if (m_bShowing)
        return;
    ControlsToStyle();
    DrawPreview();
}

void CDlgStick::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPreviewTimer) {
        CBaseDlg::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until it is killed. It is stopped before the controls are read,
    // because a range message would keep that call open while the timer went on firing.
    KillTimer(kPreviewTimer);
    ControlsToStyle();
    DrawPreview();
}

void CDlgStick::OnStyleChange()
{
    if (m_bShowing)
        return;
    SelectStyle(m_comboName.GetCurSel());
    // Reading the controls back puts the chosen style through the same range checks as typed
    // values and sets the paper to the exact size of the selected radio.
    ControlsToStyle();
    RefreshPreview();
}

// ---- buttons -----------------------------------------------------------------------------------

void CDlgStick::OnOK()
{
    // Only a question: the user may go on with a layout that doesn't fit, and Cancel returns to
    // the dialog with nothing stored.
    if (ExceedsPaper(0) || ExceedsPaper(1)) {
        if (AfxMessageBox(IDS_EXCEEDS_PAPER, MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
            return;
    }
    // The document gets the style before MakeUpright turns m_style, so its copy keeps the page's
    // orientation. The turning below serves only the comparison with the list.
    if (m_pDocument)
        m_pDocument->m_paperStyle.CopyFrom(m_style);
    m_style.m_strName = m_comboName.GetSafeHwnd() ? m_comboName.GetWindowText() : m_style.m_strName;
    MakeUpright(m_style);
    // An edited style must not carry the name of a list entry it no longer matches, so the
    // document's copy is given a neutral name.
    if (DiffersFromSaved() && m_pDocument)
        m_pDocument->m_paperStyle.m_strName.LoadString(IDS_CURRENT_STYLE);
    if (DocKind() == kKindGifBanner) {
        // SendMessage returns only after the main window has handled the rebuild, so the new style
        // has to be in the document by now.
        if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
            pMain->SendMessage(WM_GIFFRAMES_REBUILD);
    }
    EndDialog(IDOK);
}

void CDlgStick::OnSave()
{
    if (AfxMessageBox(IDS_SAVE_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int n = FindStyle(m_style.m_strName);
    if (n < 0) {
        AfxMessageBox(IDS_NOTHING_TO_SAVE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CPaperStyle& saved = *m_styles[size_t(n)];
    saved.CopyFrom(m_style);
    // CopyFrom may bring along another category, for instance from the document's style. Without
    // this line the entry could drop out of this dialog's combo box.
    saved.m_nCategory = m_nCategory;
    MakeUpright(saved);
    WritePaperList();
    EnableDeleteButton();
}

void CDlgStick::OnSaveAs()
{
    CStyleName dlg(this);
    dlg.m_strName = m_style.m_strName;
    if (dlg.DoModal() != IDOK)
        return;
    // The working style takes the new name as well, so that a following Save or Delete finds the
    // entry added here.
    m_style.m_strName = dlg.m_strName;
    auto added = std::make_unique<CPaperStyle>();
    added->CopyFrom(m_style);
    added->m_nCategory = m_nCategory;
    MakeUpright(*added);
    m_styles.push_back(std::move(added));
    WritePaperList();
    // Follows the push_back, because the combo box is refilled from m_styles and could not select
    // the new name before.
    RefillStyleCombo(m_style.m_strName);
    m_strName = m_style.m_strName;
    EnableDeleteButton();
}

void CDlgStick::OnDelete()
{
    if (AfxMessageBox(IDS_DELETE_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int n = FindStyle(m_style.m_strName);
    if (n < 0) {
        AfxMessageBox(IDS_NOTHING_TO_DELETE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_styles.erase(m_styles.begin() + n);

    int sel = m_comboName.GetSafeHwnd() ? m_comboName.GetCurSel() : -1;
    const int count = m_comboName.GetSafeHwnd() ? m_comboName.GetCount() : 0;
    // Picks the neighbour of the deleted entry while the combo box still shows the old list: the
    // next one, or the previous one at the end. Of three entries, 0 leads to 1 and 2 leads to 1; a
    // single entry leads to -1 and an empty name.
    sel = sel + 1 < count ? sel + 1 : sel - 1;
    CString next;
    if (sel >= 0 && sel < count)
        m_comboName.GetLBText(sel, next);
    if (const int comma = next.Find(u','); comma >= 0)
        next = next.Left(comma);
    if (!m_styles.empty()) {
        const int found = FindStyle(next);
        // Without a match the first style left in the list is taken; the check above ensures there
        // is one.
        const CPaperStyle& chosen = *m_styles[size_t(found >= 0 ? found : 0)];
        m_style.CopyFrom(chosen);
        if (!m_bPortrait)
            RotateStyle(m_style);
    }
    RefillStyleCombo(m_style.m_strName);
    WritePaperList();
    StyleToControls();
    EnableDeleteButton();
    // Ends like a choice made by hand: the style selected in the refilled combo box is loaded,
    // checked and drawn. The refill has to come first, since this reads the selection.
    OnStyleChange();
}
