#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/resource.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/math/frames/named_frame.h>

#include <list>

/// The registry of the named frames of one scene: it makes them by name, finds them by name whatever the case, and
/// holds one reference to each until it is deleted or the registry flushed.
///
///     mt::ZuFrameManager scene;
///     fpp<mt::ZuFrame> house = scene.CreateFrame("house");
///     fpp<mt::ZuFrame> found = scene.GetFrameByName("HOUSE");   // the same frame
///
/// Dropping a frame drops only the registry's reference: a frame still held elsewhere lives on, unlisted, with its
/// links. Copies list the same frames. One thread at a time.
namespace mt {

class ZURTL_API ZuFrameManager {
public:
    ZuFrameManager();
    ZuFrameManager(const ZuFrameManager& other);
    ZuFrameManager& operator=(const ZuFrameManager& other);
    ~ZuFrameManager();

    /// Does nothing; 0.
    rtl::Status Init();
    /// The first frame of that name, whatever the case; an empty pointer when there is none.
    [[nodiscard]] fpp<ZuFrame> GetFrameByName(const com::zustring& name) const;
    /// A new frame of that name, listed last; a name already taken gives a warning and the frame that has it.
    fpp<ZuFrame> CreateFrame(const com::zustring& name);
    /// Drops that very frame from the list; false when it is not listed.
    bool DeleteFrame(const fpp<ZuFrame>& frame);
    bool DeleteFrame(const com::zustring& name);
    /// Drops every frame; 0.
    rtl::Status Flush();

private:
    std::list<fpp<ZuFrame>> m_frames;
};

} // namespace mt
