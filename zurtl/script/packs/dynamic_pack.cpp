/*
 * Copies objects and whatever they point to into one growing byte image and rewrites the pointers
 * there as offsets. PutObject places a root and lets Walk empty the stack of blocks that Place has
 * queued, so nothing placed is left unwalked between calls. Finalize then resolves references,
 * which may lead into the middle of a placed object, and so has to follow the last PutObject.
 * Problems gather in m_faults along the way, and SaveTo throws for them before it writes anything.
 */
#include <zurtl/script/packs/dynamic_pack.h>

#include <zurtl/console/variables/bb_var.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output.h>
#include <zurtl/core/time/stopwatch.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_name.h>
#include <zurtl/files/safe_replacement.h>
#include <zurtl/files/streams/raw_archive.h>
#include <zurtl/script/packs/internal/address_index.h>
#include <zurtl/script/packs/internal/member_plan.h>
#include <zurtl/script/packs/internal/pack_format.h>
#include <zurtl/script/packs/internal/pack_variables.h>
#include <zurtl/script/packs/pack_entries.h>
#include <zurtl/script/packs/pack_exceptions.h>
#include <zurtl/script/reflection/class_server.h>
#include <zurtl/script/reflection/class_table.h>
#include <zurtl/script/reflection/raw_stream.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace pk {

using internal::kNullOffset;
using internal::PointerWord;

namespace {

// Offsets and the image size are written to the file as 32-bit words, so the narrowing casts made
// on saving rely on this bound being checked whenever the image grows.
constexpr std::uint64_t kLargestImage = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kLargestCount = std::numeric_limits<std::uint32_t>::max();

// Rounds up to a multiple of the alignment, which must not be zero: 13 with alignment 8 gives 20 /
// 8 * 8 = 16, and 16 stays 16.
std::uint64_t RoundUp(std::uint64_t value, unsigned alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

void WriteU32(io::RawArchive& archive, std::uint32_t value) {
    unsigned char bytes[4];
    internal::WriteU32(bytes, value);
    archive.Write(bytes, sizeof bytes);
}

com::zustring Hex(std::uintptr_t value) { return com::fmt("0x%llx", static_cast<unsigned long long>(value)); }

} // namespace

struct DynamicPack::Plans {
    internal::PlanCache cache;
};

// The blocks placed but not yet walked, each with the next element and member to look at.
struct DynamicPack::Work {
    struct Frame {
        std::uint64_t offset;
        unsigned size;
        std::uint32_t count;
        const internal::ClassPlan* plan;
        std::uint32_t element;
        // Index into plan->pointers of the next member to read. With `element` it lets a frame go
        // on where it stopped after the blocks pushed above it are done.
        std::size_t slot;
    };
    std::vector<Frame> frames;
};

// What the file needs beside the image, worked out from the blocks just before writing. `classes`
// is sorted by table address without repeats, and a class's position there is its number in the
// file.
struct DynamicPack::SaveData {
    std::uint32_t blockCount = 0;
    std::vector<const meta::Table*> classes;
    std::vector<unsigned char> classNames;
    std::vector<unsigned char> blocks;
    // A binary search that needs `classes` sorted already. The table must be in the list: for a
    // missing one the result would be the place where it belongs, not an error.
    std::uint32_t IndexOf(const meta::Table* table) const {
        return static_cast<std::uint32_t>(std::lower_bound(classes.begin(), classes.end(), table) - classes.begin());
    }
};

DynamicPack::DynamicPack(const rtl::vmap<void*, const meta::Table*>* classMap)
    : m_index(std::make_unique<internal::AddressIndex>()), m_classMap(classMap), m_plans(std::make_unique<Plans>()) {}

// Defined here because the unique pointers can only destroy AddressIndex and Plans where both
// types are complete.
DynamicPack::~DynamicPack() = default;

// Only records the text, so that building goes on and one failed save can report every fault met.
void DynamicPack::Fault(const com::zustring& text) { m_faults.push_back(text); }

// Leaves at least `prefix` bytes free between the end of the image and the result. With 20 bytes
// in the image, a prefix of 8 and alignment 16, 28 rounds up to 32.
std::uint64_t DynamicPack::AlignedEnd(unsigned alignment, unsigned prefix) const {
    return RoundUp(m_image.size() + prefix, alignment);
}

// Gives the offset at once but only queues the block's own pointers for Walk, which is what keeps
// deep graphs from recursing. After a fault it returns kNullOffset, and callers store that like
// any other offset.
std::uint64_t DynamicPack::Place(const void* address, const meta::Table* table, std::uint32_t count, Work& work) {
    const auto key = reinterpret_cast<std::uintptr_t>(address);
    // The index yields block numbers rather than pointers, since m_blocks moves its elements when
    // it grows.
    if (const std::uint32_t* found = m_index->Find(key)) {
        const Block& block = m_blocks[*found];
        // The copy made before holds fewer elements: the pointer would reach past it into other objects.
        if (block.count < count) {
            Fault(com::fmt("an array of %u %s at %s was placed before with %u elements", count,
                           table->GetName().c_str(), Hex(key).c_str(), block.count));
            return kNullOffset;
        }
        return block.offset;
    }
    const unsigned size = table->GetSize();
    const std::uint64_t offset = AlignedEnd(internal::AlignmentOf(size), 0);
    // Multiplied in 64 bits, so that a large count cannot wrap round and slip under the limit
    // below.
    const std::uint64_t bytes = std::uint64_t{size} * count;
    if (offset + bytes > kLargestImage) {
        Fault("the image grows beyond 4 GiB with " + table->GetName() + " at " + Hex(key));
        return kNullOffset;
    }
    // Bytes added by the resize are zero, which also clears the padding between the old end and
    // the offset.
    m_image.resize(offset + bytes);
    // An array of no elements still gets a block and an offset, but nothing is read from its
    // address.
    if (bytes) std::memcpy(m_image.data() + offset, address, bytes);
    const auto number = static_cast<std::uint32_t>(m_blocks.size());
    m_blocks.push_back({key, offset, count, table, false, false});
    // Entered before any of its pointers is followed, so a cycle that comes back to this address
    // finds the block and ends there.
    m_index->Insert(key, number);
    m_order.push_back(number);
    const internal::ClassPlan& plan = m_plans->cache.Of(table);
    // Walk counts on this test: a frame has at least one pointer member and one element.
    if (!plan.pointers.empty() && count) work.frames.push_back({offset, size, count, &plan, 0, 0});
    return offset;
}

// Works on the copies in the image, where a pointer member holds its native address until it is
// overwritten with an offset. The top frame goes first, so a newly placed block is walked before
// the one that led to it goes on.
void DynamicPack::Walk(Work& work) {
    while (!work.frames.empty()) {
        Work::Frame& frame = work.frames.back();
        // The members of this element are done. With 3 pointers and 2 elements, slot 3 leads to
        // element 1, slot 0, and the next time the element count reaches 2 and the frame is
        // popped.
        if (frame.slot == frame.plan->pointers.size()) {
            frame.slot = 0;
            if (++frame.element == frame.count) work.frames.pop_back();
            continue;
        }
        // Stepped forward before anything is placed, so the frame already stands at its next
        // member when Walk returns to it.
        const internal::Slot& slot = frame.plan->pointers[frame.slot++];
        const std::uint64_t element = frame.offset + std::uint64_t{frame.size} * frame.element;
        const std::uint64_t at = element + slot.offset;
        // `frame` may move once something is placed: everything needed of it is read above.
        const PointerWord first = internal::ReadWord(m_image.data() + at);
        if (slot.kind == meta::kEmbeddedVector) {
            // A vector without storage gets the null offset in all three words, not just the
            // first.
            if (!first) {
                for (const unsigned word : {internal::kVectorFirst, internal::kVectorLast, internal::kVectorEnd}) {
                    internal::WriteWord(m_image.data() + at + word, kNullOffset);
                }
                continue;
            }
            // The element size divides the byte distance below, so a class of size zero has to be
            // turned away here.
            const meta::Table* target = slot.Target();
            if (!target || target->GetSize() == 0) {
                Fault("a vector member at " + Hex(first) + " holds objects of a class without a table or size");
                continue;
            }
            const PointerWord last = internal::ReadWord(m_image.data() + at + internal::kVectorLast);
            // The words are byte addresses: 36 bytes between first and last with elements of 12
            // bytes make 3 elements.
            const auto count = static_cast<std::uint32_t>((last - first) / target->GetSize());
            const std::uint64_t placed = Place(reinterpret_cast<const void*>(first), target, count, work);
            const PointerWord end =
                placed == kNullOffset ? kNullOffset : placed + std::uint64_t{target->GetSize()} * count;
            // The capacity end is set to the same offset as the last word, because only the
            // elements in use were copied and spare room has no place in the image. Three elements
            // of 12 bytes placed at 160 end at 196.
            internal::WriteWord(m_image.data() + at + internal::kVectorFirst, placed);
            internal::WriteWord(m_image.data() + at + internal::kVectorLast, end);
            internal::WriteWord(m_image.data() + at + internal::kVectorEnd, end);
            continue;
        }
        if (!first) {
            internal::WriteWord(m_image.data() + at, kNullOffset);
            continue;
        }
        const meta::Table* target = slot.Target();
        // The map is asked before the null test, so it can also supply a class where the member's
        // declared one has no table. Vector elements were handled above and do not consult it.
        if (m_classMap) {
            if (const auto mapped = m_classMap->find(reinterpret_cast<void*>(first)); mapped != m_classMap->end()) {
                target = mapped->second;
            }
        }
        if (!target) {
            Fault("a pointer to " + Hex(first) + " names a class without a table");
            continue;
        }
        // The length of an internal array stands in another member of the same element, at
        // countOffset, and is read from the copy. Other pointers lead to one object.
        const std::uint32_t count =
            slot.kind == meta::kInternalArray ? internal::ReadU32(m_image.data() + element + slot.countOffset) : 1;
        // The target's offset is final enough to store now, even though the target's own pointers
        // wait on the stack.
        const std::uint64_t placed = Place(reinterpret_cast<const void*>(first), target, count, work);
        internal::WriteWord(m_image.data() + at, placed);
    }
}

// Names an object, copying it and all it reaches if its address is new. An object already in the
// image is not copied from memory again; it only gains a name and, when it lacks one, a reference
// word.
void DynamicPack::PutObject(void* object, const meta::Table* table, const com::zustring& name) {
    if (!object || !table) {
        Fault("the object named '" + name + "' is null or has no class");
        return;
    }
    const auto key = reinterpret_cast<std::uintptr_t>(object);
    if (const std::uint32_t* found = m_index->Find(key)) {
        const std::uint32_t number = *found;
        Block& block = m_blocks[number];
        // A name may ask for a base of the class the object was copied as, but not for an
        // unrelated or a more derived class.
        if (block.table != table && !block.table->IsDerivedFrom(table)) {
            Fault("the object named '" + name + "' was placed before as a " + block.table->GetName());
            return;
        }
        // An object placed before as the target of a pointer has no room for a reference word: it moves to the
        // end of the image, with one.
        if (!block.hasWord && !MoveBehindAReferenceWord(number, name)) return;
        // Moving changes the offset in place and adds no block, so `block` is still valid and has
        // the new offset. Objects that have a word do not move again, which keeps the offsets in
        // m_named right.
        m_named.insert_or_assign(name, Named{block.offset, 1, table});
        return;
    }
    const std::uint64_t offset = AlignedEnd(internal::AlignmentOf(table->GetSize()), internal::kReferenceWord);
    if (offset > kLargestImage) {
        Fault("the image grows beyond 4 GiB with the object named '" + name + "'");
        return;
    }
    // The reference word and any padding before it are zero; the object follows at once.
    m_image.resize(offset);
    // Local to the call, so its stack is emptied before PutObject returns;
    // MoveBehindAReferenceWord depends on that.
    Work work;
    // The image now ends on this object's alignment, so Place finds the same offset without adding
    // padding between the word and the object.
    const std::uint64_t placed = Place(object, table, 1, work);
    // When Place has failed nothing was queued, and this returns at once.
    Walk(work);
    if (placed == kNullOffset) return;
    // Looked up again by address, because the walk may have added blocks and moved the whole
    // vector.
    m_blocks[*m_index->Find(key)].hasWord = true;
    m_named.insert_or_assign(name, Named{placed, 1, table});
}

// Scans the pointers of every block placed so far, so each move costs time in the size of the
// whole pack. Naming objects before others lead to them avoids it.
bool DynamicPack::MoveBehindAReferenceWord(std::uint32_t number, const com::zustring& name) {
    Block& block = m_blocks[number];
    // The first of several objects cannot leave the others behind.
    if (block.count != 1) {
        Fault("the object named '" + name + "' was placed before as the first of " + com::fmt("%u", block.count));
        return false;
    }
    const unsigned size = block.table->GetSize();
    // Kept apart because block.offset is overwritten below, while the scan still has to recognise
    // the old value.
    const std::uint64_t from = block.offset;
    const std::uint64_t to = AlignedEnd(internal::AlignmentOf(size), internal::kReferenceWord);
    if (to + size > kLargestImage) {
        Fault("the image grows beyond 4 GiB with the object named '" + name + "'");
        return false;
    }
    m_image.resize(to + size);
    // The new place starts beyond the old end of the image, so the ranges cannot overlap. Both
    // pointers are taken after the resize, which may have moved the buffer.
    std::memcpy(m_image.data() + to, m_image.data() + from, size);
    // The old bytes stay in the image as a zeroed gap that no block covers; closing it would shift
    // every offset behind it.
    std::memset(m_image.data() + from, 0, size);
    // Set before the scan, so that the object's pointers to itself are corrected in the new copy
    // and not in the gap.
    block.offset = to;
    block.hasWord = true;
    // Everything placed so far has been walked, so each pointer to the object holds its old offset.
    for (const std::uint32_t other : m_order) {
        const Block& holder = m_blocks[other];
        const internal::ClassPlan& plan = m_plans->cache.Of(holder.table);
        const unsigned holderSize = holder.table->GetSize();
        for (std::uint32_t element = 0; element < holder.count; ++element) {
            // Only pointers need correcting. References are resolved in Finalize, from the block's
            // offset as it stands then.
            for (const internal::Slot& slot : plan.pointers) {
                unsigned char* at = m_image.data() + holder.offset + std::uint64_t{holderSize} * element + slot.offset;
                if (internal::ReadWord(at) != from) continue;
                internal::WriteWord(at, to);
                if (slot.kind != meta::kEmbeddedVector) continue;
                internal::WriteWord(at + internal::kVectorLast, to + size);
                internal::WriteWord(at + internal::kVectorEnd, to + size);
            }
        }
    }
    // The image lists its blocks in the order they lie.
    m_order.erase(std::find(m_order.begin(), m_order.end(), number));
    m_order.push_back(number);
    return true;
}

std::vector<std::uint32_t> DynamicPack::ByAddress() const {
    // Sorted with the addresses beside the numbers, so that no comparison reaches into the blocks.
    std::vector<std::pair<std::uintptr_t, std::uint32_t>> keyed(m_blocks.size());
    for (std::uint32_t i = 0; i < keyed.size(); ++i) keyed[i] = {m_blocks[i].address, i};
    // Place gives an address no second block, so the addresses alone decide the order.
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::uint32_t> numbers(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) numbers[i] = keyed[i].second;
    return numbers;
}

// The blocks in address order with the farthest end reached so far, so that the first block holding an address is
// found by one search even where blocks overlap (an array element placed on its own before its array).
struct DynamicPack::Holders {
    struct Entry {
        std::uintptr_t start;
        std::uint64_t farthestEnd;
        const Block* block;
    };
    // Points into m_blocks, so no block may be added while a Holders is in use.
    std::vector<Entry> entries;

    Holders(const std::vector<Block>& blocks, const std::vector<std::uint32_t>& byAddress) {
        entries.reserve(blocks.size());
        std::uint64_t farthest = 0;
        for (const std::uint32_t number : byAddress) {
            const Block& block = blocks[number];
            // A running maximum never falls, which the search in Find requires. An array at 100 to
            // 200 followed by its own element at 120 to 130 gives 200 and 200; the plain ends 200
            // and 130 would be out of order.
            farthest =
                std::max<std::uint64_t>(farthest, block.address + std::uint64_t{block.table->GetSize()} * block.count);
            entries.push_back({block.address, farthest, &block});
        }
    }

    /// The first block in address order whose bytes hold `value`, with its start; null when none does.
    std::pair<const Block*, std::uintptr_t> Find(std::uintptr_t value) const {
        // Every block before the first whose farthest end passes the value ends at or before it.
        const auto first = std::partition_point(entries.begin(), entries.end(),
                                                [value](const Entry& entry) { return entry.farthestEnd <= value; });
        // The first entry to pass the value raised the maximum itself, so its own end lies beyond
        // the value and only its start is left to check. With blocks at 100 to 200 and 300 to 340,
        // 250 leads to the second, which starts too late.
        if (first == entries.end() || first->start > value) return {nullptr, 0};
        return {first->block, first->start};
    }
};

// Reference members still hold native addresses here, since Walk rewrites only pointer members.
// What they lead to is not placed: it must already lie inside some block.
void DynamicPack::TranslateReferences(const Block& block, const Holders& holders) {
    const internal::ClassPlan& plan = m_plans->cache.Of(block.table);
    const unsigned size = block.table->GetSize();
    for (std::uint32_t element = 0; element < block.count; ++element) {
        for (const internal::Slot& slot : plan.references) {
            unsigned char* at = m_image.data() + block.offset + std::uint64_t{size} * element + slot.offset;
            const PointerWord value = internal::ReadWord(at);
            if (!value) {
                internal::WriteWord(at, kNullOffset);
                continue;
            }
            const auto [holder, start] = holders.Find(value);
            if (!holder) {
                Fault("a reference of " + block.table->GetName() + " at " + Hex(block.address) + " points to " +
                      Hex(value) + ", outside every object of the pack");
                continue;
            }
            // Keeps the distance into the holder, so a reference to a member or an array element
            // survives: address 1024 in a block that starts at 1000 and was placed at 256 becomes
            // 280.
            internal::WriteWord(at, holder->offset + (value - start));
        }
    }
}

void DynamicPack::Finalize() {
    // The translated flag keeps a second Finalize from taking offsets already written for
    // addresses.
    const auto holdsReferences = [this](const Block& block) {
        return !block.translated && !m_plans->cache.Of(block.table).references.empty();
    };
    // The blocks in address order are needed only to find where references lead.
    if (std::any_of(m_blocks.begin(), m_blocks.end(), holdsReferences)) {
        const std::vector<std::uint32_t> byAddress = ByAddress();
        const Holders holders(m_blocks, byAddress);
        for (const std::uint32_t number : byAddress) {
            if (holdsReferences(m_blocks[number])) TranslateReferences(m_blocks[number], holders);
        }
    }
    // Set on blocks without references too. A block placed later starts with false, and SaveTo
    // tells late ones by that.
    for (Block& block : m_blocks) block.translated = true;
    m_finalized = true;
}

void DynamicPack::BuildSaveData(SaveData& data) const {
    for (const Block& block : m_blocks) data.classes.push_back(block.table);
    // A name may carry a base class that no block was copied as, and it needs a number in the
    // class list as well.
    for (const auto& [name, named] : m_named) data.classes.push_back(named.table);
    std::sort(data.classes.begin(), data.classes.end());
    data.classes.erase(std::unique(data.classes.begin(), data.classes.end()), data.classes.end());
    // Records have a fixed size and start as zeros, so a short name is followed by zeros and a
    // long one is cut at kClassNameChars.
    data.classNames.assign(data.classes.size() * internal::kClassNameRecord, 0);
    for (std::size_t i = 0; i < data.classes.size(); ++i) {
        const com::zustring& className = data.classes[i]->GetName();
        const std::size_t chars = std::min<std::size_t>(className.length(), internal::kClassNameChars);
        if (chars) std::memcpy(&data.classNames[i * internal::kClassNameRecord], className.data(), chars);
    }
    // A run of objects of one class that follow each other in the image is one block to the loader.
    struct Run {
        std::uint64_t offset;
        std::uint64_t count;
        const meta::Table* table;
    };
    std::vector<Run> runs;
    // In image order a block can only continue the run just before it, so comparing with the last
    // run is enough.
    for (const std::uint32_t number : m_order) {
        const Block& block = m_blocks[number];
        if (!runs.empty()) {
            Run& last = runs.back();
            // Three objects of 16 bytes at 64 end at 112, so a block of the same class at 112
            // joins them. Padding, a reference word or a gap left by a move starts a new run.
            const bool follows = last.offset + std::uint64_t{last.table->GetSize()} * last.count == block.offset;
            // Added in 64 bits and compared with the limit, because the joined count is written as
            // a 32-bit word.
            if (last.table == block.table && follows && last.count + block.count <= kLargestCount) {
                last.count += block.count;
                continue;
            }
        }
        runs.push_back({block.offset, block.count, block.table});
    }
    data.blockCount = static_cast<std::uint32_t>(runs.size());
    data.blocks.reserve(runs.size() * internal::kBlockRecord);
    for (const Run& run : runs) {
        unsigned char record[internal::kBlockRecord];
        internal::WriteU32(record + internal::kBlockOffsetAt, static_cast<std::uint32_t>(run.offset));
        internal::WriteU32(record + internal::kBlockCountAt, static_cast<std::uint32_t>(run.count));
        internal::WriteU32(record + internal::kBlockClassAt, data.IndexOf(run.table));
        data.blocks.insert(data.blocks.end(), std::begin(record), std::end(record));
    }
}

void DynamicPack::SaveTo(const com::zustring& fileName, const com::zustring& signature) const {
    *rtl::g_pLog << "Saving Mirt Pack to " << fileName << endl;
    const com::Stopwatch stopwatch("Mirt pack save finished in ");
    // A copy, since saving is const: faults found below belong to this attempt and do not pile up
    // in the builder.
    std::vector<com::zustring> faults = m_faults;
    for (const std::uint32_t number : ByAddress()) {
        const Block& block = m_blocks[number];
        // Late placement matters only for classes with references, whose members would still hold
        // native addresses.
        if (!block.translated && !m_plans->cache.Of(block.table).references.empty() && m_finalized) {
            faults.push_back("the " + block.table->GetName() + " at " + Hex(block.address) +
                             " was placed after Finalize");
        }
    }
    if (!faults.empty()) {
        for (const com::zustring& fault : faults) *rtl::g_pError << "Pack " << fileName << ": " << fault << endl;
        throw Exception();
    }

    if (!rtl::g_pFileManager) return WritePack(fileName, signature); // the archive reports the missing manager
    // The pack is written beside the old one, which it replaces only once the disk has taken all of it.
    rtl::SafeFileReplacement replacement(*rtl::g_pFileManager, ZuFileName(fileName));
    try {
        WritePack(replacement.GetTemporaryName().GetFullName(), signature);
    } catch (ZuFileException& failure) {
        replacement.NameTargetIn(failure);
        throw;
    }
    // Reached only when WritePack returned normally. Its archive was local to it and is already
    // destroyed by now.
    replacement.Commit();
}

// Writes the sections in a fixed order: signature, header words, class names, blocks, image, named
// objects, then custom data. Changing the order or a record's width changes the file format, so
// the loader must follow.
void DynamicPack::WritePack(const com::zustring& fileName, const com::zustring& signature) const {
    internal::PackDescriptor descriptor;
    io::RawArchive archive(descriptor.bytes, rtl::g_pFileManager, fileName, io::StreamModes::kWrite, 0,
                           io::kDispositionFromMode);
    archive.SetState(archive.GetState() & ~io::RawArchive::kQuiet);
    archive.WriteString(signature);

    SaveData data;
    // Comes before the header, which needs the number of runs and classes.
    BuildSaveData(data);
    meta::RawStream layouts;
    // The layouts are not written themselves; only their checksum goes into the header, so that a
    // change in a class's layout shows.
    meta::ClassServer::GetTablesRawData(layouts, data.classes, true, true);
    const std::uint32_t header[internal::kHeaderWords] = {
        data.blockCount, static_cast<std::uint32_t>(data.classes.size()), static_cast<std::uint32_t>(m_image.size()),
        static_cast<std::uint32_t>(m_named.size()), layouts.GetCRC32()};
    for (const std::uint32_t word : header) WriteU32(archive, word);
    PackCheckPoint(archive, internal::kBeforeClassNames, "");
    if (!data.classNames.empty()) archive.Write(data.classNames.data(), data.classNames.size());
    PackCheckPoint(archive, internal::kBeforeBlocks, "");
    if (!data.blocks.empty()) archive.Write(data.blocks.data(), data.blocks.size());
    PackCheckPoint(archive, internal::kBeforeImage, "");
    if (!m_image.empty()) archive.Write(m_image.data(), m_image.size());
    PackCheckPoint(archive, internal::kBeforeNamedObjects, "");
    // The map is ordered by the bytes of the names, so they are written in that order whatever the
    // order of the PutObject calls.
    for (const auto& [name, named] : m_named) {
        archive.WriteString(name);
        WriteU32(archive, static_cast<std::uint32_t>(named.offset));
        WriteU32(archive, named.count);
        WriteU32(archive, data.IndexOf(named.table));
    }
    // The first pass goes over all blocks before the second begins, so every piece of first-pass
    // data precedes the second-pass data in the file.
    for (const std::uint8_t pass : {internal::kFirstPass, internal::kSecondPass}) {
        PackCheckPoint(archive, pass == internal::kFirstPass ? internal::kBeforeFirstPass : internal::kBeforeSecondPass,
                       "");
        for (const std::uint32_t number : m_order) {
            const Block& block = m_blocks[number];
            const CustomDataEntry* custom = m_plans->cache.Of(block.table).custom;
            if (!custom || custom->m_pass != pass || !custom->m_save) continue;
            for (std::uint32_t element = 0; element < block.count; ++element) {
                // The hook gets the original object, not its copy in the image, so the objects
                // must still be alive and unmoved when the pack is saved.
                custom->m_save(
                    reinterpret_cast<const void*>(block.address + std::uint64_t{block.table->GetSize()} * element),
                    archive);
            }
        }
    }
    if (internal::BuildStatsVariable().GetInt() != 0) PrintStatistics();
    // Pushes out what is still buffered before SaveTo goes on to replace the old file.
    archive.Flush();
}

void DynamicPack::PrintStatistics() const {
    struct ClassFigures {
        const meta::Table* table;
        std::uint32_t blocks = 0;
        std::uint64_t objects = 0;
    };
    std::vector<ClassFigures> classes;
    std::uint64_t objects = 0;
    std::uint64_t objectBytes = 0;
    for (const Block& block : m_blocks) {
        // `classes` is kept sorted by table address as it grows, so each block finds its class, or
        // the place to insert it, by binary search.
        auto found =
            std::lower_bound(classes.begin(), classes.end(), block.table,
                             [](const ClassFigures& figures, const meta::Table* t) { return figures.table < t; });
        if (found == classes.end() || found->table != block.table) found = classes.insert(found, {block.table});
        ++found->blocks;
        found->objects += block.count;
        objects += block.count;
        objectBytes += std::uint64_t{block.table->GetSize()} * block.count;
    }
    ZuOutput& log = *rtl::g_pLog;
    log << endl;
    log.Printf("Classes: %u\n", static_cast<unsigned>(classes.size()));
    log.Printf("Object blocks: %u\n", static_cast<unsigned>(m_blocks.size()));
    log.Printf("Objects: %llu\n", static_cast<unsigned long long>(objects));
    log.Printf("Core memory size: %llu bytes\n", static_cast<unsigned long long>(m_image.size()));
    log.Printf("Memory for objects: %llu bytes\n", static_cast<unsigned long long>(objectBytes));
    // Whatever belongs to no block is counted here: padding, reference words and the zeroed gaps
    // of moved objects. Blocks do not overlap in the image, so the difference cannot go below
    // zero.
    log.Printf("Memory lost for alignment: %llu bytes\n",
               static_cast<unsigned long long>(m_image.size() - objectBytes));
    log << endl;
    log.Printf("%-32s;sizeof;blocks;objects;memory taken.\n", "Classname");
    for (const ClassFigures& figures : classes) {
        log.Printf("%-32s;%6u;%6u;%7llu;%12llu\n", figures.table->GetName().c_str(), figures.table->GetSize(),
                   figures.blocks, static_cast<unsigned long long>(figures.objects),
                   static_cast<unsigned long long>(figures.objects) * figures.table->GetSize());
    }
    log << endl;
}

} // namespace pk
