#include <zurtl/data/chunk/internal/tree_builder.h>

#include <zurtl/core/text/case_tables.h>
#include <zurtl/data/chunk/internal/names.h>

namespace rtl::chunk_detail {
namespace {

// Names are shared while this many are known, up to this length; beyond, each gets a string of its own.
constexpr std::size_t kSharedNames = 4096;
constexpr std::size_t kSharedNameLength = 64;
// A node with more items than this is searched through an index rather than along its list.
constexpr unsigned kIndexedItems = 16;

} // namespace

TreeBuilder::TreeBuilder(ZuChunk& chunk) : chunk_(chunk) {
    frames_.reserve(64);
    frames_.emplace_back(chunk.GetTopNode());
}

TreeBuilder::~TreeBuilder() = default;

const com::zustring& TreeBuilder::Name(std::string_view name) {
    if (name.size() <= kSharedNameLength) {
        if (const auto found = names_.find(name); found != names_.end()) return found->second;
        if (names_.size() < kSharedNames) {
            com::zustring text(name.data(), name.data() + name.size());
            // The key looks into the string's own block, which moving the string keeps in place.
            const std::string_view key(text.data(), text.length());
            return names_.emplace(key, std::move(text)).first->second;
        }
    }
    unsharedName_ = com::zustring(name.data(), name.data() + name.size());
    return unsharedName_;
}

std::string TreeBuilder::Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = com::fast_tolower(c);
    return folded;
}

ZuChunkNode* TreeBuilder::BeginChild(std::string_view name, bool timeMark) {
    ZuChunkNode* const parent = frames_.back().node;
    if (!parent || timeMark) {
        frames_.emplace_back(nullptr);
        return nullptr;
    }
    ZuChunkNode* node = chunk_.allocNode(Name(name), parent);
    node->regMeNow(parent);
    frames_.emplace_back(node);
    if (ZuChunkUser* user = chunk_.GetUser()) user->OnNodeChange(node, ZuChunkUser::kNodeAdded, EMPTY_STRING);
    return node;
}

ZuChunkItem* TreeBuilder::Find(Frame& frame, std::string_view name) {
    if (frame.index) {
        const auto found = frame.index->find(Folded(name));
        return found == frame.index->end() ? nullptr : found->second;
    }
    for (ZuChunkItem* item = frame.node->m_firstItem; !item->IsPlaceholder(); item = item->m_next)
        if (SameName(item->m_name, name.data(), name.size())) return item;
    return nullptr;
}

ZuChunkItem* TreeBuilder::Item(std::string_view name, ZuChunkItemType type) {
    Frame& frame = frames_.back();
    if (!frame.node) return nullptr;
    if (ZuChunkItem* existing = Find(frame, name)) {
        if (existing->GetType() == type) return existing;
        chunk_.ThrowBadType(existing);
        return nullptr;
    }
    ZuChunkItem* item = chunk_.allocItem(Name(name), type, frame.node);
    item->regMeNow(frame.node);
    if (++frame.items == kIndexedItems) {
        frame.index = std::make_unique<std::unordered_map<std::string, ZuChunkItem*>>();
        for (ZuChunkItem* known = frame.node->m_firstItem; !known->IsPlaceholder(); known = known->m_next)
            frame.index->emplace(Folded(std::string_view(known->m_name)), known);
    } else if (frame.index) {
        frame.index->emplace(Folded(name), item);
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
