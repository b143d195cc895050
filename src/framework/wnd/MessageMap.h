/*
 * Builds one static table per class, whose rows hold a message, a code, a first and last id, an
 * optional pointer to a registered id and a function that unpacks the call. The table is returned
 * together with the base class's map function, so a search can go from a class to its bases. A
 * row's function casts the target to ThisClass, calls the handler and returns TRUE when the
 * message is dealt with or FALSE to let the search go on. Rows belong between BEGIN_MESSAGE_MAP
 * and END_MESSAGE_MAP, since they use the ThisClass alias and bring their own trailing comma.
 */
#pragma once
// Message-map macros.
//
//   class CMyView : public CWnd {
//   protected:
//       void OnLButtonDown(UINT nFlags, CPoint point) override;
//       void OnFileOpen();
//       void OnUpdateFileOpen(CCmdUI* pCmdUI);
//       LRESULT OnPageTabsRebuild(WPARAM wParam, LPARAM lParam);
//       DECLARE_MESSAGE_MAP()
//   };
//
//   BEGIN_MESSAGE_MAP(CMyView, CWnd)
//       ON_WM_LBUTTONDOWN()
//       ON_COMMAND(ID_FILE_OPEN, &CMyView::OnFileOpen)
//       ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, &CMyView::OnUpdateFileOpen)
//       ON_MESSAGE(WM_PAGETABS_REBUILD, &CMyView::OnPageTabsRebuild)
//   END_MESSAGE_MAP()
//
// Handlers are named as pointers to members (&Class::Handler); the entry calls them with the
// framework's signature, so a wrong signature does not compile. ON_WM_* entries stand for the
// fixed handlers, which are virtual members of CWnd (OnPaint, OnSize ...): the entry makes the
// handler run at this class's place in the search; without it the handler still runs after
// the whole map was searched.
//
// Signatures:
//   ON_COMMAND               void f()
//   ON_COMMAND_EX            BOOL f(UINT nID)               FALSE lets routing go on
//   ON_COMMAND_RANGE         void f(UINT nID)
//   ON_UPDATE_COMMAND_UI     void f(CCmdUI*)                also _RANGE
//   ON_CONTROL, ON_BN_* ...  void f()                       ON_CONTROL_RANGE: void f(UINT nID)
//   ON_NOTIFY                void f(NMHDR*, LRESULT*)       ON_NOTIFY_RANGE: void f(UINT, NMHDR*, LRESULT*)
//   ON_NOTIFY_EX             BOOL f(UINT, NMHDR*, LRESULT*) also _RANGE
//   ON_NOTIFY_REFLECT        void f(NMHDR*, LRESULT*)       _EX: BOOL f(NMHDR*, LRESULT*)
//   ON_CONTROL_REFLECT       void f()                       _EX: BOOL f()
//   ON_MESSAGE, ON_REGISTERED_MESSAGE  LRESULT f(WPARAM, LPARAM)
//   ON_WM_CTLCOLOR_REFLECT   HBRUSH CtlColor(CDC*, UINT)
//   ON_WM_DRAWITEM_REFLECT   void DrawItem(LPDRAWITEMSTRUCT)
//   ON_WM_MEASUREITEM_REFLECT void MeasureItem(LPMEASUREITEMSTRUCT)
#include "framework/dc/CDC.h"
#include "framework/wnd/CCmdTarget.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WndStructs.h"

// GetMessageMap answers for an object, GetThisMessageMap for this class by name, which is what a
// derived map links to. The rows sit inside a static member function, so they may name protected
// handlers of the class, and the two aliases are in reach of the lambdas and of END_MESSAGE_MAP.
// The table is a function-local static, so pointers to it stay valid for the rest of the program.
// The macro leaves its braces open: it needs END_MESSAGE_MAP to close them.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                   \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }           \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                              \
    {                                                                                            \
        using ThisClass [[maybe_unused]] = theClass;                                             \
        using TheBaseClass = baseClass;                                                          \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The closing row has message 0 and no function, which is how a walk over the rows finds the end;
// a map without entries consists of this row alone. The base is linked by function rather than by
// table address, so no map depends on the order in which statics of different source files are
// initialised.
#define END_MESSAGE_MAP()                                                                        \
        {0, 0, 0, 0, nullptr, nullptr}};                                                         \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap;                                                                      \
    }

// A thunk body: `self_` is the target as ThisClass, `call_` the AfxMsgCall.
#define VELMET_MSG_THUNK(...)                                                                    \
    [](CCmdTarget* pTarget_, AfxMsgCall& call_) -> BOOL {                                        \
        [[maybe_unused]] auto* self_ = static_cast<ThisClass*>(pTarget_);                        \
        [[maybe_unused]] auto& c_ = call_;                                                       \
        __VA_ARGS__                                                                              \
    }

// A window-message entry with its own unpacking (for handlers this header does not know).
#define VELMET_ON_MESSAGE_THUNK(message, ...) {UINT(message), 0, 0, 0, nullptr, VELMET_MSG_THUNK(__VA_ARGS__)},

// ---- commands ---------------------------------------------------------------------------------
#define ON_COMMAND(id, memberFxn)                                                                \
    {WM_COMMAND, UINT(CN_COMMAND), UINT(id), UINT(id), nullptr,                                  \
     VELMET_MSG_THUNK((self_->*(memberFxn))(); return TRUE;)},
// The handler's BOOL becomes the result of the row, with any nonzero value turned into TRUE. The
// id is passed along so that one handler can serve several rows.
#define ON_COMMAND_EX(id, memberFxn)                                                             \
    {WM_COMMAND, UINT(CN_COMMAND), UINT(id), UINT(id), nullptr,                                  \
     VELMET_MSG_THUNK(return (self_->*(memberFxn))(call_.nID) ? TRUE : FALSE;)},
// Both ends belong to the range: 100 and 102 cover 100, 101 and 102. The handler gets the id from
// the call, because the row knows just the two ends.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                  \
    {WM_COMMAND, UINT(CN_COMMAND), UINT(id), UINT(idLast), nullptr,                              \
     VELMET_MSG_THUNK((self_->*(memberFxn))(call_.nID); return TRUE;)},
// A range whose handler may decline single ids: over 100 to 109 it can take 105 with TRUE and
// return FALSE for 106, which then goes on along the route.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                               \
    {WM_COMMAND, UINT(CN_COMMAND), UINT(id), UINT(idLast), nullptr,                              \
     VELMET_MSG_THUNK(return (self_->*(memberFxn))(call_.nID) ? TRUE : FALSE;)},
// The row differs from a command row in its code, so one id can have both a command and an update
// handler. pExtra has to point to a CCmdUI here, as the cast is unchecked. The row counts as
// handled even if the handler changes nothing.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                      \
    {WM_COMMAND, UINT(CN_UPDATE_COMMAND_UI), UINT(id), UINT(id), nullptr,                        \
     VELMET_MSG_THUNK((self_->*(memberFxn))(static_cast<CCmdUI*>(call_.pExtra)); return TRUE;)},
// The handler is not given the id separately; one that treats the ids of the range differently has
// to learn from the CCmdUI which one is being updated.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                        \
    {WM_COMMAND, UINT(CN_UPDATE_COMMAND_UI), UINT(id), UINT(idLast), nullptr,                    \
     VELMET_MSG_THUNK((self_->*(memberFxn))(static_cast<CCmdUI*>(call_.pExtra)); return TRUE;)},

// ---- control notifications (WM_COMMAND from a control) ----------------------------------------
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                   \
    {WM_COMMAND, UINT(WORD(wNotifyCode)), UINT(id), UINT(id), nullptr,                           \
     VELMET_MSG_THUNK((self_->*(memberFxn))(); return TRUE;)},
// The code is cut to 16 bits by WORD, the width it has in the wParam of WM_COMMAND. The handler
// receives the id of the control, so a row of similar controls can share it.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                     \
    {WM_COMMAND, UINT(WORD(wNotifyCode)), UINT(id), UINT(idLast), nullptr,                       \
     VELMET_MSG_THUNK((self_->*(memberFxn))(call_.nID); return TRUE;)},

// Shorthands for ON_CONTROL with the code filled in. Their handlers take no arguments; where one
// handler must tell several controls apart, ON_CONTROL_RANGE passes the id.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
// On Windows EN_UPDATE comes before the changed text is drawn and EN_CHANGE after it, so a handler
// that resizes the control to fit the text belongs to the former.
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
// CBN_SELCHANGE reports a change of the selection, while CBN_SELENDOK and CBN_SELENDCANCEL tell
// whether the user's choice from the list stands or is dropped.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// ---- WM_NOTIFY ---------------------------------------------------------------------------------
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                    \
    {WM_NOTIFY, UINT(WORD(wNotifyCode)), UINT(id), UINT(id), nullptr,                            \
     VELMET_MSG_THUNK(auto* n_ = static_cast<AFX_NOTIFY*>(call_.pExtra);                         \
                      (self_->*(memberFxn))(n_->pNMHDR, n_->pResult); return TRUE;)},
// WM_NOTIFY codes are often negative numbers held as unsigned: a code of -2 is stored as 0xFFFE. A
// lookup finds the row if it cuts the code of the NMHDR to 16 bits in the same way.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                      \
    {WM_NOTIFY, UINT(WORD(wNotifyCode)), UINT(id), UINT(idLast), nullptr,                        \
     VELMET_MSG_THUNK(auto* n_ = static_cast<AFX_NOTIFY*>(call_.pExtra);                         \
                      (self_->*(memberFxn))(call_.nID, n_->pNMHDR, n_->pResult); return TRUE;)},
// Two answers leave this row. What the sender of the notification gets back is written through
// pResult; the BOOL decides whether the search ends here.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                 \
    {WM_NOTIFY, UINT(WORD(wNotifyCode)), UINT(id), UINT(id), nullptr,                            \
     VELMET_MSG_THUNK(auto* n_ = static_cast<AFX_NOTIFY*>(call_.pExtra);                         \
                      return (self_->*(memberFxn))(call_.nID, n_->pNMHDR, n_->pResult) ? TRUE : FALSE;)},
// Joins the id range with the BOOL answer: the handler learns the id, and FALSE leaves that one
// notification to the rest of the route.
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                   \
    {WM_NOTIFY, UINT(WORD(wNotifyCode)), UINT(id), UINT(idLast), nullptr,                        \
     VELMET_MSG_THUNK(auto* n_ = static_cast<AFX_NOTIFY*>(call_.pExtra);                         \
                      return (self_->*(memberFxn))(call_.nID, n_->pNMHDR, n_->pResult) ? TRUE : FALSE;)},

// ---- reflection: a control handling its own notifications --------------------------------------
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                \
    {WM_REFLECT_BASE + WM_NOTIFY, UINT(WORD(wNotifyCode)), 0, 0, nullptr,                        \
     VELMET_MSG_THUNK(auto* n_ = static_cast<AFX_NOTIFY*>(call_.pExtra);                         \
                      (self_->*(memberFxn))(n_->pNMHDR, n_->pResult); return TRUE;)},
// Adding WM_REFLECT_BASE keeps a control's own notifications apart from those its children send
// it, so one class can handle both. Both ids are 0 because a control needs no id to recognise
// itself. FALSE leaves the notification unhandled at the control.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                             \
    {WM_REFLECT_BASE + WM_NOTIFY, UINT(WORD(wNotifyCode)), 0, 0, nullptr,                        \
     VELMET_MSG_THUNK(auto* n_ = static_cast<AFX_NOTIFY*>(call_.pExtra);                         \
                      return (self_->*(memberFxn))(n_->pNMHDR, n_->pResult) ? TRUE : FALSE;)},
// The handler takes no arguments and the row returns TRUE, so the notification counts as dealt
// with by the control itself. Use the _EX form where the control should just look on.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                               \
    {WM_REFLECT_BASE + WM_COMMAND, UINT(WORD(wNotifyCode)), 0, 0, nullptr,                       \
     VELMET_MSG_THUNK((self_->*(memberFxn))(); return TRUE;)},
// With FALSE the control has seen its notification without using it up.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                            \
    {WM_REFLECT_BASE + WM_COMMAND, UINT(WORD(wNotifyCode)), 0, 0, nullptr,                       \
     VELMET_MSG_THUNK(return (self_->*(memberFxn))() ? TRUE : FALSE;)},
#define ON_BN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(BN_CLICKED, memberFxn)

// The reflected WM_CTLCOLOR carries an AFX_CTLCOLOR in lParam; a null brush leaves the answer
// to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                 \
    {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, nullptr,                                            \
     VELMET_MSG_THUNK(auto* cc_ = reinterpret_cast<AFX_CTLCOLOR*>(call_.lParam);                 \
                      HBRUSH b_ = self_->CtlColor(CDC::FromHandle(cc_->hDC), cc_->nCtlType);     \
                      call_.lResult = reinterpret_cast<LRESULT>(b_); return b_ != nullptr;)},
// The structure travels as a pointer in lParam. lResult is the answer to the message, whereas the
// returned TRUE ends the search. DrawItem is called through ThisClass, so it must be accessible
// there under exactly this name.
#define ON_WM_DRAWITEM_REFLECT()                                                                 \
    {WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, nullptr,                                            \
     VELMET_MSG_THUNK(self_->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(call_.lParam));         \
                      call_.lResult = TRUE; return TRUE;)},
// MeasureItem writes the sizes into the structure it is given, so they reach the sender through
// that same memory rather than through lResult.
#define ON_WM_MEASUREITEM_REFLECT()                                                              \
    {WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0, nullptr,                                         \
     VELMET_MSG_THUNK(self_->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(call_.lParam));   \
                      call_.lResult = TRUE; return TRUE;)},

// ---- user and registered messages ----------------------------------------------------------------
#define ON_MESSAGE(message, memberFxn)                                                           \
    {UINT(message), 0, 0, 0, nullptr,                                                            \
     VELMET_MSG_THUNK(call_.lResult = (self_->*(memberFxn))(call_.wParam, call_.lParam); return TRUE;)},
// nMessageVariable is a UINT variable (usually static) holding a RegisterWindowMessage id.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                       \
    {kFirstRegisteredMessage, 0, 0, 0, &(nMessageVariable),                                      \
     VELMET_MSG_THUNK(call_.lResult = (self_->*(memberFxn))(call_.wParam, call_.lParam); return TRUE;)},

// ---- the fixed handlers --------------------------------------------------------------------------
#define VELMET_ON_FIXED(message) {UINT(message), 0, 0, 0, nullptr, nullptr},
// These rows have no function. The nonzero message keeps them from being taken for the closing
// row, and the null function marks the fixed virtual handler as the one to run. They name no
// member, because the handler follows from the message.
#define ON_WM_CREATE() VELMET_ON_FIXED(WM_CREATE)
#define ON_WM_DESTROY() VELMET_ON_FIXED(WM_DESTROY)
#define ON_WM_NCDESTROY() VELMET_ON_FIXED(WM_NCDESTROY)
// The message translator runs WM_CLOSE for a top-level window after refusing the Qt close event,
// so the window stays open unless the handling of this message closes it.
#define ON_WM_CLOSE() VELMET_ON_FIXED(WM_CLOSE)
#define ON_WM_PAINT() VELMET_ON_FIXED(WM_PAINT)
#define ON_WM_ERASEBKGND() VELMET_ON_FIXED(WM_ERASEBKGND)
#define ON_WM_SIZE() VELMET_ON_FIXED(WM_SIZE)
#define ON_WM_MOVE() VELMET_ON_FIXED(WM_MOVE)
// A timer set with a callback calls that callback when it fires, and the message translator does
// not dispatch its WM_TIMER to this handler.
#define ON_WM_TIMER() VELMET_ON_FIXED(WM_TIMER)
#define ON_WM_SETFOCUS() VELMET_ON_FIXED(WM_SETFOCUS)
#define ON_WM_KILLFOCUS() VELMET_ON_FIXED(WM_KILLFOCUS)
#define ON_WM_SHOWWINDOW() VELMET_ON_FIXED(WM_SHOWWINDOW)
#define ON_WM_ACTIVATE() VELMET_ON_FIXED(WM_ACTIVATE)
#define ON_WM_ACTIVATEAPP() VELMET_ON_FIXED(WM_ACTIVATEAPP)
#define ON_WM_ENABLE() VELMET_ON_FIXED(WM_ENABLE)
#define ON_WM_HSCROLL() VELMET_ON_FIXED(WM_HSCROLL)
#define ON_WM_VSCROLL() VELMET_ON_FIXED(WM_VSCROLL)
// When the menu is asked for without the mouse, the message translator passes -1 for both
// coordinates, so a handler has to pick a place itself.
#define ON_WM_CONTEXTMENU() VELMET_ON_FIXED(WM_CONTEXTMENU)
#define ON_WM_COPYDATA() VELMET_ON_FIXED(WM_COPYDATA)
#define ON_WM_CTLCOLOR() VELMET_ON_FIXED(WM_CTLCOLOR)
#define ON_WM_DRAWITEM() VELMET_ON_FIXED(WM_DRAWITEM)
#define ON_WM_MEASUREITEM() VELMET_ON_FIXED(WM_MEASUREITEM)
// Sent by the message translator for a button press into a top-level window that is not active,
// while no window has the capture. The answer decides about activation and about the press itself.
#define ON_WM_MOUSEACTIVATE() VELMET_ON_FIXED(WM_MOUSEACTIVATE)
// The message translator sends this ahead of a mouse message as long as no window has the capture.
#define ON_WM_SETCURSOR() VELMET_ON_FIXED(WM_SETCURSOR)
#define ON_WM_MOUSEMOVE() VELMET_ON_FIXED(WM_MOUSEMOVE)
#define ON_WM_LBUTTONDOWN() VELMET_ON_FIXED(WM_LBUTTONDOWN)
#define ON_WM_LBUTTONUP() VELMET_ON_FIXED(WM_LBUTTONUP)
// Needs CS_DBLCLKS in the class style of the target: without it the message translator turns the
// second press into another WM_LBUTTONDOWN. The right and middle buttons follow the same rule.
#define ON_WM_LBUTTONDBLCLK() VELMET_ON_FIXED(WM_LBUTTONDBLCLK)
#define ON_WM_RBUTTONDOWN() VELMET_ON_FIXED(WM_RBUTTONDOWN)
#define ON_WM_RBUTTONUP() VELMET_ON_FIXED(WM_RBUTTONUP)
#define ON_WM_RBUTTONDBLCLK() VELMET_ON_FIXED(WM_RBUTTONDBLCLK)
#define ON_WM_MBUTTONDOWN() VELMET_ON_FIXED(WM_MBUTTONDOWN)
#define ON_WM_MBUTTONUP() VELMET_ON_FIXED(WM_MBUTTONUP)
#define ON_WM_MBUTTONDBLCLK() VELMET_ON_FIXED(WM_MBUTTONDBLCLK)
// Stands for vertical turns. A sideways turn comes as WM_MOUSEHWHEEL, which has no fixed row in
// this list and can be taken with ON_MESSAGE.
#define ON_WM_MOUSEWHEEL() VELMET_ON_FIXED(WM_MOUSEWHEEL)
// The message translator sends hover and leave on request, and a request is used up by its
// message: a handler that wants the next one has to ask for tracking again.
#define ON_WM_MOUSEHOVER() VELMET_ON_FIXED(WM_MOUSEHOVER)
#define ON_WM_MOUSELEAVE() VELMET_ON_FIXED(WM_MOUSELEAVE)
// Goes to the window that loses the capture, at a time when the new owner is already in place.
#define ON_WM_CAPTURECHANGED() VELMET_ON_FIXED(WM_CAPTURECHANGED)
#define ON_WM_KEYDOWN() VELMET_ON_FIXED(WM_KEYDOWN)
#define ON_WM_KEYUP() VELMET_ON_FIXED(WM_KEYUP)
// Comes once per UTF-16 unit, for typed characters as well as for text committed by an input
// method.
#define ON_WM_CHAR() VELMET_ON_FIXED(WM_CHAR)
// Takes the place of WM_KEYDOWN while Alt is down without Ctrl, and for F10 with or without Alt.
#define ON_WM_SYSKEYDOWN() VELMET_ON_FIXED(WM_SYSKEYDOWN)
#define ON_WM_SYSKEYUP() VELMET_ON_FIXED(WM_SYSKEYUP)
#define ON_WM_SYSCHAR() VELMET_ON_FIXED(WM_SYSCHAR)
#define ON_WM_GETMINMAXINFO() VELMET_ON_FIXED(WM_GETMINMAXINFO)
#define ON_WM_SIZING() VELMET_ON_FIXED(WM_SIZING)
#define ON_WM_WINDOWPOSCHANGING() VELMET_ON_FIXED(WM_WINDOWPOSCHANGING)
#define ON_WM_WINDOWPOSCHANGED() VELMET_ON_FIXED(WM_WINDOWPOSCHANGED)
#define ON_WM_STYLECHANGED() VELMET_ON_FIXED(WM_STYLECHANGED)
#define ON_WM_GETDLGCODE() VELMET_ON_FIXED(WM_GETDLGCODE)
#define ON_WM_QUERYNEWPALETTE() VELMET_ON_FIXED(WM_QUERYNEWPALETTE)
#define ON_WM_PALETTECHANGED() VELMET_ON_FIXED(WM_PALETTECHANGED)
#define ON_WM_QUERYENDSESSION() VELMET_ON_FIXED(WM_QUERYENDSESSION)
#define ON_WM_ENDSESSION() VELMET_ON_FIXED(WM_ENDSESSION)
#define ON_WM_DRAWCLIPBOARD() VELMET_ON_FIXED(WM_DRAWCLIPBOARD)
#define ON_WM_CHANGECBCHAIN() VELMET_ON_FIXED(WM_CHANGECBCHAIN)
#define ON_WM_NCLBUTTONDOWN() VELMET_ON_FIXED(WM_NCLBUTTONDOWN)
