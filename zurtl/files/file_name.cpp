/*
 * Keeps a file name as text in a fixed buffer, finds its parts by scanning back from the end, and
 * moves names between relative and full form. The setters here end by turning backslashes into
 * forward slashes, and the steps that split a name at '/' alone depend on that. Parts are computed
 * afresh on each call, so nothing has to be kept in step when the text changes.
 */
#include <zurtl/files/file_name.h>

#include <zurtl/core/text/case_compare.h>
#include <zurtl/core/text/case_tables.h>
#include <zurtl/core/text/text_utils.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr unsigned kBufferSize = ZuFileName::kMaxLength + 1;
constexpr std::string_view kParentFolder = "..";
constexpr std::string_view kThisFolder = ".";

// The colon counts so that a name directly after a drive, as in "D:a.txt", is still split from it.
bool IsSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }
bool IsSlash(char c) { return c == '/' || c == '\\'; }

void UseForwardSlashes(char* buffer) {
    for (char* c = buffer; *c; ++c)
        if (*c == '\\') *c = '/';
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (com::fast_tolower(a[i]) != com::fast_tolower(b[i])) return false;
    return true;
}

// The pieces are views into the caller's text, which must stay unchanged while they are used.
// Empty pieces are kept: "a//b/" gives "a", "", "b" and "".
std::vector<std::string_view> SplitSegments(std::string_view text) {
    std::vector<std::string_view> segments;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('/', start);
        segments.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return segments;
        start = end + 1;
    }
}

} // namespace

void ZuFileName::Set(const char* name) {
    com::strcpy(text_, kBufferSize, name ? name : "");
    UseForwardSlashes(text_);
}

void ZuFileName::Set(const char* path, const char* name) {
    com::strcpy(text_, kBufferSize, path ? path : "");
    const std::size_t length = std::strlen(text_);
    // An empty path gets no slash, so the name stays relative, and "D:" with "a.txt" stays
    // "D:a.txt".
    if (length > 0 && !IsSeparator(text_[length - 1])) com::strcat(text_, kBufferSize, "/");
    com::strcat(text_, kBufferSize, name ? name : "");
    UseForwardSlashes(text_);
}

void ZuFileName::Set(const char* path, const char* name, const char* ext) {
    Set(path, name);
    if (!ext) ext = "";
    if (ext[0] != '.') com::strcat(text_, kBufferSize, ".");
    com::strcat(text_, kBufferSize, ext);
    UseForwardSlashes(text_);
}

// Only the last dot of the last part counts, and never one at index 0. With "zip", "a/b.tar.gz"
// becomes "a/b.tar.zip"; with an empty extension it becomes "a/b.tar", losing the dot too.
void ZuFileName::SetExt(const char* ext, bool replace) {
    if (!ext) ext = "";
    if (ext[0] == '.') ++ext;
    unsigned dot = 0;
    for (unsigned i = Length(); i-- > 1;) {
        if (IsSeparator(text_[i])) break;
        if (text_[i] == '.') {
            dot = i;
            break;
        }
    }
    if (dot != 0) {
        if (!replace) return;
        text_[*ext ? dot + 1 : dot] = '\0';
    } else {
        if (!*ext) return;
        com::strcat(text_, kBufferSize, ".");
    }
    com::strcat(text_, kBufferSize, ext);
    UseForwardSlashes(text_);
}

unsigned ZuFileName::Length() const noexcept { return static_cast<unsigned>(std::strlen(text_)); }

// The scan stops before index 0, which leaves 0 free to mean that there is none. For "/a.txt" the
// path is therefore empty and the name is the whole text.
unsigned ZuFileName::FindLastSeparator() const noexcept {
    for (unsigned i = Length(); i-- > 1;)
        if (IsSeparator(text_[i])) return i;
    return 0;
}

com::zustring ZuFileName::GetPath() const {
    const unsigned separator = FindLastSeparator();
    if (separator == 0) return com::zustring();
    // A drive keeps its colon: the path of "D:a.txt" is "D:".
    const unsigned end = text_[separator] == ':' ? separator + 1 : separator;
    return com::zustring(text_, text_ + end);
}

com::zustring ZuFileName::GetName() const {
    const unsigned separator = FindLastSeparator();
    return separator == 0 ? com::zustring(text_) : com::zustring(text_ + separator + 1);
}

com::zustring ZuFileName::GetBase() const {
    const com::zustring name = GetName();
    const auto dot = name.rfind('.');
    return dot == com::zustring::npos ? name : name.substr(0, dot);
}

com::zustring ZuFileName::GetExt() const {
    for (unsigned i = Length(); i-- > 1;) {
        // A dot in a folder is no extension: "v1.2/readme" has none.
        if (IsSeparator(text_[i])) break;
        if (text_[i] == '.') return com::zustring(text_ + i + 1);
    }
    return com::zustring();
}

com::zustring ZuFileName::GetDisk() const {
    // The added slash ends the last folder, so a share is found even when nothing follows it:
    // "//srv/share/a.txt" gives "//srv/share", while "//srv/a.txt" gives "//srv".
    const std::string path = std::string(GetPath().c_str()) + "/";
    if (path.size() < 2) return com::zustring();
    if (path[0] == '/' && path[1] == '/') {
        // A network name: "//server/share" when a share follows the server, else "//server".
        std::size_t end = path.find('/', 2);
        if (end == std::string::npos) return com::zustring();
        if (const std::size_t share = path.find('/', end + 1); share != std::string::npos) end = share;
        return com::zustring(path.substr(0, end).c_str());
    }
    if (path[1] == ':') return com::zustring(path.substr(0, 2).c_str());
    return com::zustring();
}

bool ZuFileName::IsRelative() const noexcept { return std::strchr(text_, ':') == nullptr; }

// Each ".." first cancels a kept segment of the name and only then cuts a folder off the base. In
// "C:/g/data", "../x/a.txt" becomes "C:/g/x/a.txt". When the base has no slash left to cut at, the
// result is false and the name is unchanged.
bool ZuFileName::RelativeToFull(const com::zustring& folder) {
    if (!IsRelative()) return false;
    if (text_[0] == '\0') {
        Set(folder);
        return true;
    }
    const std::string_view name(text_);
    const std::vector<std::string_view> segments = SplitSegments(name);
    bool climbs = false;
    for (const std::string_view segment : segments) climbs = climbs || segment == kParentFolder;
    if (!climbs) {
        Set((std::string(folder.c_str()) + "/" + text_).c_str());
        return true;
    }

    std::string base(folder.c_str());
    if (!base.empty() && IsSlash(base.back())) base.pop_back();
    std::vector<std::string_view> kept;
    for (const std::string_view segment : segments) {
        if (segment == kParentFolder) {
            if (!kept.empty()) {
                kept.pop_back();
                continue;
            }
            const std::size_t cut = base.find_last_of("/\\");
            if (cut == std::string::npos) return false;
            base.resize(cut);
        } else if (!segment.empty() && segment != kThisFolder) {
            kept.push_back(segment);
        }
    }
    // The kept segments are views into the name's own buffer, so the result must be complete
    // before Set overwrites it.
    std::string full = base + "/";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) full += '/';
        full += kept[i];
    }
    if (!kept.empty() && name.back() == '/') full += '/';
    Set(full.c_str());
    return true;
}

// Strips the leading folders both paths share, then climbs out of what is left of the target. For
// "C:/g/maps/a.zip" and "C:/g/save", "maps/" and "save/" remain, which gives "../maps/a.zip".
// Names on different disks are refused and left alone.
bool ZuFileName::BringToFolder(const com::zustring& folder) {
    const ZuFileName target(folder, "");
    const com::zustring disk = GetDisk();
    const com::zustring targetDisk = target.GetDisk();
    if (com::stricmp(disk, targetDisk) != 0) return false;

    std::string from = std::string(GetPath().c_str()).append("/").substr(disk.size());
    std::string to = std::string(target.GetPath().c_str()).append("/").substr(targetDisk.size());
    if ((from[0] == '/') != (to[0] == '/')) return false;

    for (;;) {
        const std::size_t i = from.find('/');
        // Both first segments must end at the same index before their letters are compared; a path
        // that has run out also ends the loop.
        if (i == std::string::npos || i != to.find('/') ||
            !EqualIgnoringCase(std::string_view(from).substr(0, i), std::string_view(to).substr(0, i)))
            break;
        from.erase(0, i + 1);
        to.erase(0, i + 1);
    }
    std::string relative;
    for (const char c : to)
        if (c == '/') relative += "../";
    relative += from;
    // Taken before Set, which overwrites the text it is read from.
    const com::zustring name = GetName();
    Set(relative.c_str(), name.c_str());
    return true;
}

void ZuFileName::CopyOut(const com::zustring& part, char* buffer, unsigned size) noexcept {
    if (!buffer || size == 0) return;
    // Size is at least 1 here, so the subtraction cannot wrap. A buffer of 4 takes "hel" of
    // "hello" and the zero.
    const std::size_t count = std::min<std::size_t>(part.length(), size - 1);
    std::memcpy(buffer, part.data(), count);
    buffer[count] = '\0';
}
