#include "adapters/scanner/ScanDeviceSearch.h"

#include "adapters/scanner/SaneSession.h"
#include "framework/wnd/SentMessageQueue.h"

#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// A search's priority below the program's own threads: it takes only time they leave, so the
// first screens are not drawn later for it.
constexpr int kSearchNice = 10;

struct SearchState {
    std::mutex mutex;
    std::thread thread;
    bool bRunning = false;
    std::optional<QStringList> answer;
    int nCount = 0;

    // The program ends only after a search it started.
    ~SearchState()
    {
        if (thread.joinable())
            thread.join();
    }
};

SearchState& State()
{
    static SearchState state;
    return state;
}

void Search()
{
    // The niceness of a Linux thread is its own.
    setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), kSearchNice);
    QStringList devices;
    {
        const SaneSession session;
        devices = session.Devices(nullptr, true);
    }
    SearchState& s = State();
    {
        std::lock_guard lock(s.mutex);
        s.answer = devices;
        s.bRunning = false;
    }
    SentMessageQueue::Instance().Wake();
}

} // namespace

void ScanDeviceSearch::Start()
{
    SearchState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.bRunning)
        return;
    // A finished search's thread has done its last step but the return: joining it is at once.
    if (s.thread.joinable())
        s.thread.join();
    s.bRunning = true;
    s.answer.reset();
    ++s.nCount;
    s.thread = std::thread(Search);
}

bool ScanDeviceSearch::IsRunning()
{
    SearchState& s = State();
    std::lock_guard lock(s.mutex);
    return s.bRunning;
}

std::optional<QStringList> ScanDeviceSearch::Answer()
{
    SearchState& s = State();
    std::lock_guard lock(s.mutex);
    return s.answer;
}

void ScanDeviceSearch::Wait()
{
    if (IsRunning())
        WaitForWorker([] { return !IsRunning(); });
}

int ScanDeviceSearch::Count()
{
    SearchState& s = State();
    std::lock_guard lock(s.mutex);
    return s.nCount;
}

void ScanDeviceSearch::Forget()
{
    Wait();
    SearchState& s = State();
    std::lock_guard lock(s.mutex);
    s.answer.reset();
}
