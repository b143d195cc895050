#pragma once
// Idle work of the UI thread: handlers that run once each time the event loop has handled a
// batch of events and is about to wait for more (the frame's command-state refresh of its
// menus and bars, the application's OnIdle). A loop that keeps getting events runs none;
// a handler that starts a nested loop does not make the handlers run again inside it.
// Handlers belong to an owner object and drop out when it is destroyed. Nothing is sent
// here; each handler does its own work. UI thread only.
#include <functional>

class QObject;

class IdleUpdate {
public:
    // Hooks the UI thread's event dispatcher (once; later calls do nothing). Needs the
    // application object.
    static void Install();
    // Adds a handler (installs the hook when needed). Handlers run in the order they were
    // added.
    static void AddHandler(QObject* owner, std::function<void()> fn);
    // Drops every handler of owner.
    static void RemoveHandlers(QObject* owner);
    // Runs every handler now, unless they are already running.
    static void RunHandlers();
    // How many idle runs happened so far (each runs every handler once).
    static unsigned RunCount();
};
