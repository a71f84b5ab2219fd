/*
 * Runs two console commands through the global processor and checks the log they leave. Texture
 * and Mesh objects are listed while they live, so the order in which the test builds and drops
 * them decides the listing. Cache objects subscribe to the flush event, and one of them deletes
 * itself while that event is being delivered.
 */
#include <zurtl/console/commands/processor.h>
#include <zurtl/console/diagnostics/named_resource.h>
#include <zurtl/core/events/flush_caches.h>
#include <zurtl/core/life_cycle.h>

#include <tests/support/captured_outputs.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class Texture : public NamedResource {
public:
    explicit Texture(const char* name) : name_(name) {}
    com::zustring GetName() const override { return name_; }

private:
    com::zustring name_;
};

// A class of its own, listed in a group of its own.
class Mesh : public Texture {
public:
    using Texture::Texture;
};

std::string Listing(zurtl_test::CapturedOutputs& outputs, const char* line) {
    rtl::GetProcessor()->Execute(line, ZuProcessor::kRunNow);
    return outputs.TakeLog();
}

TEST(NamedResources, AreListedByClassInNameOrderEachInListOrder) {
    zurtl_test::CapturedOutputs outputs;
    EXPECT_EQ(Listing(outputs, "rtl_listNamedResources"), "");
    EXPECT_EQ(Listing(outputs, "rtl_listNamedResources Texture"), "");

    // The list holds the newest first: y, z, x.
    const Texture x("x");
    const Mesh z("z");
    const Texture y("y");
    const std::string textures = "^3(anonymous namespace)::Texture resources: \n^2  name: ^7y\n^2  name: ^7x\n";
    const std::string meshes = "^3(anonymous namespace)::Mesh resources: \n^2  name: ^7z\n";
    // Groups go by class name, so Mesh comes first although y is the newest, and z standing
    // between the two textures does not split their group.
    EXPECT_EQ(Listing(outputs, "rtl_listNamedResources"), meshes + textures);
    EXPECT_EQ(Listing(outputs, "rtl_listNamedResources \"(anonymous namespace)::Texture\""), textures);
    // The class name must match in case: a small t finds nothing.
    EXPECT_EQ(Listing(outputs, "rtl_listNamedResources \"(anonymous namespace)::texture\""), "");
    {
        const Texture copy = x; // a copy is listed on its own
        EXPECT_EQ(Listing(outputs, "rtl_listNamedResources \"(anonymous namespace)::Texture\""),
                  "^3(anonymous namespace)::Texture resources: \n^2  name: ^7x\n^2  name: ^7y\n^2  name: ^7x\n");
    }
    EXPECT_EQ(Listing(outputs, "rtl_listNamedResources \"(anonymous namespace)::Texture\""), textures);
}

class Cache final : public subscriber<APP_EVT_FLUSH_CACHES> {
public:
    void Receive(const APP_EVT_FLUSH_CACHES&) override {
        ++flushes;
        // This has to stay the last statement, since the members are gone once it has run.
        if (leaveWhenFlushed) delete this;
    }
    int flushes = 0;
    bool leaveWhenFlushed = false;
};

TEST(CacheFlush, ReachesEveryCacheAndLetsOneLeaveOnTheWay) {
    zurtl_test::CapturedOutputs outputs;
    rtl::GetProcessor()->Execute("rtl_flushcaches", ZuProcessor::kRunNow); // nobody listens
    Cache first;
    // On the heap because it deletes itself during the flush; the test must neither delete it nor
    // read it afterwards.
    auto* leaving = new Cache;
    leaving->leaveWhenFlushed = true;
    Cache last;
    rtl::GetProcessor()->Execute("rtl_flushcaches ignored arguments", ZuProcessor::kRunNow);
    EXPECT_EQ(first.flushes, 1);
    EXPECT_EQ(last.flushes, 1);
    // This second flush would reach the deleted cache if it had stayed among the subscribers.
    rtl::GetProcessor()->Execute("rtl_flushcaches", ZuProcessor::kRunNow);
    EXPECT_EQ(first.flushes, 2);
    EXPECT_EQ(outputs.Log(), "");
}

} // namespace
