#pragma once

#include <zurtl/console/diagnostics/debug_context.h>
#include <zurtl/math/geometry/frustum.h>

#include <optional>
#include <string>
#include <vector>

namespace zurtl_test {

/// A drawing context that keeps what it was given.
class RecordingContext final : public dbg::Context {
public:
    struct Primitive {
        std::string kind;
        int shader;
        mt::MatrixAf transform;
        std::string text;
    };
    std::vector<Primitive> primitives;
    std::optional<mt::Frustum> frustum;

    void Reserved1() override {}
    bool Reserved2(std::uintptr_t) override { return true; }
    bool Reserved3(std::uintptr_t) override { return true; }
    std::uint32_t Reserved4() override { return 0; }
    bool Reserved5(std::uintptr_t, std::uintptr_t) override { return true; }
    void Reserved6(std::uintptr_t) override {}
    bool Reserved7(const mt::MatrixAf**, std::uintptr_t) override { return true; }
    const mt::MatrixAf* Reserved8() override { return nullptr; }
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
    std::uint32_t DrawArrow(dbg::SHADER s, const mt::MatrixAf& m) override { return Keep("arrow", s, m); }
    std::uint32_t DrawRectangle(dbg::SHADER s, const mt::MatrixAf& m) override { return Keep("rectangle", s, m); }
    std::uint32_t DrawBox(dbg::SHADER s, const mt::MatrixAf& m) override { return Keep("box", s, m); }
    std::uint32_t DrawSphere(dbg::SHADER s, const mt::MatrixAf& m) override { return Keep("sphere", s, m); }
    std::uint32_t DrawCylinder(dbg::SHADER s, const mt::MatrixAf& m) override { return Keep("cylinder", s, m); }
    std::uint32_t DrawCone(dbg::SHADER s, const mt::MatrixAf& m) override { return Keep("cone", s, m); }
    std::uint32_t DrawFrustum(dbg::SHADER s, const mt::Frustum& f) override {
        frustum = f;
        return Keep("frustum", s, mt::MatrixAf::ms_identity);
    }
    std::uint32_t Reserved34(std::uintptr_t, std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 0; }
    std::uint32_t DrawText(dbg::SHADER s, const mt::Vector3& p, const com::zustring& text, std::int32_t) override {
        const mt::MatrixAf at{1, 0, 0, p.x, 0, 1, 0, p.y, 0, 0, 1, p.z};
        Keep("text", s, at);
        primitives.back().text = text.c_str();
        return static_cast<std::uint32_t>(primitives.size());
    }
    const mt::Vector2* Reserved36() override { return nullptr; }
    void Reserved37(std::uintptr_t) override {}
    std::uint32_t Reserved38(std::uintptr_t, std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 0; }
    void Reserved39(std::uintptr_t) override {}

private:
    std::uint32_t Keep(const char* kind, dbg::SHADER s, const mt::MatrixAf& m) {
        primitives.push_back({kind, static_cast<int>(s), m, {}});
        return static_cast<std::uint32_t>(primitives.size());
    }
};

} // namespace zurtl_test
