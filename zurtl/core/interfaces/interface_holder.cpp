/*
 * Builds interdependent managers from a table of factories, looks them up by id and deletes them
 * at the end. CreateInterfaces passes over the table until m_managers holds a manager for each
 * entry; the same map tells it which dependencies are met. ReleaseInterfaces empties the map and
 * also runs from the destructor, so g_pLog must outlive the holder.
 */
#include <zurtl/core/interfaces/interface_holder.h>

#include <zurtl/core/memory/named_memory.h>
#include <zurtl/core/text/global_outputs.h>

#include <algorithm>
#include <typeinfo>

namespace rtl {

BaseInterface::~BaseInterface() = default;

com::zustring BaseInterface::GetName() const { return com::TypeName(typeid(*this), false); }

BaseInterfaceHolder::creation_failed::~creation_failed() = default;
BaseInterfaceHolder::interface_unsupported::~interface_unsupported() = default;

BaseInterfaceHolder::BaseInterfaceHolder() = default;

BaseInterfaceHolder::~BaseInterfaceHolder() { ReleaseInterfaces(); }

void BaseInterfaceHolder::InitFactoriesTable(InterfaceInfo*& table, unsigned*& count, const com::zustring& name,
                                             unsigned n) {
    // The count takes the first entry-sized slot, so that the entries after it stay aligned.
    auto* block = static_cast<InterfaceInfo*>(
        core::GetNamedMemory(name.c_str(), static_cast<unsigned>(sizeof(InterfaceInfo) * (std::size_t{n} + 1))));
    // With n = 3 the block has four slots: slot 0 holds the count, slots 1 to 3 the entries.
    count = reinterpret_cast<unsigned*>(block);
    table = block + 1;
}

void BaseInterfaceHolder::CreateInterfaces(const Properties& properties, const InterfaceInfo* table, unsigned n) {
    // Kept for ReleaseInterfaces: once the destructor runs, typeid(*this) names only this base.
    m_name = com::TypeName(typeid(*this), false);
    g_pLog->Printf("%s initialization: \n", m_name.c_str());
    std::vector<Id> dependencies;
    // If A needs B but stands before it, the first pass skips A and makes B, and the second makes
    // A. Ids must be unique: a repeated one keeps the size below n until a pass creates nothing
    // and throws.
    while (m_managers.size() < n) {
        bool created = false;
        for (unsigned i = 0; i < n; ++i) {
            const InterfaceInfo& entry = table[i];
            if (m_managers.count(entry.id) != 0) continue;
            dependencies.clear();
            if (entry.dependencies) entry.dependencies(dependencies);
            const bool ready = std::all_of(dependencies.begin(), dependencies.end(),
                                           [this](Id id) { return m_managers.count(id) != 0; });
            if (!ready) continue;
            BaseInterface* manager = entry.create(this, properties);
            if (!manager) {
                g_pLog->Printf("  ...init %s: ^1Failed!^7 A creation function made no manager.\n", m_name.c_str());
                throw creation_failed();
            }
            m_managers[entry.id] = manager;
            created = true;
            g_pLog->Printf("    ...init %s: ^2OK\n", manager->GetName().c_str());
        }
        // A dependency that is neither in the table nor already made ends here too, not just a
        // cycle.
        if (!created) {
            g_pLog->Printf("  ...init %s: ^1Failed!^7 Due to cyclic managers dependency.\n", m_name.c_str());
            throw creation_failed();
        }
    }
    g_pLog->Printf("%s initialization done\n", m_name.c_str());
}

void BaseInterfaceHolder::ReleaseInterfaces() {
    g_pLog->Printf("%s deinitialization:\n", m_name.c_str());
    for (auto it = m_managers.rbegin(); it != m_managers.rend(); ++it) {
        g_pLog->Printf("  ...release %s: done\n", it->second->GetName().c_str());
        delete it->second;
    }
    // Emptied so that a later call, such as the destructor's, does not delete the managers again.
    m_managers.clear();
    g_pLog->Printf("...done\n");
}

BaseInterface* BaseInterfaceHolder::GetInterfaceByID(Id id) {
    const auto found = m_managers.find(id);
    if (found == m_managers.end()) throw interface_unsupported();
    return found->second;
}

} // namespace rtl
