#include <zurtl/script/packs/pack.h>

#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output.h>
#include <zurtl/core/time/stopwatch.h>
#include <zurtl/files/streams/base_file.h>
#include <zurtl/files/streams/raw_archive.h>
#include <zurtl/script/packs/internal/member_plan.h>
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
constexpr unsigned kBitsPerWord = 64;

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

// One bit per image byte, so that blocks that overlap (whose pointers would be restored twice) are refused.
class Coverage {
public:
    explicit Coverage(std::uint64_t bytes) : m_words(bytes / kBitsPerWord + 1) {}

    /// Marks [begin, end); false when any of it was marked before.
    bool Claim(std::uint64_t begin, std::uint64_t end) {
        while (begin < end) {
            const std::uint64_t word = begin / kBitsPerWord;
            const unsigned from = begin % kBitsPerWord;
            const std::uint64_t upto = std::min<std::uint64_t>(end, (word + 1) * kBitsPerWord);
            const unsigned count = static_cast<unsigned>(upto - begin);
            const std::uint64_t mask = (count == kBitsPerWord ? ~std::uint64_t{0} : ((std::uint64_t{1} << count) - 1))
                                       << from;
            if (m_words[word] & mask) return false;
            m_words[word] |= mask;
            begin = upto;
        }
        return true;
    }

private:
    std::vector<std::uint64_t> m_words;
};

} // namespace

struct Pack::Plans {
    internal::PlanCache cache;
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

    PackCheckPoint(archive, internal::kBeforeClassNames, "");
    NeedBytes(archive, std::uint64_t{classCount} * internal::kClassNameRecord, "class names");
    std::vector<const meta::Table*> classes;
    classes.reserve(classCount);
    for (std::uint32_t i = 0; i < classCount; ++i) {
        char record[internal::kClassNameRecord] = {};
        archive.Read(record, sizeof record);
        const std::string_view name(record, strnlen(record, sizeof record));
        const meta::Table* table = meta::ClassServer::GetInstance()->Find(name);
        if (!table) throw ClassNotFound();
        classes.push_back(table);
    }
    meta::RawStream layouts;
    meta::ClassServer::GetTablesRawData(layouts, classes, true, true);
    if (layouts.GetCRC32() != checksum) throw ClassMetadataChanged();

    PackCheckPoint(archive, internal::kBeforeBlocks, "");
    NeedBytes(archive, std::uint64_t{blockCount} * internal::kBlockRecord, "blocks");
    ReadBlocks(archive, classes, blockCount);

    PackCheckPoint(archive, internal::kBeforeImage, "");
    NeedBytes(archive, imageSize, "image's bytes");
    const std::size_t units = (std::size_t{imageSize} + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    m_image = std::make_unique<std::max_align_t[]>(units ? units : 1);
    m_imageSize = imageSize;
    if (imageSize) archive.Read(Base(), imageSize);

    Coverage coverage(imageSize);
    for (const Record& block : m_blocks) {
        const std::uint64_t end = block.offset + std::uint64_t{block.table->GetSize()} * block.count;
        if (end > imageSize || block.offset % internal::AlignmentOf(block.table->GetSize()) != 0) {
            Bad(archive, com::fmt("block at 0x%x lies outside the image", block.offset));
        }
        if (!coverage.Claim(block.offset, end)) Bad(archive, com::fmt("block at 0x%x overlaps another", block.offset));
    }
    for (const Record& block : m_blocks) FixUp(archive, block);

    PackCheckPoint(archive, internal::kBeforeNamedObjects, "");
    ReadNamedObjects(archive, classes, namedCount);
    RunAfterLoadHooks();

    PackCheckPoint(archive, internal::kBeforeFirstPass, "");
    RestorePass(archive, internal::kFirstPass);
    m_customDataPosition = archive.GetBuffer()->Position();
    PackCheckPoint(archive, internal::kBeforeSecondPass, "");
    RestorePass(archive, internal::kSecondPass);
}

void Pack::ReadBlocks(io::RawArchive& archive, const std::vector<const meta::Table*>& classes, std::uint32_t count) {
    std::vector<unsigned char> records(std::size_t{count} * internal::kBlockRecord);
    if (!records.empty()) archive.Read(records.data(), static_cast<unsigned>(records.size()));
    m_blocks.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* record = records.data() + std::size_t{i} * internal::kBlockRecord;
        const std::uint32_t classIndex = internal::ReadU32(record + 8);
        if (classIndex >= classes.size()) Bad(archive, com::fmt("block %u names class %u", i, classIndex));
        m_blocks.push_back({internal::ReadU32(record), internal::ReadU32(record + 4), classes[classIndex]});
    }
}

void Pack::FixUp(io::RawArchive& archive, const Record& block) {
    const internal::ClassPlan& plan = m_plans->cache.Of(block.table);
    if (plan.pointers.empty() && plan.references.empty()) return;
    const auto base = reinterpret_cast<PointerWord>(Base());
    const std::uint64_t size = block.table->GetSize();
    // Whether `bytes` bytes from `offset` lie in the image.
    const auto fits = [this](PointerWord offset, std::uint64_t bytes) {
        return offset <= m_imageSize && bytes <= m_imageSize - offset;
    };
    for (std::uint32_t i = 0; i < block.count; ++i) {
        unsigned char* element = Base() + block.offset + size * i;
        for (const internal::Slot& slot : plan.pointers) {
            unsigned char* at = element + slot.offset;
            const PointerWord first = internal::ReadWord(at);
            if (slot.kind == meta::kEmbeddedVector) {
                const PointerWord last = internal::ReadWord(at + internal::kVectorLast);
                const meta::Table* target = slot.Target();
                const unsigned targetSize = target ? target->GetSize() : 0;
                if (first == kNullOffset) {
                    for (const unsigned word : {internal::kVectorFirst, internal::kVectorLast, internal::kVectorEnd}) {
                        internal::WriteWord(at + word, 0);
                    }
                    continue;
                }
                if (first > last || !fits(first, last - first) || (targetSize && (last - first) % targetSize)) {
                    Bad(archive, com::fmt("vector in block at 0x%x lies outside the image", block.offset));
                }
                internal::WriteWord(at + internal::kVectorFirst, base + first);
                internal::WriteWord(at + internal::kVectorLast, base + last);
                internal::WriteWord(at + internal::kVectorEnd, base + last);
                continue;
            }
            if (first == kNullOffset) {
                internal::WriteWord(at, 0);
                continue;
            }
            const meta::Table* target = slot.Target();
            const std::uint64_t count =
                slot.kind == meta::kInternalArray ? internal::ReadU32(element + slot.countOffset) : 1;
            if (!fits(first, (target ? target->GetSize() : 0) * count)) {
                Bad(archive, com::fmt("pointer in block at 0x%x lies outside the image", block.offset));
            }
            internal::WriteWord(at, base + first);
        }
        for (const internal::Slot& slot : plan.references) {
            unsigned char* at = element + slot.offset;
            const PointerWord value = internal::ReadWord(at);
            if (value == kNullOffset) {
                internal::WriteWord(at, 0);
                continue;
            }
            if (!fits(value, 0))
                Bad(archive, com::fmt("reference in block at 0x%x lies outside the image", block.offset));
            internal::WriteWord(at, base + value);
        }
    }
}

void Pack::ReadNamedObjects(io::RawArchive& archive, const std::vector<const meta::Table*>& classes,
                            std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        com::zustring name;
        archive.ReadString(name);
        const Record record{ReadU32(archive), ReadU32(archive), nullptr};
        const std::uint32_t classIndex = ReadU32(archive);
        if (classIndex >= classes.size()) Bad(archive, "the object '" + name + "' names a class that is not listed");
        const meta::Table* table = classes[classIndex];
        const std::uint64_t bytes = std::uint64_t{table->GetSize()} * record.count;
        if (record.offset < internal::kReferenceWord || record.offset > m_imageSize ||
            bytes > m_imageSize - record.offset || record.offset % internal::AlignmentOf(table->GetSize()) != 0) {
            Bad(archive, "the object '" + name + "' lies outside the image");
        }
        // A name given twice keeps its first object.
        m_named.emplace(name, Record{record.offset, record.count, table});
    }
    m_namedOffsets.reserve(m_named.size());
    for (const auto& [name, record] : m_named) m_namedOffsets.push_back(record.offset);
    std::sort(m_namedOffsets.begin(), m_namedOffsets.end());
}

void Pack::RunAfterLoadHooks() {
    m_hooksRan = true;
    for (const Record& block : m_blocks) {
        const PackHooksEntry* hooks = m_plans->cache.Of(block.table).hooks;
        if (!hooks || !hooks->m_afterLoad) continue;
        for (std::uint32_t i = 0; i < block.count; ++i) {
            hooks->m_afterLoad(Base() + block.offset + std::uint64_t{block.table->GetSize()} * i, m_context);
        }
    }
}

void Pack::RestorePass(io::RawArchive& archive, std::uint8_t pass) {
    for (const Record& block : m_blocks) {
        const CustomDataEntry* custom = m_plans->cache.Of(block.table).custom;
        if (!custom || custom->m_pass != pass || !custom->m_load) continue;
        for (std::uint32_t i = 0; i < block.count; ++i) {
            custom->m_load(Base() + block.offset + std::uint64_t{block.table->GetSize()} * i, archive);
        }
    }
}

void Pack::Release() {
    if (!m_image) return;
    for (const Record& block : m_blocks) {
        const internal::ClassPlan& plan = m_plans->cache.Of(block.table);
        for (std::uint32_t i = 0; i < block.count; ++i) {
            unsigned char* element = Base() + block.offset + std::uint64_t{block.table->GetSize()} * i;
            for (const internal::Slot& slot : plan.pointers) {
                internal::WriteWord(element + slot.offset, 0);
                if (slot.kind != meta::kEmbeddedVector) continue;
                internal::WriteWord(element + slot.offset + internal::kVectorLast, 0);
                internal::WriteWord(element + slot.offset + internal::kVectorEnd, 0);
            }
        }
    }
    if (!m_hooksRan) return;
    for (const Record& block : m_blocks) {
        const PackHooksEntry* hooks = m_plans->cache.Of(block.table).hooks;
        if (!hooks || !hooks->m_beforeRelease) continue;
        for (std::uint32_t i = 0; i < block.count; ++i) {
            hooks->m_beforeRelease(Base() + block.offset + std::uint64_t{block.table->GetSize()} * i);
        }
    }
    m_hooksRan = false;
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
