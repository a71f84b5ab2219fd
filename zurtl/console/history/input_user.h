#pragma once

#include <zurtl/core/export.h>

/// Receivers of the host's keyboard input. A host that routes its input to several receivers keeps a dispatcher and
/// attaches it to each; a receiver tells its dispatcher when it becomes active or inactive, so that the dispatcher
/// may send it the keys. The library attaches none. Used by the host's thread only.
namespace in {

class ZuInputUser;

/// Learns which receivers are active.
class ZURTL_API ZuInputDispatcher {
public:
    virtual void OnActivate(ZuInputUser& user, bool active) = 0;

protected:
    ~ZuInputDispatcher() = default;
};

/// A receiver of keyboard events. It is not deleted through this base.
class ZURTL_API ZuInputUser {
public:
    ZuInputUser(const ZuInputUser&) = delete;
    ZuInputUser& operator=(const ZuInputUser&) = delete;

    /// One keyboard event; true when it was consumed.
    virtual bool OnInput(int kind, int code, unsigned modifiers) = 0;
    virtual bool IsActive() = 0;
    virtual void SetActive(bool active) = 0;

    /// Attaches the dispatcher to tell of activations (not owned), or detaches it with null.
    void SetDispatcher(ZuInputDispatcher* dispatcher) { m_dispatcher = dispatcher; }
    [[nodiscard]] ZuInputDispatcher* GetDispatcher() const { return m_dispatcher; }

protected:
    ZuInputUser() = default;
    ~ZuInputUser() = default;

    ZuInputDispatcher* m_dispatcher = nullptr;
    bool m_active = false;
};

} // namespace in
