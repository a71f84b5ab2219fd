#pragma once

#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>
#include <map>
#include <vector>

namespace rtl {

class Properties;
class BaseInterfaceHolder;

/// A manager that a holder creates from a factory table and owns.
class ZURTL_API BaseInterface {
public:
    BaseInterface(const BaseInterface&) = delete;
    BaseInterface& operator=(const BaseInterface&) = delete;
    virtual ~BaseInterface();

    /// The class name of the object's most derived type, without namespaces.
    virtual com::zustring GetName() const;
    [[nodiscard]] BaseInterfaceHolder* GetInterfaceHolder() const { return m_holder; }

protected:
    explicit BaseInterface(BaseInterfaceHolder* holder) : m_holder(holder) {}

private:
    BaseInterfaceHolder* m_holder;
};

/// Creates and owns a set of managers from a table of factories, each manager after those it depends on, and
/// destroys them again, highest id first. Modules put their factories into a table kept in named memory under a name
/// of the holder's choosing, so that factories of several modules meet in one table. Creation and release are
/// reported line by line on `rtl::g_pLog`. A holder is not copyable: it owns its managers. One thread at a time.
///
///     class Systems : public rtl::BaseInterfaceHolder {
///     public:
///         void Start(const rtl::Properties& settings) { CreateInterfaces(settings, table, *count); }
///         ~Systems() override = default;   // releases the managers
///     };
class ZURTL_API BaseInterfaceHolder {
public:
    using Id = std::uintptr_t;
    using CreateFunction = BaseInterface* (*)(BaseInterfaceHolder* holder, const Properties& properties);
    using DependenciesFunction = void (*)(std::vector<Id>& dependencies);

    /// One factory: the manager's id, how to make it, and the ids of the managers that must exist first.
    struct InterfaceInfo {
        Id id;
        CreateFunction create;
        DependenciesFunction dependencies;
    };

    /// Raised when the managers depend on each other in a cycle, or on a manager that no entry provides.
    class ZURTL_API creation_failed : public ZuException {
    public:
        creation_failed() = default;
        creation_failed(const creation_failed&) = default;
        ~creation_failed() override;
    };
    /// Raised when no manager was created under an id.
    class ZURTL_API interface_unsupported : public ZuException {
    public:
        interface_unsupported() = default;
        interface_unsupported(const interface_unsupported&) = default;
        ~interface_unsupported() override;
    };

    BaseInterfaceHolder();
    BaseInterfaceHolder(const BaseInterfaceHolder&) = delete;
    BaseInterfaceHolder& operator=(const BaseInterfaceHolder&) = delete;

protected:
    /// Releases the managers.
    virtual ~BaseInterfaceHolder();

    /// The factory table in named memory under `name`, with room for `n` entries: `count` points at the number of
    /// entries in use, `table` at the entries. Every module that asks for the same name shares them.
    static void InitFactoriesTable(InterfaceInfo*& table, unsigned*& count, const com::zustring& name, unsigned n);

    /// Creates the first `n` managers of `table`, in passes, each once every manager it depends on exists; raises
    /// `creation_failed` when a pass creates nothing. Managers created before a failure stay with the holder, and an
    /// exception of a create function goes on to the caller.
    void CreateInterfaces(const Properties& properties, const InterfaceInfo* table, unsigned n);
    /// Destroys the managers, highest id first.
    void ReleaseInterfaces();
    /// The manager made under `id`; raises `interface_unsupported` when there is none.
    BaseInterface* GetInterfaceByID(Id id);

private:
    std::map<Id, BaseInterface*> m_managers;
    com::zustring m_name;
};

} // namespace rtl
