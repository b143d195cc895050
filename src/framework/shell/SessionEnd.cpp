#include "framework/shell/SessionEnd.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Read by the signal handler: a lock-free atomic, so the handler stays async-signal-safe.
std::atomic<int> g_writeFd{-1};

extern "C" void onEndSignal(int signalNumber)
{
    const int savedErrno = errno;
    const int fd = g_writeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a pending quit request: losing this byte changes nothing.
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

struct State {
    int readFd = -1;
    int writeFd = -1;
    QPointer<QObject> context; // child of the application object; owns the notifier
    SessionEnd::QuitRequest onQuit;
    struct sigaction previous[std::size(kSignals)] = {};
    bool running = false;      // the quit request is being handled
    bool pending = false;      // a call is queued
};

State* g_state = nullptr;
bool g_inNotifier = false;

void runQuitRequest(int signalNumber)
{
    if (!g_state)
        return;
    g_state->pending = false;
    if (g_state->running || !g_state->onQuit)
        return;
    g_state->running = true;
    const SessionEnd::QuitRequest onQuit = g_state->onQuit; // survives an Uninstall inside it
    onQuit(signalNumber);
    if (g_state)
        g_state->running = false;
}

void onPipeReadable()
{
    if (!g_state)
        return;
    g_inNotifier = true;
    int first = 0;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t n = ::read(g_state->readFd, bytes, sizeof(bytes));
        if (n > 0) {
            if (!first)
                first = bytes[0];
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    g_inNotifier = false;
    if (!first || g_state->running || g_state->pending)
        return;
    g_state->pending = true;
    // Queued on the application object, not on our own context, so the request may uninstall
    // us while it runs.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [first] { runQuitRequest(first); }, Qt::QueuedConnection);
}

void teardown()
{
    State* state = g_state;
    if (!state)
        return;
    g_state = nullptr;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &state->previous[i], nullptr);
    g_writeFd.store(-1);
    if (state->context) {
        // Inside the notifier's own callback it must outlive the call: the event loop (or at
        // the latest the application object, its parent) deletes it then.
        if (g_inNotifier)
            state->context->deleteLater();
        else
            delete state->context.data();
    }
    ::close(state->readFd);
    ::close(state->writeFd);
    delete state;
}

} // namespace

bool SessionEnd::Install(QuitRequest onQuit)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (g_state) {
        g_state->onQuit = std::move(onQuit);
        return true;
    }

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;

    auto* state = new State;
    state->readFd = fds[0];
    state->writeFd = fds[1];
    state->onQuit = std::move(onQuit);
    state->context = new QObject(app);
    auto* notifier = new QSocketNotifier(qintptr(state->readFd), QSocketNotifier::Read, state->context);
    QObject::connect(notifier, &QSocketNotifier::activated, state->context, [] { onPipeReadable(); });
    // The application object going away takes our notifier with it: stop catching then.
    QObject::connect(state->context, &QObject::destroyed, [] {
        if (g_state) {
            g_state->context.clear();
            teardown();
        }
    });
    g_state = state;
    g_writeFd.store(state->writeFd);

    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &state->previous[i]);
    return true;
}

void SessionEnd::Uninstall() { teardown(); }

bool SessionEnd::IsInstalled() { return g_state != nullptr; }

bool SessionEnd::ConnectSessionManager(CommitData commitData, std::function<void()> aboutToQuit)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (aboutToQuit)
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, std::move(aboutToQuit));
#ifndef QT_NO_SESSIONMANAGER
    if (auto* gui = qobject_cast<QGuiApplication*>(app); gui && commitData) {
        QObject::connect(
            gui, &QGuiApplication::commitDataRequest, gui,
            [commitData = std::move(commitData)](QSessionManager& manager) {
                bool asked = false;
                bool granted = false;
                const std::function<bool()> mayInteract = [&] {
                    if (!asked) {
                        asked = true;
                        granted = manager.allowsInteraction();
                    }
                    return granted;
                };
                const bool proceed = commitData(mayInteract);
                if (granted)
                    manager.release();
                if (!proceed)
                    manager.cancel();
            },
            Qt::DirectConnection);
    }
#else
    Q_UNUSED(commitData);
#endif
    return true;
}
