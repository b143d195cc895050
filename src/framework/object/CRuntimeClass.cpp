/*
 * Creates objects from class records, tests derivation along their base links and finds records by
 * name in a shared registry. A class must have gone through RegisterClass before FromName can find
 * it.
 */
#include "framework/object/CRuntimeClass.h"

#include "framework/object/CObject.h"

#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string_view>

namespace {

// Filled while static objects are constructed (and later by RegisterClass), read by archives
// on any thread.
struct Registry {
    std::shared_mutex mutex;
    std::map<std::string_view, const CRuntimeClass*, std::less<>> byName;
};

Registry& registry()
{
    // Built on first use, so classes can register during static construction in whatever order the
    // source files are initialised.
    static Registry r;
    return r;
}

} // namespace

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    if (!pBaseClass)
        return false;
    // The walk starts at this record, so a class counts as derived from itself.
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass) {
        if (p == pBaseClass)
            return true;
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
    return className ? FromName(className, int(std::strlen(className))) : nullptr;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className, int length)
{
    if (!className || length <= 0)
        return nullptr;
    Registry& r = registry();
    std::shared_lock lock(r.mutex);
    // The length bounds the name, so className needs no terminator here.
    const auto it = r.byName.find(std::string_view(className, size_t(length)));
    return it == r.byName.end() ? nullptr : it->second;
}

bool CRuntimeClass::RegisterClass(const CRuntimeClass* pClass)
{
    if (!pClass || !pClass->m_lpszClassName || !*pClass->m_lpszClassName)
        return false;
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    // The key views the record's own name, so both must stay alive as long as the registry.
    const auto [it, inserted] = r.byName.emplace(std::string_view(pClass->m_lpszClassName), pClass);
    // Registering the same record twice succeeds; a different record under a taken name is refused
    // and the first one stays.
    return inserted || it->second == pClass;
}
