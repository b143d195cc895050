#pragma once
// A date picker ("SysDateTimePick32") over a QDateEdit with its calendar pop-up. The display
// format uses the picker's letters ("yyyy-MM-dd"). The value may be marked invalid: the box then
// shows no date until one is set or picked. A change of the date tells the parent with WM_NOTIFY
// DTN_DATETIMECHANGE.
#include "framework/wnd/CWnd.h"

#include <QDate>

class QDateEdit;

constexpr UINT DTN_DATETIMECHANGE = UINT(-759);

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    CDateTimeCtrl();
    ~CDateTimeCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Registers the window class with the control factory (done by the constructor too).
    static void RegisterClass();

    BOOL SetFormat(const CString& format);
    CString GetFormat() const { return m_strFormat; }
    // A null or invalid date marks the value invalid.
    BOOL SetTime(const QDate& date);
    // The date shown; a null date when the value is invalid.
    QDate GetTime() const;
    // The text the box shows.
    CString GetDisplayText() const;

    QDateEdit* GetQDateEdit() const;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;

private:
    void Apply();

    CString m_strFormat = CString(u"yyyy-MM-dd");
    QDate m_date = QDate::currentDate();
    bool m_bApplying = false;
};
