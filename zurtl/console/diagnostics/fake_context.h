/*
 * Implements the drawing context with stubs that keep no state, so calls may come in any order and
 * number without affecting one another. The stubs ignore their input, and Reserved7 alone writes
 * through a parameter. Pointer results refer to static constants of the math types rather than to
 * members, so they do not depend on the life of the context that returned them. A derived class
 * overrides single operations, and the rest keep answering as here.
 */
#pragma once

#include <zurtl/console/diagnostics/debug_context.h>
#include <zurtl/core/export.h>

namespace dbg {

/// The context that the debug device hands out until a renderer registers its factory: it draws nothing and
/// answers every call with a neutral result (0, true, the identity matrix). A renderer or a test that needs only a
/// few operations derives from it and overrides those.
///
///     class BoxCounter : public dbg::FakeContextImpl {
///     public:
///         std::uint32_t DrawBox(dbg::SHADER, const mt::MatrixAf&) override { return ++boxes; }
///         std::uint32_t boxes = 0;
///     };
class ZURTL_API FakeContextImpl : public Context {
public:
    // The one member that is not defined inside the class. Under the Itanium C++ ABI this makes it
    // the key function, so the vtable is emitted only in the source file that defines it.
    ~FakeContextImpl() override;
    void Reserved1() override {}
    bool Reserved2(std::uintptr_t) override { return true; }
    bool Reserved3(std::uintptr_t) override { return true; }
    std::uint32_t Reserved4() override { return 0; }
    bool Reserved5(std::uintptr_t, std::uintptr_t) override { return true; }
    void Reserved6(std::uintptr_t) override {}
    // Writes through `out` without a test, so `out` must not be null. The caller receives a
    // pointer to the shared identity matrix and must neither free nor change it.
    bool Reserved7(const mt::MatrixAf** out, std::uintptr_t) override {
        *out = &mt::MatrixAf::ms_identity;
        return true;
    }
    // Yields the same address as Reserved7 stores, so pointers from the two calls compare equal.
    const mt::MatrixAf* Reserved8() override { return &mt::MatrixAf::ms_identity; }
    void Reserved9() override {}
    bool Reserved10() override { return true; }
    void Reserved11(std::uintptr_t) override {}
    void Reserved12() override {}
    bool Reserved13(std::uintptr_t, std::uintptr_t) override { return true; }
    void Reserved14(std::uintptr_t) override {}
    std::uint32_t Reserved15(std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 0; }
    std::uint32_t Reserved16(std::uintptr_t, std::uintptr_t) override { return 0; }
    std::uint32_t Reserved17(std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 0; }
    std::uint32_t Reserved18(std::uintptr_t, std::uintptr_t) override { return 0; }
    std::uint32_t Reserved19(std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 0; }
    std::uint32_t Reserved20(std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 0; }
    std::uint32_t Reserved21(std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 0; }
    std::uint32_t Reserved22(std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 0; }
    std::uint32_t Reserved23(std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 0; }
    std::uint32_t Reserved24(std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 0; }
    std::uint32_t Reserved25(std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 0; }
    std::uint32_t Reserved26(std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 0; }
    // The shape calls return 0 without looking at the shader or the shape, so a caller gets the
    // same answer for any matrix.
    std::uint32_t DrawArrow(SHADER, const mt::MatrixAf&) override { return 0; }
    std::uint32_t DrawRectangle(SHADER, const mt::MatrixAf&) override { return 0; }
    std::uint32_t DrawBox(SHADER, const mt::MatrixAf&) override { return 0; }
    std::uint32_t DrawSphere(SHADER, const mt::MatrixAf&) override { return 0; }
    std::uint32_t DrawCylinder(SHADER, const mt::MatrixAf&) override { return 0; }
    std::uint32_t DrawCone(SHADER, const mt::MatrixAf&) override { return 0; }
    std::uint32_t DrawFrustum(SHADER, const mt::Frustum&) override { return 0; }
    std::uint32_t Reserved34(std::uintptr_t, std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 0; }
    // The text is neither read nor copied, so the string may be a temporary.
    std::uint32_t DrawText(SHADER, const mt::Vector3&, const com::zustring&, std::int32_t) override { return 0; }
    // Gives the address of a constant instead of null, so a caller may read the vector without
    // testing the pointer.
    const mt::Vector2* Reserved36() override { return &mt::Vector2::x0y0; }
    void Reserved37(std::uintptr_t) override {}
    std::uint32_t Reserved38(std::uintptr_t, std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 0; }
    void Reserved39(std::uintptr_t) override {}
};

} // namespace dbg
