/*
 * Gives senders and handlers of window messages one set of compile-time numbers, so code written
 * for Windows keeps its ids and bit layouts. A message travels as an id with a WPARAM and an
 * LPARAM: the MAKE helpers pack two 16-bit halves into one parameter, and the GET helpers take
 * them apart again, with the sign where a coordinate or wheel step needs it. The later groups name
 * what those parameters, the style words and the handler results may hold. Many groups reuse the
 * same small numbers, so a value has a meaning only together with its message, field or control
 * type.
 */
#pragma once
// Window messages, notification codes, styles and the other constants of the window layer,
// with their Windows values, and the parameter-packing helpers.
#include "framework/core/WinTypes.h"

using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using ATOM = WORD;

// Both values are cut to 16 bits, so a negative coordinate survives as its two's complement:
// MAKELPARAM(-5, 10) gives 0x000AFFFB, and GET_X_LPARAM reads -5 back. Going through LONG
// sign-extends the result where LPARAM is wider than 32 bits.
constexpr LPARAM MAKELPARAM(int lo, int hi) { return LPARAM(LONG(MAKELONG(WORD(lo), WORD(hi)))); }
// Goes through DWORD and not LONG, so a wide WPARAM gets zeros in its upper half even when hi has
// its top bit set. A control with id 1001 that reports EN_CHANGE is packed as 0x030003E9.
constexpr WPARAM MAKEWPARAM(int lo, int hi) { return WPARAM(DWORD(MAKELONG(WORD(lo), WORD(hi)))); }
// Sign-extends like MAKELPARAM, so a result whose high half is 0x8000 or more is negative as an
// LRESULT.
constexpr LRESULT MAKELRESULT(int lo, int hi) { return LRESULT(LONG(MAKELONG(WORD(lo), WORD(hi)))); }
// Signed coordinates packed in an LPARAM (a captured mouse may report negative ones).
constexpr int GET_X_LPARAM(LPARAM lp) { return int(SHORT(LOWORD(DWORD(lp)))); }
// The cast to DWORD drops the sign-extended upper bits before the high half is taken, and SHORT
// then restores the sign: 0xFFFF000A gives y = -1, with x = 10.
constexpr int GET_Y_LPARAM(LPARAM lp) { return int(SHORT(HIWORD(DWORD(lp)))); }
// The high half is signed, since the wheel turns both ways: a wParam of 0xFF880000 gives -120, one
// notch towards the user.
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM wp) { return SHORT(HIWORD(DWORD(wp))); }
// The low half of a wheel message's wParam holds the MK_ flags, so it must be masked off before
// the flags are compared.
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM wp) { return LOWORD(DWORD(wp)); }
// One notch of a standard wheel. Finer wheels report smaller steps, so a handler that scrolls by
// whole notches has to add the steps up and keep the remainder.
constexpr int WHEEL_DELTA = 120;

// ---- window messages ------------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
// In Windows this is sent before the create call returns, and a result of -1 from the handler
// makes the creation fail.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
// wParam FALSE stops drawing and TRUE allows it again. Turning it back on does not repaint what
// changed in between, so the caller invalidates the window afterwards.
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUIT = 0x0012;
// A nonzero result says the background has been erased; zero leaves the erase flag set for the
// paint that follows.
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_CTLCOLOR = 0x0019; // the framework's name for the WM_CTLCOLOR* family
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_FONTCHANGE = 0x001D;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_DELETEITEM = 0x002D;
constexpr UINT WM_VKEYTOITEM = 0x002E;
constexpr UINT WM_CHARTOITEM = 0x002F;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_COMPAREITEM = 0x0039;
// Sent before the change, while the handler can still edit the WINDOWPOS; WM_WINDOWPOSCHANGED
// reports the final values. In Windows the default handling of the latter is what sends WM_MOVE
// and WM_SIZE, so a handler that swallows it stops those two.
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_STYLECHANGING = 0x007C;
constexpr UINT WM_STYLECHANGED = 0x007D;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NCCREATE = 0x0081;
// The last message a window gets, after WM_DESTROY and after its children are gone, which makes it
// the place to let go of data tied to the handle.
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
// WM_KEYFIRST and WM_KEYLAST are the inclusive ends of a range test for keyboard messages. The IME
// composition messages start at 0x010D, beyond WM_KEYLAST, and need a test of their own.
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_UNICHAR = 0x0109;
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
constexpr UINT WM_IME_COMPOSITION = 0x010F;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_MENUCHAR = 0x0120;
constexpr UINT WM_ENTERIDLE = 0x0121;
// The seven messages from here run in the order of the CTLCOLOR_ kinds, so kind = message -
// WM_CTLCOLORMSGBOX: WM_CTLCOLORSTATIC gives 0x0138 - 0x0132 = 6, which is CTLCOLOR_STATIC. Keep
// both lists in step, as WM_CTLCOLOR stands for the whole family and needs the kind beside it.
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
// The inclusive range 0x0200 to 0x020E covers client-area mouse messages. The WM_NC mouse messages
// (from 0x00A0), WM_MOUSEHOVER and WM_MOUSELEAVE lie outside it.
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
constexpr UINT WM_MOUSELAST = 0x020E;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_SIZING = 0x0214;
// Tells a window that it has lost the mouse capture, also when another window took it, so a drag
// has to be ended here as well as on button up.
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOVING = 0x0216;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_IME_SETCONTEXT = 0x0281;
constexpr UINT WM_IME_NOTIFY = 0x0282;
constexpr UINT WM_IME_CHAR = 0x0286;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_WTSSESSION_CHANGE = 0x02B1;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
constexpr UINT WM_DRAWCLIPBOARD = 0x0308;
constexpr UINT WM_CHANGECBCHAIN = 0x030D;
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
constexpr UINT WM_PALETTEISCHANGING = 0x0310;
constexpr UINT WM_PALETTECHANGED = 0x0311;
constexpr UINT WM_HOTKEY = 0x0312;
constexpr UINT WM_PRINT = 0x0317;
constexpr UINT WM_PRINTCLIENT = 0x0318;
constexpr UINT WM_APPCOMMAND = 0x0319;
constexpr UINT WM_CLIPBOARDUPDATE = 0x031D;
// Ids from here up to 0x7FFF belong to the window class that defines them: the same number means
// different things to different controls, so such a message must not be broadcast.
constexpr UINT WM_USER = 0x0400;
// Application messages start here. The reflected messages lie in the same range, so an id of the
// application's own should stay below WM_REFLECT_BASE (0xBC00). Reflecting a message below WM_USER
// ends at 0xBC00 + 0x03FF = 0xBFFF at most, just under the registered ids; WM_COMMAND becomes
// 0xBD11.
constexpr UINT WM_APP = 0x8000;
// Registered messages (RegisterWindowMessage) take ids from here up to 0xFFFF.
constexpr UINT kFirstRegisteredMessage = 0xC000;

// The framework's private messages.
constexpr UINT WM_QUERYAFXWNDPROC = 0x0360;
// In MFC a frame sends this to its children while it lays itself out, and each control bar cuts
// its own strip from the rectangle that lParam points to. What is left goes to the view.
constexpr UINT WM_SIZEPARENT = 0x0361;
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
// In MFC this asks a window to refresh the enabled and checked state of its command items during
// idle time.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_INITIALUPDATE = 0x0364;
constexpr UINT WM_COMMANDHELP = 0x0365;
constexpr UINT WM_HELPHITTEST = 0x0366;
constexpr UINT WM_EXITHELPMODE = 0x0367;
constexpr UINT WM_RECALCPARENT = 0x0368;
constexpr UINT WM_SIZECHILD = 0x0369;
// In MFC a modal loop sends this to its window while no messages wait, with MSGF_DIALOGBOX in
// wParam and a rising idle count in lParam. A zero result ends the idle round, and MLF_NOKICKIDLE
// turns the message off.
constexpr UINT WM_KICKIDLE = 0x036A;
constexpr UINT WM_QUERYCENTERWND = 0x036B;
constexpr UINT WM_DISABLEMODAL = 0x036C;
constexpr UINT WM_FLOATSTATUS = 0x036D;
constexpr UINT WM_ACTIVATETOPLEVEL = 0x036E;
// A parent hands a control notification back to the control at WM_REFLECT_BASE + message.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// ---- command routing codes -----------------------------------------------------------------
constexpr int CN_COMMAND = 0;
// Negative, so it can't match a code from WM_COMMAND, which is an unsigned 16-bit half. CN_COMMAND
// is 0 like BN_CLICKED, which lets a menu command and a button click with the same id reach one
// handler. The NM_ codes are negative too (NM_OUTOFMEMORY is also -1), so a router has to keep
// notifications apart by their message.
constexpr int CN_UPDATE_COMMAND_UI = -1;
constexpr int CN_EVENT = -100;
constexpr int CN_OLEVERB = -101;

// ---- mouse key flags (wParam of mouse messages) --------------------------------------------
constexpr UINT MK_LBUTTON = 0x0001;
// These are bits to be tested with &, since several buttons and keys can be down at once: a left
// drag with Ctrl held gives 0x0009.
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;
constexpr UINT MK_XBUTTON1 = 0x0020;
constexpr UINT MK_XBUTTON2 = 0x0040;

// ---- hit-test codes (WM_SETCURSOR, WM_NCHITTEST) -------------------------------------------
constexpr int HTERROR = -2;
// HTERROR and this code are negative. In WM_SETCURSOR the hit code is the low half of lParam, so
// -2 arrives as 0xFFFE and must go through SHORT before it is compared.
constexpr int HTTRANSPARENT = -1;
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTSYSMENU = 3;
constexpr int HTSIZE = 4;
constexpr int HTMENU = 5;
constexpr int HTHSCROLL = 6;
constexpr int HTVSCROLL = 7;
constexpr int HTMINBUTTON = 8;
constexpr int HTMAXBUTTON = 9;
// The eight sizing borders from here follow the order of the WMSZ_ edges, so edge = code - 9:
// HTLEFT (10) gives WMSZ_LEFT (1) and HTBOTTOMRIGHT (17) gives WMSZ_BOTTOMRIGHT (8).
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;
constexpr int HTCLOSE = 20;

// ---- WM_MOUSEACTIVATE results ----------------------------------------------------------------
constexpr int MA_ACTIVATE = 1;
// The two EAT results also throw away the click that caused the message, so it brings no
// button-down. Zero is not one of the codes.
constexpr int MA_ACTIVATEANDEAT = 2;
constexpr int MA_NOACTIVATE = 3;
constexpr int MA_NOACTIVATEANDEAT = 4;

// ---- WM_ACTIVATE states ------------------------------------------------------------------------
constexpr UINT WA_INACTIVE = 0;
// Both active states are nonzero, so a test against WA_INACTIVE is enough unless the click
// matters. The state is the low half of wParam; the high half says whether the window is minimized
// and must be cut off first.
constexpr UINT WA_ACTIVE = 1;
constexpr UINT WA_CLICKACTIVE = 2;

// ---- WM_SIZE types -----------------------------------------------------------------------------
constexpr UINT SIZE_RESTORED = 0;
// The client size that comes with this type is 0 by 0, so layout code has to leave its saved sizes
// alone.
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;
constexpr UINT SIZE_MAXSHOW = 3;
constexpr UINT SIZE_MAXHIDE = 4;

// ---- WM_SIZING edges ---------------------------------------------------------------------------
constexpr UINT WMSZ_LEFT = 1;
// A corner is the sum of its two edges: WMSZ_TOP + WMSZ_RIGHT is 3 + 2 = 5, WMSZ_TOPRIGHT. They
// are still plain codes and not bits, since WMSZ_TOP (3) equals left plus right.
constexpr UINT WMSZ_RIGHT = 2;
constexpr UINT WMSZ_TOP = 3;
constexpr UINT WMSZ_TOPLEFT = 4;
constexpr UINT WMSZ_TOPRIGHT = 5;
constexpr UINT WMSZ_BOTTOM = 6;
constexpr UINT WMSZ_BOTTOMLEFT = 7;
constexpr UINT WMSZ_BOTTOMRIGHT = 8;

// ---- ShowWindow commands -----------------------------------------------------------------------
constexpr int SW_HIDE = 0;
// The commands are plain numbers and not flags. SW_SHOWNORMAL and SW_NORMAL, like SW_SHOWMAXIMIZED
// and SW_MAXIMIZE, are two names for one value, so a switch can't list both.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
// Shows the window at its restored size without activating it; SW_SHOWNA does so in the window's
// current state.
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;
// WM_SHOWWINDOW status (lParam)
constexpr UINT SW_PARENTCLOSING = 1;
// These status values reuse the numbers of the show commands (SW_OTHERZOOM equals
// SW_SHOWMINIMIZED), so the two sets must not be mixed. In Windows the status is 0 when the
// message comes from a ShowWindow call.
constexpr UINT SW_OTHERZOOM = 2;
constexpr UINT SW_PARENTOPENING = 3;
constexpr UINT SW_OTHERUNZOOM = 4;

// ---- window styles -----------------------------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// WS_OVERLAPPED is 0 and can't be found with &: a window is overlapped when neither WS_POPUP nor
// WS_CHILD is set.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER | WS_DLGFRAME. A test for a title bar has to be (style & WS_CAPTION) ==
// WS_CAPTION, since a window with a plain border also gives a nonzero result.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
// WS_GROUP and WS_TABSTOP share their bits with WS_MINIMIZEBOX and WS_MAXIMIZEBOX. On a control
// they steer keyboard navigation, on a window with a title bar they are the boxes, so look at
// WS_CHILD before reading them.
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
// Adds up to 0x00CF0000.
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;

// Extended styles live in a second style word and reuse the bits of the first: WS_EX_CONTROLPARENT
// has the value of WS_TABSTOP. Passing one in the wrong word sets an unrelated style without an
// error.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
// Lets Tab and arrow navigation in a dialog go into this window's children instead of treating the
// window as one control.
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// ---- class styles ------------------------------------------------------------------------------
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
// Without this style the second press of a double click comes as another WM_LBUTTONDOWN, and no
// WM_LBUTTONDBLCLK is sent.
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;
constexpr UINT CS_GLOBALCLASS = 0x4000;
// Does not fit in 16 bits, so a class style must be kept in a full UINT.
constexpr UINT CS_DROPSHADOW = 0x00020000;

// ---- SetWindowPos flags ------------------------------------------------------------------------
constexpr UINT SWP_NOSIZE = 0x0001;
// The NO flags switch parts of the call off, so flags of 0 move, size, reorder and activate the
// window. To make a changed frame style show and nothing else, pass SWP_NOSIZE | SWP_NOMOVE |
// SWP_NOZORDER | SWP_FRAMECHANGED (0x0027), with SWP_NOACTIVATE where the focus must stay.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
// Leaves out WM_WINDOWPOSCHANGING, so the window gets no chance to adjust the new position.
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
constexpr UINT SWP_NOREPOSITION = SWP_NOOWNERZORDER;
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;

// ---- GetWindow relations -----------------------------------------------------------------------
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
// Siblings are walked in z-order from the top: NEXT is the window below and PREV the one above.
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// ---- RedrawWindow flags ------------------------------------------------------------------------
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
// Has an effect only together with RDW_INVALIDATE. A full repaint at once is RDW_INVALIDATE |
// RDW_ERASE | RDW_UPDATENOW, 0x0105.
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

// ---- ScrollWindowEx flags ----------------------------------------------------------------------
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
// These flags share the SW_ prefix with the show commands but go to ScrollWindowEx. SW_ERASE needs
// SW_INVALIDATE beside it.
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;

// ---- scroll bar codes (WM_HSCROLL, WM_VSCROLL) and bars ----------------------------------------
constexpr UINT SB_LINEUP = 0;
// The LEFT and RIGHT names repeat the UP and DOWN values, so one handler can serve both bars; the
// message tells the direction.
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
// The position travels in the high half of wParam and is cut to 16 bits. With a range above 65535
// the handler has to ask the scroll bar for the position.
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;
// Names a bar and not a scroll action, so SB_VERT (1) has nothing to do with SB_LINEDOWN (1).
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

// ---- WM_CTLCOLOR kinds (nCtlColor of OnCtlColor) -----------------------------------------------
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// ---- owner draw ----------------------------------------------------------------------------------
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
// The ODA_ bits say why an item is drawn and the ODS_ bits what it looks like now. They overlap
// (ODA_FOCUS and ODS_DISABLED are both 4), so test each against its own field, itemAction or
// itemState.
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;
constexpr UINT ODS_HOTLIGHT = 0x0040;
constexpr UINT ODS_NOACCEL = 0x0100;
constexpr UINT ODS_NOFOCUSRECT = 0x0200;

// ---- control notification codes (HIWORD of WM_COMMAND's wParam) --------------------------------
constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_PAINT = 1;
constexpr UINT BN_HILITE = 2;
constexpr UINT BN_UNHILITE = 3;
constexpr UINT BN_DISABLE = 4;
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT BN_PUSHED = BN_HILITE;
constexpr UINT BN_UNPUSHED = BN_UNHILITE;
constexpr UINT BN_DBLCLK = BN_DOUBLECLICKED;
constexpr UINT BN_SETFOCUS = 6;
constexpr UINT BN_KILLFOCUS = 7;

// The edit codes start at 0x0100, clear of the small button, list and combo codes. EN_UPDATE comes
// before the changed text is drawn, EN_CHANGE after.
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_UPDATE = 0x0400;
constexpr UINT EN_ERRSPACE = 0x0500;
constexpr UINT EN_MAXTEXT = 0x0501;
constexpr UINT EN_HSCROLL = 0x0601;
constexpr UINT EN_VSCROLL = 0x0602;

// An int, because it is negative: in the high half of wParam it arrives as 0xFFFE, so the half
// needs a cast to SHORT before it is compared.
constexpr int LBN_ERRSPACE = -2;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT LBN_SELCANCEL = 3;
constexpr UINT LBN_SETFOCUS = 4;
constexpr UINT LBN_KILLFOCUS = 5;

constexpr int CBN_ERRSPACE = -1;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
// The list box code for gaining focus is 4, which means losing it here. Check which control sent
// the code before reading it.
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_EDITUPDATE = 6;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;
constexpr UINT CBN_SELENDOK = 9;
constexpr UINT CBN_SELENDCANCEL = 10;

constexpr UINT STN_CLICKED = 0;
constexpr UINT STN_DBLCLK = 1;
constexpr UINT STN_ENABLE = 2;
constexpr UINT STN_DISABLE = 3;

// ---- common WM_NOTIFY codes ----------------------------------------------------------------------
constexpr int NM_FIRST = 0;
// The common codes count down from 0 and a control's own sets use other negative ranges. NMHDR
// keeps the code unsigned, so NM_CLICK is stored as 0xFFFFFFFE and a comparison with these
// constants needs a cast.
constexpr int NM_OUTOFMEMORY = NM_FIRST - 1;
constexpr int NM_CLICK = NM_FIRST - 2;
constexpr int NM_DBLCLK = NM_FIRST - 3;
constexpr int NM_RETURN = NM_FIRST - 4;
constexpr int NM_RCLICK = NM_FIRST - 5;
constexpr int NM_RDBLCLK = NM_FIRST - 6;
constexpr int NM_SETFOCUS = NM_FIRST - 7;
constexpr int NM_KILLFOCUS = NM_FIRST - 8;
constexpr int NM_CUSTOMDRAW = NM_FIRST - 12;
constexpr int NM_HOVER = NM_FIRST - 13;
constexpr int NM_RELEASEDCAPTURE = NM_FIRST - 16;

// ---- button messages and states (CCmdUI drives check boxes through these) ----------------------
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BST_UNCHECKED = 0x0000;
// The first three BST_ values form one check state in the low two bits, while BST_PUSHED and
// BST_FOCUS are separate flags in the result of BM_GETSTATE. A checked button held down gives
// 0x0005, and masking with 3 gives BST_CHECKED.
constexpr UINT BST_CHECKED = 0x0001;
constexpr UINT BST_INDETERMINATE = 0x0002;
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;

// ---- WM_GETDLGCODE results -----------------------------------------------------------------------
constexpr UINT DLGC_WANTARROWS = 0x0001;
// A control combines these bits to keep keys that the dialog would use for navigation.
// DLGC_WANTALLKEYS and DLGC_WANTMESSAGE are the same bit.
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTMESSAGE = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_RADIOBUTTON = 0x0040;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

// ---- TrackMouseEvent -----------------------------------------------------------------------------
constexpr DWORD TME_HOVER = 0x00000001;
// A request is used up when its message arrives, so a window that wants the next WM_MOUSELEAVE has
// to call TrackMouseEvent again once the mouse is back.
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
// Combined with TME_HOVER or TME_LEAVE to name the request to drop.
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

// ---- RunModalLoop flags and the framework's window flags -----------------------------------------
constexpr DWORD MLF_NOIDLEMSG = 0x0001;
// The MLF_ bits are arguments of the modal loop, while the WF_ bits belong to the window.
// MLF_SHOWONIDLE and WF_CONTINUEMODAL are both 4, so they can't share a word.
constexpr DWORD MLF_NOKICKIDLE = 0x0002;
constexpr DWORD MLF_SHOWONIDLE = 0x0004;
constexpr UINT MSGF_DIALOGBOX = 0;
constexpr UINT WF_CONTINUEMODAL = 0x0004;
constexpr UINT WF_MODALLOOP = 0x0008;

// ---- dialog result ids ---------------------------------------------------------------------------
constexpr int IDOK = 1;
// In Windows dialogs Escape and the close box arrive as this command id, so a dialog without a
// Cancel button still gets it.
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;

// ---- CreateWindow defaults -----------------------------------------------------------------------
constexpr int CW_USEDEFAULT = int(0x80000000);

// ---- virtual keys --------------------------------------------------------------------------------
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_CANCEL = 0x03;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_XBUTTON1 = 0x05;
constexpr UINT VK_XBUTTON2 = 0x06;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_CLEAR = 0x0C;
constexpr UINT VK_RETURN = 0x0D;
// Key messages carry the sideless codes for Shift, Ctrl and Alt (VK_MENU). The left and right
// codes from VK_LSHIFT on are for asking about key state.
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_KANA = 0x15;
constexpr UINT VK_JUNJA = 0x17;
constexpr UINT VK_FINAL = 0x18;
constexpr UINT VK_KANJI = 0x19;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_CONVERT = 0x1C;
constexpr UINT VK_NONCONVERT = 0x1D;
constexpr UINT VK_SPACE = 0x20;
// Page Up, followed by Page Down.
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_SELECT = 0x29;
constexpr UINT VK_PRINT = 0x2A;
constexpr UINT VK_EXECUTE = 0x2B;
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_HELP = 0x2F;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' 0x41..0x5A.
constexpr UINT VK_LWIN = 0x5B;
constexpr UINT VK_RWIN = 0x5C;
constexpr UINT VK_APPS = 0x5D;
constexpr UINT VK_SLEEP = 0x5F;
// A digit key is VK_NUMPAD0 plus the digit. These codes come while Num Lock is on; otherwise the
// same keys send VK_INSERT, VK_END and the other navigation codes.
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_NUMPAD1 = 0x61;
constexpr UINT VK_NUMPAD2 = 0x62;
constexpr UINT VK_NUMPAD3 = 0x63;
constexpr UINT VK_NUMPAD4 = 0x64;
constexpr UINT VK_NUMPAD5 = 0x65;
constexpr UINT VK_NUMPAD6 = 0x66;
constexpr UINT VK_NUMPAD7 = 0x67;
constexpr UINT VK_NUMPAD8 = 0x68;
constexpr UINT VK_NUMPAD9 = 0x69;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SEPARATOR = 0x6C;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
// Function keys run without a gap, so Fn is VK_F1 + n - 1: F12 is 0x7B and F24 is 0x70 + 23 =
// 0x87.
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F5 = 0x74;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F7 = 0x76;
constexpr UINT VK_F8 = 0x77;
constexpr UINT VK_F9 = 0x78;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F11 = 0x7A;
constexpr UINT VK_F12 = 0x7B;
constexpr UINT VK_F24 = 0x87;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
constexpr UINT VK_LSHIFT = 0xA0;
constexpr UINT VK_RSHIFT = 0xA1;
constexpr UINT VK_LCONTROL = 0xA2;
constexpr UINT VK_RCONTROL = 0xA3;
constexpr UINT VK_LMENU = 0xA4;
constexpr UINT VK_RMENU = 0xA5;
constexpr UINT VK_BROWSER_BACK = 0xA6;
constexpr UINT VK_BROWSER_FORWARD = 0xA7;
constexpr UINT VK_VOLUME_MUTE = 0xAD;
constexpr UINT VK_VOLUME_DOWN = 0xAE;
constexpr UINT VK_VOLUME_UP = 0xAF;
// The characters beside the numbered OEM keys are those of a US keyboard, and other layouts put
// other characters there. Read typed text from WM_CHAR and not from these codes.
constexpr UINT VK_OEM_1 = 0xBA;      // ;:
constexpr UINT VK_OEM_PLUS = 0xBB;   // =+
constexpr UINT VK_OEM_COMMA = 0xBC;  // ,<
constexpr UINT VK_OEM_MINUS = 0xBD;  // -_
constexpr UINT VK_OEM_PERIOD = 0xBE; // .>
constexpr UINT VK_OEM_2 = 0xBF;      // /?
constexpr UINT VK_OEM_3 = 0xC0;      // `~
constexpr UINT VK_OEM_4 = 0xDB;      // [{
constexpr UINT VK_OEM_5 = 0xDC;      // \|
constexpr UINT VK_OEM_6 = 0xDD;      // ]}
constexpr UINT VK_OEM_7 = 0xDE;      // '"
constexpr UINT VK_OEM_102 = 0xE2;
// Reported in place of the real key when an input method has taken the keystroke.
constexpr UINT VK_PROCESSKEY = 0xE5;
constexpr UINT VK_PACKET = 0xE7;

// Key-message lParam bits.
constexpr LPARAM KF_EXTENDED_BIT = LPARAM(1) << 24;
// Moving a bit down by 16 gives the matching flag of the high half: bit 29 becomes 0x2000,
// KF_ALTDOWN. The low half of lParam is the repeat count.
constexpr LPARAM KF_ALTDOWN_BIT = LPARAM(1) << 29;
constexpr LPARAM KF_REPEAT_BIT = LPARAM(1) << 30;
// Shifted as an LPARAM, so with 64 bits it is the positive 0x80000000, while a packed key-up
// lParam may be sign-extended. Test it with & and not by equality.
constexpr LPARAM KF_UP_BIT = LPARAM(1) << 31;
// The same as flags of HIWORD(lParam) (nFlags of OnKeyDown and OnChar).
constexpr UINT KF_EXTENDED = 0x0100;
constexpr UINT KF_DLGMODE = 0x0800;
constexpr UINT KF_MENUMODE = 0x1000;
constexpr UINT KF_ALTDOWN = 0x2000;
constexpr UINT KF_REPEAT = 0x4000;
constexpr UINT KF_UP = 0x8000;

// ---- GetWindowLong indexes (WM_STYLECHANGING / WM_STYLECHANGED wParam) ------------------------
constexpr int GWL_STYLE = -16;
// Negative, so the wParam of a style message has to be cast to int before it is compared with
// these.
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_ID = -12;
