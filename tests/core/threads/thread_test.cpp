#include <zurtl/core/threads/thread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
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

} // namespace
