/*
 * Carries a console variable's value from its single record to the handles and subscribers that
 * follow it. A bound handle's Set goes to ZuBBMasterVar::Change, which stores the text and has
 * Notify refresh the variable's handles before its hooks run, so a hook finds them up to date. An
 * unbound handle's Set changes that handle alone. Records and subscribers point at each other, so
 * both sides must be kept in step when either goes.
 */
#include <zurtl/console/variables/bb_var.h>

#include <zurtl/console/variables/bb_var_registry.h>
#include <zurtl/core/internal/raised_flag.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/number_text.h>

#include <algorithm>

namespace rtl {
namespace {

// How deeply hooks may change variables from within hooks, counted across every variable.
constexpr int kMaxHookDepth = 16;
int g_hookDepth = 0;

} // namespace

// Handles.

ZuBBVar::ZuBBVar(const com::zustring& name, const com::zustring& defaultValue, const com::zustring& flagLetters,
                 const com::zustring& description, bool declare)
    : ZuBBVar(name, defaultValue, BBVarRegistry::FlagsFromLetters(flagLetters), description, declare) {}

ZuBBVar::ZuBBVar(const com::zustring& name, const com::zustring& defaultValue, unsigned flags,
                 const com::zustring& description, bool declare) {
    if (!declare) {
        NotifyUpdate(defaultValue);
        return;
    }
    // Attach replaces this text, as the name is declared by then. The value it brings can differ
    // from defaultValue when the name was declared earlier or a kept value was taken.
    NotifyUpdate(kUndeclaredValue);
    BBVarRegistry& registry = BBVarRegistry::Instance();
    registry.Declare(name, defaultValue, flags, description);
    registry.Attach(name, *this);
}

ZuBBVar::ZuBBVar(const com::zustring& name, bool attach) {
    NotifyUpdate(kUndeclaredValue);
    if (attach) BBVarRegistry::Instance().Attach(name, *this);
}

ZuBBVar::~ZuBBVar() {
    // After the registry has gone at unload, every handle is standalone.
    if (BBVarRegistry::IsAlive()) BBVarRegistry::Instance().Detach(*this);
}

void ZuBBVar::Set(const com::zustring& value) {
    if (m_master)
        m_master->Change(value);
    else
        NotifyUpdate(value);
}

void ZuBBVar::Set(int value) { Set(rtl::itos(value)); }
void ZuBBVar::Set(bool value) { Set(rtl::itos(value ? 1 : 0)); }
void ZuBBVar::Set(float value) { Set(rtl::ftos(value)); }

void ZuBBVar::NotifyUpdate(const com::zustring& text) {
    m_changed = true;
    m_text = text;
    // The two numbers are stored separately and without ordering, so another thread may briefly
    // see the new integer beside the old float. m_text has no such protection and belongs to the
    // host's thread.
    m_int.store(rtl::stoi(m_text.c_str()), std::memory_order_relaxed);
    m_float.store(static_cast<float>(rtl::stod(m_text.c_str())), std::memory_order_relaxed);
}

ZuBBVarDeclarator::ZuBBVarDeclarator(const com::zustring& name, const com::zustring& defaultValue,
                                     const com::zustring& flagLetters, const com::zustring& description) {
    BBVarRegistry::Instance().Declare(name, defaultValue, flagLetters, description);
}

ZuBBVarDeclarator::ZuBBVarDeclarator(const com::zustring& name, const com::zustring& defaultValue, unsigned flags,
                                     const com::zustring& description) {
    BBVarRegistry::Instance().Declare(name, defaultValue, flags, description);
}

// Subscribers.

BBVarSubscriber::~BBVarSubscriber() {
    for (ZuBBMasterVar* master : m_masters) master->RemoveHook(this);
}

void BBVarSubscriber::DoHook(ZuBBVar& variable, BBVarHook hook, BBVarSubscriber* object) {
    Unhook(variable);
    // The handle must be bound, since the record is used without a check. The hook is filed under
    // this subscriber but called on object, so object has to live until this subscriber unhooks or
    // is destroyed.
    ZuBBMasterVar* master = variable.GetMaster();
    master->AddHook(this, object, hook);
    m_masters.push_back(master);
}

void BBVarSubscriber::Unhook(ZuBBVar& variable) {
    const auto found = std::find(m_masters.begin(), m_masters.end(), variable.GetMaster());
    if (found == m_masters.end()) return;
    (*found)->RemoveHook(this);
    m_masters.erase(found);
}

// Variables.

ZuBBMasterVar::ZuBBMasterVar(unsigned flags, const com::zustring& name, const com::zustring& value,
                             const com::zustring& description)
    : m_flags(flags), m_name(name), m_value(value), m_default(value), m_description(description) {}

com::zustring ZuBBMasterVar::FlagCharacters() const {
    // Each flag has its fixed column: kBBArchive with kBBDeveloper (1 + 4 = 5) gives "A D ".
    com::zustring flags = "    ";
    if (m_flags & kBBArchive) flags[0] = 'A';
    if (m_flags & kBBReadOnlyMark) flags[1] = 'R';
    if (m_flags & kBBDeveloper) flags[2] = 'D';
    if (m_flags & kBBEmphasis) flags[3] = 'E';
    return flags;
}

void ZuBBMasterVar::Bind(ZuBBVar& handle) {
    // Binding order matters, because hooks are given the front handle.
    m_handles.push_back(&handle);
    handle.SetMaster(this);
    handle.NotifyUpdate(m_value);
    m_used = true;
}

void ZuBBMasterVar::Unbind(ZuBBVar& handle) {
    const auto found = std::find(m_handles.begin(), m_handles.end(), &handle);
    if (found != m_handles.end()) m_handles.erase(found);
    handle.SetMaster(nullptr);
}

void ZuBBMasterVar::Change(const com::zustring& value) {
    // There is no comparison with the old value: setting "1" over "1" still marks the handles
    // changed and calls the hooks.
    m_value = value;
    Notify();
}

void ZuBBMasterVar::Notify() {
    for (ZuBBVar* handle : m_handles) handle->NotifyUpdate(m_value);
    // Hooks that change variables whose hooks change them again would go on until the stack runs out.
    if (g_hookDepth >= kMaxHookDepth) {
        if (!m_hooks.empty())
            g_pWarning->Printf("Hooks of %s not called: hooks change variables nested deeper than %d\n", m_name.c_str(),
                               kMaxHookDepth);
        return;
    }
    // A hook that keeps changing its own variable gets 16 nested walks; the 17th change still
    // reaches the handles, then returns above.
    const NestingScope hooksRunning(g_hookDepth);
    if (!m_handles.empty()) {
        // Hooks may remove hooks, or destroy their subscribers, while they run: those hooks are not called any more,
        // and leave the table once the outermost walk is done.
        const NestingScope notifying(m_notifyDepth);
        // If a hook sets "2" during a change to "1", an inner walk delivers "2" first, and this
        // walk then goes on with the handle already at "2".
        for (auto& [subscriber, hook] : m_hooks) {
            if (m_handles.empty()) break;
            if (IsRemovalPending(subscriber)) continue;
            (hook.object->*hook.function)(*m_handles.front());
        }
    }
    // The notifying scope has closed by now, so a count above 0 means that an outer walk of this
    // variable still holds an iterator into m_hooks.
    if (m_notifyDepth > 0) return;
    for (BBVarSubscriber* subscriber : m_deferredRemovals) m_hooks.erase(subscriber);
    m_deferredRemovals.clear();
}

void ZuBBMasterVar::AddHook(BBVarSubscriber* subscriber, BBVarSubscriber* object, BBVarHook function) {
    RemoveHook(subscriber);
    // A hook removed and set again during a walk stays.
    m_deferredRemovals.erase(std::remove(m_deferredRemovals.begin(), m_deferredRemovals.end(), subscriber),
                             m_deferredRemovals.end());
    // Adding to a map leaves iterators valid, so this may happen during a walk. A new subscriber
    // is still reached by that walk if its address sorts after the current one.
    m_hooks[subscriber] = Hook{object, function};
}

void ZuBBMasterVar::RemoveHook(BBVarSubscriber* subscriber) {
    if (m_hooks.find(subscriber) == m_hooks.end()) return;
    if (m_notifyDepth > 0)
        m_deferredRemovals.push_back(subscriber);
    else
        m_hooks.erase(subscriber);
}

bool ZuBBMasterVar::IsRemovalPending(const BBVarSubscriber* subscriber) const {
    return std::find(m_deferredRemovals.begin(), m_deferredRemovals.end(), subscriber) != m_deferredRemovals.end();
}

} // namespace rtl
