#pragma once
// The entry properties dialog ("日誌屬性", template 366): the entry's date and how it is written,
// its title with the title's font, colour and alignments ("T"), the header's layout, and the
// weather and mood icons. It edits its own record; the caller copies a record in before and
// out after OK. "重設" returns every control to the record.
#include "controls/CBaseDlg.h"
#include "controls/CGroupBox.h"
#include "document/CIconBtn.h"
#include "document/DiaryNode.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/strings/CString.h"

#include <QDate>

class CDateTimeCtrl;
class CDrawText;

class CDiaryPropertyDlg : public CBaseDlg {
    DECLARE_DYNAMIC(CDiaryPropertyDlg)
public:
    // The longest title the box takes.
    static constexpr int kMaxTitle = 34;

    explicit CDiaryPropertyDlg(CWnd* pParent = nullptr);
    ~CDiaryPropertyDlg() override;

    // The date a date text reads: the year from its first four characters, the month from the
    // digits from the sixth, the day from the digits from the ninth; a null date when that day
    // does not exist.
    static QDate ParseDateText(const CString& text);
    // date written in date style nStyle (0 "2013-08-01", 1 "2013/08/01", 2 "2013.08.01"); empty
    // for another style or a null date.
    static CString FormatDate(const QDate& date, int nStyle);
    // The picker's display format of a date style.
    static CString PickerFormat(int nStyle);

    CComboBox m_comboLayout, m_comboDateStyle;
    QDate m_date = QDate::currentDate();   // a null date: no valid date
    CString m_strTitle;
    CIconBtn m_btnWeather, m_btnMood;
    BOOL m_bNewEntry = FALSE;
    DiaryNode m_record;
    CDrawText* m_pFontHolder = nullptr;    // owned
    CDtpButton1 m_btnFont, m_btnReset;
    CGroupBox m_group;

    CDateTimeCtrl* DatePicker() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDateStyleChange();
    void OnTitleFont();
    void OnReset();

    DECLARE_MESSAGE_MAP()

private:
    // The record's date, or today for a new entry or a record without a date text.
    QDate RecordDate(bool bToday) const;
    void SetDateStyle(int nStyle);
};
