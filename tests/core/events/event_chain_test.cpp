/*
 * Checks how an event travels from a handler to the handlers subscribed to it, and on to theirs.
 * Probes append to one trace string when they fire and again when their own listeners are done, so
 * a single comparison covers order, nesting and omissions. The tests change the links before or
 * during a Send: by disabling, unsubscribing, destroying, recursing or throwing.
 */
#include <zurtl/core/events/event_chain.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// Writes "<name>" on OnSend and "/<name>" on OnAfterSend into a shared trace, with what it saw of its senders.
class Probe : public evtdrv::TEventHandler {
public:
    Probe(std::string& trace, std::string name) : trace_(trace), name_(std::move(name)) {}

    void OnSend() override {
        trace_ += name_;
        // Keeps the last sender that was not null, since the handler itself forgets it after
        // firing. A probe that starts the event has none and leaves the field null.
        if (GetSender()) sender = GetSender();
        if (GetTopSender()) topSender = GetTopSender();
        // Runs after the name is written, so a probe whose callback throws still appears in the
        // trace.
        if (onSend) onSend();
    }
    void OnAfterSend() override { trace_ += "/" + name_ + " "; }
    void DeleteAfterSend() { m_deleteAfterSend = true; }

    std::function<void()> onSend;
    evtdrv::TEventHandler* sender = nullptr;
    evtdrv::TEventHandler* topSender = nullptr;

private:
    std::string& trace_;
    std::string name_;
};

TEST(EventChain, FiresTheNewestListenerFirstAndDepthFirst) {
    std::string trace;
    Probe q(trace, "Q"), p(trace, "P"), r(trace, "R"), s(trace, "S");
    p.Subscribe(&q);
    r.Subscribe(&q);
    s.Subscribe(&r);
    r.Subscribe(&q); // again: nothing changes
    q.Send();
    // R subscribed after P and fires before it, and S fires inside R. Each handler closes only
    // after its listeners have closed, so "S/S" stands between R and "/R".
    EXPECT_EQ(trace, "QRS/S /R P/P /Q ");
    EXPECT_EQ(r.sender, &q);
    EXPECT_EQ(s.sender, &r);
    // The sender is the handler one step up, here r, while the top sender is the one on which Send
    // was called.
    EXPECT_EQ(s.topSender, &q);
    EXPECT_EQ(q.sender, nullptr);
    EXPECT_EQ(s.GetSender(), nullptr); // only while firing
    EXPECT_EQ(s.GetTopSender(), nullptr);
    EXPECT_TRUE(s.IsSubscribed(&r));
    EXPECT_FALSE(s.IsSubscribed(&q));
}

TEST(EventChain, CyclesStopAtTheFirstHandlerMetAgain) {
    std::string trace;
    Probe p(trace, "P"), q(trace, "Q");
    p.Subscribe(&q);
    q.Subscribe(&p);
    p.Send();
    // Q's listener P is already firing, so it is skipped rather than entered again; without that
    // the two would call each other endlessly.
    EXPECT_EQ(trace, "PQ/Q /P ");
}

TEST(EventChain, DisabledHandlersBlockThePropagation) {
    std::string trace;
    Probe q(trace, "Q"), r(trace, "R"), s(trace, "S"), t(trace, "T");
    r.Subscribe(&q);
    s.Subscribe(&r);
    t.Subscribe(&q);
    r.Enable(false);
    q.Send();
    // With r disabled, s is not reached either, though s itself is enabled; t hangs on q directly
    // and still fires.
    EXPECT_EQ(trace, "QT/T /Q ");
    trace.clear();
    q.Enable(false);
    q.Send();
    EXPECT_EQ(trace, "");
    EXPECT_FALSE(q.IsEnabled());
}

TEST(EventChain, ListenersMayUnsubscribeAndDeleteThemselvesWhileFired) {
    std::string trace;
    Probe q(trace, "Q"), a(trace, "A"), b(trace, "B");
    // Made with new because the chain deletes it after it has fired; the test must not touch it
    // after the first Send.
    auto* once = new Probe(trace, "O");
    a.Subscribe(&q);
    b.Subscribe(&q);
    once->Subscribe(&q);
    once->DeleteAfterSend();
    b.onSend = [&] { b.UnSubscribe(&q); };
    q.Send();
    // B removes its link while the chain is standing on it, yet still gets its OnAfterSend, and A
    // behind it is still reached.
    EXPECT_EQ(trace, "QO/O B/B A/A /Q ");
    trace.clear();
    q.Send();
    EXPECT_EQ(trace, "QA/A /Q ");
}

TEST(EventChain, DestroyingAHandlerDropsBothSidesOfItsLinks) {
    std::string trace;
    Probe q(trace, "Q"), l(trace, "L");
    {
        Probe middle(trace, "M");
        middle.Subscribe(&q);
        l.Subscribe(&middle);
        EXPECT_TRUE(l.IsSubscribed(&middle));
    }
    EXPECT_FALSE(l.IsSubscribed(nullptr));
    q.Send();
    l.Send();
    // Once middle is gone, q no longer fires a dead listener and l works as a handler without a
    // sender.
    EXPECT_EQ(trace, "Q/Q L/L ");

    trace.clear();
    l.Subscribe(&q);
    q.RemoveSubscribers();
    EXPECT_FALSE(l.IsSubscribed(&q));
    l.Subscribe(&q);
    // Null stands for every sender: l loses its link to q, so the Send below fires q alone.
    l.UnSubscribe(nullptr);
    q.Send();
    EXPECT_EQ(trace, "Q/Q ");
}

TEST(EventChain, ASendCanRecurseOnlyWhenAllowed) {
    std::string trace;
    Probe q(trace, "Q");
    int depth = 0;
    q.onSend = [&] {
        if (++depth < 3) q.Send();
    };
    q.Send();
    // The Send inside OnSend is ignored, so depth stops at 1.
    EXPECT_EQ(trace, "Q/Q ");
    trace.clear();
    depth = 0;
    q.onSend = [&] {
        if (++depth >= 3) return;
        // Must come before each nested Send. Depths 1 and 2 ask for it and send, depth 3 returns,
        // which makes three nested firings.
        q.AllowNextRecursion();
        q.Send();
    };
    q.Send();
    EXPECT_EQ(trace, "QQQ/Q /Q /Q ");
}

TEST(EventChain, AfterAnExceptionTheHandlerCanBeSentAgain) {
    std::string trace;
    Probe q(trace, "Q"), thrower(trace, "X"), after(trace, "A");
    after.Subscribe(&q);
    thrower.Subscribe(&q);
    thrower.onSend = [] { throw std::runtime_error("listener failed"); };
    EXPECT_THROW(q.Send(), std::runtime_error);
    // The exception cuts the event short: neither the closing marks nor A, which was next in line,
    // get into the trace.
    EXPECT_EQ(trace, "QX");
    thrower.onSend = nullptr;
    trace.clear();
    q.Send();
    // Had q or thrower still counted as firing after the exception, this Send would be taken for a
    // recursion and leave them out.
    EXPECT_EQ(trace, "QX/X A/A /Q ");
}

// GoogleTest runs suites whose names end in DeathTest before the others. The statement runs in a
// child process, so its end does not stop the remaining tests.
TEST(EventChainDeathTest, DestroyingAHandlerWhileItFiresEndsTheProcess) {
    EXPECT_DEATH(
        {
            std::string trace;
            Probe q(trace, "Q");
            auto* victim = new Probe(trace, "V");
            victim->Subscribe(&q);
            victim->onSend = [victim] { delete victim; };
            q.Send();
        },
        "");
}

} // namespace
