#pragma once
// The root of every class that takes commands and messages: a static message map per class
// (BEGIN_MESSAGE_MAP ... END_MESSAGE_MAP in MessageMap.h) and OnCmdMsg, which finds the
// handler of a command, a command-update request or a control notification in the map of
// the class and then in those of its bases, most derived first.
//
// A map entry keeps the message, the notification code, the id range and a small function
// (a "thunk") that unpacks the arguments and calls the member function with its own
// signature; the compiler checks that signature where the entry is written. An entry
// without a thunk stands for the fixed handler of a window message (OnPaint, OnSize ...),
// which CWnd calls virtually.
#include "framework/object/CObject.h"
#include "framework/wnd/WinMessages.h"

class CCmdTarget;
class CCmdUI;

// In a class body: the class has a message map of its own (BEGIN_MESSAGE_MAP in MessageMap.h).
// Leaves the class body in protected access.
#define DECLARE_MESSAGE_MAP()                                                                    \
protected:                                                                                       \
    static const AFX_MSGMAP* GetThisMessageMap();                                                \
    const AFX_MSGMAP* GetMessageMap() const override;

struct NMHDR;

// What a thunk receives: the window message with its parameters, or the command id, the
// notification code and the extra argument (CCmdUI* for update requests, AFX_NOTIFY* for
// notifications). The thunk puts the handler's answer in lResult and returns whether the
// message counts as handled.
struct AfxMsgCall {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT nID = 0;
    int nCode = 0;
    void* pExtra = nullptr;
    LRESULT lResult = 0;
};

using AfxMsgThunk = BOOL (*)(CCmdTarget* pTarget, AfxMsgCall& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;            // window message, WM_COMMAND, WM_NOTIFY or a reflected one
    UINT nCode;               // notification code (as a 16-bit value) or CN_UPDATE_COMMAND_UI
    UINT nID;                 // first control or command id
    UINT nLastID;             // last id of a range (nID for a single id)
    const UINT* pnRegistered; // ON_REGISTERED_MESSAGE: where the registered id is kept
    AfxMsgThunk pfn;          // null: the fixed handler of nMessage
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries; // ends with an entry whose nMessage and pfn are 0
};

// Filled by OnCmdMsg instead of calling the handler (asks whether a handler exists).
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
    const AFX_MSGMAP_ENTRY* pEntry = nullptr;
};

// The extra argument of a WM_NOTIFY dispatch.
struct AFX_NOTIFY {
    LRESULT* pResult = nullptr;
    NMHDR* pNMHDR = nullptr;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // nCode packs the message in its high word (0 = WM_COMMAND) and the notification code in
    // its low word; CN_UPDATE_COMMAND_UI asks for the update handler with pExtra the CCmdUI.
    // With pHandlerInfo the handler is only looked up and reported. Returns whether a handler
    // took the command (an update handler that called ContinueRouting did not).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry of one map that matches (nullptr when none). Registered-message entries
    // match the id their variable holds.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode,
                                                    UINT nID);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    // Calls a command entry's thunk the way OnCmdMsg does (update requests honour
    // ContinueRouting).
    static BOOL DispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, const AFX_MSGMAP_ENTRY* pEntry,
                               void* pExtra);
};
