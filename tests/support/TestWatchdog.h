#pragma once
// Ends a test program whose current test runs far longer than any test should (a deadlock),
// naming the test, so that a hang fails the run instead of holding it up. The limit is
// VELMET_TEST_TIMEOUT seconds (0: no limit), 300 by default, times the tests' timeout factor
// (support/TimeoutFactor.h: longer under ThreadSanitizer and on a slower or busier machine).
#include "support/TimeoutFactor.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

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
            KillDescendants();
            std::abort();
        }
    }

    // The programs a test started (the program under test, its X server and window manager) would
    // outlive the aborted test program and hold CTest's output pipe until the entry's own time
    // limit; they are ended first, children before their parents are gone from the table.
    static void KillDescendants()
    {
        std::vector<std::pair<pid_t, pid_t>> table; // pid, parent
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            bool ok = false;
            const pid_t pid = pid_t(entry.toInt(&ok));
            if (!ok)
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // pid (comm) state ppid ...: comm may hold spaces and parentheses, so read after the last ')'.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1)
                table.emplace_back(pid, pid_t(fields[1].toInt()));
        }
        std::vector<pid_t> found{getpid()};
        for (size_t i = 0; i < found.size(); ++i)
            for (const auto& [pid, parent] : table)
                if (parent == found[i])
                    found.push_back(pid);
        for (size_t i = found.size(); i-- > 1;)
            ::kill(found[i], SIGKILL);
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
