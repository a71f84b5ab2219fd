#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <atomic>
#include <map>
#include <vector>

/// Console variables: named text values that any unit declares where it reads them, that console lines read and
/// change, and that the variables file keeps between runs when they carry flag A. A variable exists once per process
/// (`rtl::ZuBBMasterVar`); code holds handles (`rtl::ZuBBVar`) that keep the value ready as text, integer and float,
/// and subscribers (`rtl::BBVarSubscriber`) may watch a variable's changes. Used by the host's thread only, except
/// that any thread may read a handle's `GetInt` and `GetFloat` while the host's thread changes the variable.
///
///     static rtl::ZuBBVar s_fogDensity("r_fogDensity", "0.5", "A", "Density of the fog", true);
///     if (s_fogDensity.IsChanged()) { ApplyFog(s_fogDensity.GetFloat()); s_fogDensity.MarkUnchanged(true); }
///
/// Flag letters, in either case, anywhere in the text (other characters are ignored, so "N" means no flag):
/// A archived, R shown as R in listings, D developer (listed only in developer mode), E emphasised in listings.
/// Only variables without any flag are reset by `rtl_resetCVars`.
namespace rtl {

class ZuBBMasterVar;
class BBVarSubscriber;
class BBVarRegistry;

/// Flag bits of a console variable.
enum BBVarFlags : unsigned {
    kBBArchive = 1,
    kBBReadOnlyMark = 2,
    kBBDeveloper = 4,
    kBBEmphasis = 8,
};

/// The text a handle holds until it is bound to a declared variable.
inline constexpr const char* kUndeclaredValue = "Undeclared";

/// A handle to the variable of one name. Bound, it follows the variable's value; made before its variable is
/// declared, it waits and binds at the declaration; standalone, it only holds a text of its own.
class ZURTL_API ZuBBVar {
public:
    /// With `declare`, declares the variable (a name declared before keeps its first declaration) and binds to it;
    /// without, a standalone handle holding the default.
    ZuBBVar(const com::zustring& name, const com::zustring& defaultValue, const com::zustring& flagLetters,
            const com::zustring& description, bool declare);
    ZuBBVar(const com::zustring& name, const com::zustring& defaultValue, unsigned flags,
            const com::zustring& description, bool declare);
    /// Holds "Undeclared"; with `attach`, binds to the variable of that name, or waits for its declaration.
    ZuBBVar(const com::zustring& name, bool attach);
    ~ZuBBVar();
    ZuBBVar(const ZuBBVar&) = delete;
    ZuBBVar& operator=(const ZuBBVar&) = delete;

    /// Bound: the variable takes the value and notifies every handle and subscriber. Otherwise only this handle
    /// changes. Nothing is saved.
    void Set(const com::zustring& value);
    void Set(const char* value) { Set(com::zustring(value)); }
    void Set(int value);
    void Set(bool value);
    void Set(float value);

    [[nodiscard]] int GetInt() const { return m_int.load(std::memory_order_relaxed); }
    [[nodiscard]] float GetFloat() const { return m_float.load(std::memory_order_relaxed); }
    [[nodiscard]] const com::zustring& GetText() const { return m_text; }
    [[nodiscard]] bool IsChanged() const { return m_changed; }
    /// Clears the changed mark when `unchanged` is set, sets it otherwise.
    void MarkUnchanged(bool unchanged) { m_changed = !unchanged; }
    /// The variable this handle is bound to; null while unbound.
    [[nodiscard]] ZuBBMasterVar* GetMaster() const { return m_master; }

private:
    friend class ZuBBMasterVar;
    friend class BBVarRegistry;

    void SetMaster(ZuBBMasterVar* master) { m_master = master; }
    void NotifyUpdate(const com::zustring& text);

    // Read by other threads: a setting such as "rtl_enableThreading" decides what a loading thread does.
    std::atomic<int> m_int{0};
    std::atomic<float> m_float{0.0f};
    com::zustring m_text;
    bool m_changed = false;
    ZuBBMasterVar* m_master = nullptr;
};

/// Declares a variable without keeping a handle.
class ZURTL_API ZuBBVarDeclarator {
public:
    ZuBBVarDeclarator(const com::zustring& name, const com::zustring& defaultValue, const com::zustring& flagLetters,
                      const com::zustring& description);
    ZuBBVarDeclarator(const com::zustring& name, const com::zustring& defaultValue, unsigned flags,
                      const com::zustring& description);
};

/// What a subscriber calls when a watched variable changes: one of its member functions, given the variable's
/// first-bound handle.
using BBVarHook = void (BBVarSubscriber::*)(ZuBBVar& variable);

/// The base of objects that watch variables. Hooks are called after every change of a watched variable that has at
/// least one bound handle, in the order of the subscribers' addresses. A subscriber's hooks go when it does.
///
/// A hook may change variables itself, its own included, and may unhook or destroy any subscriber: a hook removed
/// during a change is not called for the rest of it. Changes made from hooks nest at most 16 deep; a change deeper
/// than that is kept, but its hooks are not called, and a warning names the variable.
///
///     class FogWatcher : public rtl::BBVarSubscriber {
///     public:
///         explicit FogWatcher(rtl::ZuBBVar& fog) {
///             DoHook(fog, static_cast<rtl::BBVarHook>(&FogWatcher::OnFog), this);
///         }
///         void OnFog(rtl::ZuBBVar& fog) { ApplyFog(fog.GetFloat()); }
///     };
class ZURTL_API BBVarSubscriber {
public:
    BBVarSubscriber() = default;
    BBVarSubscriber(const BBVarSubscriber&) = delete;
    BBVarSubscriber& operator=(const BBVarSubscriber&) = delete;
    virtual ~BBVarSubscriber();

    /// Watches the variable of a bound handle, replacing this subscriber's earlier hook on it.
    void DoHook(ZuBBVar& variable, BBVarHook hook, BBVarSubscriber* object);
    /// Stops watching the variable; nothing when this subscriber does not watch it.
    void Unhook(ZuBBVar& variable);

private:
    friend class ZuBBMasterVar;
    friend class BBVarRegistry;

    std::vector<ZuBBMasterVar*> m_masters;
};

/// The one record of a declared variable: its value, default, flags, description, handles and hooks. Made by the
/// registry; lives until the library unloads.
class ZURTL_API ZuBBMasterVar {
public:
    ZuBBMasterVar(const ZuBBMasterVar&) = delete;
    ZuBBMasterVar& operator=(const ZuBBMasterVar&) = delete;
    ~ZuBBMasterVar() = default;

    [[nodiscard]] unsigned GetFlags() const { return m_flags; }
    /// The name as first declared.
    [[nodiscard]] const com::zustring& GetName() const { return m_name; }
    [[nodiscard]] const com::zustring& GetValue() const { return m_value; }
    [[nodiscard]] const com::zustring& GetDefault() const { return m_default; }
    [[nodiscard]] const com::zustring& GetDescription() const { return m_description; }
    /// True once a first handle has been bound.
    [[nodiscard]] bool IsUsed() const { return m_used; }
    /// The four flag characters of listings: 'A', 'R', 'D', 'E' or a blank each.
    [[nodiscard]] com::zustring FlagCharacters() const;

private:
    friend class ZuBBVar;
    friend class BBVarSubscriber;
    friend class BBVarRegistry;

    struct Hook {
        BBVarSubscriber* object;
        BBVarHook function;
    };

    ZuBBMasterVar(unsigned flags, const com::zustring& name, const com::zustring& value,
                  const com::zustring& description);

    void Bind(ZuBBVar& handle);
    void Unbind(ZuBBVar& handle);
    /// Takes a new value and notifies the handles, then the hooks.
    void Change(const com::zustring& value);
    void Notify();
    void AddHook(BBVarSubscriber* subscriber, BBVarSubscriber* object, BBVarHook function);
    void RemoveHook(BBVarSubscriber* subscriber);
    [[nodiscard]] bool IsRemovalPending(const BBVarSubscriber* subscriber) const;

    unsigned m_flags;
    com::zustring m_name;
    com::zustring m_value;
    com::zustring m_default;
    std::vector<ZuBBVar*> m_handles;
    bool m_used = false;
    com::zustring m_description;
    std::map<BBVarSubscriber*, Hook> m_hooks;
    std::vector<BBVarSubscriber*> m_deferredRemovals;
    // How many notifications are walking the hooks: a hook may change its own variable, which walks them again.
    int m_notifyDepth = 0;
};

} // namespace rtl
