/*
 * Links the living hooks from newest to oldest, with the newest in one global pointer.
 * Constructing a hook puts it in front, and destroying it unlinks it.
 */
#include "framework/dialog/AfxMessageBoxHook.h"

namespace {
AfxMessageBoxHook* g_active = nullptr;
}

AfxMessageBoxHook::AfxMessageBoxHook(int nAnswer)
    : AfxMessageBoxHook([nAnswer](const Call&) { return nAnswer; })
{
}

AfxMessageBoxHook::AfxMessageBoxHook(AnswerFn answer)
    : m_answer(std::move(answer))
    , m_pPrevious(g_active)
{
    g_active = this;
}

AfxMessageBoxHook::~AfxMessageBoxHook()
{
    // Hooks end in reverse order; one ending out of order leaves the others in place.
    if (g_active == this) {
        g_active = m_pPrevious;
        return;
    }
    // With C newest, then B and A, destroying B makes C point to A.
    for (AfxMessageBoxHook* p = g_active; p; p = p->m_pPrevious) {
        if (p->m_pPrevious == this) {
            p->m_pPrevious = m_pPrevious;
            break;
        }
    }
}

AfxMessageBoxHook* AfxMessageBoxHook::Active() { return g_active; }

int AfxMessageBoxHook::Answer(const Call& call)
{
    // Logged first, so the answer function already finds this call in Calls().
    m_calls.push_back(call);
    return m_answer ? m_answer(call) : 0;
}
