#include <zurtl/core/threads/thread_resource.h>

#include <tests/support/child_process.h>
#include <tests/support/temp_user_folder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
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
        ++loads_;
        started_ = true;
        changed_.notify_all();
        changed_.wait(guard, [this] { return released_; });
        if (then_) then_();
        finished_ = true;
    }
    // What its Load does once released, on the thread that loads it.
    void Then(std::function<void()> then) {
        const std::lock_guard<std::mutex> guard(lock_);
        then_ = std::move(then);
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
    int Loads() {
        const std::lock_guard<std::mutex> guard(lock_);
        return loads_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool started_ = false, released_ = false, finished_ = false;
    int loads_ = 0;
    std::function<void()> then_;
};

// Child processes of the nested-load test are this program started again with this variable set: a load-time object
// below runs the case it names and ends the process before any test would run. A deadlock shows as a hung child.
constexpr const char* kNestedCaseVariable = "ZURTL_NESTED_LOAD_CASE";
constexpr const char* kSelfWaitLine = "would wait for itself";

// Possesses what it needs from inside its own Load; with nothing given, itself.
class Needy : public rtl::ThreadResource {
public:
    explicit Needy(rtl::ThreadObj* needs = nullptr) : needs_(needs ? needs : this) {}
    void Load() override {
        rtl::ThreadResource::SafePossessInternal(needs_);
        needLoaded_ = needs_ == this || needs_->IsLoaded();
    }
    bool NeedLoaded() const { return needLoaded_; }

private:
    rtl::ThreadObj* needs_;
    std::atomic<bool> needLoaded_{false};
};

void WaitUntilLoaded(const rtl::ThreadObj& object) {
    while (!object.IsLoaded()) std::this_thread::yield();
}

int RunNestedCaseIfAsked() {
    const char* name = std::getenv(kNestedCaseVariable);
    if (!name) return 0;
    const std::string which = name;
    Journal journal;
    Item inner(journal, "inner");
    Needy outer(&inner), itself;
    Needy* loaded = which.find("itself") == std::string::npos ? &outer : &itself;
    rtl::ThreadResource::EnableThreading(which.find("worker") != std::string::npos ||
                                         which.find("possessed") != std::string::npos);
    if (which.find("possessed") != std::string::npos)
        rtl::ThreadResource::SafePossessInternal(loaded);
    else
        rtl::ThreadResource::DeferedLoadInternal(loaded);
    WaitUntilLoaded(*loaded);
    std::fflush(stderr);
    std::_Exit(loaded->NeedLoaded() ? 0 : 1);
}

const int g_nestedCase = RunNestedCaseIfAsked();

TEST(ThreadResourceNesting, ALoadLoadsWhatItNeedsAndNeverWaitsForItself) {
    const struct {
        const char* name;
        bool waitsForItself;
    } cases[] = {
        {"loaded at once", false},        {"possessed here", false},        {"on the worker", false},
        {"itself, loaded at once", true}, {"itself, possessed here", true}, {"itself, on the worker", true},
    };
    const zurtl_test::TempUserFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const zurtl_test::ChildOutcome outcome =
            zurtl_test::RunThisProgramAgain(kNestedCaseVariable, c.name, folder.path());
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
        EXPECT_EQ(outcome.output.find(kSelfWaitLine) != std::string::npos, c.waitsForItself) << outcome.output;
    }
}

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

// Room for one item at a time, so that an item made after another was destroyed stands at its address: a request
// left behind for the first would load the second.
class ReusedStorage {
public:
    ~ReusedStorage() { Destroy(); }
    Item& Make(Journal& journal, const std::string& name) {
        Destroy();
        item_ = new (storage_) Item(journal, name);
        return *item_;
    }
    void Destroy() {
        if (item_) item_->~Item();
        item_ = nullptr;
    }

private:
    alignas(Item) unsigned char storage_[sizeof(Item)];
    Item* item_ = nullptr;
};

TEST_F(ThreadResource, AnObjectLetGoLeavesNoRequestBehindWhenQueuedTwice) {
    enum class LetGo { kPossessFromALoad, kPossessOnceLoaded, kRefuseOnceLoaded, kDestroy };
    const struct {
        const char* name;
        LetGo letGo;
    } cases[] = {
        {"possessed once an earlier request loaded it", LetGo::kPossessOnceLoaded},
        {"refused once an earlier request loaded it", LetGo::kRefuseOnceLoaded},
        {"destroyed without a word", LetGo::kDestroy},
        {"possessed by a load on the worker", LetGo::kPossessFromALoad}, // needs nested loads: last
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        ReusedStorage storage;
        Blocker first, second;
        Item marker(journal, "marker");
        Item* gone = &storage.Make(journal, "gone");
        Item* successor = nullptr;
        const auto replace = [&] { successor = &storage.Make(journal, "successor"); };
        rtl::ThreadResource::DeferedLoadInternal(&first);
        first.WaitUntilLoading();
        // The worker takes the newest request first, so it reaches the marker after whatever is left of "gone".
        rtl::ThreadResource::DeferedLoadInternal(&marker);
        if (c.letGo == LetGo::kPossessOnceLoaded || c.letGo == LetGo::kRefuseOnceLoaded) {
            for (rtl::ThreadObj* object : {static_cast<rtl::ThreadObj*>(gone), static_cast<rtl::ThreadObj*>(&second),
                                           static_cast<rtl::ThreadObj*>(gone)})
                rtl::ThreadResource::DeferedLoadInternal(object);
            first.Release();
            second.WaitUntilLoading();
            ASSERT_TRUE(gone->IsLoaded());
            if (c.letGo == LetGo::kPossessOnceLoaded)
                rtl::ThreadResource::SafePossessInternal(gone);
            else
                rtl::ThreadResource::RefuseLoadingInternal(gone);
            replace();
            second.Release();
        } else {
            rtl::ThreadResource::DeferedLoadInternal(gone);
            rtl::ThreadResource::DeferedLoadInternal(gone);
            if (c.letGo == LetGo::kPossessFromALoad) {
                first.Then([&] {
                    rtl::ThreadResource::SafePossessInternal(gone);
                    replace();
                });
            } else {
                replace();
            }
            first.Release();
        }
        while (!marker.IsLoaded()) std::this_thread::yield();
        ASSERT_NE(successor, nullptr);
        EXPECT_FALSE(successor->IsLoaded());
        const auto loads = journal.Loads();
        EXPECT_EQ(std::count(loads.begin(), loads.end(), "successor"), 0);
    }
}

// Loads "blocker" on a host thread of its own, as threading on and off do it, and refuses or possesses it from
// another while that load runs.
TEST_F(ThreadResource, LoadedMeansFinishedWhicheverThreadLoads) {
    const struct {
        const char* name;
        bool threading;
        void (*load)(rtl::ThreadObj*);
        void (*meanwhile)(rtl::ThreadObj*);
    } cases[] = {
        {"refused while possessed elsewhere", true,
         [](rtl::ThreadObj* o) { rtl::ThreadResource::SafePossessInternal(o); },
         rtl::ThreadResource::RefuseLoadingInternal},
        {"refused while loaded at once elsewhere", false, rtl::ThreadResource::DeferedLoadInternal,
         rtl::ThreadResource::RefuseLoadingInternal},
        {"queued again and refused while possessed elsewhere", true,
         [](rtl::ThreadObj* o) { rtl::ThreadResource::SafePossessInternal(o); },
         [](rtl::ThreadObj* o) {
             rtl::ThreadResource::DeferedLoadInternal(o);
             rtl::ThreadResource::RefuseLoadingInternal(o);
         }},
        {"queued again and refused while loaded at once elsewhere", false, rtl::ThreadResource::DeferedLoadInternal,
         [](rtl::ThreadObj* o) {
             rtl::ThreadResource::EnableThreading(true);
             rtl::ThreadResource::DeferedLoadInternal(o);
             rtl::ThreadResource::RefuseLoadingInternal(o);
         }},
        {"possessed while loaded at once elsewhere", false, rtl::ThreadResource::DeferedLoadInternal,
         [](rtl::ThreadObj* o) { rtl::ThreadResource::SafePossessInternal(o); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rtl::ThreadResource::EnableThreading(c.threading);
        Blocker blocker;
        std::thread loader([&] { c.load(&blocker); });
        blocker.WaitUntilLoading();
        EXPECT_FALSE(blocker.IsLoaded());
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            blocker.Release();
        });
        c.meanwhile(&blocker);
        EXPECT_TRUE(blocker.Finished());
        releaser.join();
        loader.join();
        EXPECT_EQ(blocker.Loads(), 1);
    }
}

// Counts every Load of an object that was already destroyed.
std::atomic<int> g_loadsOfTheDead{0};

class Checked : public rtl::ThreadResource {
public:
    ~Checked() override { alive_ = kDead; }
    void Load() override {
        if (alive_ != kAlive) ++g_loadsOfTheDead;
    }

private:
    static constexpr unsigned kAlive = 0xA11FE, kDead = 0xDEAD;
    volatile unsigned alive_ = kAlive;
};

TEST_F(ThreadResource, HostThreadsShareTheWorkerWhileThreadingIsSwitched) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 300;
    std::atomic<int> finished{0};
    std::atomic<int> possessedUnloaded{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                auto item = std::make_unique<Checked>();
                rtl::ThreadResource::DeferedLoadInternal(item.get());
                rtl::ThreadResource::DeferedLoadInternal(item.get());
                if (round % 2 == 0) {
                    rtl::ThreadResource::SafePossessInternal(item.get());
                    if (!item->IsLoaded()) ++possessedUnloaded;
                } else {
                    rtl::ThreadResource::RefuseLoadingInternal(item.get());
                }
            }
            ++finished;
        });
    }
    // The console's thread switches the setting that the loading threads read.
    for (bool on = false; finished.load() < kThreads; on = !on) rtl::ThreadResource::EnableThreading(on);
    for (std::thread& thread : threads) thread.join();
    rtl::ThreadResource::EnableThreading(true);
    HoldTheWorker();
    FreeTheWorker(); // everything queued before has been taken
    EXPECT_EQ(possessedUnloaded.load(), 0);
    EXPECT_EQ(g_loadsOfTheDead.load(), 0);
}

} // namespace
