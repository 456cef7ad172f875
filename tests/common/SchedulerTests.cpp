#include "common/Scheduler.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace daxo;

TEST(ManualScheduler, FiresTimersInDueOrderAtTheirOwnMoment)
{
    ManualClock clock;
    const QDateTime start = clock.now();
    ManualScheduler scheduler(&clock);
    auto every60 = scheduler.createTimer();
    auto once90 = scheduler.createTimer();
    std::vector<std::pair<QString, double>> fired;
    QObject::connect(every60.get(), &Timer::timeout, [&] { fired.emplace_back("60", secondsBetween(start, clock.now())); });
    QObject::connect(once90.get(), &Timer::timeout, [&] { fired.emplace_back("90", secondsBetween(start, clock.now())); });
    every60->start(60, true);
    once90->start(90, false);

    EXPECT_EQ(scheduler.untilNext(), 60.0);
    scheduler.advance(200);
    const std::vector<std::pair<QString, double>> expected{{"60", 60}, {"90", 90}, {"60", 120}, {"60", 180}};
    EXPECT_EQ(fired, expected);
    EXPECT_FALSE(once90->isActive());
    EXPECT_TRUE(every60->isActive());
    EXPECT_EQ(secondsBetween(start, clock.now()), 200);
    EXPECT_EQ(scheduler.untilNext(), 40.0);
}

TEST(ManualScheduler, RestartStopAndDestroyDropWhatWasPending)
{
    ManualScheduler scheduler;
    int fires = 0;
    auto timer = scheduler.createTimer();
    QObject::connect(timer.get(), &Timer::timeout, [&] { ++fires; });
    timer->start(10, false);
    scheduler.advance(5);
    timer->start(10, false); // re-armed: due at 15 now, not 10
    scheduler.advance(9);
    EXPECT_EQ(fires, 0);
    scheduler.advance(1);
    EXPECT_EQ(fires, 1);

    timer->start(1, true);
    timer->stop();
    scheduler.advance(5);
    EXPECT_EQ(fires, 1);

    timer->start(1, true);
    timer.reset();
    scheduler.advance(5);
    EXPECT_FALSE(scheduler.untilNext());
}

TEST(ManualScheduler, SleepResumesTheCoroutineWhenTimeComes)
{
    ManualScheduler scheduler;
    bool woke = false;
    // Named: a coroutine lambda's captures live in the lambda, not in its frame.
    auto sleepThenWake = [&]() -> QCoro::Task<> {
        co_await scheduler.sleep(30);
        woke = true;
    };
    auto sleeper = sleepThenWake();
    scheduler.advance(29);
    EXPECT_FALSE(woke);
    scheduler.advance(1);
    EXPECT_TRUE(woke);
}
