/*
 * Answers the Windows edit-control messages with a QLineEdit or a QPlainTextEdit, the kind being
 * fixed by the style at creation. Public members such as SetSel or Undo send a message and
 * DefWindowProc does the work, so a member call and a message from elsewhere meet the same rules.
 * Qt stores a line break as one unit while callers count two, so positions are converted by ToWin
 * and ToQt at the message boundary. Pasted, replaced and code-sent text goes in through
 * InsertLimited; typed characters are checked in OnChar and then passed to the base class. Text
 * changes come back through OnQtTextChanged, which notifies the parent unless m_nSuppress is
 * raised.
 */
#include "framework/ctrl/CEdit.h"

#include "framework/ctrl/ControlFactory.h"
#include "framework/ctrl/ControlNotify.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/DispatchFrame.h"
#include "framework/wnd/WinApi.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace {

// EM_LIMITTEXT stores this for a limit of 0 and holds larger requests to it.
constexpr UINT kNoLimit = 0x7FFFFFFE;

// Keys and input-method text that reach the text area of a multi-line box belong to the box
// (Qt sends them to the box itself; this catches any sent to the area).
class TextAreaKeys : public QObject {
public:
    // The edit is also the QObject parent, so the filter is deleted with it and needs no owner of
    // its own.
    TextAreaKeys(QPlainTextEdit* pEdit) : QObject(pEdit), m_pEdit(pEdit) {}

    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        switch (pEvent->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::InputMethodQuery:
            // The event is handed to the box, and returning true then stops the text area from
            // handling it a second time.
            QCoreApplication::sendEvent(m_pEdit, pEvent);
            return true;
        default: return false;
        }
    }

private:
    QPlainTextEdit* m_pEdit;
};

} // namespace

CEdit::CEdit() { SetPaintMode(PaintMode::Native); }

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    ControlFactory::RegisterBuiltins();
    return CWnd::Create(u"Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CEdit::PreCreateWindow(CREATESTRUCT& cs)
{
    const BOOL r = CWnd::PreCreateWindow(cs);
    // Read after the base call so that style changes made there are included. CreateWidget needs
    // the style to choose the kind of widget.
    m_createStyle = DWORD(cs.style);
    return r;
}

// Chooses the widget kind from the ES_MULTILINE bit of m_createStyle. Later code asks the widget
// itself (IsMultiLine), so changing that style bit afterwards does not change how the box behaves.
// m_bCreating stays set until WM_NCCREATE, which keeps the first text from being reported.
QWidget* CEdit::CreateWidget(QWidget* pParent)
{
    QWidget* w = nullptr;
    m_bCreating = true;
    if (m_createStyle & ES_MULTILINE) {
        auto* pe = new QPlainTextEdit(pParent);
        // The widget is the connection's context, so the connection ends with it. A change counts
        // just while FromWidget leads back to this object.
        QObject::connect(pe, &QPlainTextEdit::textChanged, pe, [this, pe] {
            if (CWnd::FromWidget(pe) == this)
                OnQtTextChanged();
        });
        w = pe;
    } else {
        auto* le = new QLineEdit(pParent);
        // QLineEdit would otherwise cut text at its default of 32767 characters. The product,
        // 1073676289, still fits an int.
        le->setMaxLength(32767 * 32767); // the limit is ours (SetWindowText ignores it)
        QObject::connect(le, &QLineEdit::textChanged, le, [this, le] {
            if (CWnd::FromWidget(le) == this)
                OnQtTextChanged();
        });
        w = le;
    }
    return w;
}

QLineEdit* CEdit::GetLineEdit() const { return qobject_cast<QLineEdit*>(GetWidget()); }
QPlainTextEdit* CEdit::GetPlainTextEdit() const { return qobject_cast<QPlainTextEdit*>(GetWidget()); }

// A QPlainTextEdit is a scroll area that draws its text in its viewport, so the viewport is the
// client area of a multi-line box.
QWidget* CEdit::GetClientWidget() const
{
    if (QPlainTextEdit* pe = GetPlainTextEdit())
        return pe->viewport();
    return GetWidget();
}

bool CEdit::IsMultiLine() const { return GetPlainTextEdit() != nullptr; }

// Brings the widget in line with the current style bits. It runs at WM_NCCREATE and at each
// WM_STYLECHANGED, so it sets both the on and the off state of what it controls.
void CEdit::SyncWidget()
{
    const DWORD style = GetStyle();
    const DWORD ex = GetExStyle();
    const bool framed = (style & WS_BORDER) || (ex & WS_EX_CLIENTEDGE);
    const bool readOnly = (style & ES_READONLY) != 0;
    Qt::Alignment align = Qt::AlignLeft;
    if (style & ES_CENTER)
        align = Qt::AlignHCenter;
    else if (style & ES_RIGHT)
        align = Qt::AlignRight;
    QWidget* w = GetWidget();
    if (!w)
        return;
    // A read-only box shows the window colour behind its text, as on Windows.
    QPalette pal = QApplication::palette(w);
    // The palette starts from the application's on each call, so dropping ES_READONLY brings the
    // normal Base colour back.
    if (readOnly)
        pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    w->setPalette(pal);
    if (QLineEdit* le = GetLineEdit()) {
        le->setFrame(framed);
        le->setReadOnly(readOnly);
        le->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
        le->setAlignment(align | Qt::AlignVCenter);
        le->setAttribute(Qt::WA_InputMethodEnabled, !(style & ES_PASSWORD));
    } else if (QPlainTextEdit* pe = GetPlainTextEdit()) {
        pe->setFrameShape(framed ? QFrame::StyledPanel : QFrame::NoFrame);
        pe->setReadOnly(readOnly);
        // Set after setReadOnly, which puts in interaction flags of its own. The keyboard flag
        // keeps selecting by keys possible in a read-only box.
        pe->setTextInteractionFlags(readOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                             : Qt::TextEditorInteraction);
        pe->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        pe->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // Wrapping also changes the line messages: Lines() counts lines as laid out, so a wrapped
        // paragraph gives several.
        const bool wrap = !(style & ES_AUTOHSCROLL) && !(style & WS_HSCROLL);
        pe->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        // Starts from the document's present options and changes the alignment alone, so the wrap
        // mode set just above is kept.
        QTextOption opt = pe->document()->defaultTextOption();
        opt.setAlignment(align);
        pe->document()->setDefaultTextOption(opt);
    }
}

// ---- text and positions ---------------------------------------------------------------------------

QString CEdit::QtText() const
{
    if (QLineEdit* le = GetLineEdit())
        return le->text();
    if (QPlainTextEdit* pe = GetPlainTextEdit())
        return pe->toPlainText();
    return QString();
}

QString CEdit::WinText() const
{
    QString t = QtText();
    if (IsMultiLine())
        t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

// Length in the units callers see: a multi-line "ab\ncd" is 5 units in Qt and 6 here, because its
// break counts as two.
int CEdit::WinLength() const
{
    const QString t = QtText();
    return int(t.size() + (IsMultiLine() ? t.count(QLatin1Char('\n')) : 0));
}

// Adds one unit for each line break before the position. In "ab\ncd" the "c" is at Qt position 3
// with one break before it, so the result is 4. Multi-line positions are clamped to the text
// first; one-line positions pass through unchanged.
int CEdit::ToWin(int qtPos) const
{
    if (!IsMultiLine())
        return qtPos;
    const QString t = QtText();
    qtPos = std::clamp(qtPos, 0, int(t.size()));
    return qtPos + int(QStringView(t).left(qtPos).count(QLatin1Char('\n')));
}

// Walks the text adding up Windows widths until the unit holding winPos is found. In "ab\ncd" the
// break covers 2 and 3, so 3 gives Qt position 2, and 4 gives 3, the "c". Negative positions give
// 0 and positions past the end give the text's length.
int CEdit::ToQt(int winPos) const
{
    const QString t = QtText();
    if (!IsMultiLine())
        return std::clamp(winPos, 0, int(t.size()));
    int win = 0;
    for (int i = 0; i < t.size(); ++i) {
        const int width = t[i] == QLatin1Char('\n') ? 2 : 1;
        if (winPos < win + width)
            return i; // a position inside "\r\n" stands before the break
        win += width;
    }
    return int(t.size());
}

void CEdit::QtSelection(int& anchor, int& caret) const
{
    anchor = caret = 0;
    if (QLineEdit* le = GetLineEdit()) {
        caret = le->cursorPosition();
        anchor = caret;
        if (le->hasSelectedText()) {
            const int s = le->selectionStart();
            const int e = s + int(le->selectedText().size());
            // QLineEdit does not tell the anchor, so it is taken as the end where the caret is
            // not: with 2 to 5 selected, a caret at 2 means the anchor is 5, and a caret at 5
            // means it is 2.
            anchor = caret == s ? e : s;
        }
    } else if (QPlainTextEdit* pe = GetPlainTextEdit()) {
        const QTextCursor c = pe->textCursor();
        anchor = c.anchor();
        caret = c.position();
    }
}

void CEdit::SetQtSelection(int anchor, int caret)
{
    if (QLineEdit* le = GetLineEdit()) {
        if (anchor == caret)
            le->setCursorPosition(caret);
        else
            le->setSelection(anchor, caret - anchor);
    } else if (QPlainTextEdit* pe = GetPlainTextEdit()) {
        QTextCursor c = pe->textCursor();
        // The first call drops the old selection and sets the anchor; the second moves the caret
        // alone. Swapping them would turn the selection round.
        c.setPosition(anchor);
        c.setPosition(caret, QTextCursor::KeepAnchor);
        pe->setTextCursor(c);
    }
}

// Lists the lines as displayed, in rising order of start, so a wrapped paragraph gives one entry
// for each row. A block "hello world" at position 10 that wraps after the space gives {10, 6} and
// {16, 5}.
std::vector<CEdit::Line> CEdit::Lines() const
{
    std::vector<Line> lines;
    QPlainTextEdit* pe = GetPlainTextEdit();
    if (!pe) {
        lines.push_back(Line{0, int(QtText().size())});
        return lines;
    }
    for (QTextBlock b = pe->document()->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        const int n = layout ? layout->lineCount() : 0;
        // A block without a layout, or not laid out yet, reports no rows and is counted as one
        // line. A block's length includes its separator, hence the 1 taken off.
        if (n <= 1) {
            lines.push_back(Line{b.position(), b.length() - 1});
            continue;
        }
        for (int i = 0; i < n; ++i) {
            const QTextLine l = layout->lineAt(i);
            int len = l.textLength();
            if (i == n - 1)
                len = std::min(len, b.length() - 1 - l.textStart());
            lines.push_back(Line{b.position() + l.textStart(), std::max(0, len)});
        }
    }
    // The list is never returned empty; callers index the result of LineOfQtPos, which may be 0,
    // without checking.
    if (lines.empty())
        lines.push_back(Line{0, 0});
    return lines;
}

// Searches from the end for the last line that starts at or before the position. A position on a
// wrap boundary therefore belongs to the lower row: with starts 10 and 16, position 16 is on the
// second line.
int CEdit::LineOfQtPos(const std::vector<Line>& lines, int qtPos) const
{
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (qtPos >= lines[size_t(i)].start)
            return i;
    return 0;
}

// Replaces the whole text for WM_SETTEXT without applying the limit. The raised m_nSuppress makes
// OnQtTextChanged return before it notifies, so the message handler decides what the parent hears.
// The modified flag is cleared last, once the widget has the new text.
void CEdit::SetText(const QString& winText)
{
    ++m_nSuppress;
    m_bSettingText = true;
    if (QLineEdit* le = GetLineEdit()) {
        le->setText(winText);
    } else if (QPlainTextEdit* pe = GetPlainTextEdit()) {
        QString t = winText;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        pe->setPlainText(t);
    }
    m_bSettingText = false;
    --m_nSuppress;
    m_bModify = false;
}

// Replaces the selection with text; an empty text deletes the selection. Paste, ReplaceSel,
// deletions and characters sent by code all come here. Returns true if there was text left to
// insert or a selection to replace.
bool CEdit::InsertLimited(QString text, bool bHonourLimit)
{
    const bool multi = IsMultiLine();
    if (multi) {
        // Pairs are replaced before lone "\r" units; in the other order each "\r\n" would become
        // two line breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    } else {
        // A one-line box takes a pasted text up to its first line break.
        const qsizetype br = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (br >= 0)
            text.truncate(br);
    }
    bool cut = false;
    if (bHonourLimit) {
        int anchor = 0, caret = 0;
        QtSelection(anchor, caret);
        const int selWin = std::abs(ToWin(caret) - ToWin(anchor));
        // The selection is about to go, so its units count as free. With a limit of 10, a length
        // of 8 and 3 units selected, room is 5, and a multi-line "ab\ncd" (6 units) is cut to
        // "ab\nc". Signed arithmetic is needed because SetWindowText may exceed the limit, which
        // makes room negative.
        const qint64 room = qint64(m_nLimit) - (WinLength() - selWin);
        qint64 need = 0;
        qsizetype keep = 0;
        for (; keep < text.size(); ++keep) {
            int width = text[keep] == QLatin1Char('\n') && multi ? 2 : 1;
            if (text[keep].isHighSurrogate() && keep + 1 < text.size() && text[keep + 1].isLowSurrogate())
                width = 2; // a pair is kept or dropped whole
            if (need + width > room)
                break;
            need += width;
            // Steps over the second half of the pair, which was already counted in width. A line
            // break is also 2 wide but is a single unit here.
            if (width == 2 && text[keep].isHighSurrogate())
                ++keep;
        }
        if (keep < text.size()) {
            text.truncate(keep);
            cut = true;
        }
    }
    // Changing the text notifies the parent, whose handler may destroy the window. The handle is
    // copied beforehand so that IsWindow can be asked before the next notification.
    const HWND h = m_hWnd;
    int anchor = 0, caret = 0;
    QtSelection(anchor, caret);
    // With no text and no selection the widget is left alone, so no change is reported.
    if (!text.isEmpty() || anchor != caret) {
        if (QLineEdit* le = GetLineEdit()) {
            if (text.isEmpty())
                le->del();
            else
                le->insert(text);
        } else if (QPlainTextEdit* pe = GetPlainTextEdit()) {
            QTextCursor c = pe->textCursor();
            if (text.isEmpty())
                c.removeSelectedText();
            else
                c.insertText(text);
            pe->setTextCursor(c);
        }
    }
    // Sent after the insertion, so the parent hears of the part that fitted before it hears that
    // the rest did not.
    if (cut && IsWindow(h))
        Notify(EN_MAXTEXT);
    return !text.isEmpty() || anchor != caret;
}

bool CEdit::InDialog() const
{
    const QWidget* w = GetWidget();
    // Looks at the top-level window, so a box nested in other child windows of a dialog counts as
    // well.
    return w && qobject_cast<const QDialog*>(w->window()) != nullptr;
}

void CEdit::Notify(UINT nCode) { ctrl::NotifyParent(this, nCode); }

void CEdit::OnQtTextChanged()
{
    // Characters that were pending are now in the text and counted by WinLength; keeping the count
    // would charge them twice against the limit. This is done even when notifications are
    // suppressed.
    m_nPending = 0;
    m_pCharOrigin = nullptr;
    if (m_nSuppress > 0)
        return;
    if (!m_bSettingText)
        m_bModify = true;
    // The parent may destroy the window while handling EN_UPDATE, so the handle is checked before
    // EN_CHANGE is sent.
    const HWND h = m_hWnd;
    Notify(EN_UPDATE);
    if (IsWindow(h))
        Notify(EN_CHANGE);
}

// ---- members ------------------------------------------------------------------------------------------

BOOL CEdit::CanUndo() const { return BOOL(const_cast<CEdit*>(this)->SendMessage(EM_CANUNDO)); }
int CEdit::GetLineCount() const { return int(const_cast<CEdit*>(this)->SendMessage(EM_GETLINECOUNT)); }
BOOL CEdit::GetModify() const { return BOOL(const_cast<CEdit*>(this)->SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, WPARAM(bModified)); }
DWORD CEdit::GetSel() const { return DWORD(const_cast<CEdit*>(this)->SendMessage(EM_GETSEL)); }

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD s = 0, e = 0;
    const_cast<CEdit*>(this)->SendMessage(EM_GETSEL, WPARAM(&s), LPARAM(&e));
    nStartChar = int(s);
    nEndChar = int(e);
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    // The words are sign-extended, so 0xFFFF arrives as -1 and keeps its special meaning.
    // Positions above 32767 need the two-int form.
    SetSel(int(SHORT(LOWORD(dwSelection))), int(SHORT(HIWORD(dwSelection))), bNoScroll);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    SendMessage(EM_SETSEL, WPARAM(nStartChar), LPARAM(nEndChar));
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET);
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    SendMessage(EM_REPLACESEL, WPARAM(bCanUndo), LPARAM(lpszNewText));
}

void CEdit::ReplaceSel(const CString& newText, BOOL bCanUndo)
{
    // The local copy keeps the buffer alive until SendMessage returns.
    const QString copy = newText;
    ReplaceSel(reinterpret_cast<LPCTSTR>(copy.utf16()), bCanUndo);
}

void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, WPARAM(nChars)); }
void CEdit::SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, WPARAM(nMax)); }
UINT CEdit::GetLimitText() const { return UINT(const_cast<CEdit*>(this)->SendMessage(EM_GETLIMITTEXT)); }
int CEdit::LineIndex(int nLine) const { return int(const_cast<CEdit*>(this)->SendMessage(EM_LINEINDEX, WPARAM(nLine))); }
int CEdit::LineLength(int nIndex) const
{
    return int(const_cast<CEdit*>(this)->SendMessage(EM_LINELENGTH, WPARAM(nIndex)));
}
int CEdit::LineFromChar(int nIndex) const
{
    return int(const_cast<CEdit*>(this)->SendMessage(EM_LINEFROMCHAR, WPARAM(nIndex)));
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    // The next step writes into the first unit, so a buffer without room for one is refused here.
    if (!lpszBuffer || nMaxLength <= 0)
        return 0;
    // The buffer's first unit carries its size, as EM_GETLINE expects.
    lpszBuffer[0] = char16_t(std::min(nMaxLength, 0xFFFF));
    return int(const_cast<CEdit*>(this)->SendMessage(EM_GETLINE, WPARAM(nIndex), LPARAM(lpszBuffer)));
}

int CEdit::GetFirstVisibleLine() const { return int(const_cast<CEdit*>(this)->SendMessage(EM_GETFIRSTVISIBLELINE)); }
BOOL CEdit::Undo() { return BOOL(SendMessage(EM_UNDO)); }
void CEdit::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
void CEdit::Clear() { SendMessage(WM_CLEAR); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Paste() { SendMessage(WM_PASTE); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return BOOL(SendMessage(EM_SETREADONLY, WPARAM(bReadOnly))); }

// ---- the window procedure ----------------------------------------------------------------------------

LRESULT CEdit::OnChar(WPARAM wParam)
{
    const QChar c(char16_t(wParam & 0xFFFF));
    const DWORD style = GetStyle();
    DispatchFrame* f = DispatchFrame::Current();
    // True when the character being dispatched to this box came from a Qt event. Such characters
    // go on to the base class if accepted, while those sent by code are inserted here.
    const bool fromQt = f && f->m_pWnd == this && f->m_msg.message == WM_CHAR && f->m_pOrigin;
    const bool multi = IsMultiLine();

    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
        if (!multi || (style & ES_READONLY))
            return fromQt ? CWnd::DefWindowProc(WM_CHAR, wParam, 0) : 0;
        if (!(style & ES_WANTRETURN) && InDialog())
            return 0; // Enter belongs to the dialog
    } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
        // Backspace, Ctrl+letters: the widget's editing keys.
        if (!fromQt && c.unicode() == 0x08 && !(style & ES_READONLY)) {
            int anchor = 0, caret = 0;
            QtSelection(anchor, caret);
            // With nothing selected, Backspace first selects the unit before the caret; at
            // position 0 it does nothing. These are Qt positions, so one Backspace removes a whole
            // line break.
            if (anchor == caret && caret > 0)
                SetQtSelection(caret - 1, caret);
            InsertLimited(QString(), false);
            return 0;
        }
        return fromQt ? CWnd::DefWindowProc(WM_CHAR, wParam, 0) : 0;
    }
    if (style & ES_READONLY)
        return fromQt ? CWnd::DefWindowProc(WM_CHAR, wParam, 0) : 0;
    // This covers characters arriving as WM_CHAR. Pasted and replaced text goes straight to
    // InsertLimited and is not checked for digits.
    if ((style & ES_NUMBER) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
        return 0;

    if (!fromQt) {
        // A character sent by code is typed as it is.
        InsertLimited(QString(c == QLatin1Char('\r') ? QLatin1Char('\n') : c), true);
        return 0;
    }

    // Characters of one Qt event go in together after their messages.
    if (f->m_pOrigin != m_pCharOrigin) {
        // The pointer just marks which event the count belongs to and is not followed. WM_KEYDOWN
        // and OnQtTextChanged clear it, since a later event can have the same address.
        m_pCharOrigin = f->m_pOrigin;
        m_nPending = 0;
    }
    int anchor = 0, caret = 0;
    QtSelection(anchor, caret);
    const int selWin = m_nPending == 0 ? std::abs(ToWin(caret) - ToWin(anchor)) : 0;
    const int width = (c == QLatin1Char('\r') && multi) ? 2 : 1;
    bool full = qint64(WinLength()) - selWin + m_nPending + width > qint64(m_nLimit);
    if (!full && !multi && !(style & ES_AUTOHSCROLL)) {
        // Without ES_AUTOHSCROLL a one-line box holds what its width shows.
        QLineEdit* le = GetLineEdit();
        // Measures the text as it would read with the character in place of the selection, before
        // the widget is changed.
        QString t = le->text();
        const int s = std::min(anchor, caret);
        t.replace(s, std::abs(caret - anchor), QString(c));
        const int room = le->contentsRect().width() - 6;
        full = le->fontMetrics().horizontalAdvance(t) > room;
    }
    if (full) {
        if (m_pMaxOrigin != f->m_pOrigin) {
            m_pMaxOrigin = f->m_pOrigin;
            Notify(EN_MAXTEXT);
        }
        return 0;
    }
    // The character is accepted but not yet in the text. With nothing selected, a limit of 10 and
    // a length of 9, the first character of an event gives 9 + 0 + 1 = 10 and passes; the second
    // gives 9 + 1 + 1 = 11 and is refused.
    m_nPending += width;
    return CWnd::DefWindowProc(WM_CHAR, wParam, 0);
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // At most one of these two is set, and the cases below use them to tell the kinds of box
    // apart.
    QLineEdit* le = GetLineEdit();
    QPlainTextEdit* pe = GetPlainTextEdit();
    switch (message) {
    case WM_NCCREATE: {
        m_bCreating = false;
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        SyncWidget();
        if (pe)
            pe->viewport()->installEventFilter(new TextAreaKeys(pe));
        return r;
    }
    case WM_STYLECHANGED: SyncWidget(); return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_GETDLGCODE: {
        UINT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
        // Asks the dialog to leave its own keys, Enter among them, to the box; without
        // ES_WANTRETURN Enter stays with the dialog.
        if (pe && (GetStyle() & ES_WANTRETURN))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETTEXT: {
        const QString text = lParam ? QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam)) : QString();
        const HWND h = m_hWnd;
        SetText(text);
        // SetText suppresses the usual notifications, so a one-line box sends them here. The
        // handle is tested before each, as a handler may destroy the window.
        if (le && !m_bCreating && IsWindow(h)) {
            Notify(EN_UPDATE);
            if (IsWindow(h))
                Notify(EN_CHANGE);
        }
        return TRUE;
    }
    case WM_GETTEXTLENGTH: return WinLength();
    case WM_GETTEXT: {
        auto* buf = reinterpret_cast<char16_t*>(lParam);
        const int cap = int(wParam);
        if (!buf || cap <= 0)
            return 0;
        const QString t = WinText();
        // One unit is kept for the terminator: with room for 4, "hello" is copied as "hel" and 3
        // is returned.
        const int n = std::min(int(t.size()), cap - 1);
        std::memcpy(buf, t.utf16(), size_t(n) * sizeof(char16_t));
        buf[n] = 0;
        return n;
    }
    case WM_CHAR: return OnChar(wParam);
    case WM_KEYDOWN: {
        m_nPending = 0;
        m_pCharOrigin = nullptr;
        const bool ctrlDown = GetKeyState(VK_CONTROL) < 0;
        const bool shiftDown = GetKeyState(VK_SHIFT) < 0;
        // Both paste keys are turned into WM_PASTE, so the limit and line-break rules of
        // InsertLimited apply instead of the widget's own paste.
        if ((ctrlDown && wParam == 'V') || (shiftDown && !ctrlDown && wParam == VK_INSERT)) {
            SendMessage(WM_PASTE);
            return 0;
        }
        if (pe && wParam == VK_RETURN && !(GetStyle() & ES_WANTRETURN) && InDialog())
            return 0;
        // A multi-line edit keeps every key from its dialog, so Esc in it closes the dialog here.
        if (pe && wParam == VK_ESCAPE && InDialog()) {
            // Posted rather than sent, so the close is handled after this key message has
            // returned.
            if (CWnd* pParent = GetParent())
                pParent->PostMessage(WM_CLOSE);
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        Notify(message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
        return r;
    }
    case EM_GETSEL: {
        int anchor = 0, caret = 0;
        QtSelection(anchor, caret);
        const int s = ToWin(std::min(anchor, caret));
        const int e = ToWin(std::max(anchor, caret));
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = DWORD(s);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = DWORD(e);
        // The return value has 16 bits for each end, so position 70000 reads as 65535; the
        // pointers above receive the full values.
        return MAKELRESULT(std::min(s, 0xFFFF), std::min(e, 0xFFFF));
    }
    case EM_SETSEL: {
        const int len = WinLength();
        int s = int(wParam);
        int e = int(lParam);
        if (s == -1) {
            // Removes the selection and leaves the caret where it is.
            int anchor = 0, caret = 0;
            QtSelection(anchor, caret);
            SetQtSelection(caret, caret);
            return 0;
        }
        // Out-of-range ends move to the end of the text, so 0 and -1 select everything. A start
        // above the end is kept as given: 5 and 2 put the anchor at 5 and the caret at 2.
        if (s < 0 || s > len)
            s = len;
        if (e < 0 || e > len)
            e = len;
        SetQtSelection(ToQt(s), ToQt(e));
        return 0;
    }
    case EM_SCROLLCARET:
        if (pe)
            pe->ensureCursorVisible();
        return TRUE;
    case EM_GETMODIFY: return m_bModify ? TRUE : FALSE;
    case EM_SETMODIFY: m_bModify = wParam != 0; return 0;
    case EM_GETLINECOUNT: return LRESULT(Lines().size());
    case EM_LINEINDEX: {
        const std::vector<Line> lines = Lines();
        int n = int(wParam);
        if (n == -1) {
            int anchor = 0, caret = 0;
            QtSelection(anchor, caret);
            n = LineOfQtPos(lines, caret);
        }
        if (n < 0 || n >= int(lines.size()))
            return -1;
        return ToWin(lines[size_t(n)].start);
    }
    case EM_LINEFROMCHAR: {
        const std::vector<Line> lines = Lines();
        int q;
        // -1 means the line where the selection starts, unlike EM_LINEINDEX, which goes by the
        // caret.
        if (int(wParam) == -1) {
            int anchor = 0, caret = 0;
            QtSelection(anchor, caret);
            q = std::min(anchor, caret);
        } else {
            q = ToQt(int(wParam));
        }
        return LineOfQtPos(lines, q);
    }
    case EM_LINELENGTH: {
        const std::vector<Line> lines = Lines();
        if (!pe)
            return lines.front().length;
        if (int(wParam) == -1) {
            // The units of the selected lines that are not selected.
            int anchor = 0, caret = 0;
            QtSelection(anchor, caret);
            const int s = std::min(anchor, caret), e = std::max(anchor, caret);
            const Line& first = lines[size_t(LineOfQtPos(lines, s))];
            const Line& last = lines[size_t(LineOfQtPos(lines, e))];
            // With the lines "abcd" and "efgh" and Qt positions 2 to 7 selected, this is (2 - 0) +
            // (5 + 4 - 7) = 4, for "ab" and "gh". With no selection it comes to the length of the
            // caret's line.
            return (s - first.start) + (last.start + last.length - e);
        }
        return lines[size_t(LineOfQtPos(lines, ToQt(int(wParam))))].length;
    }
    case EM_GETLINE: {
        auto* buf = reinterpret_cast<char16_t*>(lParam);
        const std::vector<Line> lines = Lines();
        const int n = int(wParam);
        if (!buf || n < 0 || n >= int(lines.size()))
            return 0;
        // The capacity must be read before the copy, which overwrites the unit that holds it.
        const int cap = buf[0];
        const QString t = QtText().mid(lines[size_t(n)].start, lines[size_t(n)].length);
        const int count = std::min(int(t.size()), cap);
        std::memcpy(buf, t.utf16(), size_t(count) * sizeof(char16_t));
        return count;
    }
    case EM_GETFIRSTVISIBLELINE:
        if (pe)
            return pe->verticalScrollBar()->value();
        return 0;
    case EM_REPLACESEL: {
        const QString text = lParam ? QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam)) : QString();
        InsertLimited(text, true);
        return 0;
    }
    // Lowering the limit does not cut text already there; it just leaves no room for more until
    // the text is shorter.
    case EM_LIMITTEXT: m_nLimit = wParam == 0 ? kNoLimit : UINT(std::min<WPARAM>(wParam, kNoLimit)); return 0;
    case EM_GETLIMITTEXT: return LRESULT(m_nLimit);
    case EM_CANUNDO:
        if (le)
            return le->isUndoAvailable() ? TRUE : FALSE;
        return pe && pe->document()->isUndoAvailable() ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
        if (GetStyle() & ES_READONLY)
            return FALSE;
        // Nothing is suppressed here, so an undo that changes the text notifies the parent and
        // sets the modified flag like typing does.
        if (le && le->isUndoAvailable()) {
            le->undo();
            return TRUE;
        }
        if (pe && pe->document()->isUndoAvailable()) {
            pe->undo();
            return TRUE;
        }
        return FALSE;
    case EM_EMPTYUNDOBUFFER:
        if (le) {
            // QLineEdit has no call for it: putting the text back clears its history.
            int anchor = 0, caret = 0;
            QtSelection(anchor, caret);
            // Putting the same text back is no change by the user, so it is kept quiet. The
            // selection is restored afterwards because setText moves the caret.
            ++m_nSuppress;
            le->setText(le->text());
            --m_nSuppress;
            SetQtSelection(anchor, caret);
        }
        if (pe)
            pe->document()->clearUndoRedoStacks();
        return 0;
    case EM_SETREADONLY:
        ModifyStyle(wParam ? 0 : ES_READONLY, wParam ? ES_READONLY : 0);
        return TRUE;
    case EM_SETPASSWORDCHAR:
        // Just zero or non-zero matters: the character itself is not stored, and
        // EM_GETPASSWORDCHAR answers with an asterisk while the style is set.
        if (le)
            ModifyStyle(wParam ? 0 : ES_PASSWORD, wParam ? ES_PASSWORD : 0);
        return 0;
    case EM_GETPASSWORDCHAR: return (GetStyle() & ES_PASSWORD) ? LRESULT(u'*') : 0;
    case WM_COPY:
        // Keeps the text of a password box off the clipboard.
        if (le && !(GetStyle() & ES_PASSWORD))
            le->copy();
        if (pe)
            pe->copy();
        return 0;
    case WM_CUT:
    case WM_CLEAR: {
        if (GetStyle() & ES_READONLY)
            return 0;
        int anchor = 0, caret = 0;
        QtSelection(anchor, caret);
        if (anchor == caret)
            return 0;
        // Copying comes first, while the selection still exists, and goes through WM_COPY so that
        // its password rule holds for cutting too.
        if (message == WM_CUT)
            SendMessage(WM_COPY);
        InsertLimited(QString(), false);
        return 0;
    }
    case WM_PASTE: {
        if (GetStyle() & ES_READONLY)
            return 0;
        const QString text = QApplication::clipboard()->text();
        // An empty text would make InsertLimited delete the selection, so a clipboard without text
        // leaves the box as it is.
        if (!text.isEmpty())
            InsertLimited(text, true);
        return 0;
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
