#include <zurtl/math/frames/named_frame.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/data/chunk/typed_values.h>
#include <zurtl/math/frames/frame_manager.h>
#include <zurtl/math/linear/matrix_builders.h>
#include <zurtl/math/linear/matrix_functions.h>

namespace mt {

MTMResult ZuFrame::ModFrame::GetTransform(MatrixAf* out, unsigned /*time*/) const {
    Matrix4 m = MatrixRotate(m_rotation);
    const float scale[3] = {m_scale.x, m_scale.y, m_scale.z};
    float* row = &m.m11;
    for (int i = 0; i < 3; ++i, row += 4)
        for (int j = 0; j < 3; ++j) row[j] *= scale[j];
    m.m41 = m_position.x, m.m42 = m_position.y, m.m43 = m_position.z;
    *out = ToMatrixAf(m);
    return kMTMGoesOn;
}

ZuFrame::ZuFrame(const com::zustring& name) : m_name(name) { m_frame.SetUsingModificator(&m_mod); }

// The members go in reverse order: the parent reference first, then the animated frame (which leaves the parent's),
// then the name.
ZuFrame::~ZuFrame() = default;

void ZuFrame::FailureMoving(bool failed) { m_lastMoveFailed = failed; }

rtl::Status ZuFrame::ParseTransform(const ZuChunkNode* node) {
    // Read into locals: a failed read zeroes what it was given, and nothing may change unless everything is there.
    Vector3 position, scale;
    Angles rotation;
    if (rtl::Read(node, "trans", position) != rtl::kOk) return rtl::kFail;
    if (rtl::Read(node, "rotation", rotation) != rtl::kOk) return rtl::kFail;
    if (rtl::Read(node, "scale", scale) != rtl::kOk) return rtl::kFail;
    m_mod.m_position = position;
    m_mod.m_rotation = rotation;
    m_mod.m_scale = scale;
    return rtl::kOk;
}

void ZuFrame::ModTransform(const Vector3& move, const Angles& turn, const Vector3& factor) {
    m_mod.m_position += move;
    m_mod.m_rotation.roll += turn.roll;
    m_mod.m_rotation.pitch += turn.pitch;
    m_mod.m_rotation.yaw += turn.yaw;
    m_mod.m_scale.x *= factor.x;
    m_mod.m_scale.y *= factor.y;
    m_mod.m_scale.z *= factor.z;
}

void ZuFrame::Update() { m_frame.UpdateTime(0); }

void ZuFrame::SetParent(const fpp<ZuFrame>& parent) {
    if (parent) {
        for (const BaseFrame* above = &parent->m_frame; above; above = above->GetParent()) {
            if (above != &m_frame) continue;
            *rtl::g_pWarning << "Frame: '" << m_name << "' - can not be put under '" << parent->m_name
                             << "': that would make it its own ancestor" << endl;
            return;
        }
    }
    if (m_parent) m_parent->RemoveChild(this);
    if (parent) parent->AddChild(this);
}

void ZuFrame::SetParent(ZuFrameManager* manager, const com::zustring& name) {
    SetParent(manager->GetFrameByName(name));
}

// Both take the child by plain pointer: a counted pointer made here would delete a child that nobody counts yet.
void ZuFrame::AddChild(ZuFrame* child) {
    m_frame.AddChild(&child->m_frame);
    child->m_parent = fpp<ZuFrame>(this);
}

void ZuFrame::RemoveChild(ZuFrame* child) {
    m_frame.DelChild(&child->m_frame);
    child->m_parent = fpp<ZuFrame>();
}

} // namespace mt
