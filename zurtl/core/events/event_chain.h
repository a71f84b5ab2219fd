#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/hierarchy/hierarchy_hosts.h>
#include <zurtl/core/hierarchy/sequence.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>

namespace evtdrv {

class TEventHandler;

/// The two chains of an event handler: the handlers it listens to (subscriptions) and the handlers that listen to
/// it (listeners). A link between two handlers is a pair of items, one in each handler's chain, each the other's
/// partner, so either side can drop it; new items stand first, so each chain runs newest first.
class ZURTL_API CDualChain {
public:
    /// One half of a link, or a chain's head or a walk's marker (both without owner or partner).
    class ZURTL_API TItem : public hrc::CSequence, public hrc::CAggregator<TEventHandler> {
    public:
        explicit TItem(TEventHandler* owner = nullptr) noexcept : hrc::CAggregator<TEventHandler>(owner) {}
        /// Destroys the partner too, so dropping either half drops the link; then leaves the chain.
        ~TItem() override;

        [[nodiscard]] TItem* Next() const { return static_cast<TItem*>(GetNext()); }

        TItem* m_partner = nullptr;
    };

    CDualChain() = default;
    CDualChain(const CDualChain&) = delete;
    CDualChain& operator=(const CDualChain&) = delete;
    virtual ~CDualChain();

protected:
    TItem m_subscriptions;
    TItem m_listeners;
};

/// An event node that other nodes listen to. `Send` runs the handler's `OnSend`, fires every handler that listens to
/// it (newest subscriber first, each firing its own listeners in turn, depth first), then runs its `OnAfterSend`.
/// While firing, a handler knows the handler that fired it (`GetSender`) and the one whose `Send` started it all
/// (`GetTopSender`). A handler is fired once per send along each path on which it is not firing already, so a cycle
/// stops at the first handler met again; a disabled handler blocks the propagation through it. Listeners may
/// subscribe and unsubscribe while being fired.
///
/// An exception from a handler goes on to the caller of `Send`; every handler it passes stops firing, and the sent
/// handler can be sent again. Destroying a handler while it is being fired is a fault of the caller: it is reported
/// on the error output and ends the process. One thread at a time.
///
///     class Redraw : public evtdrv::TEventHandler { void OnSend() override { Paint(); } };
///     Redraw redraw;
///     redraw.Subscribe(&sceneChanged);
///     sceneChanged.Send();   // paints
class ZURTL_API TEventHandler : public CDualChain {
public:
    TEventHandler();
    /// Drops every subscription and every listener.
    ~TEventHandler() override;

    /// Starts listening to `other`; nothing for null or when it listens already.
    void Subscribe(TEventHandler* other);
    /// Stops listening to `other`, or to every handler for null.
    void UnSubscribe(TEventHandler* other);
    /// Drops every listener.
    void RemoveSubscribers();
    [[nodiscard]] bool IsSubscribed(const TEventHandler* other) const;

    /// Sends the handler; nothing while it is being sent already, unless `AllowNextRecursion` was called.
    void Send();
    void Enable(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool IsEnabled() const { return m_enabled; }
    /// Lets the handler be fired or sent again while it is being fired (called from its own `OnSend`, say).
    void AllowNextRecursion();

    [[nodiscard]] TEventHandler* GetSender() const { return m_sender; }
    [[nodiscard]] TEventHandler* GetTopSender() const { return m_topSender; }

    /// Called when the handler is fired, before its listeners; does nothing here.
    virtual void OnSend();
    /// Called after its listeners; does nothing here.
    virtual void OnAfterSend();

protected:
    /// Sets the third text back to "INVALID".
    virtual void Init();

    /// Set by derived classes: the handler deletes itself after a listener walk fired it, or after its own `Send`.
    bool m_deleteAfterSend = false;
    com::zustring m_text1;
    com::zustring m_text2;
    com::zustring m_text3;
    std::uint32_t m_word1 = 0;
    std::uint32_t m_word2 = 0;

private:
    void Fire();
    static void DropAll(TItem& head);

    bool m_sending = false;
    bool m_enabled = true;
    TEventHandler* m_topSender = nullptr;
    TEventHandler* m_sender = nullptr;
    bool m_firing = false;
};

} // namespace evtdrv
