/*
 * Makers gather in one shared list, and MakeFor runs them for a view, leaving out those that
 * return null.
 */
#include "view/ViewCommandTargets.h"

#include "framework/wnd/CCmdTarget.h"

std::vector<ViewCommandTargets::Maker>& ViewCommandTargets::Makers()
{
    // Built on first use, so the list is ready even when another source registers during static
    // initialisation.
    static std::vector<Maker> makers;
    return makers;
}

bool ViewCommandTargets::Register(Maker maker)
{
    Makers().push_back(std::move(maker));
    return true;
}

std::vector<std::unique_ptr<CCmdTarget>> ViewCommandTargets::MakeFor(CDtpView& view)
{
    std::vector<std::unique_ptr<CCmdTarget>> targets;
    for (const Maker& make : Makers())
        if (std::unique_ptr<CCmdTarget> target = make(view))
            targets.push_back(std::move(target));
    return targets;
}
