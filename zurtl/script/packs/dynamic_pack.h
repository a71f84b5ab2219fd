#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/script/reflection/vmap.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace meta {
class Table;
} // namespace meta

/// Builds an object pack: a memory image of a graph of reflected objects, which `pk::Pack` later loads in one read
/// and uses in place. The builder copies each named root object and everything it points to (as the class tables
/// describe) into one image, storing each pointer as the image offset of its target:
///
///     pk::DynamicPack pack(nullptr);
///     pack.PutObject(&level, &Level::m_classMetaData, "level");
///     pack.Finalize();
///     pack.SaveTo("levels/level1.pak", "level pack 3");    // raises the raw archive's errors
///
/// Objects are copied byte for byte; members that no entry describes (a virtual table pointer among them) are for
/// the class's after-load hook to mend. Objects are aligned as their size allows, and each named object has its
/// reference word right before it. Pointers stay native-width in the image, so a pack loads only into a program of
/// the same pointer width (its class sizes, and so its checksum, differ otherwise).
///
/// A named object may also be reached from objects placed before it, in a cycle too: it then moves to the end of the
/// image, behind its reference word.
///
/// Saving fails with `pk::Exception`, after an error line for each fault, when something placed cannot be packed:
/// a reference into nothing that the pack holds, a name given to the first of an array placed before or to an
/// object placed before as an unrelated class, an object placed after `Finalize`, a pointer to a class without a
/// table, or an image beyond 4 GiB. Building
/// takes time in n log n of the objects, and deep graphs (a list of a million links) use no stack. Blocks are
/// listed in the file in image order, runs of one class joined, so that loading walks the image once. The builder
/// reads the objects it is given while it runs and keeps no pointer to them past `SaveTo`. One thread.
namespace pk {

namespace internal {
class AddressIndex;
} // namespace internal

class ZURTL_API DynamicPack {
public:
    /// `classMap`, when given, names for an object address the class to copy it as, in place of the declared target
    /// of the pointer that leads to it; it must outlive the builder.
    explicit DynamicPack(const rtl::vmap<void*, const meta::Table*>* classMap);
    ~DynamicPack();
    DynamicPack(const DynamicPack&) = delete;
    DynamicPack& operator=(const DynamicPack&) = delete;

    /// Places a named root object and all it reaches; a later object of the same name replaces the earlier one.
    void PutObject(void* object, const meta::Table* table, const com::zustring& name);
    /// Turns the references (kind 17) of everything placed into image offsets; call it after the last `PutObject`.
    void Finalize();
    /// Writes the pack file through the current file manager. The old file stays until the new one is whole, and a
    /// failure raises the file error naming `fileName`.
    void SaveTo(const com::zustring& fileName, const com::zustring& signature) const;
    /// The classes, blocks and memory of the image, as a table on the log output.
    void PrintStatistics() const;

private:
    struct Block {
        std::uintptr_t address;
        std::uint64_t offset;
        std::uint32_t count;
        const meta::Table* table;
        bool translated;
        bool hasWord;
    };
    struct Named {
        std::uint64_t offset;
        std::uint32_t count;
        const meta::Table* table;
    };
    struct Work;
    struct SaveData;
    struct Holders;

    /// Writes the file itself, under the name it takes until it replaces the old pack.
    void WritePack(const com::zustring& fileName, const com::zustring& signature) const;

    /// The image offset of `count` objects at `address`, placed now (and walked later, by `Walk`) if they are new.
    std::uint64_t Place(const void* address, const meta::Table* table, std::uint32_t count, Work& work);
    /// Places what the blocks on the work stack point to, depth first.
    void Walk(Work& work);
    void TranslateReferences(const Block& block, const Holders& holders);
    std::uint64_t AlignedEnd(unsigned alignment, unsigned prefix) const;
    /// Moves an object placed without a reference word to the end of the image, behind one, and points everything
    /// placed at it there; false, after a fault, when it cannot move.
    bool MoveBehindAReferenceWord(std::uint32_t number, const com::zustring& name);
    /// The numbers of the blocks in the order of their addresses.
    [[nodiscard]] std::vector<std::uint32_t> ByAddress() const;
    void Fault(const com::zustring& text);
    void BuildSaveData(SaveData& data) const;

    std::vector<unsigned char> m_image;
    struct ByBytes {
        bool operator()(const com::zustring& a, const com::zustring& b) const {
            return std::string_view(a) < std::string_view(b);
        }
    };

    std::map<com::zustring, Named, ByBytes> m_named;
    /// The blocks in the order they were placed, found by address through the index.
    std::vector<Block> m_blocks;
    std::unique_ptr<internal::AddressIndex> m_index;
    /// The numbers of the blocks in their order in the image.
    std::vector<std::uint32_t> m_order;
    const rtl::vmap<void*, const meta::Table*>* m_classMap;
    bool m_finalized = false;
    std::vector<com::zustring> m_faults;
    struct Plans;
    std::unique_ptr<Plans> m_plans;
};

} // namespace pk
