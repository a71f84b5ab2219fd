#pragma once

#include <cstdint>

/// What the library and a monitoring module say to each other. The module ("ZuMonitord.dll", that is
/// libZuMonitord.so) exports `CreateZuMonitor`, which makes its monitor; the library hands the monitor one record a
/// watched value, and the monitor asks the record's factory for a proxy through which it reads the value as text.
///
///     extern "C" ZuMonitor::IMonitor* CreateZuMonitor(std::uint32_t reserved);   // in the module; 0 is passed
///
/// The monitor may call proxies from threads of its own; nothing is locked, so it reads values that the host's
/// thread may be changing.
namespace ZuMonitor {

struct VarCreationStruct;

/// A watched value, seen through the library: made by a record's factory, given back with `Release`.
class IVarProxy {
public:
    IVarProxy() = default;
    IVarProxy(const IVarProxy&) = delete;
    IVarProxy& operator=(const IVarProxy&) = delete;

    /// Deletes the proxy.
    virtual void Release() = 0;
    /// Writes the value as text into `buffer`, at most `size` characters with the terminating zero; true.
    virtual bool ToString(char16_t* buffer, unsigned size) const = 0;
    /// The library's proxies are read-only: false, and nothing changes.
    virtual bool FromString(const void* text) = 0;
    /// The size in bytes of the watched value.
    virtual unsigned GetSize() = 0;
    virtual const char* GetTypeName() = 0;
    /// Kept for the monitor's own use; the library's proxies do nothing.
    virtual void Reserved(std::uint32_t first, std::uint32_t second) = 0;

protected:
    virtual ~IVarProxy() = default;
};

/// Makes the proxy of the value that a record points at.
using ProxyFactory = IVarProxy* (*)(const VarCreationStruct* record);

/// One watched value, as handed to `IMonitor::AddVar`; the record lives only during that call. Texts end with a
/// zero and are cut to fit; what follows the zero is not written.
struct VarCreationStruct {
    static constexpr unsigned kTextSize = 64;
    /// The kind for which the record carries no factory.
    static constexpr std::uint32_t kKindWithoutProxy = 4;

    char name[kTextSize];
    const void* value;      ///< what the proxy reads; its type depends on the proxy
    std::uint32_t reserved; ///< 0
    ProxyFactory factory;   ///< null for `kKindWithoutProxy`
    std::uint8_t flag;
    char group[kTextSize];
    char displayName[kTextSize]; ///< the name again
    std::uint32_t kind;
    std::uint32_t numbers[5];
};

/// The monitoring module's monitor. The library calls `AddVar` and `Release` only; the other two operations belong
/// to the module.
class IMonitor {
public:
    IMonitor() = default;
    IMonitor(const IMonitor&) = delete;
    IMonitor& operator=(const IMonitor&) = delete;

    /// Starts watching a value; the monitor copies what it needs before it returns.
    virtual void AddVar(const VarCreationStruct* record) = 0;
    virtual void ReservedFirst() = 0;
    virtual void ReservedSecond() = 0;
    /// Ends the monitor; the object is gone afterwards.
    virtual void Release() = 0;

protected:
    // Not a base to delete through: `Release` ends the monitor.
    ~IMonitor() = default;
};

/// The module's entry point, exported under the name "CreateZuMonitor"; null when it has no monitor to give.
using CreateMonitorFunction = IMonitor* (*)(std::uint32_t reserved);

} // namespace ZuMonitor
