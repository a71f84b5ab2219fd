#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/files/file_name.h>
#include <zurtl/script/archive/archive_exceptions.h>

class ZuChunk;
class ZuChunkNode;
class ZuFileManager;

namespace rtl {

/// A document file that holds one chunk tree and a cursor on its current node: objects save and load themselves
/// into it member by member (save games and the like). It is read whole by `Open` and written whole by `Flush`, in
/// the binary chunk form while the console variable `rtl_enableBinaryArchive` is not 0 and the archive is not
/// text-only, else in the text form.
///
///     rtl::Archive save;
///     save.Open(rtl::g_pFileManager, "save/slot1.sav", true);
///     if (save.TryGotoSubNode("Player")) rtl::WriteChunkInt(save.GetCurrentNode(), "health", 100);
///     if (!save.Flush()) ShowSaveFailed();
///
/// The archive owns its chunk. Failures of reading are `rtl::ArchiveException` and its subclasses. One thread.
class ZURTL_API Archive {
public:
    explicit Archive(bool textOnly = false) : m_textOnly(textOnly) {}
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    /// Loads the file (unless `store`) or starts an empty tree; the cursor goes to the top node. An archive that is
    /// open already stays as it is. A file that cannot be parsed raises `ArchiveException` ("Loading error").
    void Open(ZuFileManager* fileManager, const ZuFileName& name, bool store);
    /// Writes the tree to the file through the current file manager, replacing the old file only once the new one is
    /// complete; false, after an error line, when anything failed (the old file then stays as it was). Nothing is
    /// done (true) for an archive that is not open or was loaded.
    bool Flush();

    bool TryGotoParent();
    bool TryGotoFirstChild();
    bool TryGotoNext();
    /// Storing: the child of that name, made when missing; loading: the child, when there is one.
    bool TryGotoSubNode(const com::zustring& name);
    /// The same among the current node's siblings.
    bool TryGotoSibling(const com::zustring& name);
    [[nodiscard]] bool HasParent() const;
    /// Always true while storing.
    [[nodiscard]] bool HasSubNode(const com::zustring& name) const;
    [[nodiscard]] bool HasSibling(const com::zustring& name) const;

    [[nodiscard]] ZuChunk* GetChunk() const { return m_chunk; }
    [[nodiscard]] ZuChunkNode* GetCurrentNode() const { return m_current; }
    void SetCurrentNode(ZuChunkNode* node) { m_current = node; }
    [[nodiscard]] const com::zustring& GetFileName() const { return m_fileName; }
    [[nodiscard]] bool IsStoring() const { return m_storing; }
    [[nodiscard]] bool IsTextOnly() const { return m_textOnly; }

private:
    bool MoveTo(ZuChunkNode* node);

    ZuChunk* m_chunk = nullptr;
    com::zustring m_fileName;
    ZuChunkNode* m_current = nullptr;
    bool m_storing = false;
    bool m_textOnly;
};

} // namespace rtl
