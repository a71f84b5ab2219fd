#include <zurtl/core/events/event_chain.h>

#include <zurtl/core/text/global_outputs.h>

#include <cstdlib>

namespace evtdrv {
namespace {

constexpr const char* kInvalidText = "INVALID";

bool IsLink(const CDualChain::TItem* item) { return item->GetOwner() != nullptr; }

// Visits the links of a chain through a marker that stands right after the item being handled, so that the handling
// may destroy the item or change the chain. The marker leaves the chain however the walk ends.
template <typename Handle>
void Walk(CDualChain::TItem& head, Handle handle) {
    CDualChain::TItem marker;
    for (CDualChain::TItem* item = head.Next(); item && item != &head; item = marker.Next()) {
        marker.IncludeAfter(item);
        if (IsLink(item) && !handle(item)) break;
    }
}

// Clears a flag, or a pair of pointers, when the scope ends, also by an exception.
class FlagReset {
public:
    explicit FlagReset(bool& flag) : flag_(flag) {}
    ~FlagReset() { flag_ = false; }
    FlagReset(const FlagReset&) = delete;
    FlagReset& operator=(const FlagReset&) = delete;

private:
    bool& flag_;
};

} // namespace

CDualChain::TItem::~TItem() {
    if (m_partner && m_partner != this) {
        m_partner->m_partner = nullptr;
        delete m_partner;
    }
}

CDualChain::~CDualChain() = default;

TEventHandler::TEventHandler() : m_text3(kInvalidText) {}

TEventHandler::~TEventHandler() {
    if (m_firing) {
        // The walks that fire it still point into it; going on would corrupt them.
        rtl::g_pError->Printf("evtdrv::TEventHandler %p destroyed while it is being fired\n", static_cast<void*>(this));
        std::abort();
    }
    DropAll(m_subscriptions);
    DropAll(m_listeners);
}

void TEventHandler::DropAll(TItem& head) {
    Walk(head, [](TItem* item) {
        delete item;
        return true;
    });
}

void TEventHandler::Subscribe(TEventHandler* other) {
    if (!other || IsSubscribed(other)) return;
    auto* mine = new TItem(other);
    auto* theirs = new TItem(this);
    mine->m_partner = theirs;
    theirs->m_partner = mine;
    mine->IncludeAfter(&m_subscriptions);
    theirs->IncludeAfter(&other->m_listeners);
}

void TEventHandler::UnSubscribe(TEventHandler* other) {
    Walk(m_subscriptions, [other](TItem* item) {
        if (other && item->GetOwner() != other) return true;
        delete item;
        return other == nullptr;
    });
}

void TEventHandler::RemoveSubscribers() { DropAll(m_listeners); }

bool TEventHandler::IsSubscribed(const TEventHandler* other) const {
    for (const TItem* item = m_subscriptions.Next(); item && item != &m_subscriptions; item = item->Next())
        if (item->GetOwner() == other && other) return true;
    return false;
}

void TEventHandler::Send() {
    if (m_sending) return;
    m_sending = true;
    m_topSender = this;
    bool deleteAfter = false;
    {
        // However the send ends, the handler can be sent again afterwards.
        struct SendReset {
            TEventHandler& handler;
            ~SendReset() {
                handler.m_topSender = nullptr;
                handler.m_sending = false;
            }
        } reset{*this};
        Fire();
        deleteAfter = m_deleteAfterSend;
    }
    if (deleteAfter) delete this;
}

void TEventHandler::Fire() {
    if (!m_enabled || m_firing) return;
    m_firing = true;
    const FlagReset firing(m_firing);
    OnSend();
    Walk(m_listeners, [this](TItem* item) {
        TEventHandler* listener = item->GetOwner();
        struct SenderReset {
            TEventHandler& handler;
            ~SenderReset() {
                handler.m_sender = nullptr;
                handler.m_topSender = nullptr;
            }
        };
        {
            listener->m_sender = this;
            listener->m_topSender = m_topSender;
            const SenderReset reset{*listener};
            listener->Fire();
        }
        if (listener->m_deleteAfterSend) delete listener;
        return true;
    });
    OnAfterSend();
}

void TEventHandler::AllowNextRecursion() {
    m_firing = false;
    m_sending = false;
}

void TEventHandler::OnSend() {}
void TEventHandler::OnAfterSend() {}
void TEventHandler::Init() { m_text3 = kInvalidText; }

} // namespace evtdrv
