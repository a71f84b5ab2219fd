#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/hierarchy/hierarchy_hosts.h>

#include <cstdint>

namespace io {
class MemArchive;
}

/// Turns the absolute times of a game object's updates into the time since the last update, and arranges such
/// objects in trees.
///
///     struct Enemy : helpers::CTimeUser { ... };
///     unsigned dt = enemy.Update(Sys_GetTime());   // 0 the first time
///     enemy.GetNode().IncludeAsLastChild(&squad.GetNode());
///
/// Destroying a time user takes it out of its tree; its children become roots. `KillChilds` on a node deletes the
/// child time users themselves (they must come from `new`). Not copied. One thread at a time.
namespace helpers {

class ZURTL_API CTimeUser : public hrc::CReferable<CTimeUser> {
public:
    CTimeUser();
    CTimeUser(const CTimeUser&) = delete;
    CTimeUser& operator=(const CTimeUser&) = delete;
    ~CTimeUser() override;

    /// The milliseconds since the previous call (wrapping as unsigned times do); 0 on the first call.
    unsigned Update(unsigned now);
    /// Writes or reads, as the archive goes: the last time, the delta and the started flag (4, 4 and 1 bytes), with
    /// no check point.
    void BinarySerialize(io::MemArchive& archive);

    /// The time user's place in its tree; the node's owner is the time user.
    [[nodiscard]] hrc::CReferenceHost<CTimeUser>& GetNode() { return m_node; }
    [[nodiscard]] unsigned GetLast() const { return m_last; }
    [[nodiscard]] unsigned GetDelta() const { return m_delta; }
    [[nodiscard]] bool IsStarted() const { return m_started; }

private:
    hrc::CReferenceHost<CTimeUser> m_node{this};
    std::uint32_t m_last = 0;
    std::uint32_t m_delta = 0;
    bool m_started = false;
};

} // namespace helpers
