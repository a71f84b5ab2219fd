/*
 * Changes a variant's heap value through its type's table: assigned in place when the types are
 * equal, otherwise copied into new memory first.
 */
#include <zurtl/core/variant/xti_variant.h>

namespace xti {

void variant::destroy() noexcept {
    if (type_ == nullptr) return;
    type_->destroy(data_);
    type_->free(data_);
    type_ = nullptr;
    data_ = nullptr;
}

void variant::CopyTransaction(const v_type* newType, const void* source, bool destroyOld) {
    void* memory = newType->alloc();
    try {
        newType->copy_construct(memory, source);
    } catch (...) {
        // The copy threw, so no object exists here to destroy.
        newType->free(memory);
        throw;
    }
    // Only after the copy, because `source` may lie inside the old value.
    if (destroyOld) destroy();
    type_ = newType;
    data_ = memory;
}

variant& variant::AssignTransaction(const v_type* newType, const void* source) {
    if (type_ && *type_->type == *newType->type)
        type_->assign(data_, source);
    else
        CopyTransaction(newType, source, true);
    return *this;
}

} // namespace xti
