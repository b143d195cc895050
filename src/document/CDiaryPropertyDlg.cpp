/*
 * Edits one diary entry's header on a record of the dialog's own. OnInitDialog loads the controls
 * from m_record, creating its date and title texts if they are missing, and copies the title text
 * into m_pFontHolder, a scratch text that collects font changes. Until OnOK, the user's changes
 * live in the controls, the icon buttons and that scratch text, which is why OnReset can reload
 * everything from m_record. OnOK writes them all back in one go. The static functions translate
 * between a date, its written text and the picker's format.
 */
#include "document/CDiaryPropertyDlg.h"

#include "document/DiaryDialogRunner.h"
#include "framework/ctrl/CDateTimeCtrl.h"
#include "framework/ctrl/CEdit.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/DiaryDialogs.h"
#include "text/CDrawText.h"
#include "text/CTextDlg.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDiaryPropertyDlg, CBaseDlg)

BEGIN_MESSAGE_MAP(CDiaryPropertyDlg, CBaseDlg)
    ON_CBN_SELCHANGE(IDC_DIARY_DATE_STYLE, &CDiaryPropertyDlg::OnDateStyleChange)
    ON_BN_CLICKED(IDC_DIARY_TITLE_FONT, &CDiaryPropertyDlg::OnTitleFont)
    ON_BN_CLICKED(IDC_DIARY_RESET, &CDiaryPropertyDlg::OnReset)
END_MESSAGE_MAP()

namespace {
// The three layout strings have consecutive ids, and OnInitDialog loads them by counting up from
// this one.
constexpr UINT IDS_LAYOUT_LEFT = 33222;   // "靠左", then "靠中" and "靠右"
// The position in this table is the date style's number; kSeparators in FormatDate and the cases
// in PickerFormat have to follow the same order.
constexpr const char16_t* kDateStyles[] = {u"YYYY-MM-DD", u"YYYY/MM/DD", u"YYYY.MM.DD"};
const CString kWeatherCategory(u"ctgy_440");
const CString kMoodCategory(u"ctgy_441");

// The number made of the digits from position nFrom on (0 when there are none).
int DigitsFrom(const QString& text, int nFrom)
{
    int value = 0;
    // Stops at the first character that is not a digit, and after four digits at most, so the
    // value stays below 10000. From position 5 of "2013-08-01" it reads 0, then 8, and stops at
    // the dash.
    for (int i = nFrom; i < text.size() && text[i].isDigit() && i < nFrom + 4; ++i)
        value = value * 10 + text[i].digitValue();
    return value;
}
} // namespace

CDiaryPropertyDlg::CDiaryPropertyDlg(CWnd* pParent) : CBaseDlg(IDD_DIARY_PROPERTY, pParent)
{
    if (!DialogTemplate::Find(IDD_DIARY_PROPERTY))
        RegisterDiaryDialogs();
}

CDiaryPropertyDlg::~CDiaryPropertyDlg()
{
    // The scratch text belongs to the dialog alone; deleting it is harmless when the dialog was
    // never opened, as it is then null.
    delete m_pFontHolder;
}

QDate CDiaryPropertyDlg::ParseDateText(const CString& text)
{
    // The day starts at position 8, so a text needs at least nine characters to have one.
    if (text.size() < 9)
        return QDate();
    bool ok = false;
    const int year = text.left(4).toInt(&ok);
    if (!ok)
        return QDate();
    // "2013/08/01" gives 2013, 8 and 1 whatever the separators are, as positions 4 and 7 are not
    // looked at. Missing digits read as 0, which is no valid month or day.
    const QDate date(year, DigitsFrom(text, 5), DigitsFrom(text, 8));
    return date.isValid() ? date : QDate();
}

CString CDiaryPropertyDlg::FormatDate(const QDate& date, int nStyle)
{
    // The style is checked before it is used as an index into kSeparators.
    if (!date.isValid() || nStyle < 0 || nStyle > 2)
        return CString();
    static constexpr char16_t kSeparators[] = {u'-', u'/', u'.'};
    const QChar sep(kSeparators[nStyle]);
    // Each arg fills the lowest marker left, and %2 stands twice, so one separator fills both
    // gaps. For 1 August 2013 in style 1: "2013%2%3%2%4", "2013/%3/%4", "2013/08/%4",
    // "2013/08/01".
    return CString(QStringLiteral("%1%2%3%2%4")
                       .arg(date.year(), 4, 10, QLatin1Char('0'))
                       .arg(sep)
                       .arg(date.month(), 2, 10, QLatin1Char('0'))
                       .arg(date.day(), 2, 10, QLatin1Char('0')));
}

CString CDiaryPropertyDlg::PickerFormat(int nStyle)
{
    // Any other number, such as -1 for no selection, gets the dashed format.
    switch (nStyle) {
    case DiaryNode::dateSlash: return CString(u"yyyy/MM/dd");
    case DiaryNode::dateDot: return CString(u"yyyy.MM.dd");
    default: return CString(u"yyyy-MM-dd");
    }
}

CDateTimeCtrl* CDiaryPropertyDlg::DatePicker() const
{
    // Null when the control is missing or of another class, so callers test the result before
    // using it.
    return dynamic_cast<CDateTimeCtrl*>(GetDlgItem(int(IDC_DIARY_DATE)));
}

QDate CDiaryPropertyDlg::RecordDate(bool bToday) const
{
    if (bToday || !m_record.m_pDateText)
        return QDate::currentDate();
    // A text that cannot be read as a date gives a null date, not today.
    return ParseDateText(m_record.m_pDateText->m_strText);
}

void CDiaryPropertyDlg::SetDateStyle(int nStyle)
{
    // The box and the picker are set together so that the style chosen and the date shown agree.
    m_comboDateStyle.SetCurSel(nStyle);
    if (CDateTimeCtrl* pPicker = DatePicker())
        pPicker->SetFormat(PickerFormat(nStyle));
}

BOOL CDiaryPropertyDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_comboDateStyle.SubclassDlgItem(IDC_DIARY_DATE_STYLE, this);
    m_comboLayout.SubclassDlgItem(IDC_DIARY_LAYOUT, this);
    m_btnWeather.SubclassDlgItem(IDC_DIARY_WEATHER, this);
    m_btnMood.SubclassDlgItem(IDC_DIARY_MOOD, this);
    if (auto* pTitle = dynamic_cast<CEdit*>(GetDlgItem(int(IDC_DIARY_TITLE))))
        pTitle->SetLimitText(kMaxTitle);

    // The date and how it is shown.
    m_date = RecordDate(m_bNewEntry || !m_record.m_pDateText);
    for (const char16_t* style : kDateStyles)
        m_comboDateStyle.AddString(CString(style));
    SetDateStyle(m_record.m_nDateStyle);
    if (CDateTimeCtrl* pPicker = DatePicker())
        pPicker->SetTime(m_date);

    // The layout and the title.
    for (UINT id = IDS_LAYOUT_LEFT; id < IDS_LAYOUT_LEFT + 3; ++id) {
        CString text;
        text.LoadString(id);
        m_comboLayout.AddString(text);
    }
    // The alignment value doubles as the index in the layout box, so the strings above must be
    // added in the order left, centre, right.
    const int nLayout = m_record.m_pTitleText ? m_record.m_pTitleText->m_nAlign : TEXT_HALIGN_CENTER;
    m_comboLayout.SetCurSel(nLayout);
    m_strTitle = m_record.m_pTitleText ? m_record.m_pTitleText->m_strText : CString();
    SetDlgItemText(IDC_DIARY_TITLE, m_strTitle.left(kMaxTitle));

    // A record without its texts gets them, fixed in place, with their header roles.
    auto makeText = [nLayout](int nRole) {
        auto* pText = new CDrawText;
        pText->m_bFixed = TRUE;
        pText->m_nHeaderRole = nRole;
        pText->m_nAlign = nLayout;
        return pText;
    };
    // The texts are created only after m_date has been set: RecordDate takes a missing date text
    // to mean today, whereas a new empty one would read as a null date.
    if (!m_record.m_pDateText)
        m_record.m_pDateText = makeText(DIARY_TEXT_DATE);
    if (!m_record.m_pTitleText)
        m_record.m_pTitleText = makeText(DIARY_TEXT_TITLE);

    // The dialog may be opened more than once, so the scratch text of an earlier run is released
    // first.
    delete m_pFontHolder;
    m_pFontHolder = new CDrawText;
    // OnTitleFont changes this copy and not the record, so the title's font is still there for
    // OnReset or after Cancel.
    m_pFontHolder->CopyFrom(m_record.m_pTitleText);
    m_btnWeather.m_strIcon = m_record.m_strWeatherIcon;
    m_btnWeather.m_strCategory = kWeatherCategory;
    m_btnMood.m_strIcon = m_record.m_strMoodIcon;
    m_btnMood.m_strCategory = kMoodCategory;

    MakeTemplateButton(IDC_DIARY_TITLE_FONT, m_btnFont);
    MakeTemplateButton(IDC_DIARY_RESET, m_btnReset);
    MakeTemplateButton(IDOK, m_btnOK);
    MakeTemplateButton(IDCANCEL, m_btnCancel);
    m_group.SubclassDlgItem(IDC_DIARY_TITLE_GROUP, this);
    return TRUE;
}

void CDiaryPropertyDlg::OnDateStyleChange()
{
    // Changes only how the picker shows the date; the record's style is set in OnOK.
    const int nStyle = m_comboDateStyle.GetCurSel();
    if (CDateTimeCtrl* pPicker = DatePicker())
        pPicker->SetFormat(PickerFormat(nStyle));
}

void CDiaryPropertyDlg::OnTitleFont()
{
    if (!m_pFontHolder)
        return;
    CTextDlg dlg(this);
    // The font dialog shows the title as typed so far, which may differ from m_strTitle.
    // Alignments, colour and font are what is read back from it.
    dlg.m_strText = GetDlgItemText(IDC_DIARY_TITLE);
    dlg.m_nHAlign = m_pFontHolder->m_nAlign;
    dlg.m_nVAlign = m_pFontHolder->m_nVAlign;
    dlg.m_btnColor.m_color = m_pFontHolder->m_crText;
    dlg.m_logFont = m_pFontHolder->m_logFont;
    if (RunDiaryDialog(dlg) != IDOK)
        return;
    m_pFontHolder->m_nAlign = dlg.m_nHAlign;
    m_pFontHolder->m_nVAlign = dlg.m_nVAlign;
    m_pFontHolder->m_crText = dlg.m_btnColor.GetColor();
    m_pFontHolder->m_logFont = dlg.m_logFont;
}

void CDiaryPropertyDlg::OnReset()
{
    // Drops font changes made since the dialog opened by copying the record's title text over the
    // scratch text again.
    if (m_pFontHolder && m_record.m_pTitleText)
        m_pFontHolder->CopyFrom(m_record.m_pTitleText);
    SetDateStyle(m_record.m_nDateStyle);
    // An existing entry goes back to its own date, a new one to today.
    m_date = RecordDate(m_record.m_pFirstPage == nullptr);
    if (CDateTimeCtrl* pPicker = DatePicker())
        pPicker->SetTime(m_date);
    m_comboLayout.SetCurSel(m_record.m_pTitleText ? m_record.m_pTitleText->m_nAlign : TEXT_HALIGN_CENTER);
    m_strTitle = m_record.m_pTitleText ? m_record.m_pTitleText->m_strText : CString();
    SetDlgItemText(IDC_DIARY_TITLE, m_strTitle.left(kMaxTitle));
    m_btnWeather.m_strIcon = m_record.m_strWeatherIcon;
    m_btnMood.m_strIcon = m_record.m_strMoodIcon;
    // The icons were replaced directly in the buttons' fields, so a repaint is asked for.
    m_btnWeather.Invalidate(TRUE);
    m_btnMood.Invalidate(TRUE);
}

void CDiaryPropertyDlg::OnOK()
{
    // Cut to kMaxTitle here as well, so the stored title keeps to the limit whatever the edit
    // holds.
    m_strTitle = GetDlgItemText(IDC_DIARY_TITLE).left(kMaxTitle);
    if (CDateTimeCtrl* pPicker = DatePicker())
        m_date = pPicker->GetTime();
    const int nStyle = m_comboDateStyle.GetCurSel();
    const int nLayout = m_comboLayout.GetCurSel();

    if (!m_record.m_pDateText)
        m_record.m_pDateText = new CDrawText;
    if (!m_record.m_pTitleText)
        m_record.m_pTitleText = new CDrawText;
    // The date is stored as text in the chosen style; a null date leaves it empty.
    m_record.m_pDateText->m_strText = FormatDate(m_date, nStyle);
    m_record.m_nDateStyle = nStyle;
    m_record.m_pTitleText->m_strText = m_strTitle;
    // No layout chosen: the title is centred.
    m_record.m_pTitleText->m_nAlign = nLayout >= 0 ? nLayout : TEXT_HALIGN_CENTER;
    if (m_pFontHolder) {
        // The date and the title share colour, vertical alignment and font. The horizontal
        // alignment is not taken from the scratch text: the title's comes from the layout box.
        for (CDrawText* pText : {m_record.m_pDateText, m_record.m_pTitleText}) {
            pText->m_crText = m_pFontHolder->m_crText;
            pText->m_nVAlign = m_pFontHolder->m_nVAlign;
            // The date keeps its own size: its place beside the weather icon is made for it, and
            // in the title's larger size its last characters would fall under the icon.
            const LONG nHeight = pText->m_logFont.lfHeight, nWidth = pText->m_logFont.lfWidth;
            pText->m_logFont = m_pFontHolder->m_logFont;
            // With a date height of -16 and a title height of -32, the date takes the title's
            // typeface but goes back to -16. A height of 0 means the date has no size of its own,
            // and it then takes the title's.
            if (pText == m_record.m_pDateText && nHeight != 0) {
                pText->m_logFont.lfHeight = nHeight;
                pText->m_logFont.lfWidth = nWidth;
            }
        }
    }
    m_record.m_strWeatherIcon = m_btnWeather.m_strIcon;
    m_record.m_strMoodIcon = m_btnMood.m_strIcon;
    EndDialog(IDOK);
}
