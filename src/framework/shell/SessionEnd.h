#pragma once
// The ways the desktop ends the program, turned into the program's normal exit on the UI
// thread.
//
// SIGTERM, SIGINT and SIGHUP: the handler only writes the signal number into a pipe; a
// socket notifier on the UI thread reads it and queues one call of the quit request there,
// so the program closes its documents and runs its exit steps as if the user had closed it.
// Signals that arrive while that call is still running are absorbed by it.
//
// The session manager (log-out): commitDataRequest asks the program to save; it may ask the
// user only after the session manager allows interaction, and may cancel the log-out.
// aboutToQuit is the last call before the event loop ends.
#include <functional>

class SessionEnd {
public:
    using QuitRequest = std::function<void(int signalNumber)>;
    // mayInteract() asks the session manager for permission to show dialogs; call it only when
    // a question must be asked. Return false to cancel the log-out.
    using CommitData = std::function<bool(const std::function<bool()>& mayInteract)>;

    // Catches the three signals on behalf of the application object's thread (call it there,
    // once the application object exists). Installing again replaces the quit request.
    static bool Install(QuitRequest onQuit);
    // Restores the signal dispositions that were there before Install.
    static void Uninstall();
    static bool IsInstalled();

    // Connects the session manager's save request and the application's aboutToQuit; either
    // callback may be empty. False without an application object.
    static bool ConnectSessionManager(CommitData commitData, std::function<void()> aboutToQuit);
};
