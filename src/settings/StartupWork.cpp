#include "settings/StartupWork.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <deque>
#include <utility>

const char* const StartupWork::kMarkVariable = "VELMET_START_SCREEN_MARK";

namespace {

std::deque<std::function<void()>> g_tasks;
bool g_bDrawn = false;
bool g_bPosted = false;

void WriteMark()
{
    const QString path = qEnvironmentVariable(StartupWork::kMarkVariable);
    if (path.isEmpty())
        return;
    QFile mark(path);
    // The process id lets whoever waits for the mark end the program.
    if (mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
        mark.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
}

} // namespace

void StartupWork::Add(std::function<void()> task)
{
    if (task)
        g_tasks.push_back(std::move(task));
}

void StartupWork::StartScreenDrawn()
{
    if (g_bDrawn)
        return;
    g_bDrawn = true;
    // A queued call runs after the paint in progress (the window and its buttons) has been put
    // on the screen.
    QTimer::singleShot(0, [] {
        WriteMark();
        RunPending();
    });
}

void StartupWork::RunSoon()
{
    if (g_bPosted || g_tasks.empty())
        return;
    g_bPosted = true;
    QTimer::singleShot(0, [] {
        g_bPosted = false;
        RunPending();
    });
}

void StartupWork::RunPending()
{
    while (!g_tasks.empty()) {
        std::function<void()> task = std::move(g_tasks.front());
        g_tasks.pop_front();
        task();
    }
}

bool StartupWork::HasPending()
{
    return !g_tasks.empty();
}

bool StartupWork::StartScreenShown()
{
    return g_bDrawn;
}

void StartupWork::Reset()
{
    g_tasks.clear();
    g_bDrawn = false;
    g_bPosted = false;
}
