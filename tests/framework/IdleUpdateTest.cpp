// Idle updating: the handlers run once after a batch of events, when the loop is about to
// wait; not while events keep coming, not again while nothing happens, never inside
// themselves; handlers of a destroyed owner drop out.
#include "framework/menu/IdleUpdate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QEvent::Type kWorkEvent = QEvent::Type(QEvent::registerEventType());

// Handles posted work items; each one may post the next.
class Worker : public QObject {
public:
    int left = 0;
    int handled = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != kWorkEvent)
            return QObject::event(e);
        ++handled;
        if (--left > 0)
            QCoreApplication::postEvent(this, new QEvent(kWorkEvent));
        return true;
    }
};

// Runs the UI loop (which waits for events, unlike processEvents) for ms milliseconds.
void runLoop(int ms, const std::function<void()>& atEnd = {})
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, [&] {
        if (atEnd)
            atEnd();
        loop.quit();
    });
    loop.exec();
}

// Settles any idle work left by earlier tests.
void quiet() { runLoop(20); }

} // namespace

TEST(IdleUpdate, RunsOnceAfterABatchOfEvents)
{
    quiet();
    QObject owner;
    Worker worker;
    int runs = 0;
    int handledAtFirstRun = -1;
    IdleUpdate::AddHandler(&owner, [&] {
        if (runs++ == 0)
            handledAtFirstRun = worker.handled;
    });

    // Five separate events: one run after all of them, none while nothing else happens.
    for (int i = 0; i < 5; ++i) {
        worker.left = 1;
        QCoreApplication::postEvent(&worker, new QEvent(kWorkEvent));
    }
    int runsBeforeTimer = -1;
    runLoop(120, [&] { runsBeforeTimer = runs; });
    EXPECT_EQ(handledAtFirstRun, 5);
    EXPECT_EQ(runsBeforeTimer, 1);

    // Another event, another run.
    worker.left = 1;
    QCoreApplication::postEvent(&worker, new QEvent(kWorkEvent));
    runLoop(60, [&] { runsBeforeTimer = runs; });
    EXPECT_EQ(runsBeforeTimer, 2);
    IdleUpdate::RemoveHandlers(&owner);
}

TEST(IdleUpdate, WaitsWhileEventsKeepComing)
{
    quiet();
    QObject owner;
    Worker worker;
    std::vector<int> leftAtRuns;
    IdleUpdate::AddHandler(&owner, [&] { leftAtRuns.push_back(worker.left); });
    // A chain of 50 events, each posting the next: the loop never waits in between.
    worker.left = 50;
    QCoreApplication::postEvent(&worker, new QEvent(kWorkEvent));
    runLoop(150);
    EXPECT_EQ(worker.handled, 50);
    ASSERT_FALSE(leftAtRuns.empty());
    EXPECT_EQ(leftAtRuns.front(), 0) << "ran while events were still queued";
    EXPECT_LE(leftAtRuns.size(), 2u); // the batch, and at most the loop's own quit timer
    IdleUpdate::RemoveHandlers(&owner);
}

TEST(IdleUpdate, NeverRunsInsideItself)
{
    quiet();
    QObject owner;
    int depth = 0, maxDepth = 0, runs = 0;
    IdleUpdate::AddHandler(&owner, [&] {
        ++runs;
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (runs == 1) {
            // A nested loop that waits for events inside the handler.
            QEventLoop inner;
            QTimer::singleShot(30, &inner, &QEventLoop::quit);
            inner.exec();
        }
        --depth;
    });
    Worker worker;
    worker.left = 1;
    QCoreApplication::postEvent(&worker, new QEvent(kWorkEvent));
    runLoop(120);
    EXPECT_GE(runs, 1);
    EXPECT_EQ(maxDepth, 1);
    IdleUpdate::RemoveHandlers(&owner);
}

TEST(IdleUpdate, HandlersFollowTheirOwners)
{
    auto first = std::make_unique<QObject>();
    QObject second;
    std::vector<int> order;
    IdleUpdate::AddHandler(first.get(), [&] { order.push_back(1); });
    IdleUpdate::AddHandler(&second, [&] {
        order.push_back(2);
        // Removing itself and adding another while running: both take effect afterwards.
        IdleUpdate::RemoveHandlers(&second);
        IdleUpdate::AddHandler(&second, [&] { order.push_back(3); });
    });
    IdleUpdate::AddHandler(nullptr, [&] { order.push_back(99); });
    IdleUpdate::RunHandlers();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    order.clear();
    first.reset();
    const unsigned before = IdleUpdate::RunCount();
    IdleUpdate::RunHandlers();
    EXPECT_EQ(order, std::vector<int>{3});
    EXPECT_EQ(IdleUpdate::RunCount(), before + 1);
    IdleUpdate::RemoveHandlers(&second);
    order.clear();
    IdleUpdate::RunHandlers();
    EXPECT_TRUE(order.empty());
}
