#pragma once
// The SANE functions the scanner module calls, taken from the library when a scanner is first
// looked for, so that SANE (and the USB and device libraries it links) is not loaded at start.
#include <sane/sane.h>

struct SaneLibrary {
    decltype(&sane_init) init = nullptr;
    decltype(&sane_exit) exit = nullptr;
    decltype(&sane_get_devices) getDevices = nullptr;
    decltype(&sane_open) open = nullptr;
    decltype(&sane_close) close = nullptr;
    decltype(&sane_get_option_descriptor) getOptionDescriptor = nullptr;
    decltype(&sane_control_option) controlOption = nullptr;
    decltype(&sane_get_parameters) getParameters = nullptr;
    decltype(&sane_start) start = nullptr;
    decltype(&sane_read) read = nullptr;
    decltype(&sane_cancel) cancel = nullptr;

    // The functions, loaded on the first call; nullptr when the library or one of them is missing
    // (a session then does not open, so every other call has them).
    static const SaneLibrary* Get();
};
