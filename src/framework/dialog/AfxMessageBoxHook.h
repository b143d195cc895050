#pragma once
// Answers AfxMessageBox instead of the box while it exists, recording every call: tests and
// scripted runs use it. Hooks nest; the newest answers. UI thread.
#include "framework/core/WinTypes.h"
#include "framework/strings/CString.h"

#include <functional>
#include <vector>

class AfxMessageBoxHook {
public:
    struct Call {
        CString text;
        UINT nType = 0;
        UINT nIDHelp = 0;
        CString caption;   // set by MessageBox; empty for AfxMessageBox (the program's title)
    };
    using AnswerFn = std::function<int(const Call& call)>;

    // Every call is answered with nAnswer.
    explicit AfxMessageBoxHook(int nAnswer);
    explicit AfxMessageBoxHook(AnswerFn answer);
    ~AfxMessageBoxHook();
    AfxMessageBoxHook(const AfxMessageBoxHook&) = delete;
    AfxMessageBoxHook& operator=(const AfxMessageBoxHook&) = delete;

    const std::vector<Call>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

    // The newest hook, or null.
    static AfxMessageBoxHook* Active();
    // Records the call and returns the answer.
    int Answer(const Call& call);

private:
    AnswerFn m_answer;
    std::vector<Call> m_calls;
    AfxMessageBoxHook* m_pPrevious = nullptr;
};
