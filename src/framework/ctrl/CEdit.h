#pragma once
// An edit box ("Edit"): one line over a QLineEdit, or several (ES_MULTILINE) over a
// QPlainTextEdit. Texts and character positions are UTF-16 units as on Windows; a multi-line
// box reports its line breaks as "\r\n" (two units) in its text and positions.
//
// Notifications to the parent: EN_UPDATE then EN_CHANGE after every change the user makes
// (typing, input-method commits, cut, paste, undo), after ReplaceSel, and after SetWindowText
// on a one-line box (a multi-line box sends none for SetWindowText, as Windows does; the text
// a box is created with is not a change either);
// EN_SETFOCUS / EN_KILLFOCUS; EN_MAXTEXT when typed or pasted text does not fit the limit
// (LimitText, 30000 units at first) or, without ES_AUTOHSCROLL, the width of a one-line box.
// SetWindowText is not held to the limit. GetModify is set by changes other than
// SetWindowText, which clears it.
//
// Styles: ES_AUTOHSCROLL, ES_AUTOVSCROLL (a multi-line box without ES_AUTOHSCROLL or
// WS_HSCROLL wraps its lines), ES_READONLY, ES_PASSWORD, ES_NUMBER (only digits are typed),
// ES_CENTER / ES_RIGHT, ES_WANTRETURN (without it Enter in a multi-line box of a dialog is
// left to the dialog), WS_BORDER / WS_EX_CLIENTEDGE for a frame, WS_VSCROLL / WS_HSCROLL.
#include "framework/ctrl/CtrlConst.h"
#include "framework/wnd/CWnd.h"

#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QEvent;

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit();

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL CanUndo() const;
    int GetLineCount() const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    // The selection: start in the low word, end in the high word (both clipped to 16 bits).
    DWORD GetSel() const;
    void GetSel(int& nStartChar, int& nEndChar) const;
    // nStartChar -1 removes the selection; nEndChar -1 means the end of the text. The caret
    // goes to nEndChar.
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void ReplaceSel(const CString& newText, BOOL bCanUndo = FALSE);
    // 0: as many as can be held.
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax);
    UINT GetLimitText() const;
    // The character index where a line starts (-1: the caret's line), -1 past the last line.
    int LineIndex(int nLine = -1) const;
    // The length of the line holding character nIndex.
    int LineLength(int nIndex = -1) const;
    int LineFromChar(int nIndex = -1) const;
    // Copies line nIndex (no terminator) and returns its length in units copied.
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    int GetFirstVisibleLine() const;
    BOOL Undo();
    void EmptyUndoBuffer();
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);

    // The Qt widget of the kind the box has (the other is null).
    QLineEdit* GetLineEdit() const;
    QPlainTextEdit* GetPlainTextEdit() const;

    QWidget* GetClientWidget() const override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    QWidget* CreateWidget(QWidget* pParent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Line {
        int start; // Qt position
        int length;
    };

    bool IsMultiLine() const;
    void SyncWidget();
    void OnQtTextChanged();
    void Notify(UINT nCode);
    // The text as Qt holds it ("\n" line breaks) and as Windows reports it.
    QString QtText() const;
    QString WinText() const;
    int WinLength() const;
    int ToWin(int qtPos) const;
    int ToQt(int winPos) const;
    // Selection in Qt positions: anchor and caret.
    void QtSelection(int& anchor, int& caret) const;
    void SetQtSelection(int anchor, int caret);
    std::vector<Line> Lines() const;
    int LineOfQtPos(const std::vector<Line>& lines, int qtPos) const;
    // Inserts text (Windows form) over the selection as typed or pasted text: cut at the
    // limit (EN_MAXTEXT then). Returns whether anything was inserted.
    bool InsertLimited(QString text, bool bHonourLimit);
    void SetText(const QString& winText);
    bool InDialog() const;
    LRESULT OnChar(WPARAM wParam);

    DWORD m_createStyle = 0;
    UINT m_nLimit = 30000;
    bool m_bModify = false;
    int m_nSuppress = 0;          // Qt changes that are not the user's (no notification)
    bool m_bSettingText = false;  // inside WM_SETTEXT
    bool m_bCreating = false;     // between the widget's making and WM_NCCREATE: the first text
                                  // is no change to report
    // Characters of one Qt key or input-method event are inserted together after their
    // WM_CHAR messages; the limit counts those already let through.
    const QEvent* m_pCharOrigin = nullptr;
    int m_nPending = 0;
    const QEvent* m_pMaxOrigin = nullptr;
};
