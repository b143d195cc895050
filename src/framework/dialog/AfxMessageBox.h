#pragma once
// The framework's message box: a modal dialog of ours with the program's title as caption
// (the string table's AFX_IDS_APP_TITLE, else the application name), an icon, the text and
// the buttons nType asks for. Returns the id of the button chosen. Esc answers IDCANCEL when
// there is a Cancel button, IDOK for a box with only OK, and does nothing otherwise.
//
// While an AfxMessageBoxHook exists it answers instead and no box is shown.
#include "framework/core/WinTypes.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/wnd/WndStructs.h"

#include "framework/strings/CString.h"

int AfxMessageBox(const CString& text, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text of a string-table id (an empty text when the table has none).
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));
// The system's message box: the text under the given caption (the program's title for an empty
// one), owned by hWnd or else the active window.
int MessageBox(HWND hWnd, const CString& text, const CString& caption, UINT nType = MB_OK);
