#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <sstream>
#include <vector>

/// A small log in memory: entries with a tag and a level, written through a standard stream, later formatted into
/// an aligned text block filtered by level. Not thread-safe.
///
///     rtl::Log log;
///     log("Load", 1) << "took " << 12 << " ms";
///     log("Physics", 3) << "stable";
///     log.Format(2, 0, 0);   // "Load    took 12 ms\n"
namespace rtl {

class ZURTL_API Log {
public:
    struct ZURTL_API Entry {
        com::zustring tag;
        com::zustring text;
        int level = 0;

        Entry() = default;
        void Clear();
    };

    Log() = default;

    /// Finishes the entry being written and starts one with this tag and level; its text goes into the stream.
    std::ostream& operator()(const com::zustring& tag, int level);
    /// Finishes the entry being written; one with an empty tag is dropped.
    void End();
    /// Forgets every entry, the one being written too.
    void Clear();
    /// Finishes the entry being written, then lists the entries of a level up to `maxLevel` (all when it is negative),
    /// each on its own line after `indent` blanks: the tag filled out with blanks to `width` characters (at least
    /// two), then the text. A `width` below 1 is the longest tag listed plus 4.
    [[nodiscard]] com::zustring Format(int maxLevel, int width, int indent);

private:
    /// Starts the current entry afresh, its text empty.
    void ResetCurrent();

    Entry m_current;
    std::ostringstream m_stream;
    std::vector<Entry> m_entries;
};

} // namespace rtl
