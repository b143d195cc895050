#pragma once
// Hands things to the desktop: links and documents to the user's chosen programs through
// xdg-open, companion programs started directly. Everything goes out as an argument list,
// never through a shell, and only what the caller names:
// - links: http, https and mailto only;
// - files and folders: by absolute path, and only when they exist;
// - programs: by absolute path to an executable file.
// Each call reports by its result whether the program could be started. What the started
// program then does is not waited for; a caller that gives a failure handler hears, on the
// program's own thread, when the started program gives up at once (ends in failure within
// kLaunchFailureMs: the desktop's opener found nothing to open the thing with).
#include <QString>
#include <QStringList>

#include <functional>

class ShellOpen {
public:
    // Starts program with arguments (in workingDir when not empty); program is either an
    // absolute path or "xdg-open". See SetLauncher.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments, const QString& workingDir)>;
    // Called once when a started program ended in failure (an exit code other than 0, or a
    // crash) within kLaunchFailureMs of its start; a later end is the opened program's own.
    using FailureHandler = std::function<void()>;
    static constexpr int kLaunchFailureMs = 30000;

    // Opens an http, https or mailto link in the user's browser or mail program; false for any
    // other link, a malformed one, or when nothing could be started.
    static bool OpenLink(const QString& link, FailureHandler onFailure = {});
    // The link as it would be handed on, fully encoded; empty when it is refused.
    static QString CheckedLink(const QString& link);

    // Opens an existing file or folder, given by absolute path, with its default program.
    static bool OpenPath(const QString& absolutePath, FailureHandler onFailure = {});

    // Starts the executable at programPath with arguments.
    static bool StartProgram(const QString& programPath, const QStringList& arguments, const QString& workingDir = {},
                             FailureHandler onFailure = {});

    // Where everything above is started: by default the program starts it itself (detached,
    // watched when a failure handler is given). An installed launcher starts it instead (one
    // that records the calls and starts nothing, or one that starts through another runner);
    // an empty one restores the default. UI thread.
    static void SetLauncher(Launcher launcher);
};
