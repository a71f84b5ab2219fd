#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/math/angles.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/vector.h>

#include <cstdint>

namespace mt {
class Frustum;
class Obb;
struct Box3D;
struct Sphere3D;
} // namespace mt

/// Debug drawing without a renderer: code adds shapes to a `dbg::Context`, which a renderer implements. The Add
/// operations turn a shape's description into one transform of a unit shape and pass it to the primitive slots.
///
///     std::unique_ptr<dbg::Context> context(dbg::GetDebugDevice()->CreateContext());
///     context->AddBox(shader, mt::Box3D(low, high));
///
/// The primitive operations return the renderer's id of the primitive, 0 from the null context. One thread at a time.
namespace dbg {

/// The look of a primitive, defined by the renderer; the library passes it through.
enum SHADER : int {};

/// Marks classes that know how to draw themselves in a debug picture.
class ZURTL_API User3D {};

/// A renderer's drawing context. Only the shapes and the order of the operations are fixed here; the renderer
/// gives the `Reserved` operations their meaning.
class ZURTL_API Context {
public:
    virtual ~Context();
    virtual void Reserved1() = 0;
    virtual bool Reserved2(std::uintptr_t a) = 0;
    virtual bool Reserved3(std::uintptr_t a) = 0;
    virtual std::uint32_t Reserved4() = 0;
    virtual bool Reserved5(std::uintptr_t a, std::uintptr_t b) = 0;
    virtual void Reserved6(std::uintptr_t a) = 0;
    /// Stores a matrix pointer through `out`.
    virtual bool Reserved7(const mt::MatrixAf** out, std::uintptr_t b) = 0;
    virtual const mt::MatrixAf* Reserved8() = 0;
    virtual void Reserved9() = 0;
    virtual bool Reserved10() = 0;
    virtual void Reserved11(std::uintptr_t a) = 0;
    virtual void Reserved12() = 0;
    virtual bool Reserved13(std::uintptr_t a, std::uintptr_t b) = 0;
    virtual void Reserved14(std::uintptr_t a) = 0;
    virtual std::uint32_t Reserved15(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c) = 0;
    virtual std::uint32_t Reserved16(std::uintptr_t a, std::uintptr_t b) = 0;
    virtual std::uint32_t Reserved17(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c) = 0;
    virtual std::uint32_t Reserved18(std::uintptr_t a, std::uintptr_t b) = 0;
    virtual std::uint32_t Reserved19(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c) = 0;
    virtual std::uint32_t Reserved20(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c) = 0;
    virtual std::uint32_t Reserved21(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c) = 0;
    virtual std::uint32_t Reserved22(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c) = 0;
    virtual std::uint32_t Reserved23(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c) = 0;
    virtual std::uint32_t Reserved24(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c) = 0;
    virtual std::uint32_t Reserved25(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c) = 0;
    virtual std::uint32_t Reserved26(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c) = 0;
    /// The unit primitives, placed by a transform for column vectors.
    virtual std::uint32_t DrawArrow(SHADER shader, const mt::MatrixAf& placement) = 0;
    virtual std::uint32_t DrawRectangle(SHADER shader, const mt::MatrixAf& transform) = 0;
    virtual std::uint32_t DrawBox(SHADER shader, const mt::MatrixAf& transform) = 0;
    virtual std::uint32_t DrawSphere(SHADER shader, const mt::MatrixAf& transform) = 0;
    virtual std::uint32_t DrawCylinder(SHADER shader, const mt::MatrixAf& transform) = 0;
    virtual std::uint32_t DrawCone(SHADER shader, const mt::MatrixAf& transform) = 0;
    virtual std::uint32_t DrawFrustum(SHADER shader, const mt::Frustum& frustum) = 0;
    virtual std::uint32_t Reserved34(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c, std::uintptr_t d) = 0;
    /// A text label of the given size at a position; where it lies beside the point is the renderer's choice.
    virtual std::uint32_t DrawText(SHADER shader, const mt::Vector3& position, const com::zustring& text,
                                   std::int32_t size) = 0;
    virtual const mt::Vector2* Reserved36() = 0;
    virtual void Reserved37(std::uintptr_t a) = 0;
    virtual std::uint32_t Reserved38(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c, std::uintptr_t d) = 0;
    virtual void Reserved39(std::uintptr_t a) = 0;

    std::uint32_t AddHeavyArrow(SHADER shader, const mt::Vector3& position, const mt::Angles& angles);
    std::uint32_t AddRectangle(SHADER shader, const mt::Vector3& position, const mt::Vector3& size,
                               const mt::Angles& angles);
    /// The unit box, untransformed.
    std::uint32_t AddBox(SHADER shader);
    std::uint32_t AddBox(SHADER shader, const mt::Obb& box);
    std::uint32_t AddBox(SHADER shader, const mt::Box3D& box);
    /// The cube of edge `size` around `centre`.
    std::uint32_t AddBox(SHADER shader, const mt::Vector3& centre, float size);
    std::uint32_t AddSphere(SHADER shader, const mt::Vector3& centre, float radius);
    std::uint32_t AddSphere(SHADER shader, const mt::Sphere3D& sphere);
    /// An ellipsoid with the semi-axes a, b, c, turned by the angles.
    std::uint32_t AddSphere(SHADER shader, const mt::Vector3& centre, const mt::Angles& angles, float a, float b,
                            float c);
    std::uint32_t AddCylinder(SHADER shader, const mt::Vector3& position, const mt::Angles& angles, float radius,
                              float height);
    /// A cone of opening a over length b.
    std::uint32_t AddCone(SHADER shader, const mt::Vector3& position, const mt::Angles& angles, float a, float b);
    /// A view volume of `fov` degrees reaching to `far`, its near plane at a thousandth of that.
    std::uint32_t AddFrustum(SHADER shader, const mt::Vector3& position, const mt::Angles& angles, float fov,
                             float far);
};

/// Makes the contexts of a renderer.
class ZURTL_API ContextFactoryAbstr {
public:
    virtual ~ContextFactoryAbstr();
    /// A new context, owned by the caller.
    virtual Context* CreateContext() = 0;
};

/// The process's one device, from the first `dbg::GetDebugDevice()` to unload. Until a renderer registers its
/// factory, contexts draw nothing and answer every call with a neutral result.
class ZURTL_API DebugDevice {
public:
    DebugDevice();
    ~DebugDevice() = default;
    DebugDevice(const DebugDevice&) = delete;
    DebugDevice& operator=(const DebugDevice&) = delete;

    /// Null puts back the null contexts. The device does not own the factory: the renderer keeps it alive, and
    /// registers null before it goes away.
    void RegisterContextFactory(ContextFactoryAbstr* factory);
    /// A new context of the current factory, owned by the caller.
    Context* CreateContext();
    void Process() {}

private:
    ContextFactoryAbstr* factory_;
};

ZURTL_API DebugDevice* GetDebugDevice();

} // namespace dbg
