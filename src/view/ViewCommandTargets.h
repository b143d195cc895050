#pragma once
// Commands of the editing view whose dialogs belong to the rooms above it (publishing,
// catalogue). Such a room registers, from its own source, a maker of a command target; each view
// makes one target from every maker and offers them the commands its own map and its document
// do not take (CDtpView::OnCmdMsg). The view room so names none of their classes.
#include <functional>
#include <memory>
#include <vector>

class CCmdTarget;
class CDtpView;

class ViewCommandTargets {
public:
    using Maker = std::function<std::unique_ptr<CCmdTarget>(CDtpView& view)>;

    // Adds a maker; returns true, so that a room can register while its statics are made.
    static bool Register(Maker maker);
    // One target from each maker, in the order they were registered.
    static std::vector<std::unique_ptr<CCmdTarget>> MakeFor(CDtpView& view);

private:
    static std::vector<Maker>& Makers();
};
