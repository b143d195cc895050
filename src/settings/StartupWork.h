#pragma once
// Start-up work the first screen does not need (telling the desktop about the document types
// and the like): queued while the program starts and run once the start screen has been drawn,
// so that the start screen shows first. The start screen runs RunPending() when it closes, so
// whatever follows it finds the work done.
#include <QString>

#include <functional>

class StartupWork {
public:
    // Queues task until the start screen has been drawn (or RunPending() is called).
    static void Add(std::function<void()> task);
    // Called on every paint of the start screen: after the first one has reached the screen,
    // the start-screen mark is written (the file named by VELMET_START_SCREEN_MARK, when set,
    // holding the process id) and the queued work runs.
    static void StartScreenDrawn();
    // Posts the queued work to run as soon as the event loop is free (a start without the
    // start screen: once the main window has been drawn).
    static void RunSoon();
    // Runs every queued task now, in the order queued; a task queued meanwhile runs too.
    static void RunPending();
    static bool HasPending();
    // Whether the start screen has been drawn in this run.
    static bool StartScreenShown();
    // Forgets the queue and the start screen's first paint (tests).
    static void Reset();

    // The environment variable naming the mark file.
    static const char* const kMarkVariable;
};
