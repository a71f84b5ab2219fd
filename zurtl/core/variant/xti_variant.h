#pragma once

#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>

#include <memory>
#include <typeinfo>

/// A value of any copyable type, held on the heap behind a table of operations for that type. The script layer
/// moves such values to and from Lua.
///
///     xti::variant value(2.5);
///     value.is<double>();             // true
///     value = com::zustring("text");  // another type: a new object replaces the old one
///     *value.get<com::zustring>();    // "text"
///
/// A variant is used by one thread at a time. Failures of a type's copy pass through and leave the variant as it was.
namespace xti {

/// The operations of one value type, as a variant uses them.
struct v_type {
    void (*destroy)(void* data); ///< runs the destructor
    void (*free)(void* data);    ///< returns the memory
    void* (*alloc)();            ///< memory for one object
    void (*copy_construct)(void* memory, const void* source);
    void (*assign)(void* target, const void* source);
    const std::type_info* type;
};

/// The one table of `T` in each module, made on first use; making another raises `xti::exception`. Variants compare
/// their types by `typeid`, so the tables of two modules agree, and a module that holds one can still unload.
template <typename T>
class ZURTL_MODULE_LOCAL t_type : public v_type {
public:
    t_type() : v_type{&Destroy, &Free, &Alloc, &CopyConstruct, &Assign, &typeid(T)} {
        static bool made = false;
        if (made) throw exception("Wrong use t_type<T>::t_type<T>(t_type<T>const&)");
        made = true;
    }
    t_type(const t_type&) = delete;
    t_type& operator=(const t_type&) = delete;

    static const t_type& instance() {
        static const t_type record;
        return record;
    }

private:
    static void Destroy(void* data) { static_cast<T*>(data)->~T(); }
    static void Free(void* data) { std::allocator<T>().deallocate(static_cast<T*>(data), 1); }
    static void* Alloc() { return std::allocator<T>().allocate(1); }
    static void CopyConstruct(void* memory, const void* source) { new (memory) T(*static_cast<const T*>(source)); }
    static void Assign(void* target, const void* source) { *static_cast<T*>(target) = *static_cast<const T*>(source); }
};

class ZURTL_API variant {
public:
    /// Holds nothing.
    variant() noexcept = default;
    template <typename T>
    variant(const T& value) { // NOLINT(google-explicit-constructor): values convert freely, as in the script layer
        CopyTransaction(&t_type<T>::instance(), &value, false);
    }
    variant(const variant& other) {
        if (other.type_) CopyTransaction(other.type_, other.data_, false);
    }
    variant(variant&& other) noexcept : type_(other.type_), data_(other.data_) {
        other.type_ = nullptr;
        other.data_ = nullptr;
    }
    ~variant() { destroy(); }

    variant& operator=(const variant& other) {
        if (this == &other) return *this;
        if (other.type_ == nullptr) {
            destroy();
            return *this;
        }
        return AssignTransaction(other.type_, other.data_);
    }
    variant& operator=(variant&& other) noexcept {
        if (this != &other) {
            destroy();
            type_ = other.type_;
            data_ = other.data_;
            other.type_ = nullptr;
            other.data_ = nullptr;
        }
        return *this;
    }
    template <typename T>
    variant& operator=(const T& value) {
        return AssignTransaction(&t_type<T>::instance(), &value);
    }

    [[nodiscard]] bool empty() const noexcept { return type_ == nullptr; }
    /// The held type, or `typeid(void)` when empty.
    [[nodiscard]] const std::type_info& type() const noexcept { return type_ ? *type_->type : typeid(void); }
    template <typename T>
    [[nodiscard]] bool is() const noexcept {
        return type_ && *type_->type == typeid(T);
    }
    /// The value, or null when the variant holds another type.
    template <typename T>
    [[nodiscard]] T* get() noexcept {
        return is<T>() ? static_cast<T*>(data_) : nullptr;
    }
    template <typename T>
    [[nodiscard]] const T* get() const noexcept {
        return is<T>() ? static_cast<const T*>(data_) : nullptr;
    }

private:
    void destroy() noexcept;
    /// Copies `source` into new memory of `newType`; then drops the old value when `destroyOld` is set.
    void CopyTransaction(const v_type* newType, const void* source, bool destroyOld);
    /// Assigns in place when the type stays the same, otherwise copies.
    variant& AssignTransaction(const v_type* newType, const void* source);

    const v_type* type_ = nullptr;
    void* data_ = nullptr;
};

} // namespace xti
