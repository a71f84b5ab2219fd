#include <zurtl/core/threads/thread_resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Who loaded what, and on which thread.
struct Journal {
    std::mutex lock;
    std::vector<std::string> loads;
    std::vector<std::thread::id> threads;

    void Note(const std::string& name) {
        const std::lock_guard<std::mutex> guard(lock);
        loads.push_back(name);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> Loads() {
        const std::lock_guard<std::mutex> guard(lock);
        return loads;
    }
};

class Item : public rtl::ThreadResource {
public:
    Item(Journal& journal, std::string name, int failures = 0)
        : journal_(journal), name_(std::move(name)), failures_(failures) {}
    void Load() override {
        if (failures_ > 0) {
            --failures_;
            throw std::runtime_error(name_ + " failed");
        }
        journal_.Note(name_);
    }

private:
    Journal& journal_;
    std::string name_;
    int failures_;
};

// Holds the worker inside its Load until released, so that requests pile up behind it.
class Blocker : public rtl::ThreadResource {
public:
    void Load() override {
        std::unique_lock<std::mutex> guard(lock_);
        started_ = true;
        changed_.notify_all();
        changed_.wait(guard, [this] { return released_; });
        finished_ = true;
    }
    void WaitUntilLoading() {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard, [this] { return started_; });
    }
    void Release() {
        const std::lock_guard<std::mutex> guard(lock_);
        released_ = true;
        changed_.notify_all();
    }
    bool Finished() {
        const std::lock_guard<std::mutex> guard(lock_);
        return finished_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool started_ = false, released_ = false, finished_ = false;
};

class ThreadResource : public testing::Test {
protected:
    void SetUp() override { rtl::ThreadResource::EnableThreading(true); }
    void TearDown() override { rtl::ThreadResource::EnableThreading(false); }

    // Queues a blocker and waits until the worker is inside its Load; then queues the last item, which the
    // worker, taking the newest first, loads after everything queued later.
    void HoldTheWorker() {
        rtl::ThreadResource::DeferedLoadInternal(&blocker_);
        blocker_.WaitUntilLoading();
        rtl::ThreadResource::DeferedLoadInternal(&last_);
    }
    // Lets the worker go on and waits until it has taken every request.
    void FreeTheWorker() {
        blocker_.Release();
        while (!last_.IsLoaded()) std::this_thread::yield();
    }

    Journal journal_;
    Blocker blocker_;
    Item last_{journal_, "last"};
};

TEST_F(ThreadResource, LoadsAtOnceWhenThreadingIsOff) {
    rtl::ThreadResource::EnableThreading(false);
    Item item(journal_, "a");
    EXPECT_FALSE(item.IsLoaded());
    rtl::ThreadResource::DeferedLoadInternal(&item);
    EXPECT_TRUE(item.IsLoaded());
    EXPECT_EQ(journal_.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(ThreadResource, WorkerLoadsTheNewestRequestFirstAndEachObjectOnce) {
    Item a(journal_, "a"), b(journal_, "b"), c(journal_, "c");
    HoldTheWorker();
    for (Item* item : {&a, &b, &c, &a}) rtl::ThreadResource::DeferedLoadInternal(item);
    FreeTheWorker();
    EXPECT_EQ(journal_.Loads(), (std::vector<std::string>{"a", "c", "b", "last"}));
    EXPECT_TRUE(a.IsLoaded() && b.IsLoaded() && c.IsLoaded());
    EXPECT_NE(journal_.threads[0], std::this_thread::get_id());
}

TEST_F(ThreadResource, PossessingAQueuedObjectLoadsItHereOnce) {
    Item a(journal_, "a");
    HoldTheWorker();
    rtl::ThreadResource::DeferedLoadInternal(&a);
    std::thread releaser([this] { blocker_.Release(); });
    rtl::ThreadResource::SafePossessInternal(&a);
    releaser.join();
    EXPECT_TRUE(a.IsLoaded());
    FreeTheWorker();
    // Which thread loaded it depends on whether the worker took it before the caller withdrew it; either way it was
    // loaded once, and before the caller went on.
    const auto loads = journal_.Loads();
    ASSERT_EQ(std::count(loads.begin(), loads.end(), "a"), 1);
    rtl::ThreadResource::SafePossessInternal(&a); // loaded: nothing more
    EXPECT_EQ(journal_.Loads().size(), 2u);
}

TEST_F(ThreadResource, RefusingWithdrawsEveryRequestAndWaitsForALoadInProgress) {
    Item a(journal_, "a");
    HoldTheWorker();
    rtl::ThreadResource::DeferedLoadInternal(&a);
    rtl::ThreadResource::DeferedLoadInternal(&a);
    rtl::ThreadResource::RefuseLoadingInternal(&a);

    std::thread releaser([this] { blocker_.Release(); });
    rtl::ThreadResource::RefuseLoadingInternal(&blocker_);
    EXPECT_TRUE(blocker_.Finished());
    releaser.join();
    FreeTheWorker();
    EXPECT_FALSE(a.IsLoaded());
    EXPECT_EQ(journal_.Loads(), std::vector<std::string>{"last"});
}

TEST_F(ThreadResource, AFailedLoadOnTheWorkerIsRetriedByTheCaller) {
    Item flaky(journal_, "flaky", 1);
    HoldTheWorker();
    rtl::ThreadResource::DeferedLoadInternal(&flaky);
    FreeTheWorker();
    EXPECT_FALSE(flaky.IsLoaded());
    rtl::ThreadResource::SafePossessInternal(&flaky);
    EXPECT_TRUE(flaky.IsLoaded());
    EXPECT_EQ(journal_.Loads(), (std::vector<std::string>{"last", "flaky"}));

    Item failing(journal_, "failing", 1);
    rtl::ThreadResource::EnableThreading(false);
    EXPECT_THROW(rtl::ThreadResource::DeferedLoadInternal(&failing), std::runtime_error);
}

} // namespace
