/*
 * Runs the pack manager against two small packs that the fixture saves beforehand, each with one
 * named node. PreparePack loads a pack or raises its use count, GetObjectInternal searches the
 * loaded packs by name, and ReleasePack lowers the count and unloads the pack at zero unless its
 * objects are still referenced. The manager is one shared instance, so tests release what they
 * loaded.
 */
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/platform/desktop.h>
#include <zurtl/script/packs/dynamic_pack.h>
#include <zurtl/script/packs/pack.h>
#include <zurtl/script/packs/pack_manager.h>

#include <tests/script/packs/pack_fixture.h>
#include <tests/support/scripted_desktop.h>

#include <gtest/gtest.h>

#include <string>

namespace zurtl_test {
namespace {

class PackManagerTest : public PackTest {
protected:
    PackManagerTest() {
        platform::SetDesktop(&desktop_);
        PackNode node{nullptr, 1, 0};
        for (const char* name : {"one.pak", "two.pak"}) {
            pk::DynamicPack pack(nullptr);
            // The file name's first letter picks the object's name: one.pak holds maps/first and
            // two.pak holds maps/second.
            pack.PutObject(&node, &g_packNodeTable, name[0] == 'o' ? "maps/first" : "maps/second");
            pack.Finalize();
            pack.SaveTo(name, "sig");
        }
        outputs_.Clear();
    }
    ~PackManagerTest() override {
        // A test may have switched packs off, and desktop_ is about to be destroyed, so both
        // settings are put back here.
        enable_.Set("1");
        platform::SetDesktop(nullptr);
    }

    pk::Manager& manager() { return pk::Manager::ms_Instance; }

    ScriptedDesktop desktop_;
    rtl::ZuBBVar enable_{"pack_enable", true};
};

TEST_F(PackManagerTest, LoadsOncePerNameAndUnloadsWithTheLastUse) {
    manager().PreparePack("one.pak", "sig");
    manager().PreparePack("one.pak", "sig");
    manager().PreparePack("two.pak", "sig");
    EXPECT_EQ(manager().GetUseCount("one.pak"), 2u);

    // Names are looked up as lower-case file names, in every listed pack.
    void* first = manager().GetObjectInternal("Maps\\First", &g_packNodeTable);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(manager().FindPack("one.pak")->Contains(first));
    EXPECT_NE(manager().GetObjectInternal("maps/second", nullptr), nullptr);
    // The name exists, but as a PackNode; asking for it with another class gives null, while a
    // null table above accepts any class.
    EXPECT_EQ(manager().GetObjectInternal("maps/first", &g_packLeafTable), nullptr);

    manager().ReleasePack("one.pak");
    EXPECT_EQ(manager().GetUseCount("one.pak"), 1u);
    manager().ReleasePack("one.pak");
    EXPECT_EQ(manager().FindPack("one.pak"), nullptr);
    // By now the pack is no longer listed. One more release does nothing and shows no message.
    manager().ReleasePack("one.pak");
    manager().ReleasePack("two.pak");
    EXPECT_EQ(manager().FindPack("two.pak"), nullptr);
    EXPECT_TRUE(desktop_.shown.empty());
}

TEST_F(PackManagerTest, KeepsAPackWhoseObjectsAreStillReferenced) {
    manager().PreparePack("one.pak", "sig");
    void* first = manager().GetObjectInternal("maps/first", nullptr);
    ASSERT_NE(first, nullptr);
    *reinterpret_cast<std::uint32_t*>(static_cast<char*>(first) - 4) = 2;

    // The word four bytes before a named object is its reference count. With 2 written there, the
    // pack counts as in use even though this release takes its use count from 1 to 0.
    manager().ReleasePack("one.pak");
    ASSERT_EQ(desktop_.shown.size(), 1u);
    EXPECT_EQ(desktop_.shown[0].caption, "Mirt pack system ERROR!");
    EXPECT_EQ(desktop_.shown[0].text,
              "Failed to unload Mirt Pack <one.pak>: There are still references to the following "
              "resources: \n\rmaps/first refs: 2\n\r");
    EXPECT_NE(manager().FindPack("one.pak"), nullptr);
    EXPECT_EQ(manager().GetUseCount("one.pak"), 0u);

    // Once the host lets its objects go, the next release unloads the pack; the count never wraps.
    manager().ReleaseResource(first);
    manager().ReleaseResource(first);
    // This address lies in no pack, so the call has no effect. The two calls before it have
    // brought the count from 2 to 0.
    manager().ReleaseResource(&desktop_);
    manager().ReleasePack("one.pak");
    EXPECT_EQ(manager().FindPack("one.pak"), nullptr);
    EXPECT_EQ(desktop_.shown.size(), 1u);
}

TEST_F(PackManagerTest, ReportsAPackThatFailsToLoadAndListsNothing) {
    // The file was saved with the signature "sig", so loading it with another one fails and is
    // reported as an error, not thrown to the caller.
    manager().PreparePack("one.pak", "other");
    EXPECT_EQ(outputs_.TakeErrors(), "Failed to load pack ^2one.pak^1. Reason: ^6pk::WrongSignature\n");
    manager().PreparePack("missing.pak", "sig");
    EXPECT_NE(outputs_.TakeErrors().find("Failed to load pack ^2missing.pak^1. Reason: ^6"), std::string::npos);
    EXPECT_EQ(manager().FindPack("one.pak"), nullptr);
    EXPECT_EQ(manager().FindPack("missing.pak"), nullptr);
}

TEST_F(PackManagerTest, LoadsAndFindsNothingWhileDisabled) {
    manager().PreparePack("one.pak", "sig");
    enable_.Set("0");
    manager().PreparePack("two.pak", "sig");
    EXPECT_EQ(manager().FindPack("two.pak"), nullptr);
    // The pack loaded earlier stays in memory but is not searched while the variable is 0; setting
    // it to 1 makes the object visible again without another PreparePack.
    EXPECT_EQ(manager().GetObjectInternal("maps/first", nullptr), nullptr);
    enable_.Set("1");
    EXPECT_NE(manager().GetObjectInternal("maps/first", nullptr), nullptr);
    manager().ReleasePack("one.pak");
}

} // namespace
} // namespace zurtl_test
