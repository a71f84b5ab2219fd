#include <zurtl/script/packs/pack.h>

#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output.h>
#include <zurtl/core/time/stopwatch.h>
#include <zurtl/files/streams/base_file.h>
#include <zurtl/files/streams/raw_archive.h>
#include <zurtl/script/packs/internal/member_plan.h>
#include <zurtl/script/packs/internal/object_index.h>
#include <zurtl/script/packs/internal/pack_format.h>
#include <zurtl/script/packs/pack_entries.h>
#include <zurtl/script/packs/pack_exceptions.h>
#include <zurtl/script/reflection/class_server.h>
#include <zurtl/script/reflection/class_table.h>
#include <zurtl/script/reflection/raw_stream.h>

#include <algorithm>
#include <cstring>

namespace pk {

using internal::kNullOffset;
using internal::PointerWord;

namespace {

constexpr int kFromCurrentPosition = 1;
// The image is read in pieces of this size, small enough to stay in the cache while its blocks are restored.
constexpr std::uint64_t kImagePiece = 256 * 1024;

std::uint32_t ReadU32(io::RawArchive& archive) {
    unsigned char bytes[4] = {};
    archive.Read(bytes, sizeof bytes);
    return internal::ReadU32(bytes);
}

std::uint64_t BytesLeft(io::RawArchive& archive) {
    io::RawBuffer* buffer = archive.GetBuffer();
    const std::uint64_t size = buffer->GetFile()->GetSize();
    return size > buffer->Position() ? size - buffer->Position() : 0;
}

[[noreturn]] void Bad(io::RawArchive& archive, const com::zustring& what) {
    archive.FormatError(what, io::RawArchive::kError);
    // The archive is never quiet here, so the line above has raised already.
    throw io::RawArchive::ArchiveFormatError(what);
}

// A count of records that the rest of the file cannot hold is refused before anything is allocated for it.
void NeedBytes(io::RawArchive& archive, std::uint64_t bytes, const char* what) {
    if (bytes > BytesLeft(archive)) Bad(archive, com::zustring("the ") + what + " run past the end of the file");
}

// Whether a stored pointer leads to `count` objects of the class it expects. A target without a size has no bytes to
// read, so it needs only to lie in the image.
bool LeadsToObjects(const internal::ObjectIndex& objects, const internal::Slot& slot, PointerWord value,
                    std::uint64_t count) {
    if (slot.targetSize == 0 || count == 0) return objects.InImage(value);
    // The elements of an array or vector are read at the stride of the class they are declared as.
    return objects.HoldsObjects(value, count, slot.Target(), slot.kind == meta::kInternalLink ? 0 : slot.targetSize);
}

// A link of `RestoreSingleLinks` (below) that is null or leads out of the block of the last one: checked in full, and
// `span` moved to the block that it leads to. False when it leads to no object of its class. Kept out of line, so
// that the common case keeps the registers.
[[gnu::noinline]] bool RestoreFarLink(PointerWord address, const internal::ObjectIndex& objects,
                                      const internal::Slot& link, unsigned char* at,
                                      internal::ObjectIndex::Span& span) {
    const PointerWord value = internal::ReadWord(at);
    if (value == kNullOffset) {
        internal::WriteWord(at, 0);
        return true;
    }
    if (!LeadsToObjects(objects, link, value, 1)) return false;
    if (link.targetSize) span = objects.SpanHolding(value);
    if (span.table != link.Target()) span = {};
    internal::WriteWord(at, address + value);
    return true;
}

// `RestoreElements` (below) for a class with one link and nothing else to restore, the most common case. The image
// is laid out depth first, so a list's links, and a tree's first ones, lead to the element right after their own:
// the first `chained` elements lie in a block of the very class their link expects, each with another after it, and
// such a link needs no test but that. Other links are tested against `near`, the block that the last one led to,
// kept from call to call, with one product and one comparison; only the rest are looked up.
bool RestoreSingleLinks(unsigned char* base, const internal::ObjectIndex& objects, const internal::Slot& link,
                        std::uint32_t size, unsigned char* elements, std::uint64_t count, std::uint64_t chained,
                        internal::ObjectIndex::Span& near) {
    const auto address = reinterpret_cast<PointerWord>(base);
    // Held in a local whose address is never taken, so that it stays in registers: the image's bytes may alias
    // anything, so a member or a reference would be read again after every store.
    internal::ObjectIndex::Span span = near.table == link.Target() ? near : internal::ObjectIndex::Span{};
    const auto restoreLink = [&](unsigned char* at) {
        const PointerWord value = internal::ReadWord(at);
        if (span.BeginsObjectAt(value)) {
            internal::WriteWord(at, address + value);
            return true;
        }
        internal::ObjectIndex::Span moved = span;
        if (!RestoreFarLink(address, objects, link, at, moved)) return false;
        span = moved;
        return true;
    };
    const auto restoreAll = [&] {
        unsigned char* at = elements + link.offset;
        const std::int64_t toNextElement = std::int64_t{size} - link.offset;
        for (unsigned char* const chainEnd = at + std::uint64_t{size} * chained; at != chainEnd; at += size) {
            const PointerWord restored = address + internal::ReadWord(at);
            if (restored == reinterpret_cast<PointerWord>(at) + toNextElement) [[likely]] {
                internal::WriteWord(at, restored);
            } else if (!restoreLink(at)) {
                return false;
            }
        }
        for (unsigned char* const end = elements + link.offset + std::uint64_t{size} * count; at != end; at += size) {
            if (!restoreLink(at)) return false;
        }
        return true;
    };
    const bool restored = restoreAll();
    near = span;
    return restored;
}

// `RestoreElements` (below) for a class whose pointers are all links to single objects, its most common case.
bool RestoreLinks(unsigned char* base, const internal::ObjectIndex& objects, const internal::ClassPlan& plan,
                  std::uint32_t size, unsigned char* elements, std::uint32_t count) {
    const auto address = reinterpret_cast<PointerWord>(base);
    const internal::Slot* const begin = plan.pointers.data();
    const internal::Slot* const end = begin + plan.pointers.size();
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned char* element = elements + std::uint64_t{size} * i;
        for (const internal::Slot* slot = begin; slot != end; ++slot) {
            unsigned char* at = element + slot->offset;
            const PointerWord value = internal::ReadWord(at);
            if (value == kNullOffset) {
                internal::WriteWord(at, 0);
            } else if (LeadsToObjects(objects, *slot, value, 1)) {
                internal::WriteWord(at, address + value);
            } else {
                return false;
            }
        }
    }
    return true;
}

// Turns the stored offsets of `count` elements into addresses; false at the first that leads anywhere but to the
// objects it expects. The hot path of loading: one walk over the image.
bool RestoreElements(unsigned char* base, const internal::ObjectIndex& objects, const internal::ClassPlan& plan,
                     std::uint32_t size, unsigned char* elements, std::uint32_t count) {
    if (plan.onlyLinks) return RestoreLinks(base, objects, plan, size, elements, count);
    const auto address = reinterpret_cast<PointerWord>(base);
    const internal::Slot* const pointersBegin = plan.pointers.data();
    const internal::Slot* const pointersEnd = pointersBegin + plan.pointers.size();
    const internal::Slot* const referencesBegin = plan.references.data();
    const internal::Slot* const referencesEnd = referencesBegin + plan.references.size();
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned char* element = elements + std::uint64_t{size} * i;
        for (const internal::Slot* it = pointersBegin; it != pointersEnd; ++it) {
            const internal::Slot slot = *it;
            unsigned char* at = element + slot.offset;
            const PointerWord first = internal::ReadWord(at);
            if (slot.kind == meta::kEmbeddedVector) {
                if (first == kNullOffset) {
                    for (const unsigned word : {internal::kVectorFirst, internal::kVectorLast, internal::kVectorEnd}) {
                        internal::WriteWord(at + word, 0);
                    }
                    continue;
                }
                const PointerWord last = internal::ReadWord(at + internal::kVectorLast);
                if (first > last || (slot.targetSize && (last - first) % slot.targetSize) ||
                    !LeadsToObjects(objects, slot, first, slot.targetSize ? (last - first) / slot.targetSize : 0) ||
                    !objects.InImage(last)) {
                    return false;
                }
                internal::WriteWord(at + internal::kVectorFirst, address + first);
                internal::WriteWord(at + internal::kVectorLast, address + last);
                internal::WriteWord(at + internal::kVectorEnd, address + last);
                continue;
            }
            if (first == kNullOffset) {
                internal::WriteWord(at, 0);
                continue;
            }
            const std::uint64_t elementsPointed =
                slot.kind == meta::kInternalArray ? internal::ReadU32(element + slot.countOffset) : 1;
            if (!LeadsToObjects(objects, slot, first, elementsPointed)) return false;
            internal::WriteWord(at, address + first);
        }
        for (const internal::Slot* it = referencesBegin; it != referencesEnd; ++it) {
            unsigned char* at = element + it->offset;
            const PointerWord value = internal::ReadWord(at);
            if (value == kNullOffset) {
                internal::WriteWord(at, 0);
                continue;
            }
            // A reference may lead anywhere inside an object, a member say, but never outside every object.
            if (!objects.InsideAnObject(value)) return false;
            internal::WriteWord(at, address + value);
        }
    }
    return true;
}

} // namespace

struct Pack::Plans {
    internal::PlanCache cache;
    internal::ObjectIndex objects;
};

struct Pack::ClassInfo {
    const meta::Table* table;
    const internal::ClassPlan* plan;
    std::uint32_t size;
    std::uint32_t alignment;
    /// Whether its elements hold anything the loader restores.
    bool followed;
    /// For the most common class, one with a single link and nothing else to restore: that link.
    const internal::Slot* singleLink;
    /// Whether that link expects an object of the class itself, as a list's does, one of some bytes.
    bool chains;
};

Pack::Pack(const com::zustring& fileName, const InitContext* context, const com::zustring& signature)
    : m_context(context), m_fileName(fileName), m_plans(std::make_unique<Plans>()) {
    try {
        Load(signature);
    } catch (...) {
        // Objects that were told they are loaded are told they go.
        if (m_hooksRan) Release();
        throw;
    }
}

Pack::~Pack() { Release(); }

inline std::uint32_t Pack::BlockCount() const {
    return static_cast<std::uint32_t>(m_blockRecords.size() / internal::kBlockRecord);
}

// Class indexes were checked when the blocks were read.
inline Pack::Block Pack::BlockAt(std::uint32_t index) const {
    const unsigned char* record = m_blockRecords.data() + std::size_t{index} * internal::kBlockRecord;
    return {internal::ReadU32(record + internal::kBlockOffsetAt), internal::ReadU32(record + internal::kBlockCountAt),
            &m_classes[internal::ReadU32(record + internal::kBlockClassAt)]};
}

inline unsigned char* Pack::ElementAt(const Block& block, std::uint32_t element) const {
    return Base() + block.offset + std::uint64_t{block.info->size} * element;
}

void Pack::Load(const com::zustring& signature) {
    *rtl::g_pLog << "Loading Mirt pack from " << m_fileName << endl;
    const com::Stopwatch stopwatch("Mirt pack load finished in ");
    internal::PackDescriptor descriptor;
    io::RawArchive archive(descriptor.bytes, rtl::g_pFileManager, m_fileName, io::StreamModes::kRead, 0,
                           io::kDispositionFromMode);
    archive.SetState(archive.GetState() & ~io::RawArchive::kQuiet);

    com::zustring stored;
    archive.ReadString(stored);
    if (std::string_view(stored) != std::string_view(signature)) throw WrongSignature();

    std::uint32_t header[internal::kHeaderWords];
    for (std::uint32_t& word : header) word = ReadU32(archive);
    const auto [blockCount, classCount, imageSize, namedCount, checksum] = header;

    m_imageSize = imageSize;
    PackCheckPoint(archive, internal::kBeforeClassNames, "");
    ReadClasses(archive, classCount, checksum);

    PackCheckPoint(archive, internal::kBeforeBlocks, "");
    NeedBytes(archive, std::uint64_t{blockCount} * internal::kBlockRecord, "blocks");
    m_blockRecords.resize(std::size_t{blockCount} * internal::kBlockRecord);
    if (blockCount) archive.Read(m_blockRecords.data(), static_cast<unsigned>(m_blockRecords.size()));

    PackCheckPoint(archive, internal::kBeforeImage, "");
    NeedBytes(archive, imageSize, "image's bytes");
    IndexBlocks(archive);
    const std::size_t units = (std::size_t{imageSize} + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    m_image = std::make_unique_for_overwrite<std::max_align_t[]>(units ? units : 1);
    ReadAndRestoreImage(archive);

    PackCheckPoint(archive, internal::kBeforeNamedObjects, "");
    ReadNamedObjects(archive, namedCount);
    RunAfterLoadHooks();

    PackCheckPoint(archive, internal::kBeforeFirstPass, "");
    RestorePass(archive, internal::kFirstPass);
    m_customDataPosition = archive.GetBuffer()->Position();
    PackCheckPoint(archive, internal::kBeforeSecondPass, "");
    RestorePass(archive, internal::kSecondPass);
}

void Pack::ReadClasses(io::RawArchive& archive, std::uint32_t count, std::uint32_t checksum) {
    NeedBytes(archive, std::uint64_t{count} * internal::kClassNameRecord, "class names");
    std::vector<const meta::Table*> tables;
    tables.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        char record[internal::kClassNameRecord] = {};
        archive.Read(record, sizeof record);
        const meta::Table* table =
            meta::ClassServer::GetInstance()->Find(std::string_view(record, strnlen(record, sizeof record)));
        if (!table) throw ClassNotFound();
        tables.push_back(table);
    }
    meta::RawStream layouts;
    meta::ClassServer::GetTablesRawData(layouts, tables, true, true);
    if (layouts.GetCRC32() != checksum) throw ClassMetadataChanged();

    m_classes.reserve(count);
    for (const meta::Table* table : tables) {
        const internal::ClassPlan& plan = m_plans->cache.Of(table);
        const internal::Slot* singleLink =
            plan.onlyLinks && plan.pointers.size() == 1 ? &plan.pointers.front() : nullptr;
        ClassInfo info{table,
                       &plan,
                       table->GetSize(),
                       internal::AlignmentOf(table->GetSize()),
                       !plan.pointers.empty() || !plan.references.empty(),
                       singleLink,
                       singleLink && singleLink->Target() == table && table->GetSize() != 0};
        m_classes.push_back(info);
        m_anyHooks = m_anyHooks || plan.hooks;
        if (plan.custom && plan.custom->m_pass <= internal::kSecondPass) m_anyCustom[plan.custom->m_pass] = true;
    }
}

void Pack::IndexBlocks(io::RawArchive& archive) {
    internal::ObjectIndex& objects = m_plans->objects;
    objects.SetImageSize(m_imageSize);
    const unsigned char* record = m_blockRecords.data();
    for (std::uint32_t next = 0; next < BlockCount(); ++next, record += internal::kBlockRecord) {
        const std::uint32_t offset = internal::ReadU32(record + internal::kBlockOffsetAt);
        const std::uint32_t elements = internal::ReadU32(record + internal::kBlockCountAt);
        const std::uint32_t classIndex = internal::ReadU32(record + internal::kBlockClassAt);
        if (classIndex >= m_classes.size()) Bad(archive, com::fmt("block %u names class %u", next, classIndex));
        const ClassInfo& info = m_classes[classIndex];
        const std::uint64_t end = offset + std::uint64_t{info.size} * elements;
        if (end > m_imageSize || (offset & (info.alignment - 1)) != 0) {
            Bad(archive, com::fmt("block at 0x%x lies outside the image", offset));
        }
        objects.Add(offset, elements, info.size, info.table);
    }
    // Overlapping blocks would have their pointers restored twice.
    if (!objects.Seal()) Bad(archive, "two blocks overlap");
}

void Pack::ReadAndRestoreImage(io::RawArchive& archive) {
    // The image is read in pieces, and the objects of each piece are restored as soon as they are all there, while
    // its bytes are still in the cache. Every block was checked against the image and the others before.
    unsigned char* const base = Base();
    const std::uint64_t imageSize = m_imageSize;
    const std::uint32_t count = BlockCount();
    std::uint32_t next = 0;
    // The elements of the block `next` that are restored already.
    std::uint64_t restored = 0;
    internal::ObjectIndex::Span near;
    // Whether a pointer of the block `next` leads nowhere. The error is raised once the block has been read whole,
    // so that it gives the same file position wherever in the block that pointer lies.
    bool damaged = false;
    for (std::uint64_t read = 0;;) {
        const auto piece = static_cast<unsigned>(std::min<std::uint64_t>(kImagePiece, imageSize - read));
        if (piece) archive.Read(base + read, piece);
        read += piece;
        for (; next < count; ++next, restored = 0) {
            const Block block = BlockAt(next);
            if (block.offset > read) break;
            const ClassInfo& info = *block.info;
            const std::uint64_t ready =
                info.size ? std::min<std::uint64_t>(block.count, (read - block.offset) / info.size) : block.count;
            unsigned char* elements = ElementAt(block, 0) + std::uint64_t{info.size} * restored;
            // Every element but the block's last has another after it.
            const std::uint64_t chained =
                info.chains && block.count ? std::min<std::uint64_t>(ready, block.count - 1) - restored : 0;
            if (!damaged) {
                damaged =
                    info.singleLink
                        ? !RestoreSingleLinks(base, m_plans->objects, *info.singleLink, info.size, elements,
                                              ready - restored, chained, near)
                        : info.followed && !RestoreElements(base, m_plans->objects, *info.plan, info.size, elements,
                                                            static_cast<std::uint32_t>(ready - restored));
            }
            restored = ready;
            if (restored < block.count) break;
            if (damaged) {
                Bad(archive, com::fmt("a pointer in the block at 0x%x leads to no object of its class", block.offset));
            }
        }
        if (read == imageSize) return;
    }
}

void Pack::ReadNamedObjects(io::RawArchive& archive, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        com::zustring name;
        archive.ReadString(name);
        const std::uint32_t offset = ReadU32(archive);
        const std::uint32_t elements = ReadU32(archive);
        const std::uint32_t classIndex = ReadU32(archive);
        if (classIndex >= m_classes.size()) Bad(archive, "the object '" + name + "' names a class that is not listed");
        const ClassInfo& info = m_classes[classIndex];
        // A named object begins a block of its class, with room for its reference word before it: a word inside
        // another object would count that object's bytes down.
        const internal::ObjectIndex& objects = m_plans->objects;
        if (!objects.BeginsWithRoomBefore(offset, internal::kReferenceWord) ||
            (info.size && !objects.HoldsObjects(offset, std::max<std::uint32_t>(elements, 1), info.table))) {
            Bad(archive, "the object '" + name + "' is not where an object of its class begins");
        }
        // A name given twice keeps its first object.
        m_named.emplace(name, Named{offset, elements, info.table});
    }
    m_namedOffsets.reserve(m_named.size());
    for (const auto& [name, named] : m_named) m_namedOffsets.push_back(named.offset);
    std::sort(m_namedOffsets.begin(), m_namedOffsets.end());
}

void Pack::RunAfterLoadHooks() {
    m_hooksRan = true;
    if (!m_anyHooks) return;
    for (std::uint32_t b = 0; b < BlockCount(); ++b) {
        const Block block = BlockAt(b);
        const PackHooksEntry* hooks = block.info->plan->hooks;
        if (!hooks || !hooks->m_afterLoad) continue;
        for (std::uint32_t i = 0; i < block.count; ++i) hooks->m_afterLoad(ElementAt(block, i), m_context);
    }
}

void Pack::RestorePass(io::RawArchive& archive, std::uint8_t pass) {
    if (!m_anyCustom[pass]) return;
    for (std::uint32_t b = 0; b < BlockCount(); ++b) {
        const Block block = BlockAt(b);
        const CustomDataEntry* custom = block.info->plan->custom;
        if (!custom || custom->m_pass != pass || !custom->m_load) continue;
        for (std::uint32_t i = 0; i < block.count; ++i) custom->m_load(ElementAt(block, i), archive);
    }
}

// The pointers are cleared for the release hooks' sake; without hooks nobody sees the objects again.
void Pack::Release() {
    if (!m_image || !m_hooksRan || !m_anyHooks) return;
    m_hooksRan = false;
    for (std::uint32_t b = 0; b < BlockCount(); ++b) {
        const Block block = BlockAt(b);
        for (std::uint32_t i = 0; i < block.count; ++i) {
            unsigned char* element = ElementAt(block, i);
            for (const internal::Slot& slot : block.info->plan->pointers) {
                internal::WriteWord(element + slot.offset, 0);
                if (slot.kind != meta::kEmbeddedVector) continue;
                internal::WriteWord(element + slot.offset + internal::kVectorLast, 0);
                internal::WriteWord(element + slot.offset + internal::kVectorEnd, 0);
            }
        }
    }
    for (std::uint32_t b = 0; b < BlockCount(); ++b) {
        const Block block = BlockAt(b);
        const PackHooksEntry* hooks = block.info->plan->hooks;
        if (!hooks || !hooks->m_beforeRelease) continue;
        for (std::uint32_t i = 0; i < block.count; ++i) hooks->m_beforeRelease(ElementAt(block, i));
    }
}

void* Pack::GetObjectInternal(const com::zustring& name, const meta::Table* table) const {
    const auto found = m_named.find(name);
    if (found == m_named.end()) return nullptr;
    if (table && !found->second.table->IsDerivedFrom(table)) return nullptr;
    return Base() + found->second.offset;
}

bool Pack::Contains(const void* address) const {
    const auto* byte = static_cast<const unsigned char*>(address);
    return m_image && std::less_equal<>()(Base(), byte) && std::less<>()(byte, Base() + m_imageSize);
}

unsigned char* Pack::FindReferenceWord(const void* object) const {
    if (!Contains(object)) return nullptr;
    const auto offset = static_cast<std::uint32_t>(static_cast<const unsigned char*>(object) - Base());
    if (!std::binary_search(m_namedOffsets.begin(), m_namedOffsets.end(), offset)) return nullptr;
    return Base() + offset - internal::kReferenceWord;
}

void Pack::ReleaseResource(void* object) {
    unsigned char* word = FindReferenceWord(object);
    if (!word) return;
    const std::uint32_t references = internal::ReadU32(word);
    if (references > 0) internal::WriteU32(word, references - 1);
}

bool Pack::HaveCapturedResources() const {
    return std::any_of(m_namedOffsets.begin(), m_namedOffsets.end(), [this](std::uint32_t offset) {
        return internal::ReadU32(Base() + offset - internal::kReferenceWord) != 0;
    });
}

com::zustring Pack::GetCapturedResourcesString() const {
    com::zustring text;
    for (const auto& [name, record] : m_named) {
        const auto references =
            static_cast<std::int32_t>(internal::ReadU32(Base() + record.offset - internal::kReferenceWord));
        if (references != 0) text += name + " refs: " + com::fmt("%d", references) + "\n\r";
    }
    return text;
}

void Pack::RestoreCustomData() {
    *rtl::g_pLog << "Reloading custom data for pack " << m_fileName << endl;
    const com::Stopwatch stopwatch("Custom data reload finished in ");
    internal::PackDescriptor descriptor;
    io::RawArchive archive(descriptor.bytes, rtl::g_pFileManager, m_fileName, io::StreamModes::kRead, 0,
                           io::kDispositionFromMode);
    archive.SetState(archive.GetState() & ~io::RawArchive::kQuiet);
    const auto skip = static_cast<int>(m_customDataPosition - io::RawArchive::kHeaderSize);
    if (archive.GetBuffer()->Seek(skip, kFromCurrentPosition) == io::RawBuffer::kFailed) {
        Bad(archive, "the custom data lies past the end of the file");
    }
    PackCheckPoint(archive, internal::kBeforeSecondPass, "");
    RestorePass(archive, internal::kSecondPass);
}

} // namespace pk
