/*
 * Saves a chunk to an open file and loads one from an open file or from a name given to a file
 * manager. Whether the binary or the text reader or writer runs depends on the mode the file
 * reports. Loading by name looks at the first byte, reopens the file as text when the binary mark
 * is not there, and then continues through the overload that takes an open file. Reader errors end
 * as a printed message and rtl::kFail, after the top node has been cleared.
 */
#include <zurtl/data/chunk/chunk.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/data/chunk/internal/binary_reader.h>
#include <zurtl/data/chunk/internal/text_reader.h>
#include <zurtl/data/chunk/internal/tree_writers.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/files/read_ahead_reader.h>

#include <exception>

namespace {

constexpr int kReadWindow = 100'000;
// The modes in which the loader opens a file: binary first, to look at the first byte, and text when that is
// not the binary form's mark.
constexpr unsigned kOpenBinary = 0x8000;
constexpr unsigned kOpenText = ZuFile::kTextMode;
constexpr char kBinaryMark = '$';

} // namespace

// A null file or a ZuException gives kFail with a printed message; other exceptions leave the
// function.
rtl::Status ZuChunk::SaveTo(ZuFile* file, bool full) {
    if (!file) {
        rtl::g_pError->Printf("Failed to save chunk: no file\n");
        return rtl::kFail;
    }
    // The flag carries the caller's choice into the save; both returns below put it back to true,
    // so a return added here must do the same.
    m_fullMode = full;
    try {
        if (file->IsBinary())
            rtl::chunk_detail::BinaryWriter(*this, *file).Write();
        else
            rtl::chunk_detail::TextWriter(*this, *file).Write();
    } catch (const ZuException& error) {
        rtl::g_pError->Printf("Failed to save chunk to file <%s> due to following error: < %s>.\n",
                              file->GetFileName().c_str(), error.what());
        m_fullMode = true;
        return rtl::kFail;
    } catch (...) {
        ThrowException("Saving failed");
        m_fullMode = true;
        throw;
    }
    m_fullMode = true;
    return rtl::kOk;
}

rtl::Status ZuChunk::LoadFrom(ZuFile* file) {
    if (!file) {
        rtl::g_pError->Printf("Failed to load chunk: no file\n");
        m_top.DeleteAllChild(false);
        return rtl::kFail;
    }
    // Shared by both catches: what was read before the error is dropped, so the caller is not left
    // with half a tree.
    const auto fail = [&](const char* reason) {
        rtl::g_pError->Printf("Failed to load chunk from file <%s> due to following error: < %s>.\n",
                              file->GetFileName().c_str(), reason);
        m_top.DeleteAllChild(false);
        return rtl::kFail;
    };
    try {
        rtl::FileBufferizator reader(file, kReadWindow);
        // The old tree goes before the reader fills the chunk, so a load replaces the content
        // instead of adding to it.
        m_top.DeleteAllChild(false);
        if (reader.IsBinary())
            rtl::chunk_detail::BinaryReader(*this, reader).Read();
        else
            rtl::chunk_detail::TextReader(*this, reader).Read();
    } catch (const ZuException& error) { return fail(error.what()); } catch (const std::exception& error) {
        // A damaged file may ask for more than memory or a string can hold.
        return fail(error.what());
    }
    return rtl::kOk;
}

rtl::Status ZuChunk::LoadFrom(ZuFileManager* manager, const ZuFileName& name) {
    ZuFile* file = nullptr;
    try {
        if (!manager) throw fileOpenError(name);
        file = manager->FileOpen(name, kOpenBinary, nullptr);
        // Starts at 0 so that a read that stores nothing, as with an empty file, leads to the text
        // form.
        char first = 0;
        file->Read(&first, 1, 1);
        if (first == kBinaryMark) {
            // The mark was consumed by the look at the first byte; the reader has to start from
            // the beginning again.
            file->Seek(0, ZuFile::kFromBegin);
        } else {
            // The binary handle is let go only after this open has succeeded; if it throws, `file`
            // still names that handle and the catch releases it.
            ZuFile* text = manager->FileOpen(name, kOpenText, nullptr);
            if (text != file) ZuReferenced::Release(file);
            file = text;
        }
    } catch (const ZuFileException& error) {
        ZuReferenced::Release(file);
        rtl::g_pError->Printf("Chunk loading failed due to following file error: <%s> in file <%s>\n", error.what(),
                              name.GetFullName().c_str());
        m_top.DeleteAllChild(false);
        return rtl::kFail;
    }
    // The overload above turns reader errors into a status, so the release below is also reached
    // after a failed load.
    const rtl::Status result = LoadFrom(file);
    ZuReferenced::Release(file);
    return result;
}
