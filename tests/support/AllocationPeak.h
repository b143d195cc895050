#pragma once
// The most memory a piece of work held at once, counted by the sanitizer's allocator: every
// block handed out and given back while the work runs, on any thread. Only in the sanitizer
// builds (where the test suites run); elsewhere the peak is not counted and reads -1.
#include <atomic>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMET_ALLOCATION_HOOKS 1
#endif
#endif
#if !defined(VELMET_ALLOCATION_HOOKS) && defined(__SANITIZE_ADDRESS__)
#define VELMET_ALLOCATION_HOOKS 1
#endif

#ifdef VELMET_ALLOCATION_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

namespace velmet::test {

class AllocationPeak {
public:
    // Counting starts here, from what is held now.
    AllocationPeak()
    {
#ifdef VELMET_ALLOCATION_HOOKS
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        m_bCounting = installed;
        State().held = 0;
        State().peak = 0;
        State().on = installed;
#endif
    }
    ~AllocationPeak()
    {
#ifdef VELMET_ALLOCATION_HOOKS
        State().on = false;
#endif
    }
    AllocationPeak(const AllocationPeak&) = delete;
    AllocationPeak& operator=(const AllocationPeak&) = delete;

    // The most held at once beyond what was held at the start; -1 when not counted.
    long long Bytes() const { return m_bCounting ? State().peak.load() : -1; }

private:
    struct Counters {
        std::atomic<bool> on{false};
        std::atomic<long long> held{0};
        std::atomic<long long> peak{0};
    };
    static Counters& State()
    {
        static Counters counters;
        return counters;
    }
#ifdef VELMET_ALLOCATION_HOOKS
    static void OnMalloc(const volatile void*, size_t size)
    {
        Counters& c = State();
        if (!c.on)
            return;
        const long long now = c.held.fetch_add((long long)size) + (long long)size;
        long long peak = c.peak.load();
        while (now > peak && !c.peak.compare_exchange_weak(peak, now)) {
        }
    }
    static void OnFree(const volatile void* p)
    {
        Counters& c = State();
        if (!c.on || !p)
            return;
        // Blocks from before the start count as given back too: held may go below zero.
        c.held.fetch_sub((long long)__sanitizer_get_allocated_size(const_cast<const void*>(p)));
    }
#endif
    bool m_bCounting = false;
};

} // namespace velmet::test
