/*
 * Drives timers by ticking a scheduler by hand and checks which fire, in what order and with what
 * time left. Running timers stand in a list with the most recently set at the front, and a tick
 * walks it from there. Callbacks may restart, replace or destroy timers during that walk, so
 * several tests change the list from inside OnTimer. The rest cover pausing, rebinding and the
 * three stored forms: raw bytes, chunk text and archive items. Each stored form must bring back
 * the time left, the paused state and the link to the scheduler.
 */
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/time/timer.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/chunk_item.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/streams/raw_archive.h>
#include <zurtl/script/archive/archive.h>

#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A timer that notes its firing in a shared log and then runs an optional reaction.
class LoggingTimer : public rtl::Timer {
public:
    LoggingTimer(rtl::Scheduler* scheduler, std::string name, std::vector<std::string>* log)
        : Timer(scheduler), name_(std::move(name)), log_(log) {}

    // The name is logged before the reaction runs, so a firing is recorded even when the reaction
    // throws or destroys the timer.
    void OnTimer() override {
        log_->push_back(name_);
        // A copy, so that a reaction may destroy this timer and still run to its end.
        const auto react = reaction;
        if (react) react();
    }

    // May be empty, in which case the timer only logs. Reactions that capture by reference need
    // the captured timers and schedulers to be alive when they fire.
    std::function<void()> reaction;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// One tick, and what fired during it.
std::vector<std::string> Tick(rtl::Scheduler& scheduler, std::vector<std::string>& log, unsigned dt) {
    // Cleared first, so the copy returned holds this tick's firings and none from earlier ticks.
    log.clear();
    scheduler.TimeTick(dt);
    return log;
}

using Fired = std::vector<std::string>;

TEST(Timer, FiresOnTheFirstTickLongerThanItsTimeLeft) {
    rtl::Scheduler scheduler;
    std::vector<std::string> log;
    LoggingTimer shortOne(&scheduler, "100", &log), longOne(&scheduler, "250", &log);
    shortOne.SetTimer(100);
    // 250 falls to 150 and then 50 over the first two ticks; 50 is below 100, so the third fires
    // it.
    longOne.SetTimer(250);

    EXPECT_EQ(Tick(scheduler, log, 100), Fired{}); // 100 is not below 100: 0 left
    // The timer has 0 left, and 0 is below 100.
    EXPECT_EQ(Tick(scheduler, log, 100), Fired{"100"});
    EXPECT_EQ(Tick(scheduler, log, 100), Fired{"250"});
    EXPECT_FALSE(shortOne.IsRunning());
    EXPECT_EQ(shortOne.GetRemaining(), 0u);

    // A tick of 0 fires nothing, not even a timer with no time left.
    shortOne.SetTimer(0);
    EXPECT_EQ(Tick(scheduler, log, 0), Fired{});
    EXPECT_EQ(Tick(scheduler, log, 1), Fired{"100"});
}

TEST(Timer, NewestRunningTimerFiresFirst) {
    rtl::Scheduler scheduler;
    std::vector<std::string> log;
    LoggingTimer a(&scheduler, "a", &log), b(&scheduler, "b", &log), c(&scheduler, "c", &log);
    a.SetTimer(5);
    b.SetTimer(5);
    c.SetTimer(5);
    // Setting a, b and c leaves the list as c, b, a; setting a again takes it out and puts it in
    // front, giving a, c, b.
    a.SetTimer(5); // restarting moves it to the front
    EXPECT_EQ(Tick(scheduler, log, 10), (Fired{"a", "c", "b"}));
}

TEST(Timer, RestartingItselfFiresOnceATick) {
    rtl::Scheduler scheduler;
    std::vector<std::string> log;
    LoggingTimer repeating(&scheduler, "r", &log), other(&scheduler, "o", &log);
    // Restarting puts the timer at the front, behind the walk's position. With 10 left and a tick
    // of 50 it would otherwise be due again at once and could fire without end.
    repeating.reaction = [&] { repeating.SetTimer(10); };
    other.SetTimer(1000);
    repeating.SetTimer(10);
    for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(Tick(scheduler, log, 50), Fired{"r"});
    // 1000 less three ticks of 50.
    EXPECT_EQ(other.GetRemaining(), 850u); // the walk went on past the restarted timer
}

TEST(Timer, OnTimerMayDestroyItselfOrTheNextTimer) {
    rtl::Scheduler scheduler;
    std::vector<std::string> log;
    auto self = std::make_unique<LoggingTimer>(&scheduler, "self", &log);
    auto next = std::make_unique<LoggingTimer>(&scheduler, "next", &log);
    LoggingTimer last(&scheduler, "last", &log), killer(&scheduler, "killer", &log);
    // List order, newest first: killer, self, next, last.
    last.SetTimer(1);
    next->SetTimer(1);
    self->SetTimer(1);
    killer.SetTimer(1);
    // While killer's callback runs, self is the next timer to visit. Destroying it has to move the
    // walk on to next, or the tick would follow a dead link.
    killer.reaction = [&] { self.reset(); };        // the cursor's timer goes
    self->reaction = [] { FAIL() << "destroyed"; }; // never reached
    EXPECT_EQ(Tick(scheduler, log, 5), (Fired{"killer", "next", "last"}));

    // A repeating timer whose own callback replaces it: destroyed while its callback runs.
    next->reaction = [&] {
        // Restarting first means the old timer is back in the list when the next statement
        // destroys it, so its destructor has to unlink it. The replacement is then set at the
        // front, which the walk has passed, and waits for the following tick.
        next->SetTimer(1);
        next = std::make_unique<LoggingTimer>(&scheduler, "replacement", &log);
        next->SetTimer(1);
    };
    next->SetTimer(1);
    // Set after next, so last stands in front and fires first.
    last.SetTimer(1);
    EXPECT_EQ(Tick(scheduler, log, 5), (Fired{"last", "next"}));
    EXPECT_EQ(Tick(scheduler, log, 5), Fired{"replacement"});
}

TEST(Timer, ExceptionFromOnTimerLeavesTheListSound) {
    rtl::Scheduler scheduler;
    std::vector<std::string> log;
    LoggingTimer later(&scheduler, "later", &log), thrower(&scheduler, "thrower", &log);
    later.SetTimer(20);
    thrower.SetTimer(1);
    thrower.reaction = [] { throw std::runtime_error("script failed"); };
    // The thrower is in front and has already left the list when its callback throws. The
    // exception passes out of TimeTick and ends the walk, so later keeps 20 instead of dropping to
    // 15.
    EXPECT_THROW(scheduler.TimeTick(5), std::runtime_error);
    EXPECT_FALSE(thrower.IsRunning());
    EXPECT_EQ(later.GetRemaining(), 20u); // not reached this tick
    EXPECT_EQ(Tick(scheduler, log, 25), Fired{"later"});
}

TEST(Timer, PauseResumeStopAndRebinding) {
    rtl::Scheduler scheduler, other;
    std::vector<std::string> log;
    LoggingTimer timer(&scheduler, "t", &log);

    timer.PauseTimer(); // nothing to pause: no time left
    EXPECT_FALSE(timer.IsPaused());

    timer.SetTimer(300);
    scheduler.TimeTick(100);
    timer.PauseTimer();
    EXPECT_TRUE(timer.IsPaused());
    EXPECT_FALSE(timer.IsRunning());
    // Far more than the 200 left, yet a paused timer neither fires nor loses time.
    EXPECT_EQ(Tick(scheduler, log, 1000), Fired{});
    EXPECT_EQ(timer.GetRemaining(), 200u);
    timer.ResumeTimer();
    EXPECT_TRUE(timer.IsRunning());
    // 201 and not 200, since the tick must be longer than the time left.
    EXPECT_EQ(Tick(scheduler, log, 201), Fired{"t"});

    timer.SetTimer(50);
    timer.StopTimer();
    EXPECT_EQ(timer.GetRemaining(), 0u);
    EXPECT_EQ(timer.GetScheduler(), &scheduler);

    // Stopping kept the binding, so the timer can be set again without another SetScheduler.
    timer.SetTimer(50);
    timer.SetScheduler(&scheduler); // the same scheduler stops it too
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetRemaining(), 0u);

    timer.SetTimer(50);
    timer.SetScheduler(&other);
    // A tick of 100 would fire the 50 ms timer if it were still linked to the old scheduler.
    EXPECT_EQ(Tick(scheduler, log, 100), Fired{});
    // Rebinding stopped the timer, so it has to be set anew before the other scheduler can fire
    // it.
    timer.SetTimer(50);
    EXPECT_EQ(Tick(other, log, 100), Fired{"t"});

    LoggingTimer unbound(nullptr, "u", &log);
    // Without a scheduler the call leaves no time behind, so nothing is pending if one is bound
    // later.
    unbound.SetTimer(10);
    EXPECT_FALSE(unbound.IsRunning());
    EXPECT_EQ(unbound.GetRemaining(), 0u);
}

TEST(Timer, SchedulerDestroyedFirstUnbindsItsTimers) {
    std::vector<std::string> log;
    // Declared outside the block so that both outlive the scheduler. The paused one isn't running,
    // yet the scheduler must still find it and clear its pointer, or the timer's destructor could
    // reach a dead object.
    LoggingTimer running(nullptr, "r", &log), paused(nullptr, "p", &log);
    {
        rtl::Scheduler scheduler;
        running.SetScheduler(&scheduler);
        paused.SetScheduler(&scheduler);
        running.SetTimer(10);
        paused.SetTimer(10);
        paused.PauseTimer();
    }
    EXPECT_EQ(running.GetScheduler(), nullptr);
    EXPECT_EQ(paused.GetScheduler(), nullptr);
    EXPECT_FALSE(running.IsRunning());
}

TEST(Timer, RawFormRoundTripsAndRelinks) {
    rtl::Scheduler scheduler;
    std::vector<std::string> log;
    // Six bytes: the check byte 0xA8, the time left in four bytes with the low byte first, and the
    // paused flag. 1500 is 0x05DC, hence DC 05.
    const struct {
        const char* name;
        unsigned remaining;
        bool pause;
        std::vector<unsigned char> bytes;
        bool runsAfterReading;
    } cases[] = {
        {"running", 1500, false, {0xA8, 0xDC, 0x05, 0x00, 0x00, 0x00}, true},
        {"paused", 1500, true, {0xA8, 0xDC, 0x05, 0x00, 0x00, 0x01}, false},
        {"stopped", 0, false, {0xA8, 0x00, 0x00, 0x00, 0x00, 0x00}, false},
        // Running with nothing left: stored as due in 1 ms, so that reading puts it back on its scheduler.
        {"due", 0, false, {0xA8, 0x01, 0x00, 0x00, 0x00, 0x00}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoggingTimer source(&scheduler, "s", &log);
        // A stopped timer and a due one both have 0 left and differ only in whether SetTimer was
        // called, so the case's name decides.
        if (c.remaining != 0 || std::string(c.name) == "due") source.SetTimer(c.remaining);
        if (c.pause) source.PauseTimer();
        io::MemArchive out;
        rtl::SerializeTimer(out, source);
        const unsigned char* data = out.GetBuffer()->Data();
        EXPECT_EQ(std::vector<unsigned char>(data, data + out.GetBuffer()->Size()), c.bytes);

        LoggingTimer target(&scheduler, "t", &log);
        target.SetTimer(99); // reading replaces whatever ran
        io::MemArchive in(c.bytes.data(), static_cast<unsigned>(c.bytes.size()));
        rtl::SerializeTimer(in, target);
        EXPECT_EQ(target.IsPaused(), c.pause);
        EXPECT_EQ(target.IsRunning(), c.runsAfterReading);
        // Joins the two low bytes of the stored time, which is enough for these cases. It is
        // compared with the bytes and not with the case's time because the due timer reads back as
        // 1.
        EXPECT_EQ(target.GetRemaining(), c.bytes[1] | c.bytes[2] << 8);
    }
}

TEST(Timer, ChunkFormIsTheTimeLeftAndThePausedFlag) {
    rtl::Scheduler scheduler;
    std::vector<std::string> log;
    ZuChunk chunk;
    ZuChunkNode* node = chunk.GetTopNode();

    LoggingTimer source(&scheduler, "s", &log);
    source.SetTimer(1500);
    source.WriteChunk(node, "Timer");
    EXPECT_EQ(std::string(node->findItem("Timer")->GetString().c_str()), "1500 0");
    source.PauseTimer();
    source.WriteChunk(node, "Timer"); // overwrites
    EXPECT_EQ(std::string(node->findItem("Timer")->GetString().c_str()), "1500 1");
    // Setting also ends the pause, so the flag goes back to 0. The time is written as 1 because "0
    // 0" would read back as a stopped timer.
    source.SetTimer(0); // live, due on the next tick
    source.WriteChunk(node, "Due");
    EXPECT_EQ(std::string(node->findItem("Due")->GetString().c_str()), "1 0");

    // A missing flag means not paused. A negative time, text without a number and a missing item
    // all stop the timer, and none of them leaves the earlier 99 running.
    const struct {
        const char* text;
        unsigned remaining;
        bool paused, running;
    } cases[] = {
        {"1500 1", 1500, true, false}, {"1500 0", 1500, false, true}, {"250", 250, false, true},
        {"0 0", 0, false, false},      {"-5 0", 0, false, false},     {"junk", 0, false, false},
        {nullptr, 0, false, false}, // no item at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "missing");
        ZuChunk stored;
        if (c.text) stored.GetTopNode()->Add("Timer", com::zustring(c.text), false);
        LoggingTimer target(&scheduler, "t", &log);
        target.SetTimer(99);
        target.ReadChunk(stored.GetTopNode(), "Timer");
        EXPECT_EQ(target.GetRemaining(), c.remaining);
        EXPECT_EQ(target.IsPaused(), c.paused);
        EXPECT_EQ(target.IsRunning(), c.running);
        // Reading stops or restarts the timer but doesn't unbind it.
        EXPECT_EQ(target.GetScheduler(), &scheduler);
    }
}

// Archives save through the current file manager.
class TimerArchive : public zurtl_test::ScratchDiskTest {
protected:
    TimerArchive() { rtl::SetFileManager(&disk_); }
    // Runs before the base class destroys disk_, so the global file manager pointer doesn't
    // outlast the disk it points to.
    ~TimerArchive() override { rtl::SetFileManager(nullptr); }
};

TEST_F(TimerArchive, SavesAndLoadsThroughADocumentArchive) {
    rtl::Scheduler scheduler;
    std::vector<std::string> log;
    {
        // The block destroys the saving archive before the same file is opened for loading.
        rtl::Archive save;
        save.Open(&disk_, "timers.sav", true);
        LoggingTimer timer(&scheduler, "saved", &log);
        timer.SetTimer(1500);
        rtl::SerializeTimer(save, "Blink", timer);
        timer.PauseTimer();
        rtl::SerializeTimer(save, "Paused", timer);
        // An item of another type holds the name: the node refuses the timer's text.
        save.GetCurrentNode()->Add("Count", 3, false);
        // The refusal must reach the caller as an exception, or the save would silently lack the
        // timer. The archive stays usable: the flush below succeeds and the two earlier items
        // load.
        EXPECT_THROW(rtl::SerializeTimer(save, "Count", timer), rtl::SerializeException);
        ASSERT_TRUE(save.Flush());
    }
    rtl::Archive load;
    load.Open(&disk_, "timers.sav", false);
    const struct {
        const char* name;
        unsigned remaining;
        bool paused, running;
    } cases[] = {{"Blink", 1500, false, true}, {"Paused", 1500, true, false}, {"Missing", 0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoggingTimer timer(&scheduler, "loaded", &log);
        timer.SetTimer(99);
        // The same call saved the timers above; the mode the archive was opened in decides the
        // direction. A name that isn't stored stops the timer without an exception.
        rtl::SerializeTimer(load, c.name, timer);
        EXPECT_EQ(timer.GetRemaining(), c.remaining);
        EXPECT_EQ(timer.IsPaused(), c.paused);
        EXPECT_EQ(timer.IsRunning(), c.running);
    }
}

TEST(Timer, RawFormRejectsAWrongCheckPoint) {
    // Differs from the written form in the first byte, 0xA7 for 0xA8; the rest is a valid unpaused
    // timer with 1 ms left, so only the check byte can cause the exception.
    const unsigned char bytes[] = {0xA7, 1, 0, 0, 0, 0};
    io::MemArchive in(bytes, sizeof bytes);
    // The null log works only because this timer never fires; OnTimer would dereference it.
    LoggingTimer timer(nullptr, "t", nullptr);
    EXPECT_THROW(rtl::SerializeTimer(in, timer), ZuFileException);
}

} // namespace
