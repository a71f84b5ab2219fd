/*
 * Builds and searches the in-memory tree of a data file. The `Add` calls look a name up first and
 * create only on a miss, leaving creation to `internal::DataTreeAccess`. Lists hold raw pointers
 * that their node deletes, so removing a node invalidates every pointer into its subtree.
 */
#include <zurtl/data/containers/data_file.h>

#include <zurtl/data/containers/internal/data_format.h>

namespace rtl {

namespace {

// A linear search. `SetName` does not check for duplicates, so names can repeat; the earliest
// entry then hides the later ones.
template <class T>
T* FindNamed(const std::list<T*>& list, const com::zustring& name) {
    for (T* entry : list)
        if (entry->GetName() == name) return entry;
    return nullptr;
}

} // namespace

// The null parent marks the root, and `AddBrother` tests for it.
ZuDataFileAbstract::ZuDataFileAbstract() : root_(internal::DataTreeAccess::NewNode(this, nullptr, "Root")) {}

ZuDataFileAbstract::~ZuDataFileAbstract() = default;

void ZuDataFileAbstract::Clear() noexcept { root_.reset(); }

void ZuDataFileAbstract::SetRoot(std::unique_ptr<ZuDataNode> root) noexcept { root_ = std::move(root); }

ZuDataFileAbstract::ZuDataNode::ZuDataNode(ZuDataFileAbstract* owner, ZuDataNode* parent, const com::zustring& name)
    : owner_(owner), parent_(parent), name_(name) {}

// Deleting a child runs this destructor again, so the recursion goes as deep as the tree.
ZuDataFileAbstract::ZuDataNode::~ZuDataNode() {
    for (ZuDataItem* item : items_) delete item;
    for (ZuDataNode* child : children_) delete child;
}

ZuDataFileAbstract::ZuDataNode* ZuDataFileAbstract::ZuDataNode::Add(const com::zustring& name) {
    if (ZuDataNode* child = FindNode(name)) return child;
    return internal::DataTreeAccess::AppendChild(*this, internal::DataTreeAccess::NewNode(owner_, this, name));
}

ZuDataFileAbstract::ZuDataNode* ZuDataFileAbstract::ZuDataNode::AddBrother(const com::zustring& name) {
    // The search covers this node as well, so asking for its own name adds nothing.
    return parent_ ? parent_->Add(name) : nullptr;
}

ZuDataFileAbstract::ZuDataItem* ZuDataFileAbstract::ZuDataNode::AddItem(const com::zustring& name) {
    if (ZuDataItem* item = FindItem(name)) return item;
    return internal::DataTreeAccess::AppendItem(*this, name);
}

ZuDataFileAbstract::ZuDataItem* ZuDataFileAbstract::ZuDataNode::AddElements(const com::zustring& name, int type,
                                                                            const void* elements, int count) {
    // Repeated calls accumulate: three floats and then two more under one name leave five.
    if (ZuDataItem* item = FindItem(name)) return item->AppendElements(type, elements, count);
    return internal::DataTreeAccess::AppendItem(*this, name)->SetElements(type, elements, count);
}

ZuDataFileAbstract::ZuDataItem* ZuDataFileAbstract::ZuDataNode::FindItem(const com::zustring& name) const {
    return FindNamed(items_, name);
}

ZuDataFileAbstract::ZuDataNode* ZuDataFileAbstract::ZuDataNode::FindNode(const com::zustring& name) const {
    return FindNamed(children_, name);
}

} // namespace rtl
