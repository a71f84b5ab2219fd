#include <zurtl/data/chunk/internal/tree_builder.h>

#include <zurtl/core/text/case_tables.h>
#include <zurtl/data/chunk/internal/names.h>

#include <cstring>

namespace rtl::chunk_detail {
namespace {

// The names that the builder remembers, to let repeated names share one string; a power of two.
constexpr std::size_t kNameSlots = 1024;
constexpr std::uint64_t kHashBasis = 14695981039346656037u;
constexpr std::uint64_t kHashPrime = 1099511628211u;
constexpr std::uint64_t kHashMix = 0xFF51AFD7ED558CCDu;
constexpr int kSeenShift = 58; // the top six bits choose one of 64
constexpr std::uint32_t kMostHits = 1u << 16;
// The places of a node's items that the pattern of item names covers.
constexpr unsigned kPatternLength = 64;
// A node with more items than this is searched through an index rather than along its list.
constexpr unsigned kIndexedItems = 16;
// Room for the open nodes of most files, so that the stack of them seldom grows.
constexpr std::size_t kUsualDepth = 64;

// Exact equality; names are short, so a plain loop beats a call.
bool SameText(const com::zustring& known, std::string_view name) {
    if (known.length() != name.size()) return false;
    const char* chars = known.data();
    for (std::size_t i = 0; i < name.size(); ++i)
        if (chars[i] != name[i]) return false;
    return true;
}

} // namespace

TreeBuilder::TreeBuilder(ZuChunk& chunk)
    : chunk_(chunk), names_(std::make_unique<KnownName[]>(kNameSlots)),
      pattern_(std::make_unique<KnownName[]>(kPatternLength)) {
    frames_.reserve(kUsualDepth);
    frames_.emplace_back(chunk.GetTopNode());
}

TreeBuilder::~TreeBuilder() = default;

std::uint64_t TreeBuilder::Hash(std::string_view name) {
    // Eight bytes at a time, each with its 0x20 bit set: names that differ only in case hash alike (so do a few
    // others, which only costs a comparison).
    constexpr std::uint64_t kCaseBits = 0x2020202020202020u;
    std::uint64_t hash = kHashBasis ^ name.size();
    const char* p = name.data();
    std::size_t left = name.size();
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ (word | kCaseBits)) * kHashPrime;
        hash ^= hash >> 32;
    };
    for (; left >= sizeof(std::uint64_t); left -= sizeof(std::uint64_t), p += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        mix(word);
    }
    if (left != 0) {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < left; ++i) word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        mix(word);
    }
    // The seen bits and the slots take the high bits, which need mixing.
    hash ^= hash >> 33;
    hash *= kHashMix;
    hash ^= hash >> 29;
    return hash;
}

TreeBuilder::Name TreeBuilder::Intern(std::string_view name) {
    const std::uint64_t hash = Hash(name);
    KnownName& known = names_[hash & (kNameSlots - 1)];
    if (known.hash == hash && SameText(known.text, name)) {
        if (known.hits < kMostHits) ++known.hits;
        return {&known.text, hash};
    }
    if (known.hits == 0) {
        known.hash = hash;
        known.text = com::zustring(name.data(), name.data() + name.size());
        return {&known.text, hash};
    }
    --known.hits;
    single_ = com::zustring(name.data(), name.data() + name.size());
    return {&single_, hash};
}

TreeBuilder::Name TreeBuilder::InternItem(std::string_view name) {
    const unsigned place = frames_.back().items;
    if (place >= kPatternLength) return Intern(name);
    KnownName& expected = pattern_[place];
    if (!SameText(expected.text, name)) {
        const Name interned = Intern(name);
        expected.hash = interned.hash;
        expected.text = *interned.text;
    }
    return {&expected.text, expected.hash};
}

std::string TreeBuilder::Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = com::fast_tolower(c);
    return folded;
}

// A name met lately is shared. A new one is written into the name block that the node kept from its last use, and
// the table keeps a copy of its own: sharing the node's block would touch the block of the name it replaces, long
// out of the processor's cache, where the table's own blocks stay in it.
ZuChunkNode* TreeBuilder::NewNode(std::string_view name, ZuChunkNode* parent) {
    const std::uint64_t hash = Hash(name);
    KnownName& known = names_[hash & (kNameSlots - 1)];
    if (known.hash == hash && SameText(known.text, name)) {
        if (known.hits < kMostHits) ++known.hits;
        return chunk_.allocNode(known.text, parent);
    }
    if (known.hits == 0) {
        known.hash = hash;
        known.text.replace(0, com::zustring::npos, name.data(), static_cast<com::zustring::size_type>(name.size()));
    } else {
        --known.hits;
    }
    return chunk_.allocNode(name, parent);
}

ZuChunkNode* TreeBuilder::BeginChild(std::string_view name, bool timeMark) {
    ZuChunkNode* const parent = frames_.back().node;
    if (!parent || timeMark) {
        frames_.emplace_back(nullptr);
        return nullptr;
    }
    ZuChunkNode* node = NewNode(name, parent);
    node->regMeNow(parent);
    frames_.emplace_back(node);
    if (ZuChunkUser* user = chunk_.GetUser()) user->OnNodeChange(node, ZuChunkUser::kNodeAdded, EMPTY_STRING);
    return node;
}

ZuChunkItem* TreeBuilder::Find(Frame& frame, Name name) {
    if ((frame.seen & (std::uint64_t{1} << (name.hash >> kSeenShift))) == 0) return nullptr;
    const std::string_view text(*name.text);
    if (frame.index) {
        const auto found = frame.index->find(Folded(text));
        return found == frame.index->end() ? nullptr : found->second;
    }
    for (ZuChunkItem* item = frame.node->m_firstItem; !item->IsPlaceholder(); item = item->m_next)
        if (item->m_name.shares_block_with(*name.text) || SameName(item->m_name, text.data(), text.size())) return item;
    return nullptr;
}

ZuChunkItem* TreeBuilder::Item(Name name, ZuChunkItemType type) {
    Frame& frame = frames_.back();
    if (!frame.node) return nullptr;
    if (ZuChunkItem* existing = Find(frame, name)) {
        if (existing->GetType() == type) return existing;
        chunk_.ThrowBadType(existing);
        return nullptr;
    }
    ZuChunkItem* item = chunk_.appendItem(*name.text, type, frame.node);
    frame.seen |= std::uint64_t{1} << (name.hash >> kSeenShift);
    if (++frame.items == kIndexedItems) {
        frame.index = std::make_unique<std::unordered_map<std::string, ZuChunkItem*>>();
        for (ZuChunkItem* known = frame.node->m_firstItem; !known->IsPlaceholder(); known = known->m_next)
            frame.index->emplace(Folded(std::string_view(known->m_name)), known);
    } else if (frame.index) {
        frame.index->emplace(Folded(std::string_view(*name.text)), item);
    }
    return item;
}

namespace {

void DropText(ZuVariant& value) {
    if (!value.m_text.empty()) value.m_text.clear();
}

} // namespace

void TreeBuilder::Store(ZuChunkItem* item, unsigned char value) {
    item->m_value.m_value.byte = value;
    DropText(item->m_value);
}

void TreeBuilder::Store(ZuChunkItem* item, std::int32_t value) {
    item->m_value.m_value.int32 = value;
    DropText(item->m_value);
}

void TreeBuilder::Store(ZuChunkItem* item, std::int64_t value) {
    item->m_value.m_value.int64 = value;
    DropText(item->m_value);
}

void TreeBuilder::Store(ZuChunkItem* item, float value) {
    item->m_value.m_value.real = value;
    DropText(item->m_value);
}

void TreeBuilder::Store(ZuChunkItem* item, std::string_view text) {
    // A recycled string item reuses its old block when the new text fits.
    item->m_value.m_text.replace(0, com::zustring::npos, text.data(), static_cast<unsigned>(text.size()));
}

} // namespace rtl::chunk_detail
