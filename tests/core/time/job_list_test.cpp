#include <zurtl/core/time/job_list.h>

#include <gtest/gtest.h>
#include <tests/support/time_limit.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_ran;

// A job that notes its name when it runs; `again` ticks later it runs once more.
class NamedJob : public Zu_sheduler::job {
public:
    NamedJob(int delay, std::string name, int again = 0) : job(delay), name_(std::move(name)), again_(again) {}
    NamedJob(int delay, Zu_sheduler::job::if_wrong_delay_execute_now now, std::string name)
        : job(delay, now), name_(std::move(name)) {}
    NamedJob(const NamedJob&) = default;

    int Delay() const { return m_delay; }

protected:
    void Action() override {
        g_ran.push_back(name_);
        if (again_ == 0) return;
        m_delay = again_;
        again_ = 0;
    }

private:
    std::string name_;
    int again_ = 0;
};

class JobList : public testing::Test {
protected:
    JobList() { g_ran.clear(); }
    ~JobList() override { Zu_sheduler::job::Flush(); }

    static std::vector<std::string> Ticks(int n) {
        g_ran.clear();
        Zu_sheduler::AddTicks(n);
        return g_ran;
    }
};

using Ran = std::vector<std::string>;

TEST_F(JobList, KeepsDelaysRelativeToTheJobBefore) {
    auto* first = new NamedJob(5, "first");
    auto* second = new NamedJob(3, "second");
    auto* third = new NamedJob(5, "third");
    // Due order second (3), third (5, made later than first), first (5).
    EXPECT_EQ(second->Delay(), 3);
    EXPECT_EQ(third->Delay(), 2);
    EXPECT_EQ(first->Delay(), 0);
    EXPECT_EQ(first->ExecuteTime(), 5);

    EXPECT_EQ(Ticks(3), Ran{"second"});
    EXPECT_EQ(Ticks(1), Ran{});
    EXPECT_EQ(Ticks(1), (Ran{"third", "first"}));
    EXPECT_EQ(Ticks(100), Ran{});
}

TEST_F(JobList, OneCallRunsEveryJobThatFellDue) {
    new NamedJob(3, "at 3");
    new NamedJob(5, "at 5");
    new NamedJob(20, "at 20");
    EXPECT_EQ(Ticks(0), Ran{});
    EXPECT_EQ(Ticks(10), (Ran{"at 3", "at 5"}));
    EXPECT_EQ(Ticks(9), Ran{}); // the overshoot carried on: 20 - 10 - 9 = 1 tick left
    EXPECT_EQ(Ticks(1), Ran{"at 20"});
}

TEST_F(JobList, JobThatAsksAgainRunsLaterAndOthersKeepTheirTicks) {
    new NamedJob(2, "periodic", 4);
    new NamedJob(4, "other");
    EXPECT_EQ(Ticks(3), Ran{"periodic"}); // one tick late: due again 4 ticks from now, at 7
    EXPECT_EQ(Ticks(1), Ran{"other"});    // the other job kept its due tick
    EXPECT_EQ(Ticks(2), Ran{});
    EXPECT_EQ(Ticks(1), Ran{"periodic"});
    EXPECT_EQ(Ticks(50), Ran{});
}

TEST_F(JobList, DestroyingAPendingJobKeepsTheOthersDue) {
    new NamedJob(2, "a");
    auto* b = new NamedJob(4, "b");
    auto* c = new NamedJob(7, "c");
    const NamedJob copy(*c); // never listed
    delete b;
    EXPECT_EQ(c->ExecuteTime(), 7);
    EXPECT_EQ(Ticks(2), Ran{"a"});
    EXPECT_EQ(Ticks(4), Ran{});
    EXPECT_EQ(Ticks(1), Ran{"c"});
}

TEST_F(JobList, NegativeDelaysRaiseOrRunAtOnce) {
    EXPECT_THROW(NamedJob(-1, "bad"), Zu_sheduler::job::wrong_delay);
    EXPECT_EQ(Ticks(1), Ran{}); // nothing was listed

    EXPECT_EQ(Zu_sheduler::job::Start<NamedJob>(-1, Zu_sheduler::job::if_wrong_delay_execute_now(), "now"), nullptr);
    EXPECT_EQ(g_ran, Ran{"now"});
    NamedJob* later = Zu_sheduler::job::Start<NamedJob>(1, Zu_sheduler::job::if_wrong_delay_execute_now(), "later");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(Ticks(1), Ran{"later"});
}

TEST_F(JobList, FlushDeletesWithoutRunning) {
    new NamedJob(1, "a");
    new NamedJob(1, "b");
    Zu_sheduler::job::Flush();
    EXPECT_EQ(Ticks(5), Ran{});
}

// Makes a job due now each time it runs, for `left` more runs: each child is made by a job made in the same call.
class Spawner : public Zu_sheduler::job {
public:
    Spawner(std::string name, int left, int delay = 0) : job(delay), name_(std::move(name)), left_(left) {}

protected:
    void Action() override {
        g_ran.push_back(name_);
        if (left_ > 0) new Spawner("child of " + name_, left_ - 1);
    }

private:
    std::string name_;
    int left_;
};

TEST_F(JobList, JobMadeDueNowByAnActionRunsOnceAfterItsMaker) {
    new Spawner("S1", 1, 1);
    new NamedJob(3, "later");
    // The child is due at the very tick of its maker, so it stands before it in the list.
    EXPECT_EQ(Ticks(1), (Ran{"S1", "child of S1"}));
    EXPECT_EQ(Ticks(1), Ran{});
    EXPECT_EQ(Ticks(1), Ran{"later"});
}

TEST_F(JobList, JobsMadeByJobsMadeInTheSameCallWaitForTheNextTick) {
    new Spawner("S", 3);
    new NamedJob(1, "other");
    EXPECT_EQ(Ticks(1), (Ran{"S", "child of S", "other"}));
    EXPECT_EQ(Ticks(1), (Ran{"child of child of S", "child of child of child of S"}));
    EXPECT_EQ(Ticks(1), Ran{});
}

class EndlessSpawner : public Zu_sheduler::job {
public:
    EndlessSpawner() : job(0) {}

protected:
    void Action() override { new EndlessSpawner; }
};

TEST(JobListDeathTest, JobThatMakesAJobDueNowEachRunLetsTheTickReturn) {
    EXPECT_FINISHES(5, [] {
        new EndlessSpawner;
        for (int tick = 0; tick < 3; ++tick) Zu_sheduler::AddTicks(1);
        Zu_sheduler::job::Flush();
    });
}

} // namespace
