/*
 * Looks up the SANE functions by name at run time and hands them out as one table. Get runs Load
 * once and gives the table only when every pointer was found, so callers need just one null check.
 */
#include "adapters/scanner/SaneLibrary.h"

#include "framework/system/SharedLibrary.h"

namespace {

SaneLibrary Load()
{
    // Static so that the library object outlives Load, as the returned pointers refer into it.
    static SharedLibrary library("libsane.so.1");
    SaneLibrary s;
    s.init = library.Function<decltype(s.init)>("sane_init");
    s.exit = library.Function<decltype(s.exit)>("sane_exit");
    s.getDevices = library.Function<decltype(s.getDevices)>("sane_get_devices");
    s.open = library.Function<decltype(s.open)>("sane_open");
    s.close = library.Function<decltype(s.close)>("sane_close");
    s.getOptionDescriptor = library.Function<decltype(s.getOptionDescriptor)>("sane_get_option_descriptor");
    s.controlOption = library.Function<decltype(s.controlOption)>("sane_control_option");
    s.getParameters = library.Function<decltype(s.getParameters)>("sane_get_parameters");
    s.start = library.Function<decltype(s.start)>("sane_start");
    s.read = library.Function<decltype(s.read)>("sane_read");
    s.cancel = library.Function<decltype(s.cancel)>("sane_cancel");
    return s;
}

} // namespace

const SaneLibrary* SaneLibrary::Get()
{
    // The result is kept, failure included: a later call does not search again.
    static const SaneLibrary s = Load();
    const bool complete = s.init && s.exit && s.getDevices && s.open && s.close && s.getOptionDescriptor &&
                          s.controlOption && s.getParameters && s.start && s.read && s.cancel;
    return complete ? &s : nullptr;
}
