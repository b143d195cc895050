/*
 * Keeps one heap copy of each registered template in a function-local map keyed by id; the pointer
 * Find returns stays valid until that id is registered again or unregistered.
 */
#include "framework/frame/ToolBarTemplate.h"

#include <map>
#include <memory>

namespace {

std::map<UINT, std::unique_ptr<ToolBarTemplate>>& registry()
{
    static std::map<UINT, std::unique_ptr<ToolBarTemplate>> r;
    return r;
}

} // namespace

void ToolBarTemplate::Register(const ToolBarTemplate& tpl)
{
    registry()[tpl.nID] = std::make_unique<ToolBarTemplate>(tpl);
}

const ToolBarTemplate* ToolBarTemplate::Find(UINT nID)
{
    const auto it = registry().find(nID);
    return it == registry().end() ? nullptr : it->second.get();
}

bool ToolBarTemplate::Unregister(UINT nID) { return registry().erase(nID) > 0; }
