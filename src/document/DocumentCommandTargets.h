#pragma once
// The command targets the rooms above the document add to every document. A document's commands
// that live in publishing or text are bound in a command target of their own room; that room
// registers a maker for it once at start-up, and the document's command routing asks one target
// of each registered kind after its own table.
#include <functional>
#include <memory>
#include <vector>

class CCmdTarget;
class CDtpDocument;

class DocumentCommandTargets {
public:
    using Maker = std::function<std::unique_ptr<CCmdTarget>(CDtpDocument& doc)>;
    // Adds a kind of target (the rooms call it from their start-up registration).
    static void Register(Maker maker);
    // One target of every registered kind, serving doc, in the order they were registered.
    static std::vector<std::unique_ptr<CCmdTarget>> MakeFor(CDtpDocument& doc);
};
