/*
 * Keeps frames in a list that is searched front to back, so finding one by name takes time linear
 * in the number of frames. Creating and deleting by name both start from that same lookup, so a
 * name counts as taken or found under the same case-blind comparison.
 */
#include <zurtl/math/frames/frame_manager.h>

#include <zurtl/core/text/case_compare.h>
#include <zurtl/core/text/global_outputs.h>

#include <algorithm>

namespace mt {

ZuFrameManager::ZuFrameManager() = default;
ZuFrameManager::ZuFrameManager(const ZuFrameManager& other) = default;

ZuFrameManager& ZuFrameManager::operator=(const ZuFrameManager& other) {
    if (this != &other) m_frames = other.m_frames;
    return *this;
}

ZuFrameManager::~ZuFrameManager() = default;

rtl::Status ZuFrameManager::Init() { return rtl::kOk; }

fpp<ZuFrame> ZuFrameManager::GetFrameByName(const com::zustring& name) const {
    for (const fpp<ZuFrame>& frame : m_frames)
        if (com::stricmp(frame->GetName().c_str(), name.c_str()) == 0) return frame;
    return fpp<ZuFrame>();
}

fpp<ZuFrame> ZuFrameManager::CreateFrame(const com::zustring& name) {
    if (fpp<ZuFrame> found = GetFrameByName(name)) {
        *rtl::g_pWarning << "Frame: \"" << found->GetName() << "\" already exist!" << endl;
        return found;
    }
    m_frames.emplace_back(new ZuFrame(name));
    return m_frames.back();
}

bool ZuFrameManager::DeleteFrame(const fpp<ZuFrame>& frame) {
    const auto place = std::find(m_frames.begin(), m_frames.end(), frame);
    if (place == m_frames.end()) return false;
    m_frames.erase(place);
    return true;
}

bool ZuFrameManager::DeleteFrame(const com::zustring& name) {
    // This counted pointer keeps the frame alive while its list entry is erased, and an empty one
    // gives false without searching again.
    const fpp<ZuFrame> frame = GetFrameByName(name);
    return frame && DeleteFrame(frame);
}

rtl::Status ZuFrameManager::Flush() {
    m_frames.clear();
    return rtl::kOk;
}

} // namespace mt
