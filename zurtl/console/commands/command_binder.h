#pragma once

#include <zurtl/console/commands/processor.h>
#include <zurtl/core/status.h>

#include <array>
#include <cstddef>

namespace rtl {

/// Binds console commands to member functions of one owner, for objects that live as long as the process: each
/// bound command is registered with `rtl::g_pProcessor` and unregistered when the binder goes. At most
/// `kMaxCommands` commands. Used by the host's thread only.
///
///     class Tracker {
///         CommandBinder<Tracker> m_commands;
///         void Show(const char* line);
///     public:
///         Tracker() { m_commands.Bind(this, &Tracker::Show, "tracker_show", 0, "Show the tracks."); }
///     };
template <class Owner>
class CommandBinder {
public:
    using Member = void (Owner::*)(const char* line);
    static constexpr std::size_t kMaxCommands = 48;

    CommandBinder() = default;
    CommandBinder(const CommandBinder&) = delete;
    CommandBinder& operator=(const CommandBinder&) = delete;
    ~CommandBinder() {
        for (std::size_t i = 0; i < m_count; ++i) g_pProcessor->UnregisterCommand(&Trampoline, &m_entries[i]);
    }

    /// Registers the command with the processor's flag bits; `kFail`, and nothing registered, when the table is full.
    Status Bind(Owner* owner, Member member, const char* name, unsigned flags, const com::zustring& help) {
        if (m_count == kMaxCommands) return kFail;
        Entry& entry = m_entries[m_count++];
        entry = {owner, member};
        g_pProcessor->RegisterCommand(name, &Trampoline, &entry, flags, help);
        return kOk;
    }

private:
    struct Entry {
        Owner* owner = nullptr;
        Member member = nullptr;
    };

    static void Trampoline(void* userData, const char* line) {
        const Entry& entry = *static_cast<const Entry*>(userData);
        (entry.owner->*entry.member)(line);
    }

    std::array<Entry, kMaxCommands> m_entries{};
    std::size_t m_count = 0;
};

} // namespace rtl
