/*
 * Moves values between a dialog's controls and variables, and checks them. The direction comes
 * from m_bSaveAndValidate: set, the control's content goes into the variable; clear, the variable
 * is shown in the control. The value-moving DDX functions get their control from the CDataExchange
 * and do nothing when it is null. Typed text is parsed into a local first, so a refused entry
 * leaves the variable as it was. The DDV range checks look at the variable, not the control, so
 * they have to run after the DDX call that filled it. Refusals go through one helper that tells
 * the user and then ends the exchange.
 */
#include "framework/dialog/DataExchange.h"

#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/ControlMessages.h"
#include "framework/dialog/SubclassDlgItem.h"
#include "framework/wnd/CWnd.h"

#include <QDate>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// The framework's validation texts.
const CString kParseInt = CString(u"請輸入整數。");
const CString kParseUInt = CString(u"請輸入正整數。");
const CString kParseReal = CString(u"請輸入數字。");
const CString kParseDate = CString(u"請輸入日期。");
// The callers fill %1 with the lower bound and %2 with the upper one, so a changed text must keep
// both markers.
const CString kRangeInt = CString(u"請輸入介於 %1 和 %2 之間的整數。");
const CString kRangeReal = CString(u"請輸入介於 %1 和 %2 之間的數字。");
const CString kMaxChars = CString(u"請輸入不超過 %1 個字元。");

// Tells the user first, then ends the exchange. Fail() has to leave by an exception: callers rely
// on not coming back, since the assignment after a failed parse has no else branch.
[[noreturn]] void refuse(CDataExchange* pDX, const QString& text)
{
    AfxMessageBox(CString(text), MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Limits the output to the significant digits the type can hold. A float 0.1 widened to double is
// about 0.100000001, but with FLT_DIG (6) it is shown as 0.1.
QString realText(double v, int digits) { return QString::asprintf("%.*g", digits, v); }

// The edit's text on saving (null control: nothing happens).
bool editText(CDataExchange* pDX, int nIDC, CWnd** ppCtrl)
{
    *ppCtrl = pDX->PrepareEditCtrl(nIDC);
    return *ppCtrl != nullptr;
}

// A whole number between lo and hi written with blanks around it at most.
bool parseWhole(const QString& text, qlonglong lo, qlonglong hi, qlonglong* pValue)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok, 10);
    // The text is parsed in 64 bits and compared before any narrowing, so the caller's cast cannot
    // wrap. For an int, "3000000000" parses but exceeds 2147483647 and is refused.
    if (!ok || v < lo || v > hi)
        return false;
    *pValue = v;
    return true;
}

bool parseReal(const QString& text, double maxMagnitude, double* pValue)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    bool ok = false;
    const double v = s.toDouble(&ok);
    // The magnitude limit keeps a later cast to float in range: "1e39" is a finite double but
    // larger than FLT_MAX, so the float exchange refuses it. The isfinite test turns away
    // infinities and NaN.
    if (!ok || !std::isfinite(v) || std::fabs(v) > maxMagnitude)
        return false;
    *pValue = v;
    return true;
}

// Shared by the int and UINT exchanges. The format must suit T (%d for int, %u for UINT), and lo
// and hi must lie within T's range because the parsed value is cast without another check.
template <class T>
void exchangeWhole(CDataExchange* pDX, int nIDC, T& value, qlonglong lo, qlonglong hi, const CString& format,
                   const CString& parseMessage)
{
    CWnd* p = nullptr;
    if (!editText(pDX, nIDC, &p))
        return;
    if (pDX->m_bSaveAndValidate) {
        qlonglong v = 0;
        if (!parseWhole(p->GetWindowText(), lo, hi, &v))
            refuse(pDX, parseMessage);
        value = T(v);
    } else {
        CString s;
        s.Format(format, value);
        p->SetWindowText(s);
    }
}

// Both bounds are allowed values. When this refuses, the DDX call before it has already stored the
// value: with limits 1 to 100, an entered 500 is in the variable when the message appears.
template <class T>
void checkRange(CDataExchange* pDX, T value, T minVal, T maxVal, const QString& message)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    if (value < minVal || value > maxVal)
        refuse(pDX, message);
}

// The radio buttons of the group that starts at the control.
bool isRadioButton(CWnd* p)
{
    // A control that reports itself as a radio button is believed at once. Otherwise the class
    // name and style decide; button types are numbers in the low four bits, not flags, so they are
    // compared whole after masking.
    if (p->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON)
        return true;
    const DWORD type = p->GetStyle() & dlgctl::BS_TYPEMASK;
    return p->GetClassName().compare(QStringLiteral("Button"), Qt::CaseInsensitive) == 0 &&
           (type == dlgctl::BS_RADIOBUTTON || type == dlgctl::BS_AUTORADIOBUTTON);
}

} // namespace

// ---- texts --------------------------------------------------------------------------------------

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd* p = nullptr;
    if (!editText(pDX, nIDC, &p))
        return;
    if (pDX->m_bSaveAndValidate)
        value = p->GetWindowText();
    else
        p->SetWindowText(value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    exchangeWhole(pDX, nIDC, value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                  CString(u"%d"), kParseInt);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    exchangeWhole(pDX, nIDC, value, 0, std::numeric_limits<UINT>::max(), CString(u"%u"), kParseUInt);
}

// A long holds what the 32-bit LONG of the dialog's texts holds.
void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    CWnd* p = nullptr;
    if (!editText(pDX, nIDC, &p))
        return;
    if (pDX->m_bSaveAndValidate) {
        qlonglong v = 0;
        if (!parseWhole(p->GetWindowText(), std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max(), &v))
            refuse(pDX, kParseInt);
        value = long(v);
    } else {
        // Goes through qlonglong because the width of long differs between platforms, which a
        // fixed printf format would not follow.
        p->SetWindowText(CString(QString::number(qlonglong(value))));
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    CWnd* p = nullptr;
    if (!editText(pDX, nIDC, &p))
        return;
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!parseReal(p->GetWindowText(), FLT_MAX, &v))
            refuse(pDX, kParseReal);
        value = float(v);
    } else {
        p->SetWindowText(CString(realText(double(value), FLT_DIG)));
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    CWnd* p = nullptr;
    if (!editText(pDX, nIDC, &p))
        return;
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!parseReal(p->GetWindowText(), DBL_MAX, &v))
            refuse(pDX, kParseReal);
        value = v;
    } else {
        p->SetWindowText(CString(realText(value, DBL_DIG)));
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, QDate& value)
{
    CWnd* p = nullptr;
    if (!editText(pDX, nIDC, &p))
        return;
    static const QString format = QStringLiteral("yyyy/MM/dd");
    if (pDX->m_bSaveAndValidate) {
        // The text must match the format and name a real day, so "2024/02/30" is refused. Empty
        // text is refused too, although an invalid date is displayed as empty text below.
        const QDate d = QDate::fromString(p->GetWindowText().trimmed(), format);
        if (!d.isValid())
            refuse(pDX, kParseDate);
        value = d;
    } else {
        p->SetWindowText(CString(value.isValid() ? value.toString(format) : QString()));
    }
}

// ---- buttons ------------------------------------------------------------------------------------

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    // The number is the button's check state itself, not a plain yes or no: a three-state button
    // can also give 2 for indeterminate.
    CWnd* p = pDX->PrepareCtrl(nIDC);
    if (!p)
        return;
    if (pDX->m_bSaveAndValidate)
        value = int(p->SendMessage(BM_GETCHECK));
    else
        p->SendMessage(BM_SETCHECK, WPARAM(value));
}

// The value is the zero-based position among the group's radio buttons, and -1 means none is
// checked. nIDC must name the first control of the group, as the walk only goes forward.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* pFirst = pDX->PrepareCtrl(nIDC);
    if (!pFirst)
        return;
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (CWnd* p = pFirst; p; p = p->GetWindow(GW_HWNDNEXT)) {
        // The first control normally carries WS_GROUP itself, so it is exempt; the next one with
        // that style starts another group.
        if (p != pFirst && (p->GetStyle() & WS_GROUP))
            break;
        // Other controls inside the group are passed over without being counted. With radio A, a
        // label, radio B and radio C, a checked C gives 2.
        if (!isRadioButton(p))
            continue;
        if (pDX->m_bSaveAndValidate) {
            // The value < 0 test keeps the first checked button if several report a check.
            if (p->SendMessage(BM_GETCHECK) != 0 && value < 0)
                value = index;
        } else {
            p->SendMessage(BM_SETCHECK, index == value ? 1 : 0);
        }
        ++index;
    }
}

// ---- lists --------------------------------------------------------------------------------------

namespace {

// Works for list and combo boxes alike, the caller passing the matching pair of length and text
// messages. A negative length is the error result and gives an empty string, as does one above
// 1048576, which bounds the allocation.
CString itemText(CWnd* p, UINT lenMsg, UINT textMsg, int index)
{
    const LRESULT len = p->SendMessage(lenMsg, WPARAM(index));
    if (len < 0 || len > 1 << 20)
        return CString();
    // One extra element holds the terminator, which is written again after the call so that the
    // string ends inside the buffer whatever the control put there.
    std::vector<char16_t> buf(size_t(len) + 1, 0);
    p->SendMessage(textMsg, WPARAM(index), LPARAM(buf.data()));
    buf.back() = 0;
    return CString(buf.data());
}

} // namespace

// No selection is -1 in both directions: it is what the list reports, and sending it back clears
// the selection.
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    CWnd* p = pDX->PrepareCtrl(nIDC);
    if (!p)
        return;
    if (pDX->m_bSaveAndValidate)
        index = int(p->SendMessage(dlgctl::LB_GETCURSEL));
    else
        p->SendMessage(dlgctl::LB_SETCURSEL, WPARAM(index));
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd* p = pDX->PrepareCtrl(nIDC);
    if (!p)
        return;
    if (pDX->m_bSaveAndValidate) {
        const int sel = int(p->SendMessage(dlgctl::LB_GETCURSEL));
        // No selection is saved as an empty string, and an empty string clears the selection when
        // shown, so that state survives a round trip.
        value = sel >= 0 ? itemText(p, dlgctl::LB_GETTEXTLEN, dlgctl::LB_GETTEXT, sel) : CString();
    } else if (value.isEmpty()) {
        p->SendMessage(dlgctl::LB_SETCURSEL, WPARAM(-1));
    } else {
        // A start index of -1 searches from the top of the list. In Windows terms this message
        // matches the beginning of an item, so "Ab" can select "Abc".
        p->SendMessage(dlgctl::LB_SELECTSTRING, WPARAM(-1), LPARAM(value.utf16()));
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    CWnd* p = pDX->PrepareCtrl(nIDC);
    if (!p)
        return;
    if (pDX->m_bSaveAndValidate)
        index = int(p->SendMessage(dlgctl::CB_GETCURSEL));
    else
        p->SendMessage(dlgctl::CB_SETCURSEL, WPARAM(index));
}

namespace {

void exchangeComboString(CDataExchange* pDX, int nIDC, CString& value, bool exact)
{
    CWnd* p = pDX->PrepareCtrl(nIDC);
    if (!p)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = p->GetWindowText();
        // A combo whose window text is empty may still have a selected item, so that item's text
        // is used instead.
        if (value.isEmpty()) {
            const int sel = int(p->SendMessage(dlgctl::CB_GETCURSEL));
            if (sel >= 0)
                value = itemText(p, dlgctl::CB_GETLBTEXTLEN, dlgctl::CB_GETLBTEXT, sel);
        }
        return;
    }
    LRESULT found = dlgctl::kErr;
    if (exact) {
        // Finding an exact match does not select it, hence the second message; CB_SELECTSTRING in
        // the other branch does both at once but accepts an item that merely begins with the text.
        found = p->SendMessage(dlgctl::CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(value.utf16()));
        if (found != dlgctl::kErr)
            p->SendMessage(dlgctl::CB_SETCURSEL, WPARAM(found));
    } else {
        found = p->SendMessage(dlgctl::CB_SELECTSTRING, WPARAM(-1), LPARAM(value.utf16()));
    }
    if (found == dlgctl::kErr)
        p->SetWindowText(value); // an editable combo takes the text itself
}

} // namespace

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) { exchangeComboString(pDX, nIDC, value, false); }

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) { exchangeComboString(pDX, nIDC, value, true); }

// ---- positions ----------------------------------------------------------------------------------

void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* p = pDX->PrepareCtrl(nIDC);
    if (!p)
        return;
    if (pDX->m_bSaveAndValidate)
        value = int(p->SendMessage(dlgctl::SBM_GETPOS));
    else
        p->SendMessage(dlgctl::SBM_SETPOS, WPARAM(value), TRUE);
}

// The slider message takes its arguments the other way round from the scroll bar's: redraw flag
// first, position second.
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* p = pDX->PrepareCtrl(nIDC);
    if (!p)
        return;
    if (pDX->m_bSaveAndValidate)
        value = int(p->SendMessage(dlgctl::TBM_GETPOS));
    else
        p->SendMessage(dlgctl::TBM_SETPOS, TRUE, LPARAM(value));
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // An exchange can run many times for one dialog, so an object that already has a window is
    // left alone and only the first run attaches it. The direction plays no part, and a failure is
    // logged without stopping the exchange.
    if (rControl.GetSafeHwnd() || !pDX->m_pDlgWnd)
        return;
    if (!AfxSubclassDlgItem(rControl, UINT(nIDC), pDX->m_pDlgWnd))
        qWarning("data exchange: control %d could not be attached", nIDC);
}

// ---- validation ---------------------------------------------------------------------------------

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    // When showing values, the limit is set on the control the exchange handled last, so this call
    // belongs directly after that control's DDX call.
    if (!pDX->m_bSaveAndValidate) {
        if (CWnd* p = CWnd::FromHandle(pDX->m_hWndLastControl))
            p->SendMessage(dlgctl::EM_LIMITTEXT, WPARAM(nChars));
        return;
    }
    // Exactly nChars characters still pass.
    if (value.size() > nChars)
        refuse(pDX, QString(kMaxChars).arg(nChars));
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    checkRange(pDX, value, minVal, maxVal, QString(kRangeInt).arg(minVal).arg(maxVal));
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    checkRange(pDX, value, minVal, maxVal, QString(kRangeInt).arg(minVal).arg(maxVal));
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    checkRange(pDX, value, minVal, maxVal, QString(kRangeInt).arg(minVal).arg(maxVal));
}

void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    checkRange(pDX, value, minVal, maxVal, QString(kRangeInt).arg(minVal).arg(maxVal));
}

void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal)
{
    // The limits are written with the same digits as the value's own text, so the message shows
    // them as the user would see them in the edit.
    checkRange(pDX, value, minVal, maxVal,
               QString(kRangeReal).arg(realText(minVal, FLT_DIG), realText(maxVal, FLT_DIG)));
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal)
{
    checkRange(pDX, value, minVal, maxVal,
               QString(kRangeReal).arg(realText(minVal, DBL_DIG), realText(maxVal, DBL_DIG)));
}
