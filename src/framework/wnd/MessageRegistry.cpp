/*
 * Numbers message names in the order of their first registration, with a hash leading from the
 * folded name to the id and a vector leading back, both under one mutex.
 */
#include "framework/wnd/MessageRegistry.h"

#include "framework/wnd/WinMessages.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <vector>

namespace {

struct Registry {
    std::mutex mutex;
    QHash<QString, UINT> ids; // keyed by the case-folded name
    std::vector<QString> names;
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

UINT MessageRegistry::Register(const QString& name)
{
    if (name.isEmpty())
        return 0;
    Registry& r = registry();
    const QString key = name.toCaseFolded();
    std::lock_guard lock(r.mutex);
    if (const auto it = r.ids.constFind(key); it != r.ids.constEnd())
        return it.value();
    // The id is the base plus the name's index, so names must not be removed or reordered: the
    // third name gets 0xC002.
    const UINT id = kFirstRegisteredMessage + UINT(r.names.size());
    if (id > 0xFFFF)
        return 0;
    r.ids.insert(key, id);
    r.names.push_back(name);
    return id;
}

QString MessageRegistry::NameOf(UINT id)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (id < kFirstRegisteredMessage || id - kFirstRegisteredMessage >= r.names.size())
        return {};
    return r.names[id - kFirstRegisteredMessage];
}
