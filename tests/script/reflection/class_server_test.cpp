/*
 * Checks how the class server registers metadata tables, links them into a tree, writes their
 * layouts and fills table pointers that were asked for by name. A table registers itself when
 * constructed, and Initialize then does the linking that most of these tests look at. The server
 * is one shared instance, so the tests use distinct class names and keep most tables local, which
 * drops them at the end of the test. The last tests cover the links of a real tree class and a
 * factory whose module does not exist.
 */
#include <zurtl/core/hierarchy/hierarchy.h>
#include <zurtl/platform/desktop.h>
#include <zurtl/script/reflection/class_server.h>
#include <zurtl/script/reflection/class_table.h>
#include <zurtl/script/reflection/internal_link_entry.h>
#include <zurtl/script/reflection/raw_stream.h>
#include <zurtl/script/reflection/script_items.h>
#include <zurtl/script/reflection/unknown_object_factory.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/scripted_desktop.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The list consists of just the empty entry that ends it, so tables using it have no items.
meta::Entry g_noEntries[] = {{}};

meta::ClassServer& Server() { return *meta::ClassServer::GetInstance(); }

std::vector<std::string> Names(const std::vector<const meta::Table*>& tables) {
    std::vector<std::string> names;
    for (const meta::Table* table : tables) names.emplace_back(table->GetName().c_str());
    return names;
}

std::string Bytes(const meta::RawStream& stream) {
    // The size is passed explicitly because layouts contain zero bytes, at which a plain C string
    // would stop.
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

// The layout bytes of one table written out by hand: name, size, then each item's index and word.
std::string Layout(const std::string& name, std::uint32_t size) {
    // The name is written without a terminator or length, followed by the size as four bytes, low
    // byte first. "LayoutB" with size 8 gives 7 + 4 = 11 bytes.
    std::string bytes = name;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(size >> (8 * i));
    return bytes;
}

TEST(ClassServer, LinksAClassTreeAndListsAncestorsAsPacksCountThem) {
    meta::Table root("TreeRoot", 4, g_noEntries, nullptr);
    meta::Table middle("TreeMiddle", 8, g_noEntries, &root);
    meta::Table leaf("TreeLeaf", 12, g_noEntries, &middle);
    meta::Table sibling("TreeSibling", 16, g_noEntries, &root);
    Server().Initialize();

    // Children in reverse order of registration.
    ASSERT_EQ(root.GetFirstChild(), &sibling);
    EXPECT_EQ(sibling.GetNextSibling(), &middle);
    EXPECT_EQ(middle.GetNextSibling(), nullptr);

    std::vector<const meta::Table*> parents;
    // Ancestors are repeated, twice as often at each step up: the parent appears 2 times and the
    // grandparent 4 times. The repetition is part of the expected result, so removing duplicates
    // would break this check.
    leaf.GetAllParents(parents);
    EXPECT_EQ(Names(parents),
              (std::vector<std::string>{"TreeMiddle", "TreeMiddle", "TreeRoot", "TreeRoot", "TreeRoot", "TreeRoot"}));
    std::vector<const meta::Table*> children;
    root.GetAllChildren(children);
    // Descendants of all depths are listed, with the sibling registered last in front.
    EXPECT_EQ(Names(children), (std::vector<std::string>{"TreeSibling", "TreeMiddle", "TreeLeaf"}));
    EXPECT_TRUE(leaf.IsDerivedFrom(&root));
    EXPECT_FALSE(root.IsDerivedFrom(&leaf));
    EXPECT_FALSE(leaf.IsDerivedFrom(nullptr));

    // A table given itself as parent is treated as a root; otherwise a walk up through the parents
    // would not end.
    meta::Table selfParent("TreeSelfParent", 4, g_noEntries, &selfParent);
    EXPECT_EQ(selfParent.GetParent(), nullptr);
}

TEST(ClassServer, WritesLayoutsSortedByNameWithTheAncestorsRepeated) {
    meta::Table base("LayoutB", 8, g_noEntries, nullptr);
    meta::Table derived("LayoutA", 12, g_noEntries, &base);
    Server().Initialize();

    meta::RawStream alone;
    // The last argument decides whether the ancestors are written too.
    meta::ClassServer::GetTablesRawData(alone, {&base}, false, false);
    EXPECT_EQ(Bytes(alone), Layout("LayoutB", 8));

    meta::RawStream withParents;
    meta::ClassServer::GetTablesRawData(withParents, {&derived}, false, true);
    const std::string derivedBytes = Layout("LayoutA", 12) + Layout("LayoutB", 8);
    // The base layout follows three times, so the result is 4 * 11 = 44 bytes. LayoutA comes first
    // by name, although its base was registered before it.
    EXPECT_EQ(Bytes(withParents), derivedBytes + Layout("LayoutB", 8) + Layout("LayoutB", 8));

    meta::RawStream empty;
    // The checksum of no data is 1 here, whereas the usual CRC-32 of an empty input is 0, so a
    // standard routine cannot simply take its place.
    EXPECT_EQ(empty.GetCRC32(), 1u);
}

TEST(ClassServer, SortsEntriesByKindAndNumbersTheirItems) {
    // The entries are deliberately out of order, both by kind and by the number within a kind; the
    // empty entry ends the list.
    meta::Entry entries[] = {{meta::kScriptMethod, 2, meta::MakeItem<meta::ScriptMethod>("b", nullptr)},
                             {meta::kDataField, 0, meta::MakeItem<meta::DataField>("f")},
                             {meta::kScriptMethod, 1, meta::MakeItem<meta::ScriptMethod>("a", nullptr)},
                             {}};
    meta::Table table("Sorted", 4, entries, nullptr);
    Server().Initialize();

    const meta::Table::Range methods = table.GetRange(meta::kScriptMethod);
    // A range is half open, with last one past its final entry. Item indices start at 1 and follow
    // the sorted order: the data field gets 1 and method "a" gets 2.
    ASSERT_EQ(methods.last - methods.first, 2);
    EXPECT_STREQ(static_cast<meta::ScriptMethod*>(methods.first[0].item)->m_name, "a");
    EXPECT_EQ(methods.first[0].item->m_index, 2);
    EXPECT_EQ(table.GetRange(meta::kDataField).first->item->m_index, 1);
    EXPECT_EQ(table.FindItem(meta::kScriptMethod, 2), entries[2].item);
    // A kind without entries gives a null range, so callers can compare the pointers before using
    // it.
    EXPECT_EQ(table.GetRange(meta::kInternalLink).first, nullptr);
}

TEST(ClassServer, KeepsTheFirstOfTwoTablesOfOneName) {
    zurtl_test::CapturedOutputs outputs;
    zurtl_test::ScriptedDesktop desktop;
    platform::SetDesktop(&desktop);

    meta::Table first("Twice", 4, g_noEntries, nullptr);
    // While the server is loading, a duplicate name is reported in a message box. After Initialize
    // the same mistake goes to the error output instead, as the third table shows.
    Server().SetLoading(true);
    {
        meta::Table second("Twice", 8, g_noEntries, nullptr);
        // The refused table takes over the index of the registered one.
        EXPECT_EQ(second.GetIndex(), first.GetIndex());
        ASSERT_EQ(desktop.shown.size(), 1u);
        EXPECT_EQ(desktop.shown[0].caption, "Metadata server error");
        EXPECT_EQ(desktop.shown[0].text, "Class 'Twice' already exists");
    }
    // The second one's end leaves the first one registered.
    EXPECT_EQ(Server().Find("Twice"), &first);

    Server().Initialize();
    {
        meta::Table third("Twice", 8, g_noEntries, nullptr);
        EXPECT_EQ(outputs.TakeErrors(), "Metadata server: class 'Twice' already registered\n");
        Server().Initialize();
    }
    EXPECT_EQ(Server().Find("Twice"), &first);
    // The desktop is a local object, so its pointer must be withdrawn before the test returns.
    platform::SetDesktop(nullptr);
}

TEST(ClassServer, ResolvesTablePointersByBareName) {
    const meta::Table* early = nullptr;
    // Gives `never` a non-null start value, so that its change to null by Initialize can be seen.
    meta::Table placeholder("PointerPlaceholder", 4, g_noEntries, nullptr);
    const meta::Table* never = &placeholder;
    // Lookup drops the "struct" or "class" keyword and the namespace, so "struct pk::PointerNode"
    // and "mt::PointerNode" both lead to the table named "PointerNode".
    meta::AddTablePointerInit(&early, "struct pk::PointerNode");
    meta::AddTablePointerInit(&never, "class NeverRegistered");
    // Nothing is filled in yet. The server keeps the pointer's address until Initialize, so the
    // variable has to live at least that long.
    EXPECT_EQ(early, nullptr);
    meta::Table node("PointerNode", 4, g_noEntries, nullptr);
    Server().Initialize();
    EXPECT_EQ(early, &node);
    EXPECT_EQ(never, nullptr);

    const meta::Table* late = nullptr;
    // Once the class is known, the pointer is set at once without another Initialize.
    meta::AddTablePointerInit(&late, "mt::PointerNode");
    EXPECT_EQ(late, &node);
}

TEST(ClassServer, GivesRunTimeTablesRoomUpToTheLimit) {
    auto* fits = new meta::Table("RunTimeFits", 4, nullptr, meta::Table::kMaxRuntimeEntries);
    auto* tooMany = new meta::Table("RunTimeTooMany", 4, nullptr, meta::Table::kMaxRuntimeEntries + 1);
    ASSERT_NE(fits->GetEntries(), nullptr);
    // The array has one slot beyond the limit for the empty entry that ends it. Asking for one
    // entry more than the limit yields a table without an array, so GetEntries can return null.
    EXPECT_EQ(fits->GetEntries()[meta::Table::kMaxRuntimeEntries].item, nullptr);
    EXPECT_EQ(tooMany->GetEntries(), nullptr);
    EXPECT_TRUE(fits->IsDynamic());
    // This leaves the shared server shut down, so later tests must call Initialize before they
    // rely on it. The two pointers are not used after this call.
    Server().Uninitialize();
    EXPECT_EQ(Server().Find("RunTimeFits"), nullptr);
    EXPECT_EQ(Server().Find("RunTimeTooMany"), nullptr);
}

TEST(ClassServer, DescribesTheFiveLinksOfTreeNodes) {
    Server().Initialize();
    const meta::Table* table = Server().Find("CHierarchy");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetSize(), sizeof(hrc::CHierarchy));
    const meta::Table::Range links = table->GetRange(meta::kInternalLink);
    ASSERT_EQ(links.last - links.first, hrc::CHierarchy::kLinkCount);

    // A small tree: each link's offset must find the node that the link names.
    hrc::CHierarchy parent, first, second;
    first.IncludeAsLastChild(&parent);
    second.IncludeAsLastChild(&parent);
    // Reads the pointer stored at the link's byte offset within a node. This compares the metadata
    // with the real memory layout, so a moved member shows up as a wrong target.
    const auto linkAt = [](const hrc::CHierarchy& node, const meta::Entry& entry) {
        const auto* link = static_cast<const pk::InternalLinkEntry*>(entry.item);
        hrc::CHierarchy* target = nullptr;
        // NOLINTNEXTLINE(bugprone-sizeof-expression): the bytes copied are the link itself, a pointer
        std::memcpy(&target, reinterpret_cast<const char*>(&node) + link->m_offset, sizeof target);
        return target;
    };
    // The expected order of the links is parent, previous sibling, next sibling, first child, last
    // child.
    EXPECT_EQ(linkAt(second, links.first[0]), &parent);
    EXPECT_EQ(linkAt(second, links.first[1]), &first);
    EXPECT_EQ(linkAt(first, links.first[2]), &second);
    EXPECT_EQ(linkAt(parent, links.first[3]), &first);
    EXPECT_EQ(linkAt(parent, links.first[4]), &second);
    for (const meta::Entry& entry : links) {
        // m_target holds the address of a table pointer, so it is followed once to reach the
        // table; the five links lead back to the same class.
        EXPECT_EQ(*static_cast<const pk::InternalLinkEntry*>(entry.item)->m_target, table);
    }
}

// Make is called from inside a derived class, and Create passes its untyped result on to the test.
class PluginFactory : public ZuUnknownObjectFactory {
public:
    PluginFactory(const char* module, const char* symbol) : ZuUnknownObjectFactory(module, symbol) {}
    void* Create() { return Make(); }
};

TEST(UnknownObjectFactory, MakesNothingWithoutItsModule) {
    PluginFactory factory("NoSuchPlugin.dll", "CreatePlugin");
    EXPECT_EQ(factory.Create(), nullptr);
    // The class server was initialised again all the same.
    EXPECT_FALSE(Server().IsLoading());
}

} // namespace
