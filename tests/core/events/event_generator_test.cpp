/*
 * Checks who receives a Moved event: one sent through a generator reaches the subscribers attached
 * to it, and one sent through subscriber<Moved> reaches those that were never attached. Watchers
 * write their names into a shared log, newest first, and may run a callback that changes the lists
 * in the middle of a delivery. The later tests rely on those callbacks to remove or move exactly
 * the subscriber that would be visited next.
 */
#include <zurtl/core/events/event_generator.h>
#include <zurtl/core/events/subscriber.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Moved {};

using Log = std::vector<std::string>;

class Watcher : public subscriber<Moved> {
public:
    Watcher(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    virtual ~Watcher() = default;
    void Receive(const Moved&) override {
        log_.push_back(name_);
        // Has to stay the last statement: the callback may destroy this watcher, and then no
        // member may be touched.
        if (onReceive) onReceive();
    }

    std::function<void()> onReceive;

private:
    std::string name_;
    Log& log_;
};

// Clears the log first and returns a copy, so each result holds one send only and outlives the
// next clearing.
Log Everyone(Log& log) {
    log.clear();
    subscriber<Moved>::Send(Moved());
    return log;
}

// The same for one generator's own subscribers.
Log Attached(event_generator& generator, Log& log) {
    log.clear();
    generator.Send(Moved());
    return log;
}

TEST(EventGenerator, AttachedSubscribersHearOnlyTheirGenerator) {
    Log log;
    event_generator door, window;
    // FindList only looks and gives null while nobody has attached; after the first Attach,
    // GetList yields the same list.
    EXPECT_EQ(door.FindList<Moved>(), nullptr);
    Watcher a("a", log), b("b", log), c("c", log);
    door.Attach(&a);
    door.Attach(&b);
    window.Attach(&c);
    ASSERT_NE(door.FindList<Moved>(), nullptr);
    EXPECT_EQ(door.FindList<Moved>(), door.GetList<Moved>());
    EXPECT_EQ(Attached(door, log), (Log{"b", "a"}));
    EXPECT_EQ(Attached(window, log), Log{"c"});
    // Attaching took all three out of the general list.
    EXPECT_EQ(Everyone(log), Log{});

    // Attaching elsewhere moves it; detaching from a generator it is not in does nothing.
    window.Attach(&a);
    door.Detach(&c);
    EXPECT_EQ(Attached(door, log), Log{"b"});
    // Moving counts as a new arrival, so a comes before c, although it was created first.
    EXPECT_EQ(Attached(window, log), (Log{"a", "c"}));
    window.Detach(&a);
    EXPECT_EQ(Attached(window, log), Log{"c"});
    // Detaching does not put a watcher back into the general list: a hears nothing until it is
    // attached again.
    EXPECT_EQ(Everyone(log), Log{});
    door.Attach(&a);
    EXPECT_EQ(Attached(door, log), (Log{"a", "b"}));
}

TEST(EventGenerator, ReceiversMayLeaveAndGeneratorsDieBeforeTheirSubscribers) {
    Log log;
    auto door = std::make_unique<event_generator>();
    Watcher first("first", log);
    auto second = std::make_unique<Watcher>("second", log);
    door->Attach(&first);
    door->Attach(second.get());
    second->onReceive = [&] { door->Detach(second.get()); };
    // The receiver leaves its list while being called; the delivery must still find first, which
    // stands behind it.
    EXPECT_EQ(Attached(*door, log), (Log{"second", "first"}));
    EXPECT_EQ(Attached(*door, log), Log{"first"});

    door->Attach(second.get());
    // This time the receiver deletes itself, so the delivery cannot read the next link from it
    // afterwards.
    second->onReceive = [&] { second.reset(); };
    EXPECT_EQ(Attached(*door, log), (Log{"second", "first"}));
    EXPECT_EQ(Attached(*door, log), Log{"first"});

    door.reset(); // first stands in no list now, and its own destruction later is harmless
    Watcher everyone("everyone", log);
    // The end of the generator does not return first to the general list either.
    EXPECT_EQ(Everyone(log), Log{"everyone"});
}

TEST(EventGenerator, AReceiverMayDestroyOrMoveTheSubscribersAfterIt) {
    Log log;
    event_generator door, window;
    Watcher first("first", log), last("last", log);
    auto middle = std::make_unique<Watcher>("middle", log);
    door.Attach(&first);
    door.Attach(middle.get());
    door.Attach(&last);

    last.onReceive = [&] { middle.reset(); };
    // Newest first, the order would be last, middle, first. Middle dies just before its turn, and
    // the delivery has to go on with first.
    EXPECT_EQ(Attached(door, log), (Log{"last", "first"}));

    last.onReceive = [&] { window.Attach(&first); };
    // First is next in line but now belongs to window: it must not be called, nor may the delivery
    // stray into the other list.
    EXPECT_EQ(Attached(door, log), Log{"last"});
    EXPECT_EQ(Attached(window, log), Log{"first"});
}

TEST(EventGenerator, ASendWithinASendMayDestroyTheSubscriberThatTheOuterOneVisitsNext) {
    Log log;
    Watcher oldest("oldest", log);
    auto victim = std::make_unique<Watcher>("victim", log);
    Watcher outer("outer", log);
    victim->onReceive = [&] { victim.reset(); };
    bool resent = false;
    outer.onReceive = [&] {
        // Only the first call sends again; the nested one finds the flag set and returns, which
        // ends the recursion.
        if (std::exchange(resent, true)) return;
        subscriber<Moved>::Send(Moved());
    };
    // The inner send visits outer, victim and oldest, and victim destroys itself. The outer send
    // was about to visit victim and must move on to oldest, which is therefore logged twice.
    EXPECT_EQ(Everyone(log), (Log{"outer", "outer", "victim", "oldest", "oldest"}));
}

} // namespace
