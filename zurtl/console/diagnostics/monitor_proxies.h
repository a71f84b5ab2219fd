#pragma once

#include <zurtl/console/diagnostics/monitor_interfaces.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/math/angles.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/vector.h>

#include <cstdint>

/// The library's side of the monitoring link: proxies over the values it can watch, and `AddMonitorVar`, which
/// hands a value to the monitor (when there is one) with the factory of its proxy.
///
///     static mt::Vector3 s_position;
///     rtl::AddMonitorVar("Player", "position", 0, 0, 1, 1, 40, 1, &s_position, 0);
///
/// Every proxy's text is cut to the buffer it is given. The host's thread registers; the monitor may read from any.
namespace rtl {

class ZuBBVar;

/// Writes a math value as the monitor shows it: "x = %g, y = %g" and the like, "yaw = %g, pitch = %g, roll = %g"
/// for angles, and a matrix's floats in storage order, four a line. True.
ZURTL_API bool MathVarToString(char16_t* buffer, unsigned size, const mt::Vector2* value);
ZURTL_API bool MathVarToString(char16_t* buffer, unsigned size, const mt::Vector3* value);
ZURTL_API bool MathVarToString(char16_t* buffer, unsigned size, const mt::Vector4* value);
ZURTL_API bool MathVarToString(char16_t* buffer, unsigned size, const mt::Angles* value);
ZURTL_API bool MathVarToString(char16_t* buffer, unsigned size, const mt::MatrixAf* value);
ZURTL_API bool MathVarToString(char16_t* buffer, unsigned size, const mt::Matrix4* value);

/// What the library's proxies share: the value's address, read-only access.
class ZURTL_API ValueProxy : public ZuMonitor::IVarProxy {
public:
    explicit ValueProxy(const ZuMonitor::VarCreationStruct* record) : m_value(record->value) {}
    void Release() override;
    bool FromString(const void* text) override;
    void Reserved(std::uint32_t first, std::uint32_t second) override;

protected:
    ~ValueProxy() override;
    const void* m_value;
};

/// A console variable's handle, shown as its current text.
class ZURTL_API BBVarMonitorProxy : public ValueProxy {
public:
    explicit BBVarMonitorProxy(const ZuMonitor::VarCreationStruct* record) : ValueProxy(record) {}
    bool ToString(char16_t* buffer, unsigned size) const override;
    unsigned GetSize() override;
    const char* GetTypeName() override;
};

/// A string, shown as it is; "<Bad zustring>" when its memory cannot be read.
class ZURTL_API ZuStringProxy : public ValueProxy {
public:
    explicit ZuStringProxy(const ZuMonitor::VarCreationStruct* record) : ValueProxy(record) {}
    bool ToString(char16_t* buffer, unsigned size) const override;
    unsigned GetSize() override;
    const char* GetTypeName() override;
};

/// A math value (`mt::Vector2`, `Vector3`, `Vector4`, `Angles`, `MatrixAf` or `Matrix4`), shown as
/// `MathVarToString` writes it.
template <class Value>
class MathVarProxy : public ValueProxy {
public:
    explicit MathVarProxy(const ZuMonitor::VarCreationStruct* record);
    bool ToString(char16_t* buffer, unsigned size) const override {
        return MathVarToString(buffer, size, static_cast<const Value*>(m_value));
    }
    unsigned GetSize() override { return sizeof(Value); }
    const char* GetTypeName() override { return m_typeName.c_str(); }

private:
    com::zustring m_typeName;
};

extern template class ZURTL_API MathVarProxy<mt::Vector2>;
extern template class ZURTL_API MathVarProxy<mt::Vector3>;
extern template class ZURTL_API MathVarProxy<mt::Vector4>;
extern template class ZURTL_API MathVarProxy<mt::Angles>;
extern template class ZURTL_API MathVarProxy<mt::MatrixAf>;
extern template class ZURTL_API MathVarProxy<mt::Matrix4>;

/// Hands a value to the monitor, when there is one: a record of the names (cut to 63 characters), the value, the
/// factory of its proxy (none for kind 4), the flag and the five numbers, which only the monitor interprets.
/// Nothing without a monitor.
ZURTL_API void AddMonitorVar(const char* group, const char* name, std::uint32_t kind, std::uint32_t n1,
                             std::uint32_t n2, std::uint32_t n3, std::uint32_t n4, std::uint32_t n5,
                             const ZuBBVar* value, std::uint8_t flag);
ZURTL_API void AddMonitorVar(const char* group, const char* name, std::uint32_t kind, std::uint32_t n1,
                             std::uint32_t n2, std::uint32_t n3, std::uint32_t n4, std::uint32_t n5,
                             const com::zustring* value, std::uint8_t flag);
ZURTL_API void AddMonitorVar(const char* group, const char* name, std::uint32_t kind, std::uint32_t n1,
                             std::uint32_t n2, std::uint32_t n3, std::uint32_t n4, std::uint32_t n5,
                             const mt::Vector2* value, std::uint8_t flag);
ZURTL_API void AddMonitorVar(const char* group, const char* name, std::uint32_t kind, std::uint32_t n1,
                             std::uint32_t n2, std::uint32_t n3, std::uint32_t n4, std::uint32_t n5,
                             const mt::Vector3* value, std::uint8_t flag);
ZURTL_API void AddMonitorVar(const char* group, const char* name, std::uint32_t kind, std::uint32_t n1,
                             std::uint32_t n2, std::uint32_t n3, std::uint32_t n4, std::uint32_t n5,
                             const mt::Vector4* value, std::uint8_t flag);
ZURTL_API void AddMonitorVar(const char* group, const char* name, std::uint32_t kind, std::uint32_t n1,
                             std::uint32_t n2, std::uint32_t n3, std::uint32_t n4, std::uint32_t n5,
                             const mt::Angles* value, std::uint8_t flag);
ZURTL_API void AddMonitorVar(const char* group, const char* name, std::uint32_t kind, std::uint32_t n1,
                             std::uint32_t n2, std::uint32_t n3, std::uint32_t n4, std::uint32_t n5,
                             const mt::MatrixAf* value, std::uint8_t flag);
ZURTL_API void AddMonitorVar(const char* group, const char* name, std::uint32_t kind, std::uint32_t n1,
                             std::uint32_t n2, std::uint32_t n3, std::uint32_t n4, std::uint32_t n5,
                             const mt::Matrix4* value, std::uint8_t flag);

} // namespace rtl
