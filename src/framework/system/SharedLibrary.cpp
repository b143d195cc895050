#include "framework/system/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

SharedLibrary::SharedLibrary(std::string name) : m_name(std::move(name)) {}

bool SharedLibrary::IsLoaded()
{
    // RTLD_GLOBAL: the library's symbols are seen as when it was linked to the program, so the
    // modules it opens itself (scanner backends) bind to it as before.
    std::call_once(m_once, [this] { m_handle = dlopen(m_name.c_str(), RTLD_NOW | RTLD_GLOBAL); });
    return m_handle != nullptr;
}

void* SharedLibrary::Symbol(const char* name)
{
    return IsLoaded() ? dlsym(m_handle, name) : nullptr;
}
