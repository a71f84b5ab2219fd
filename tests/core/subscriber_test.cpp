/*
 * Checks how subscriber<T> delivers an event: which living listeners a send reaches, in which
 * order, and what happens when the set of listeners changes during the send. Each Ping listener
 * appends its name and the event's value to one shared list. SendPing clears that list, sends, and
 * returns a copy, so an expectation states the exact call order of a single send.
 */
#include <zurtl/core/events/flush_caches.h>
#include <zurtl/core/events/subscriber.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Ping {
    int value;
};

std::vector<std::string>& Received() {
    static std::vector<std::string> received;
    return received;
}

class Listener : public subscriber<Ping> {
public:
    explicit Listener(std::string name) : name_(std::move(name)) {}
    // The defaulted copy operations also run those of the base, which is how a copied listener
    // becomes a subscriber and an assigned one keeps its place.
    Listener(const Listener& other) = default;
    Listener& operator=(const Listener& other) = default;
    virtual ~Listener() = default;

    void Receive(const Ping& ping) override { Received().push_back(name_ + std::to_string(ping.value)); }

    std::string name_;
};

std::vector<std::string> SendPing(int value) {
    // Without this the entries of the previous send would still stand in front of the new ones.
    Received().clear();
    subscriber<Ping>::Send(Ping{value});
    return Received();
}

using Names = std::vector<std::string>;

} // namespace

TEST(Subscriber, SendReachesTheLivingNewestFirst) {
    // With no listener alive a send calls nobody and simply returns.
    EXPECT_EQ(SendPing(0), Names{});
    Listener a("a");
    {
        Listener b("b");
        Listener c("c");
        EXPECT_EQ(SendPing(1), (Names{"c1", "b1", "a1"}));
    }
    EXPECT_EQ(SendPing(2), Names{"a2"});
}

TEST(Subscriber, CopiesAreSubscribersOfTheirOwnAndAssignmentMovesNothing) {
    Listener a("a");
    Listener b("b");
    Listener copy(a); // newest, so called first
    copy.name_ = "copy";
    EXPECT_EQ(SendPing(1), (Names{"copy1", "b1", "a1"}));

    a = b; // takes b's name, keeps its place
    EXPECT_EQ(SendPing(2), (Names{"copy2", "b2", "b2"}));
}

namespace {

// Destroys itself when it receives, and makes a new listener that the same send must not reach.
class OneShot : public Listener {
public:
    OneShot(std::unique_ptr<OneShot>* owner, std::unique_ptr<Listener>* made)
        : Listener("once"), owner_(owner), made_(made) {}
    void Receive(const Ping& ping) override {
        // Record first: this reads name_, which is gone once the reset below has run.
        Listener::Receive(ping);
        *made_ = std::make_unique<Listener>("late");
        // Deletes the object whose method is running, so no member may be touched after this line.
        owner_->reset();
    }

private:
    std::unique_ptr<OneShot>* owner_;
    std::unique_ptr<Listener>* made_;
};

} // namespace

TEST(Subscriber, AReceiverMayDestroyItselfAndNewcomersWaitForTheNextSend) {
    Listener first("first");
    std::unique_ptr<Listener> made;
    std::unique_ptr<OneShot> oneShot;
    oneShot = std::make_unique<OneShot>(&oneShot, &made);
    Listener last("last");

    EXPECT_EQ(SendPing(1), (Names{"last1", "once1", "first1"}));
    EXPECT_EQ(oneShot, nullptr);
    // "late" joined during the first send, so only now is it called, and as the newest it comes
    // first.
    EXPECT_EQ(SendPing(2), (Names{"late2", "last2", "first2"}));
}

namespace {

// Destroys another listener when it receives.
class Destroyer : public Listener {
public:
    explicit Destroyer(std::unique_ptr<Listener>* victim) : Listener("destroyer"), victim_(victim) {}
    void Receive(const Ping& ping) override {
        Listener::Receive(ping);
        // On the second send the pointer is already empty, and resetting it again does nothing.
        victim_->reset();
    }

private:
    std::unique_ptr<Listener>* victim_;
};

} // namespace

TEST(Subscriber, AReceiverMayDestroyTheListenerAfterIt) {
    Listener first("first");
    auto next = std::make_unique<Listener>("next");
    // Made after "next" and therefore called before it, so "next" dies while its own turn is still
    // to come.
    Destroyer destroyer(&next);
    EXPECT_EQ(SendPing(1), (Names{"destroyer1", "first1"}));
    EXPECT_EQ(SendPing(2), (Names{"destroyer2", "first2"}));
}

namespace {

struct FlushCounter : subscriber<APP_EVT_FLUSH_CACHES> {
    void Receive(const APP_EVT_FLUSH_CACHES&) override { ++flushes; }
    ~FlushCounter() = default;
    int flushes = 0;
};

} // namespace

TEST(Subscriber, CachesReceiveTheFlushEvent) {
    FlushCounter counter;
    subscriber<APP_EVT_FLUSH_CACHES>::Send(APP_EVT_FLUSH_CACHES());
    EXPECT_EQ(counter.flushes, 1);
}
