#pragma once

// An object made on first use that lives until the library unloads; private to the library.

namespace rtl {

/// Holds an object made by the first `Get` and destroyed by `Free`, which the unit calls from a function that runs
/// as the library unloads (`[[gnu::destructor]]`), once every static object of the process is gone. A static object
/// would not do: statics die in the reverse order of their making, before the users that were made earlier.
///
///     rtl::UntilUnload<Registry> g_registry;
///     [[gnu::destructor]] void FreeRegistry() { g_registry.Free(); }
///
/// Constant-initialised, so usable from any load-time constructor, and never destroyed itself. One thread.
template <class Object>
class UntilUnload {
public:
    constexpr UntilUnload() = default;
    UntilUnload(const UntilUnload&) = delete;
    UntilUnload& operator=(const UntilUnload&) = delete;

    Object& Get() {
        if (!m_object) m_object = new Object;
        return *m_object;
    }
    /// Destroys the object; a later `Get` makes a new one.
    void Free() noexcept {
        delete m_object;
        m_object = nullptr;
    }

private:
    Object* m_object = nullptr;
};

} // namespace rtl
