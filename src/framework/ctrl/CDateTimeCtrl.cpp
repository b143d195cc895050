/*
 * Shows a date, or no date at all, in a QDateEdit and reports the user's changes to the parent.
 * m_date and m_strFormat hold the value and the format; SetTime and SetFormat store into them, and
 * Apply carries them to the widget if there is one. In the other direction dateChanged updates
 * m_date and sends DTN_DATETIMECHANGE. m_bApplying separates the two directions, so that a date
 * set by the program is not reported as a change.
 */
#include "framework/ctrl/CDateTimeCtrl.h"

#include "framework/ctrl/ControlFactory.h"
#include "framework/ctrl/ControlNotify.h"
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorIds.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/WinMessages.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

namespace {
// For controls the factory makes from the class name: the object deletes itself when its window is
// gone. The delete must stay the last step, as no member may be used after it.
class SelfDeletingDateTime : public CDateTimeCtrl {
    void PostNcDestroy() override
    {
        CDateTimeCtrl::PostNcDestroy();
        delete this;
    }
};
CWnd* makeDateTime() { return new SelfDeletingDateTime; }
} // namespace

void CDateTimeCtrl::RegisterClass()
{
    // The static's initializer runs a single time, so constructing many pickers registers the
    // class once.
    static const bool once = [] {
        WNDCLASS wc;
        wc.style = CS_DBLCLKS | CS_PARENTDC;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = u"SysDateTimePick32";
        ControlFactory::Register(wc, &makeDateTime);
        return true;
    }();
    (void)once;
}

CDateTimeCtrl::CDateTimeCtrl()
{
    RegisterClass();
    SetPaintMode(PaintMode::Native);
}

CDateTimeCtrl::~CDateTimeCtrl() = default;

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"SysDateTimePick32", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget* CDateTimeCtrl::CreateWidget(QWidget* pParent)
{
    auto* edit = new QDateEdit(pParent);
    edit->setCalendarPopup(true);
    edit->setMinimumDate(QDate(1601, 1, 1));
    edit->setMaximumDate(QDate(9999, 12, 31));
    QObject::connect(edit, &QDateEdit::dateChanged, edit, [this](const QDate& date) {
        // Without this test the minimum date that Apply uses for an invalid value would be stored
        // in m_date as a real date.
        if (m_bApplying)
            return;
        // The date is stored before the parent is told, so GetTime in its handler returns the new
        // one.
        m_date = date;
        if (QDateEdit* e = GetQDateEdit(); e && e->specialValueText().size())
            e->setSpecialValueText(QString());
        NMHDR hdr{};
        ctrl::NotifyParent(this, int(DTN_DATETIMECHANGE), &hdr);
    });
    return edit;
}

QDateEdit* CDateTimeCtrl::GetQDateEdit() const { return qobject_cast<QDateEdit*>(GetWidget()); }

void CDateTimeCtrl::Apply()
{
    QDateEdit* edit = GetQDateEdit();
    if (!edit)
        return;
    m_bApplying = true;
    edit->setDisplayFormat(m_strFormat);
    if (m_date.isValid()) {
        // The special text replaces the minimum date on screen, so it must be empty for a valid
        // value; otherwise 1601-01-01 would show as a blank.
        edit->setSpecialValueText(QString());
        edit->setDate(m_date);
    } else {
        // An invalid value: the minimum date stands for it and shows as a blank.
        edit->setSpecialValueText(QStringLiteral(" "));
        edit->setDate(edit->minimumDate());
    }
    m_bApplying = false;
}

BOOL CDateTimeCtrl::SetFormat(const CString& format)
{
    m_strFormat = format;
    // With no valid date only the format changes; the widget keeps its blank and its date is not
    // set again.
    if (!m_date.isValid() && GetQDateEdit()) {
        GetQDateEdit()->setDisplayFormat(m_strFormat);
        return TRUE;
    }
    Apply();
    return TRUE;
}

BOOL CDateTimeCtrl::SetTime(const QDate& date)
{
    // Any invalid date is stored as a null one, so GetTime returns one form of no date.
    m_date = date.isValid() ? date : QDate();
    Apply();
    return TRUE;
}

QDate CDateTimeCtrl::GetTime() const { return m_date; }

CString CDateTimeCtrl::GetDisplayText() const
{
    // The text is built from the stored date, not read from the widget, whose blank is a space; an
    // invalid value gives an empty string here.
    if (!m_date.isValid())
        return CString();
    return CString(m_date.toString(m_strFormat));
}
