#include <zurtl/math/frames/base_frame.h>

#include <zurtl/math/frames/internal/affine.h>

#include <cmath>

template class self_linking<subscriber<mt::EvtBaseFrameChanged>, a_linking>;
template class subscriber<mt::EvtBaseFrameChanged>;

namespace mt {

BaseFrame::~BaseFrame() {
    while (BaseFrame* child = m_firstChild) {
        m_firstChild = child->m_next;
        child->m_next = child->m_prev = child->m_parent = nullptr;
        child->NotifyChanged();
    }
    Unlink();
}

bool BaseFrame::GetLooped() const { return m_parent ? m_parent->GetLooped() : m_looped; }

void BaseFrame::AddChild(BaseFrame* child) {
    // A frame under itself or under its own descendant would close a loop that every walk up the tree follows.
    for (const BaseFrame* ancestor = this; ancestor; ancestor = ancestor->m_parent)
        if (ancestor == child) return;
    child->Unlink();
    child->m_next = m_firstChild;
    if (m_firstChild) m_firstChild->m_prev = child;
    child->m_prev = nullptr;
    m_firstChild = child;
    child->m_parent = this;
    child->NotifyChanged();
}

void BaseFrame::DelChild(BaseFrame* child) { child->Unlink(); }

void BaseFrame::DelFromChildren() { Unlink(); }

void BaseFrame::Unlink() {
    if (m_next) m_next->m_prev = m_prev;
    if (m_prev)
        m_prev->m_next = m_next;
    else if (m_parent)
        m_parent->m_firstChild = m_next;
    m_next = m_prev = m_parent = nullptr;
    NotifyChanged();
}

Matrix4* BaseFrame::GetMatrix(Matrix4* out, const BaseFrame* rel) const {
    MatrixAf m;
    GetMatrix(&m, rel);
    *out = ToMatrix4(m);
    return out;
}

Vector3* BaseFrame::GetPos(Vector3* out, const BaseFrame* rel) const {
    MatrixAf m;
    GetMatrix(&m, rel);
    *out = Vector3(m.m41, m.m42, m.m43);
    return out;
}

Vector3* BaseFrame::GetScale(Vector3* out, const BaseFrame* rel) const {
    MatrixAf m;
    GetMatrix(&m, rel);
    *out = Vector3(std::sqrt(m.m11 * m.m11 + m.m12 * m.m12 + m.m13 * m.m13),
                   std::sqrt(m.m21 * m.m21 + m.m22 * m.m22 + m.m23 * m.m23),
                   std::sqrt(m.m31 * m.m31 + m.m32 * m.m32 + m.m33 * m.m33));
    return out;
}

void BaseFrame::NotifyChanged() {
    // The walk below is the recursive pass written as a loop, so that a deep tree costs no stack: a descendant is
    // cleared and its subscribers told on the way down; a frame's pass ends, with the process-wide list, once the
    // walk climbs out of its children.
    m_worldValid = 0;
    const EvtBaseFrameChanged event;
    BaseFrame* node = m_firstChild;
    while (node) {
        node->m_worldValid = 0;
        node->Send(event);
        if (node->m_firstChild) {
            node = node->m_firstChild;
            continue;
        }
        while (!node->m_next) {
            node = node->m_parent;
            if (node == this) break;
            SendToEveryone();
        }
        if (node == this) break;
        node = node->m_next;
    }
    SendToEveryone();
}

void BaseFrame::SendToEveryone() { subscriber<EvtBaseFrameChanged>::Send(EvtBaseFrameChanged()); }

const MatrixAf& BaseFrame::WorldFrom(const MatrixAf& local) const {
    if (m_worldValid) return m_world;
    m_world = m_parent ? frame_detail::Multiply(local, m_parent->GetWorldMatrix()) : local;
    m_worldValid = 1;
    return m_world;
}

MatrixAf* BaseFrame::MatrixFrom(const MatrixAf& local, MatrixAf* out, const BaseFrame* rel) const {
    if (!rel)
        *out = GetWorldMatrix();
    else if (rel == m_parent)
        *out = local;
    else if (rel == this)
        *out = MatrixAf::ms_identity;
    else
        *out = frame_detail::Multiply(GetWorldMatrix(), frame_detail::Inverse(rel->GetWorldMatrix()));
    return out;
}

} // namespace mt
