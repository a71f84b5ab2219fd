/*
 * Keeps a chunk tree in memory and a cursor on one of its nodes; the disk is touched only by
 * `Open` when loading and by `Flush` when storing. The moves all go through `MoveTo`, so a failed
 * one leaves the cursor where it was. A placeholder node counts as "not there" throughout.
 */
#include <zurtl/script/archive/archive.h>

#include <zurtl/console/variables/bb_var.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/memory/mem_stream.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/files/file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/files/safe_replacement.h>

#include <memory>

namespace rtl {
namespace {

constexpr unsigned kTextForm = ZuFile::kTextMode;
constexpr unsigned kBinaryForm = 0x8000;
constexpr unsigned kSaveRoom = 1000000;
constexpr const char* kFileTag = "Archive";

ZuBBVar g_binaryArchive("rtl_enableBinaryArchive", "1", "A", "Enable binary chunk format for savegame and QPF", true);

} // namespace

Archive::~Archive() { ZuReferenced::Release(m_chunk); }

void Archive::Open(ZuFileManager* fileManager, const ZuFileName& name, bool store) {
    if (m_chunk) return;
    // Kept because `Flush` takes no name and writes to this one.
    m_fileName = name.GetFullName();
    m_storing = store;
    m_chunk = ZuReferenced::New<ZuChunk>();
    m_current = m_chunk->GetTopNode();
    if (!store && Failed(m_chunk->LoadFrom(fileManager, name))) {
        *g_pError << "Failed to parse chunk data!\n";
        throw ArchiveException(false);
    }
    // Asked for again, so that the cursor stands on the top node as it is after loading.
    m_current = m_chunk->GetTopNode();
}

bool Archive::Flush() {
    if (!m_chunk || !m_storing) return true;
    // The whole file is made first: a save that fails half way must not have emptied the old one.
    const bool text = m_textOnly || g_binaryArchive.GetInt() == 0;
    ZuMemStream stream(text ? kTextForm : kBinaryForm, nullptr, kSaveRoom, false, 0);
    if (Failed(m_chunk->SaveTo(&stream, true))) {
        *g_pError << "Archive: failed to save chunk data\n";
        return false;
    }
    unsigned size = 0;
    // The detached buffer belongs to this function from here on and is freed on every way out,
    // exceptions included.
    const std::unique_ptr<char[]> bytes(static_cast<char*>(stream.DetachData(&size)));
    // Tells two failures apart: the callback sets it first of all, so an exception while it is
    // still false is reported as a failure to open, a later one with its own text.
    bool opened = false;
    try {
        if (g_pFileManager) {
            ReplaceFileSafely(*g_pFileManager, ZuFileName(m_fileName), ZuFileManager::kWrite, kFileTag,
                              [&bytes, size, &opened](ZuFile& file) {
                                  opened = true;
                                  // A short count has to be raised: a plain return from the
                                  // callback would lead to the `true` below. An empty result skips
                                  // the write.
                                  if (size != 0 && file.Write(bytes.get(), 1, size) != size) {
                                      throw diskFull(file.GetFileName());
                                  }
                              });
            return true;
        }
    } catch (const ZuFileException& failure) {
        if (opened) {
            *g_pError << "Archive could not be saved: " << failure.what() << "\n";
            return false;
        }
    }
    *g_pError << "Archive could not be saved: failed to open file\n";
    // Reached without a file manager too, not only after a failed opening.
    return false;
}

bool Archive::MoveTo(ZuChunkNode* node) {
    if (!node || node->IsPlaceholder()) return false;
    m_current = node;
    return true;
}

bool Archive::TryGotoParent() { return m_current && MoveTo(m_current->GetParent()); }

bool Archive::TryGotoFirstChild() { return m_current && MoveTo(m_current->GetFirstChild()); }

bool Archive::TryGotoNext() { return m_current && MoveTo(m_current->GetNext()); }

bool Archive::TryGotoSubNode(const com::zustring& name) {
    if (!m_current) return false;
    return MoveTo(m_storing ? m_current->Add(name, false) : m_current->findNode(name.c_str()));
}

bool Archive::TryGotoSibling(const com::zustring& name) {
    if (!m_current) return false;
    ZuChunkNode* parent = m_current->GetParent();
    // A node directly under a placeholder has no siblings, and even storing adds none there.
    if (parent->IsPlaceholder()) return false;
    return MoveTo(m_storing ? parent->Add(name, false) : parent->findNode(name.c_str()));
}

bool Archive::HasParent() const { return m_current && !m_current->GetParent()->IsPlaceholder(); }

bool Archive::HasSubNode(const com::zustring& name) const {
    if (m_storing) return true;
    return m_current && !m_current->findNode(name.c_str())->IsPlaceholder();
}

// Unlike `HasSubNode`, this looks into the tree while storing as well: for a name not yet added,
// `HasSubNode` says true and this says false.
bool Archive::HasSibling(const com::zustring& name) const {
    if (!HasParent()) return false;
    return !m_current->GetParent()->findNode(name.c_str())->IsPlaceholder();
}

} // namespace rtl
