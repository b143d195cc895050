#pragma once
// The search for the scanners on this computer, on a thread of its own so that nobody waits for
// it: SANE loads and asks every backend it is configured with, which takes seconds (several
// more the first time after the computer starts). The main window starts it once the first
// screen has been drawn; a scan then takes the device from its answer, and a scan that finds
// no device from it starts a new search, so that a scanner connected later is found the next
// time. One search runs at a time in the process, and it ends its use of SANE when it is done:
// no backend or thread of the library stays behind. Its answer is kept until a new search
// starts.
#include <QStringList>

#include <optional>

class ScanDeviceSearch {
public:
    // Any thread: starts a search, unless one is running.
    static void Start();
    static bool IsRunning();
    // The devices the last finished search found (SANE's names, in SANE's order); none while a
    // search runs or before the first one.
    static std::optional<QStringList> Answer();
    // UI thread: waits until no search runs, keeping sent messages served.
    static void Wait();
    // How many searches have started in this process.
    static int Count();
    // UI thread: waits for a running search, then drops the answer: the next scan asks SANE
    // itself.
    static void Forget();
};
