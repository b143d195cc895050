#pragma once
// libgsf set up once for the whole program: the library initialised and glib's log output of
// its domains sent to our logging category "velmet.storage.gsf" at debug level, which is off
// unless enabled (QT_LOGGING_RULES="velmet.storage.gsf.debug=true"). Nothing reaches stderr.
//
// libgsf and the glib pieces under it keep some process-wide state of their own, so all work
// with libgsf objects runs under one lock: opens and saves in different threads take turns.
#include <mutex>

struct GsfLibrary;

class GsfRuntime {
public:
    // The library's functions, the library opened and set up on the first call. Safe to call
    // from any thread, any number of times. Throws COleException when libgsf cannot be opened.
    static const GsfLibrary& Ensure();
    // Hold while creating, using and releasing libgsf objects (after Ensure()).
    static std::mutex& Mutex();
};
