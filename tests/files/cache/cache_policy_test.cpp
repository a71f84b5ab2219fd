/*
 * Drives the time-based cache policy, which keeps references to resources and gives them up in
 * periodic sweeps, and then the helper that logs cached resources. The fixture turns caching on
 * through a console variable and moves time by adding ticks to the job list, so no test waits for
 * a real clock. Each texture raises a flag in its destructor, and the tests compare that flag with
 * the reference count and the policy's held count. A resource goes only when its last reference
 * does, so most tests either drop their own pointer or register a temporary one.
 */
#include <zurtl/console/commands/processor.h>
#include <zurtl/console/variables/bb_var_registry.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/time/job_list.h>
#include <zurtl/files/cache/cache_policy.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/time_limit.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int kPeriod = rtl::FppCachePolicyTime::kDefaultPeriod;

// A resource that tells when it is gone.
class Texture : public Resource {
public:
    // The flag is kept by reference and written in the destructor, so it has to outlive the last
    // pointer to the texture.
    explicit Texture(bool& destroyed) : destroyed_(destroyed) {}
    ~Texture() override { destroyed_ = true; }

private:
    bool& destroyed_;
};

// Caching on; the job list is the test's clock, and is emptied afterwards.
class CachePolicy : public testing::Test {
protected:
    // The variable lives in a registry shared by the whole program, so the destructor puts it back
    // to "0" for the tests that follow. Policies local to a test body are already gone when the
    // destructor flushes the jobs.
    CachePolicy() { rtl::BBVarRegistry::Instance().SetValue("rtl_enableCache", "1"); }
    ~CachePolicy() override {
        rtl::BBVarRegistry::Instance().SetValue("rtl_enableCache", "0");
        Zu_sheduler::job::Flush();
    }
    static void Sweep() { Zu_sheduler::AddTicks(kPeriod); }

    bool destroyed_ = false;
};

TEST_F(CachePolicy, KeepsAnIdleResourceUntilItsSecondIdleSweep) {
    rtl::FppCachePolicyTime cache;
    fpp<Resource> user(new Texture(destroyed_));
    cache.Register(user);
    cache.Register(user); // held once
    EXPECT_EQ(user->GetRefCount(), 2);
    // The test's pointer is a second reference, so none of these three sweeps counts as idle time.
    for (int sweep = 0; sweep < 3; ++sweep) Sweep(); // a user holds it
    EXPECT_EQ(cache.GetHeldCount(), 1u);

    user = fpp<Resource>();
    // This stops one tick short of the due sweep. The next call brings the total to 2 * kPeriod -
    // 1, which covers one sweep but not two, so the texture is still there.
    Zu_sheduler::AddTicks(kPeriod - 1);
    Sweep(); // idle once
    EXPECT_FALSE(destroyed_);
    Sweep(); // idle twice: gone
    EXPECT_TRUE(destroyed_);
    EXPECT_EQ(cache.GetHeldCount(), 0u);
}

TEST_F(CachePolicy, HoldsNothingWhileCachingIsOffOrForAnEmptyPointer) {
    rtl::BBVarRegistry::Instance().SetValue("rtl_enableCache", "0");
    rtl::FppCachePolicyTime cache;
    fpp<Resource> user(new Texture(destroyed_));
    cache.Register(user);
    EXPECT_EQ(user->GetRefCount(), 1);
    // Turning caching on later does not bring in the texture refused above, and the empty pointer
    // adds no entry, so the held count is 0.
    rtl::BBVarRegistry::Instance().SetValue("rtl_enableCache", "1");
    cache.Register(fpp<Resource>());
    EXPECT_EQ(cache.GetHeldCount(), 0u);
    user = fpp<Resource>();
    EXPECT_TRUE(destroyed_);
}

TEST_F(CachePolicy, AZeroLifetimeLetsGoAtTheNextSweepOfWhatOthersStillHold) {
    rtl::FppCachePolicyTime cache;
    bool otherDestroyed = false;
    fpp<Resource> user(new Texture(destroyed_));
    cache.Register(user);
    // The temporary pointer leaves the policy as the only holder, so this texture dies with the
    // policy's reference, while the first one only drops from two references to one.
    cache.Register(fpp<Resource>(new Texture(otherDestroyed)));
    cache.SetTimes(0, kPeriod);
    Sweep();
    EXPECT_TRUE(otherDestroyed);
    EXPECT_FALSE(destroyed_);
    EXPECT_EQ(user->GetRefCount(), 1);
    EXPECT_EQ(cache.GetHeldCount(), 0u);
}

TEST_F(CachePolicy, PeriodsBeyondTheLongestDelayAreTakenAsItAndIdleTimesNeverWrap) {
    constexpr int kLongest = INT32_MAX;
    rtl::FppCachePolicyTime cache;
    fpp<Resource> user(new Texture(destroyed_));
    cache.Register(user);
    // The sweep already scheduled still comes after the default period; the new one applies from
    // the sweep after it. 0x80000000 is one more than INT32_MAX and is cut to it.
    cache.SetTimes(UINT32_MAX, 0x80000000u); // while a sweep is due
    user = fpp<Resource>();
    Sweep(); // the due sweep, which schedules the next one
    Zu_sheduler::AddTicks(kLongest);
    EXPECT_FALSE(destroyed_);
    // Two longest periods make 4294967294 ticks, one short of the lifetime of UINT32_MAX. Together
    // with the idle time before them they pass what 32 bits hold, and a count that wrapped would
    // start again near zero and keep the texture.
    Zu_sheduler::AddTicks(kLongest); // idle for longer than the count can say
    EXPECT_TRUE(destroyed_);

    rtl::FppCachePolicyTime idle;
    idle.SetTimes(1, UINT32_MAX);
    bool gone = false;
    // An uncut period must not make scheduling throw. With a lifetime of 1, the single sweep after
    // the longest delay is enough to let go.
    EXPECT_NO_THROW(idle.Register(fpp<Resource>(new Texture(gone))));
    EXPECT_EQ(idle.GetHeldCount(), 1u);
    Zu_sheduler::AddTicks(kLongest);
    EXPECT_TRUE(gone);
}

TEST_F(CachePolicy, FlushLetsGoOfEverythingAndANewRegistrationSweepsAgain) {
    rtl::FppCachePolicyTime cache;
    cache.Flush(); // nothing held
    cache.Register(fpp<Resource>(new Texture(destroyed_)));
    cache.Flush();
    EXPECT_TRUE(destroyed_);
    Sweep(); // the cancelled sweep does not run

    bool again = false;
    // Flush cancelled the pending sweep, so this registration has to schedule a new one; otherwise
    // the texture would be held for good.
    cache.Register(fpp<Resource>(new Texture(again)));
    Sweep();
    Sweep();
    EXPECT_TRUE(again);
}

TEST_F(CachePolicy, TheFlushCommandEmptiesEveryPolicy) {
    rtl::FppCachePolicyTime first;
    rtl::FppCachePolicyTime second;
    bool otherDestroyed = false;
    first.Register(fpp<Resource>(new Texture(destroyed_)));
    second.Register(fpp<Resource>(new Texture(otherDestroyed)));
    // The command is given no policy, so it has to find both by itself. kRunNow has it done before
    // the flags are read.
    rtl::GetProcessor()->Execute("rtl_flushcaches", ZuProcessor::kRunNow);
    EXPECT_TRUE(destroyed_);
    EXPECT_TRUE(otherDestroyed);
}

// A resource with a cache of its own, as a material library keeps its textures.
class MaterialLibrary : public Resource {
public:
    // The cache is the texture's only holder, so the flag also tells when the library and its
    // cache are destroyed.
    explicit MaterialLibrary(bool& textureDestroyed) {
        textures.Register(fpp<Resource>(new Texture(textureDestroyed)));
    }
    rtl::FppCachePolicyTime textures;
};

TEST_F(CachePolicy, TheFlushCommandMayDestroyAPolicyThatItHasStillToReach) {
    bool textureDestroyed = false;
    fpp<Resource> library(new MaterialLibrary(textureDestroyed));
    rtl::FppCachePolicyTime libraries; // newer than the library's own cache, so flushed first
    libraries.Register(library);
    // Now `libraries` alone holds the library. Flushing it destroys the library together with its
    // `textures` policy, in the middle of the command's walk over the policies.
    library = fpp<Resource>();
    EXPECT_FINISHES(5, [] { rtl::GetProcessor()->Execute("rtl_flushcaches", ZuProcessor::kRunNow); });
    rtl::GetProcessor()->Execute("rtl_flushcaches", ZuProcessor::kRunNow);
    EXPECT_TRUE(textureDestroyed);
    EXPECT_EQ(libraries.GetHeldCount(), 0u);
}

TEST_F(CachePolicy, ADestroyedPolicyLetsGoAndLeavesNoSweep) {
    {
        // The scope ends while a sweep is still scheduled, so the destructor has to release the
        // texture and cancel the job.
        rtl::FppCachePolicyTime cache;
        cache.Register(fpp<Resource>(new Texture(destroyed_)));
    }
    EXPECT_TRUE(destroyed_);
    Sweep(); // would touch the policy if its job were left
}

class TextureHelper : public rtl::CachedHelper {};

class Registry : public rtl::CachedRegHelper {
public:
    using CachedRegHelper::Register;
    using CachedRegHelper::Unregister;
};

TEST(CachedRegHelper, RemembersItselfInTheHelperAndLogsOnlyWhenAsked) {
    zurtl_test::CapturedOutputs outputs;
    Registry registry;
    TextureHelper helper;
    registry.Register(&helper);
    registry.Unregister(&helper);
    // Unregistering does not clear the pointer: the helper still names its registry afterwards.
    EXPECT_EQ(helper.m_registry, &registry);
    EXPECT_EQ(outputs.TakeLog(), "");

    rtl::BBVarRegistry::Instance().SetValue("rtl_debugCaches", "1");
    registry.Register(&helper);
    registry.Unregister(&helper);
    rtl::BBVarRegistry::Instance().SetValue("rtl_debugCaches", "0");
    EXPECT_EQ(outputs.TakeLog(), "Resource from cache: (anonymous namespace)::TextureHelper, has been created\n"
                                 "Resource from cache: (anonymous namespace)::TextureHelper, has been destroyed\n");
}

} // namespace
