#include "framework/system/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

SharedLibrary::SharedLibrary(std::string name) : m_name(std::move(name)) {}

bool SharedLibrary::IsLoaded()
{
    // RTLD_LOCAL: the library's symbols stay out of the global scope, so they never stand in
    // for another library's of the same name.
    std::call_once(m_once, [this] { m_handle = dlopen(m_name.c_str(), RTLD_NOW | RTLD_LOCAL); });
    return m_handle != nullptr;
}

void* SharedLibrary::Symbol(const char* name)
{
    return IsLoaded() ? dlsym(m_handle, name) : nullptr;
}
