#pragma once
// Ends a test program whose current test runs far longer than any test should (a deadlock),
// naming the test, so that a hang fails the run instead of holding it up. The limit is
// VELMET_TEST_TIMEOUT seconds (0: no limit), 300 by default, times the tests' timeout factor
// (support/TimeoutFactor.h: longer under ThreadSanitizer and on a slower or busier machine).
#include "support/TimeoutFactor.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace velmet::test {

class TestWatchdog : public ::testing::EmptyTestEventListener {
public:
    static constexpr int kDefaultLimitSeconds = 300;

    TestWatchdog()
    {
        const double factor = TimeoutFactor();
        bool ok = false;
        const int limit = qEnvironmentVariableIntValue("VELMET_TEST_TIMEOUT", &ok);
        m_limit = std::chrono::seconds(static_cast<long long>((ok ? limit : kDefaultLimitSeconds) * factor));
        if (m_limit.count() > 0)
            m_thread = std::thread([this] { watch(); });
    }

    ~TestWatchdog() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    TestWatchdog(const TestWatchdog&) = delete;
    TestWatchdog& operator=(const TestWatchdog&) = delete;

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_test = std::string(info.test_suite_name()) + '.' + info.name();
            m_deadline = std::chrono::steady_clock::now() + m_limit;
            ++m_generation;
        }
        m_wake.notify_all();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::lock_guard lock(m_mutex);
        m_test.clear();
        ++m_generation;
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            if (m_test.empty()) {
                m_wake.wait(lock);
                continue;
            }
            const unsigned generation = m_generation;
            if (m_wake.wait_until(lock, m_deadline, [&] { return m_stop || m_generation != generation; }))
                continue;
            std::fprintf(stderr, "\n%s has run longer than %lld s: stopping the test program\n", m_test.c_str(),
                         static_cast<long long>(m_limit.count()));
            std::fflush(stderr);
            std::abort();
        }
    }

    std::chrono::seconds m_limit{0};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::string m_test;
    std::chrono::steady_clock::time_point m_deadline;
    unsigned m_generation = 0;
};

} // namespace velmet::test
