#pragma once
// A system library opened on first use instead of at the program's start: libraries that only
// some commands need are kept out of the start-up's linking. Opened once for the whole program
// (thread-safe) and kept open; a library or symbol that cannot be found gives nullptr, which
// the caller reports as the command failing.
#include <mutex>
#include <string>

class SharedLibrary {
public:
    // name: the library's run-time name (e.g. "libzip.so.4"), or a path to a module of ours.
    explicit SharedLibrary(std::string name);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Whether the library could be opened (opens it when not yet tried).
    bool IsLoaded();
    // The address of a function or object of the library, nullptr when missing.
    void* Symbol(const char* name);

    // A function of the library typed as the pointer F (e.g. decltype(&zip_open)).
    template <class F>
    F Function(const char* name)
    {
        return reinterpret_cast<F>(Symbol(name));
    }

private:
    std::string m_name;
    std::once_flag m_once;
    void* m_handle = nullptr;
};
