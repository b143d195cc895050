#pragma once
// Under the race detector: while a QtPoolThreadsUnchecked lives, the threads of Qt's global pool
// have their memory accesses left unchecked. Qt draws, converts and scales large pictures in bands
// on those threads and hands the work over and back under locks of its own (futexes) that the
// detector cannot see, Qt not being built with it; otherwise a pool thread that frees the job
// another thread allocated, or two pool threads writing the same picture in turn, look unordered.
// No code of ours runs on that pool (nothing gives it work but Qt itself). The threads' locking
// is still tracked, and every other thread, Qt's calls on it included, is still checked in full.
#include <QSemaphore>
#include <QThreadPool>

#if defined(__SANITIZE_THREAD__)
#define VELMET_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMET_TEST_TSAN 1
#endif
#endif

#ifdef VELMET_TEST_TSAN
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace velmet::test {

class QtPoolThreadsUnchecked {
public:
    // Starts every thread of the global pool for good (they no longer expire) and marks each.
    QtPoolThreadsUnchecked() { OnEveryPoolThread(true); }
    // The marks end before the threads do (a thread must not end while it is marked).
    ~QtPoolThreadsUnchecked() { OnEveryPoolThread(false); }
    QtPoolThreadsUnchecked(const QtPoolThreadsUnchecked&) = delete;
    QtPoolThreadsUnchecked& operator=(const QtPoolThreadsUnchecked&) = delete;

private:
    static void OnEveryPoolThread([[maybe_unused]] bool begin)
    {
#ifdef VELMET_TEST_TSAN
        QThreadPool* pool = QThreadPool::globalInstance();
        pool->setExpiryTimeout(-1);
        const int n = pool->maxThreadCount();
        // Each task holds its thread until all have started, so that every thread takes one. A
        // thread whose mark ends first learns (handed over in a way the detector sees) everything
        // this thread did before, the tasks' making among it: Qt frees each task there afterwards.
        QSemaphore started, go, finished;
        int handOver = 0;
        for (int i = 0; i < n; ++i) {
            pool->start([&, begin] {
                if (begin)
                    __tsan_ignore_thread_begin();
                started.release();
                go.acquire();
                if (!begin) {
                    __tsan_acquire(&handOver);
                    __tsan_ignore_thread_end();
                }
                finished.release();
            });
        }
        started.acquire(n);
        __tsan_release(&handOver);
        go.release(n);
        finished.acquire(n);
#endif
    }
};

} // namespace velmet::test
