/*
 * Tests rtl::Mutex between threads and rtl::GlobalMutex between threads and processes: re-entry,
 * time-outs, ownership, abandonment and the lifetime of a name. The test's own thread usually
 * holds a lock while AcquireOnOtherThread or InChildProcess tries it from outside, because the
 * holder itself would just re-enter. Work in a child process reports through its exit code, where
 * 0 means success. Each name is built before the fork, since it contains the process id and the
 * child has a different one.
 */
#include <zurtl/core/threads/sync_objects.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using rtl::SyncObject;

namespace {

int AcquireOnOtherThread(SyncObject& lock, unsigned timeout, bool releaseAfter = true) {
    int result = 1;
    std::thread other([&] {
        result = lock.Acquire(timeout);
        if (result == SyncObject::kAcquired && releaseAfter) lock.Release();
    });
    // The join comes before result is read, so the other thread has finished writing it.
    other.join();
    return result;
}

// Runs `body` in a child process and returns its exit code; -1 for a child that crashed, or hung for ten seconds.
int InChildProcess(const std::function<int()>& body) {
    const pid_t child = fork();
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice. The parent sees nothing but the low eight bits of the
    // returned value.
    if (child == 0) _exit(body());
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // With WNOHANG waitpid returns 0 as long as the child runs, so this polls about once a
    // millisecond until the deadline.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Collects the killed child so that it does not remain as a zombie.
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process id keeps test runs that go on at the same time from sharing a mutex.
std::string UniqueName(const char* what) { return std::string("ZuRtlTest.") + what + "." + std::to_string(getpid()); }

} // namespace

TEST(ThreadSharedMutex, ATryFailsWhileAnotherThreadHoldsItAndTheHolderMayReenter) {
    rtl::Mutex lock;
    ASSERT_EQ(lock.Acquire(0), SyncObject::kAcquired);
    EXPECT_EQ(lock.Acquire(0), SyncObject::kAcquired); // re-entered
    EXPECT_EQ(AcquireOnOtherThread(lock, 0), SyncObject::kTimedOut);
    // Two acquisitions need two releases; this first one only lowers the count from 2 to 1.
    EXPECT_TRUE(lock.Release());
    EXPECT_EQ(AcquireOnOtherThread(lock, 0), SyncObject::kTimedOut); // still held once
    EXPECT_TRUE(lock.Release());
    EXPECT_EQ(AcquireOnOtherThread(lock, 0), SyncObject::kAcquired);
}

TEST(ThreadSharedMutex, AnyOtherTimeOutWaitsUntilTheLockIsFree) {
    rtl::Mutex lock;
    ASSERT_EQ(lock.Acquire(SyncObject::kInfinite), SyncObject::kAcquired);
    std::atomic<bool> released = false;
    int result = 1;
    bool sawRelease = false;
    std::thread waiter([&] {
        result = lock.Acquire(5);
        // Read while holding the lock: it is true only if the wait lasted until the owner had let
        // go.
        sawRelease = released;
        lock.Release();
    });
    // Longer than the waiter's time-out, which a section ignores.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Set before the release. In the other order the waiter could take the lock and still read
    // false.
    released = true;
    lock.Release();
    waiter.join();
    EXPECT_EQ(result, SyncObject::kAcquired);
    EXPECT_TRUE(sawRelease);
}

TEST(GlobalMutex, ProcessesExcludeEachOtherByName) {
    const std::string name = UniqueName("Shared");
    {
        rtl::GlobalMutex mine(name.c_str());
        EXPECT_EQ(mine.GetName(), name.c_str());
        ASSERT_EQ(mine.Acquire(SyncObject::kInfinite), SyncObject::kAcquired);
        // The child opens the same name and must fail both at once and after a wait of 20, as the
        // parent holds the lock throughout.
        EXPECT_EQ(InChildProcess([&] {
                      rtl::GlobalMutex theirs(name.c_str());
                      return theirs.Acquire(0) == SyncObject::kTimedOut && theirs.Acquire(20) == SyncObject::kTimedOut
                                 ? 0
                                 : 1;
                  }),
                  0);
        EXPECT_TRUE(mine.Release());
        EXPECT_EQ(InChildProcess([&] {
                      rtl::GlobalMutex theirs(name.c_str());
                      return theirs.Acquire(0) == SyncObject::kAcquired && theirs.Release() ? 0 : 1;
                  }),
                  0);
    }
    // The last handle took the name with it.
    EXPECT_FALSE(std::filesystem::exists("/dev/shm/zurtl-mutex." + name));
}

TEST(GlobalMutex, AMutexLeftHeldByADeadProcessComesBackAbandoned) {
    const std::string name = UniqueName("Abandoned");
    // Opened before the child starts, so a handle to the name is there across the child's death.
    rtl::GlobalMutex mine(name.c_str());
    ASSERT_EQ(InChildProcess([&] {
                  // Never destroyed, so the process ends holding it.
                  auto* theirs = new rtl::GlobalMutex(name.c_str());
                  return theirs->Acquire(SyncObject::kInfinite) == SyncObject::kAcquired ? 0 : 1;
              }),
              0);
    // The result tells of the dead holder, yet the lock has been taken, as the try from another
    // thread shows.
    EXPECT_EQ(mine.Acquire(0), SyncObject::kAbandonedOrFailed);
    // The caller holds it now, and it works as before.
    EXPECT_EQ(AcquireOnOtherThread(mine, 0), SyncObject::kTimedOut);
    EXPECT_TRUE(mine.Release());
    // Abandonment is reported once; after a normal release the next acquisition is an ordinary
    // one.
    EXPECT_EQ(mine.Acquire(0), SyncObject::kAcquired);
    EXPECT_TRUE(mine.Release());
    // The dead process never closed its handle, so the name would outlive us.
    std::filesystem::remove("/dev/shm/zurtl-mutex." + name);
}

TEST(ThreadSharedGlobalMutex, OnlyTheHolderReleasesAndNamesStayDistinct) {
    // The name contains a slash and a backslash. A slash cannot be part of a file name under
    // /dev/shm, so it has to be escaped there.
    const std::string name = UniqueName("a/b\\c");
    rtl::GlobalMutex one(name.c_str());
    rtl::GlobalMutex same(name.c_str());
    EXPECT_FALSE(one.Release()); // not held
    ASSERT_EQ(one.Acquire(0), SyncObject::kAcquired);
    EXPECT_EQ(AcquireOnOtherThread(same, 0), SyncObject::kTimedOut);
    // The mutex is held, but by the main thread, so a release from this thread is refused.
    std::thread([&] { EXPECT_FALSE(same.Release()); }).join();

    // Names that a careless escaping would merge, and nameless mutexes, are different locks.
    for (const std::string& other : {UniqueName("a%2Fb%5Cc"), UniqueName("a_b_c"), std::string()}) {
        SCOPED_TRACE(other);
        rtl::GlobalMutex different(other.c_str());
        EXPECT_EQ(AcquireOnOtherThread(different, 0), SyncObject::kAcquired);
    }
    // An empty name is not a shared name: each of these handles has a lock of its own.
    rtl::GlobalMutex nameless(""), alsoNameless("");
    ASSERT_EQ(nameless.Acquire(0), SyncObject::kAcquired);
    EXPECT_EQ(AcquireOnOtherThread(alsoNameless, 0), SyncObject::kAcquired);
    EXPECT_EQ(AcquireOnOtherThread(nameless, 0), SyncObject::kTimedOut);
    EXPECT_TRUE(nameless.Release());
    EXPECT_TRUE(one.Release());
}

TEST(ThreadSharedGlobalMutex, AThreadThatEndsHoldingItLeavesItAbandoned) {
    const std::string name = UniqueName("ThreadEnded");
    rtl::GlobalMutex mine(name.c_str());
    std::thread([&] {
        auto theirs = std::make_unique<rtl::GlobalMutex>(name.c_str());
        // A failed ASSERT in here only leaves the lambda; the test goes on after the join.
        ASSERT_EQ(theirs->Acquire(SyncObject::kInfinite), SyncObject::kAcquired);
        ASSERT_EQ(theirs->Acquire(SyncObject::kInfinite), SyncObject::kAcquired);
        theirs.reset(); // gives up one hold; the thread ends holding the other
    }).join();
    EXPECT_EQ(mine.Acquire(0), SyncObject::kAbandonedOrFailed);
    EXPECT_EQ(AcquireOnOtherThread(mine, 0), SyncObject::kTimedOut);
    EXPECT_TRUE(mine.Release());
    EXPECT_EQ(AcquireOnOtherThread(mine, 0), SyncObject::kAcquired);
}

// Threads with handles of their own take turns, hold twice, release through another handle of the name, and let
// handles go that they do not hold; a count kept under the lock loses nothing.
TEST(ThreadSharedGlobalMutex, ThreadsWithHandlesOfTheirOwnLoseNothing) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 500;
    const std::string name = UniqueName("ThreadTurns");
    long guarded = 0;
    std::atomic<int> refusedReleases{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            rtl::GlobalMutex taking(name.c_str()), releasing(name.c_str());
            for (int round = 0; round < kRounds; ++round) {
                // Refused even when another thread holds the mutex at that moment, because this
                // thread has no hold. Each round adds one refusal, so 8 threads with 500 rounds
                // give 4000.
                if (!releasing.Release()) ++refusedReleases; // held by nobody here
                // Destroying a handle must not give up the hold another thread has through its own
                // handle.
                rtl::GlobalMutex passing(name.c_str());      // gone again unheld
                ASSERT_EQ(taking.Acquire(SyncObject::kInfinite), SyncObject::kAcquired);
                ASSERT_EQ(taking.Acquire(0), SyncObject::kAcquired);
                // A plain long with no protection but the mutex: two threads inside at once could
                // lose an increment and end below 4000.
                ++guarded;
                // A hold belongs to the thread and the name, not to the handle that took it, so
                // either handle can give one back.
                ASSERT_TRUE(releasing.Release());
                ASSERT_TRUE(taking.Release());
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(guarded, kThreads * kRounds);
    EXPECT_EQ(refusedReleases.load(), kThreads * kRounds);
    // All handles are closed after the joins, so the file behind the name must be gone.
    EXPECT_FALSE(std::filesystem::exists("/dev/shm/zurtl-mutex." + name));
}

// A fork copies only the calling thread. Whatever lock an opener thread held at that moment would
// stay locked in the child for good, so opening a handle there could hang. The child must
// nevertheless open and take the mutex.
TEST(ThreadSharedGlobalMutex, AProcessForkedWhileThreadsOpenHandlesOpensItsOwn) {
    const std::string name = UniqueName("ThreadFork");
    std::atomic<bool> done{false};
    std::vector<std::thread> openers;
    for (int t = 0; t < 3; ++t)
        openers.emplace_back([&] {
            while (!done) rtl::GlobalMutex passing(name.c_str());
        });
    int failures = 0;
    // Stops at the first failure: a hanging child costs ten seconds, and fifty of them would cost
    // over eight minutes.
    for (int round = 0; round < 50 && failures == 0; ++round) {
        if (InChildProcess([&] {
                rtl::GlobalMutex mine(name.c_str());
                return mine.Acquire(0) == SyncObject::kAcquired ? 0 : 1;
            }) != 0)
            ++failures;
    }
    // The openers loop until this is set, so it has to come before the joins.
    done = true;
    for (std::thread& opener : openers) opener.join();
    EXPECT_EQ(failures, 0);
}
