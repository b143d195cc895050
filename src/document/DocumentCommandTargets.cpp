#include "document/DocumentCommandTargets.h"

#include "framework/wnd/CCmdTarget.h"

#include <utility>

namespace {

// Filled while the program starts (static registration in the rooms above), read afterwards.
std::vector<DocumentCommandTargets::Maker>& Makers()
{
    static std::vector<DocumentCommandTargets::Maker> makers;
    return makers;
}

} // namespace

void DocumentCommandTargets::Register(Maker maker) { Makers().push_back(std::move(maker)); }

std::vector<std::unique_ptr<CCmdTarget>> DocumentCommandTargets::MakeFor(CDtpDocument& doc)
{
    std::vector<std::unique_ptr<CCmdTarget>> targets;
    for (const Maker& maker : Makers())
        targets.push_back(maker(doc));
    return targets;
}
