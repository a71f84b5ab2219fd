/*
 * Provides a context for tests that stores what is drawn, in call order, instead of showing it.
 * Each Draw operation passes through Keep, which appends one Primitive and returns the new count
 * as the id, so the first id is 1.
 */
#pragma once

#include <zurtl/console/diagnostics/fake_context.h>
#include <zurtl/math/geometry/frustum.h>

#include <optional>
#include <string>
#include <vector>

namespace zurtl_test {

/// A drawing context that keeps the primitives it was given; every other operation is the null context's.
class RecordingContext final : public dbg::FakeContextImpl {
public:
    struct Primitive {
        std::string kind;
        int shader;
        mt::MatrixAf transform;
        // Filled by DrawText only; empty for the other kinds.
        std::string text;
    };
    std::vector<Primitive> primitives;
    // Holds the latest frustum only, since a Primitive has no field for one; the entry kept for it
    // carries the identity transform.
    std::optional<mt::Frustum> frustum;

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
    std::uint32_t DrawText(dbg::SHADER s, const mt::Vector3& p, const com::zustring& text, std::int32_t) override {
        // Given row by row, with the position as the fourth number of each row.
        const mt::MatrixAf at{1, 0, 0, p.x, 0, 1, 0, p.y, 0, 0, 1, p.z};
        Keep("text", s, at);
        // Keep has just appended the entry, so back() is the one that belongs to this text.
        primitives.back().text = text.c_str();
        return static_cast<std::uint32_t>(primitives.size());
    }

private:
    std::uint32_t Keep(const char* kind, dbg::SHADER s, const mt::MatrixAf& m) {
        primitives.push_back({kind, static_cast<int>(s), m, {}});
        return static_cast<std::uint32_t>(primitives.size());
    }
};

} // namespace zurtl_test
