#pragma once
// The Windows functions on window handles, for code written against them (the CWnd members
// do the same on objects). UI thread, except where noted.
#include "framework/wnd/WndStructs.h"

class QString;

// Any thread: a worker's SendMessage waits while the UI thread runs it.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL IsWindow(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
HWND GetParent(HWND hWnd);
HWND GetDlgItem(HWND hDlg, int nID);
int GetDlgCtrlID(HWND hWnd);
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL UpdateWindow(HWND hWnd);
BOOL DestroyWindow(HWND hWnd);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags);
HWND FindWindow(LPCTSTR lpClassName, LPCTSTR lpWindowName);
int GetClassName(HWND hWnd, LPTSTR lpClassName, int nMaxCount);
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();
HWND GetActiveWindow();

// Registered messages: any thread.
UINT RegisterWindowMessage(const QString& name);
UINT RegisterWindowMessage(LPCTSTR lpString);

// Keyboard and mouse state: any thread (the state of the last input the UI thread saw).
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int vKey);
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int x, int y);

HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND hWnd);
HWND GetFocus();
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

// Milliseconds since the program started (any thread).
DWORD GetTickCount();
// The time and cursor position of the message being handled.
DWORD GetMessageTime();
DWORD GetMessagePos();
// On the UI thread, sleeping keeps running messages sent by workers.
void Sleep(DWORD dwMilliseconds);
