#include <zurtl/core/threads/thread.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/child_process.h>
#include <tests/support/temp_user_folder.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Waits forever in its Run; counts the destructors that the stop's unwinding runs.
class Sleeper : public rtl::Thread {
public:
    explicit Sleeper(std::atomic<int>& unwound) : unwound_(unwound) {}
    ~Sleeper() override { Stop(); }

    void WaitUntilRunning() {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard, [this] { return running_; });
    }

protected:
    void Run() override {
        struct Witness {
            std::atomic<int>& count;
            ~Witness() { ++count; }
        } witness{unwound_};
        std::unique_lock<std::mutex> guard(lock_);
        running_ = true;
        changed_.notify_all();
        changed_.wait(guard, [] { return false; }); // only a stop ends this
    }

private:
    std::atomic<int>& unwound_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool running_ = false;
};

TEST(Thread, RunsOnlyOnceStartedAndStopsWhereItWaits) {
    std::atomic<int> unwound{0};
    {
        Sleeper sleeper(unwound);
        EXPECT_EQ(sleeper.GetSystemID(), 0u);
        ASSERT_TRUE(sleeper.Start());
        EXPECT_NE(sleeper.GetSystemID(), 0u);
        EXPECT_FALSE(sleeper.Start());
        sleeper.WaitUntilRunning();
    }
    EXPECT_EQ(unwound.load(), 1);
}

// A Run that ends by itself: the base destructor only waits for it.
class Counter : public rtl::Thread {
public:
    std::atomic<int> runs{0};
    std::atomic<unsigned long> seenId{0};

protected:
    void Run() override {
        ++runs;
        seenId = GetSystemID();
    }
};

TEST(Thread, ThreadThatReturnsIsJoinedAndNeverStartedOneIsLeftAlone) {
    Counter counter;
    ASSERT_TRUE(counter.Start());
    { Counter unstarted; }
    while (counter.runs.load() == 0) std::this_thread::yield();
    EXPECT_EQ(counter.runs.load(), 1);
}

// Counts without ever waiting; it ends only when asked to, or when released.
class Spinner : public rtl::Thread {
public:
    explicit Spinner(bool polls) : polls_(polls) {}
    ~Spinner() override { Stop(); }

    std::atomic<bool> released{false};
    std::atomic<long> count{0};

protected:
    void Run() override {
        while (!released.load() && !(polls_ && IsStopRequested())) count.fetch_add(1, std::memory_order_relaxed);
    }

private:
    const bool polls_;
};

TEST(Thread, ARunThatNeverWaitsEndsOnAskingOrIsWaitedForWithOneLine) {
    for (const bool polls : {true, false}) {
        SCOPED_TRACE(polls ? "polls" : "only spins");
        zurtl_test::CapturedOutputs outputs;
        auto spinner = std::make_unique<Spinner>(polls);
        ASSERT_TRUE(spinner->Start());
        const std::string id = std::to_string(spinner->GetSystemID());
        while (spinner->count.load() == 0) std::this_thread::yield();
        // Long after any grace the destructor gives, a spinner that does not poll is let go; the destructor waits
        // for that, so the spinner outlives the releaser's touch.
        std::thread releaser;
        if (!polls)
            releaser = std::thread([raw = spinner.get()] {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                raw->released = true;
            });
        const auto start = std::chrono::steady_clock::now();
        spinner.reset();
        if (polls) { EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200)); }
        if (releaser.joinable()) releaser.join();
        const std::string errors = outputs.TakeErrors();
        if (polls) {
            EXPECT_EQ(errors, "");
        } else {
            EXPECT_EQ(errors, "rtl::Thread: waiting for thread " + id +
                                  " to end: its Run neither returns, nor waits, nor checks IsStopRequested\n");
        }
    }
}

// Child processes of the self-destroying test are this program started again with this variable set: a load-time
// object below runs the case and ends the process before any test would run.
constexpr const char* kSelfDestroyingVariable = "ZURTL_SELF_DESTROYING_THREAD";
std::atomic<bool> g_destroyedByItself{false};

class SelfDestroying : public rtl::Thread {
public:
    ~SelfDestroying() override { Stop(); }

protected:
    void Run() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // long after Start has returned
        delete this;
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // where a pending stop would end the thread
        g_destroyedByItself = true;
    }
};

int RunSelfDestroyingIfAsked() {
    if (!std::getenv(kSelfDestroyingVariable)) return 0;
    auto* thread = new SelfDestroying;
    if (!thread->Start()) std::_Exit(2);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!g_destroyedByItself && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    std::_Exit(g_destroyedByItself ? 0 : 1);
}

const int g_selfDestroying = RunSelfDestroyingIfAsked();

TEST(Thread, ARunMayDestroyItsOwnObject) {
    const zurtl_test::TempUserFolder folder;
    const zurtl_test::ChildOutcome outcome =
        zurtl_test::RunThisProgramAgain(kSelfDestroyingVariable, "1", folder.path());
    EXPECT_EQ(outcome.signal, 0) << outcome.output;
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(outcome.output.find("rtl::Thread"), std::string::npos) << outcome.output;
}

} // namespace
