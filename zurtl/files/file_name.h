#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

/// A file or folder name, held by value in a fixed buffer of at most `kMaxLength` characters (longer texts are cut).
/// Both separators are accepted and every '\' is stored as '/'; the name is pure text, drive letters included, and
/// nothing here touches the disk. It splits into path, disk, name, base and extension on demand.
///
///     ZuFileName name("data\\maps", "a.b", "chk"); // "data/maps/a.b.chk"
///     name.GetPath();                              // "data/maps"
///     name.GetBase();                              // "a.b"
///     name.GetExt();                               // "chk"
///
/// The parts are found by scanning from the end for a separator ('/', '\' or ':') down to the second character: the
/// first character is never taken for a separator or a dot, so "/a.txt" has no path and ".cfg" no extension.
/// An empty name gives empty parts. Used by one thread at a time.
class ZURTL_API ZuFileName {
public:
    static constexpr unsigned kMaxLength = 255;

    ZuFileName() noexcept { text_[0] = '\0'; }
    ZuFileName(const char* name) { Set(name); }          // NOLINT(google-explicit-constructor): names convert freely
    ZuFileName(const com::zustring& name) { Set(name); } // NOLINT(google-explicit-constructor)
    ZuFileName(const char* path, const char* name) { Set(path, name); }
    ZuFileName(const com::zustring& path, const com::zustring& name) { Set(path, name); }
    ZuFileName(const char* path, const char* name, const char* ext) { Set(path, name, ext); }
    ZuFileName(const com::zustring& path, const com::zustring& name, const com::zustring& ext) { Set(path, name, ext); }

    void Set(const char* name);
    void Set(const com::zustring& name) { Set(name.c_str()); }
    /// `path`, then "/" unless the path is empty or already ends with a separator, then `name`.
    void Set(const char* path, const char* name);
    void Set(const com::zustring& path, const com::zustring& name) { Set(path.c_str(), name.c_str()); }
    /// As `Set(path, name)`, then "." unless `ext` begins with one, then `ext`: an empty ext leaves a trailing ".".
    void Set(const char* path, const char* name, const char* ext);
    void Set(const com::zustring& path, const com::zustring& name, const com::zustring& ext) {
        Set(path.c_str(), name.c_str(), ext.c_str());
    }
    /// Gives the name the extension `ext` (a leading '.' is skipped). A name without an extension gets it appended,
    /// unless ext is empty; a name with one keeps it unless `replace` is set, and then an empty ext removes it.
    void SetExt(const char* ext, bool replace);

    /// The whole text.
    [[nodiscard]] com::zustring GetFullName() const { return text_; }
    /// The folder part: the text before the last '/', or up to and including a last ':'.
    [[nodiscard]] com::zustring GetPath() const;
    /// The text after the last separator; the whole text when there is none.
    [[nodiscard]] com::zustring GetName() const;
    /// The name cut at its last '.'.
    [[nodiscard]] com::zustring GetBase() const;
    /// The text after the last '.' of the name, without the dot.
    [[nodiscard]] com::zustring GetExt() const;
    /// The drive ("D:") or network share ("//server/share") that the path begins with; empty when none.
    [[nodiscard]] com::zustring GetDisk() const;

    /// The same parts copied into `buffer` of `size` bytes: at most size − 1 characters, always terminated (nothing
    /// is written when size is 0).
    void GetBufFullName(char* buffer, unsigned size) const { CopyOut(GetFullName(), buffer, size); }
    void GetBufPath(char* buffer, unsigned size) const { CopyOut(GetPath(), buffer, size); }
    void GetBufName(char* buffer, unsigned size) const { CopyOut(GetName(), buffer, size); }
    void GetBufBase(char* buffer, unsigned size) const { CopyOut(GetBase(), buffer, size); }
    void GetBufExt(char* buffer, unsigned size) const { CopyOut(GetExt(), buffer, size); }

    /// True when the name holds no ':' at all: "/data/a.txt" counts as relative, "D:/a.txt" does not.
    [[nodiscard]] bool IsRelative() const noexcept;

    /// Resolves a relative name against `folder`: an empty name becomes the folder, and otherwise the name is joined
    /// to it with "/" (a separator that ends the folder is not merged). Each whole ".." segment climbs one folder
    /// from where it stands, in the name or, at its front, in the folder; "." and empty segments are dropped once a
    /// ".." is resolved. False, with the name unchanged, for a name that is not relative or that climbs above the
    /// folder's first part.
    ///
    ///     ZuFileName("../../tex/a.dds").RelativeToFull("D:/game/data"); // "D:/tex/a.dds"
    bool RelativeToFull(const com::zustring& folder);

    /// Makes an absolute name relative to `folder`, climbing with "../" where the two part; folder names compare
    /// without regard to case. False, with the name unchanged, when the disks differ or only one of them is rooted.
    ///
    ///     ZuFileName("D:/game/other/x.txt").BringToFolder("D:/game/data"); // "../other/x.txt"
    bool BringToFolder(const com::zustring& folder);

private:
    static void CopyOut(const com::zustring& part, char* buffer, unsigned size) noexcept;
    // The position of the separator that the scan from the end finds first, or 0 when there is none (the first
    // character is never examined).
    [[nodiscard]] unsigned FindLastSeparator() const noexcept;
    [[nodiscard]] unsigned Length() const noexcept;

    char text_[kMaxLength + 1];
};
