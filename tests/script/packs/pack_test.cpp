/*
 * Builds small packs on disk with DynamicPack, loads them back through Pack, and checks the
 * restored objects, the reference counts and the errors raised for altered files. The PackLoadTest
 * constructor saves one graph and keeps its bytes and parsed offsets, from which the tests make
 * damaged copies to load under another name. LongListTest adds a second pack, a list long enough
 * to expose recursion or slow paths in link handling. Hook calls are logged in a list shared
 * through NodeHookCalls, so a test that counts them must clear it between loads.
 */
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/streams/raw_archive.h>
#include <zurtl/script/packs/dynamic_pack.h>
#include <zurtl/script/packs/pack.h>
#include <zurtl/script/packs/pack_exceptions.h>

#include <tests/script/packs/pack_fixture.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

namespace zurtl_test {
namespace {

// A pack of every kind of member: a holder with an array, a vector, an embedded object and a reference, and a list.
class PackLoadTest : public PackTest {
protected:
    // Member initialisers have already linked the graph when this body runs, so the saved pack
    // holds the complete structure. Tests index the parsed named list by position: 0 for "head"
    // and 1 for "holder". Clearing the outputs last leaves just the messages of later loads to be
    // checked.
    PackLoadTest() {
        pk::DynamicPack pack(nullptr);
        pack.PutObject(&head_, &g_packNodeTable, "head");
        pack.PutObject(&holder_, &g_packHolderTable, "holder");
        pack.Finalize();
        pack.SaveTo("graph.pak", "Graph");
        bytes_ = FileBytes("graph.pak");
        parts_ = ParsePackFile(bytes_);
        outputs_.Clear();
    }

    // The pack is given the address of the fixture's context_, so it must not outlive the fixture.
    // Whatever the Pack constructor throws passes through to the caller, which is what the
    // EXPECT_THROW checks rely on.
    std::unique_ptr<pk::Pack> Load(const char* name = "graph.pak", const char* signature = "Graph") {
        return std::make_unique<pk::Pack>(name, &context_, signature);
    }
    // The change is applied to a fresh copy of bytes_, so damage from one case does not add up
    // with the next. The same file name is overwritten on each call.
    void Damage(const std::function<void(std::string&)>& change) {
        std::string bytes = bytes_;
        change(bytes);
        WriteWholeFile(folder_.path() / "damaged.pak", bytes);
    }

    // The objects below point at one another inside the fixture: head_ (1) leads to middle_ (2),
    // then to tail_ (3), whose link is null.
    PackLeaf leaves_[3] = {{1.0f, 1}, {2.0f, 2}, {3.0f, 3}};
    PackNode tail_{nullptr, 3, 0};
    PackNode middle_{&tail_, 2, 0};
    PackNode head_{&middle_, 1, 0};
    // The tail is reached twice, through middle_ and through the embedded inner object, and the
    // last member points into the middle of the leaves array. Loading must therefore keep shared
    // objects single and restore interior addresses, not just starts of objects.
    PackHolder holder_{&head_, leaves_, 3, {{4.0f, 4}, {5.0f, 5}}, {&tail_}, &leaves_[1].weight};
    pk::InitContext context_;
    std::string bytes_;
    PackFileParts parts_;
};

TEST_F(PackLoadTest, RestoresPointersRunsHooksAndFindsObjectsByNameAndClass) {
    {
        // The inner scope destroys the pack before the end of the test, so that the release hooks
        // can be checked afterwards.
        const auto pack = Load();
        EXPECT_NE(outputs_.TakeLog().find("Loading Mirt pack from graph.pak\n"), std::string::npos);
        // A lookup by a base class finds the holder, while the unrelated node class gives null.
        // Names are compared with regard to case, and a null table accepts an object of any class.
        auto* holder = static_cast<PackHolder*>(pack->GetObjectInternal("holder", &g_packHolderBaseTable));
        ASSERT_NE(holder, nullptr);
        EXPECT_TRUE(pack->Contains(holder));
        EXPECT_EQ(pack->GetObjectInternal("holder", &g_packNodeTable), nullptr);
        EXPECT_EQ(pack->GetObjectInternal("Holder", nullptr), nullptr);

        const auto* head = static_cast<PackNode*>(pack->GetObjectInternal("head", &g_packNodeTable));
        ASSERT_EQ(holder->first, head);
        ASSERT_NE(head->next, nullptr);
        EXPECT_EQ(head->next->value, 2u);
        // Both routes to the tail must give the same address, so one shared object was not loaded
        // as two.
        EXPECT_EQ(head->next->next, holder->inner.node);
        EXPECT_EQ(holder->inner.node->next, nullptr);
        EXPECT_TRUE(pack->Contains(holder->leaves));
        EXPECT_EQ(holder->leaves[2].weight, 3.0f);
        EXPECT_EQ(holder->weightOfSecondLeaf, &holder->leaves[1].weight);
        ASSERT_EQ(holder->list.size(), 2u);
        EXPECT_EQ(holder->list.capacity(), 2u);
        EXPECT_EQ(holder->list[1].weight, 5.0f);
        // The load hook leaves 1000 plus the node's value here: 1001 for the head with value 1,
        // 1003 for the tail with value 3.
        EXPECT_EQ(head->restored, 1001u);
        EXPECT_EQ(holder->inner.node->restored, 1003u);

        // The leaves' custom data (the second pass) is read again from the file.
        holder->leaves[0].tag = 77;
        pack->RestoreCustomData();
        EXPECT_EQ(holder->leaves[0].tag, 1u);
        // Sorting makes the check independent of the order in which hooks run. Three entries show
        // that the tail, though reached by two routes, was told once, and that RestoreCustomData
        // did not run the load hooks again.
        std::sort(NodeHookCalls().begin(), NodeHookCalls().end());
        EXPECT_EQ(NodeHookCalls(), (std::vector<std::string>{"load 1", "load 2", "load 3"}));
        NodeHookCalls().clear();
    }
    std::sort(NodeHookCalls().begin(), NodeHookCalls().end());
    EXPECT_EQ(NodeHookCalls(), (std::vector<std::string>{"release 1", "release 2", "release 3"}));
}

TEST_F(PackLoadTest, CountsReferencesDownButNeverBelowZero) {
    const auto pack = Load();
    void* head = pack->GetObjectInternal("head", nullptr);
    // A named object's 32-bit reference count lies in the four bytes just before the object.
    auto* word = reinterpret_cast<std::uint32_t*>(static_cast<char*>(head) - 4);
    EXPECT_FALSE(pack->HaveCapturedResources());
    *word = 2;
    EXPECT_TRUE(pack->HaveCapturedResources());
    EXPECT_EQ(std::string(pack->GetCapturedResourcesString()), "head refs: 2\n\r");
    // Three releases against a count of 2 take it to 1, to 0, and then leave it at 0. Without the
    // floor the unsigned word would wrap to its largest value and the object would look captured.
    pack->ReleaseResource(head);
    pack->ReleaseResource(head);
    pack->ReleaseResource(head);
    EXPECT_EQ(*word, 0u);
    EXPECT_FALSE(pack->HaveCapturedResources());

    // An address that is not a named object leaves the bytes before it alone.
    auto* holder = static_cast<PackHolder*>(pack->GetObjectInternal("holder", nullptr));
    // The bytes just before leaves[1] belong to leaves[0], so treating them as a reference count
    // would change its tag from 1 to 0.
    const PackLeaf before = holder->leaves[0];
    pack->ReleaseResource(&holder->leaves[1]);
    EXPECT_EQ(holder->leaves[0].tag, before.tag);
}

TEST_F(PackLoadTest, RefusesAnotherSignatureOrChangedClasses) {
    EXPECT_THROW(Load("graph.pak", "graph"), pk::WrongSignature);
    EXPECT_STREQ(pk::WrongSignature().what(), "pk::WrongSignature");
    {
        // A subclass registered since the pack was built changes the layout of its classes.
        meta::Entry noEntries[] = {{}};
        // The table lives just in this scope. Once it is gone the layouts match the pack again,
        // which the successful load further down depends on.
        meta::Table subclass("PackLeafSubclass", sizeof(PackLeaf), noEntries, &g_packLeafTable);
        meta::ClassServer::GetInstance()->Initialize();
        EXPECT_THROW(Load(), pk::ClassMetadataChanged);
    }
    // Initialising again, as loading a module does, keeps the layouts as they were when the pack was built.
    meta::ClassServer::GetInstance()->Initialize();
    EXPECT_NO_THROW(Load());

    // Seven bytes replace seven, so no later offset moves and the failure comes from the name
    // itself.
    Damage([this](std::string& bytes) { bytes.replace(parts_.classNamesAt, 7, "Unknown"); });
    EXPECT_THROW(Load("damaged.pak"), pk::ClassNotFound);
}

TEST_F(PackLoadTest, TreatsDamagedStructureAsAFormatError) {
    using FormatError = io::RawArchive::ArchiveFormatError;
    // Offsets of named objects count from the start of the image, so imageAt must turn them into
    // file positions before bytes are changed.
    const std::uint32_t holderAt = parts_.namedList.at(1).offset;
    const auto imageAt = [this](std::size_t offset) { return parts_.imageAt + offset; };
    // Writes a 64-bit value with its low byte first, the way pointers are stored in the image. The
    // use of at() makes a wrong position throw instead of writing out of bounds.
    const auto putWord = [](std::string& bytes, std::size_t at, std::uint64_t value) {
        for (int i = 0; i < 8; ++i) bytes.at(at + i) = static_cast<char>(value >> (8 * i));
    };
    struct Case {
        const char* what;
        std::function<void(std::string&)> change;
    };
    // A block record takes 12 bytes: offset, count at +4 and class index at +8, so +12 is the
    // offset of the second block. For the first named object, namedAt + 8 is the offset and
    // namedAt + 16 the class index; an offset of 0 leaves no room for the reference word in front.
    // A link to imageSize - 8 starts inside the image, but a node is larger than 8 bytes and would
    // run over its end.
    const Case cases[] = {
        {"a check point", [&](std::string& b) { b.at(parts_.blocksAt - 1) = 0x7F; }},
        {"a class index", [&](std::string& b) { PutU32At(b, parts_.blocksAt + 8, parts_.classes); }},
        {"a block past the image", [&](std::string& b) { PutU32At(b, parts_.blocksAt, parts_.imageSize); }},
        {"a count past the image", [&](std::string& b) { PutU32At(b, parts_.blocksAt + 4, 0x10000000); }},
        {"blocks that overlap", [&](std::string& b) { PutU32At(b, parts_.blocksAt + 12, U32At(b, parts_.blocksAt)); }},
        {"a link past the image",
         [&](std::string& b) { putWord(b, imageAt(parts_.namedList.at(0).offset), parts_.imageSize - 8); }},
        {"a pointer past the image",
         [&](std::string& b) { putWord(b, imageAt(holderAt + offsetof(PackHolder, first)), parts_.imageSize); }},
        {"an array past the image",
         [&](std::string& b) { PutU32At(b, imageAt(holderAt + offsetof(PackHolder, leafCount)), 0x1000000); }},
        {"a vector whose end comes first",
         [&](std::string& b) { putWord(b, imageAt(holderAt + offsetof(PackHolder, list) + 8), 0); }},
        {"a reference past the image",
         [&](std::string& b) {
             putWord(b, imageAt(holderAt + offsetof(PackHolder, weightOfSecondLeaf)), parts_.imageSize + 1);
         }},
        {"a named object past the image",
         [&](std::string& b) { PutU32At(b, parts_.namedAt + 4 + 4, parts_.imageSize); }},
        {"a named object without its reference word", [&](std::string& b) { PutU32At(b, parts_.namedAt + 8, 0); }},
        {"a named object's class index", [&](std::string& b) { PutU32At(b, parts_.namedAt + 16, 99); }},
        {"a block count beyond the file", [&](std::string& b) { PutU32At(b, parts_.headerAt, 0x7FFFFFFF); }},
        {"an image size beyond the file", [&](std::string& b) { PutU32At(b, parts_.headerAt + 8, 0x7FFFFFFF); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Damage(c.change);
        // The log is shared between cases, so leftovers would spoil the count below. That count
        // must be even because a load hook that ran needs a matching release when loading fails
        // later.
        NodeHookCalls().clear();
        EXPECT_THROW(Load("damaged.pak"), FormatError);
        // Nothing was told it is loaded, or it was told it goes.
        EXPECT_EQ(NodeHookCalls().size() % 2, 0u);
    }

    // A file cut short anywhere is a read error.
    for (const std::size_t length : {std::size_t{10}, parts_.headerAt + 3, parts_.imageAt + 5, bytes_.size() - 1}) {
        SCOPED_TRACE(length);
        // The four lengths cut the file near its start, inside the pack's header, inside the
        // image, and one byte before the end. These must raise the file exception and not the
        // format error used above.
        Damage([length](std::string& bytes) { bytes.resize(length); });
        EXPECT_THROW(Load("damaged.pak"), ZuFileException);
    }
}

// Every one-byte change and every cut of a pack either fails to load or loads objects that a host can walk. Each
// load runs in a child process, so that a crash or a hang fails the one case that shows it.
TEST_F(PackLoadTest, NoChangedByteOrCutLoadsObjectsThatCannotBeWalked) {
    // Returns true if the child ended by itself with status 0, whether the pack loaded or was
    // refused with one of the two expected exceptions. A changed name can make a lookup return
    // null, so TouchPackGraph may be handed null pointers.
    const auto survives = [this](const std::string& bytes) {
        WriteWholeFile(folder_.path() / "damaged.pak", bytes);
        const pid_t child = fork();
        if (child == 0) {
            // A load or walk that hangs is ended by SIGALRM after ten seconds; WIFEXITED is then
            // false and the case counts as failed.
            alarm(10);
            try {
                pk::Pack pack("damaged.pak", &context_, "Graph");
                const auto* holder = static_cast<const PackHolder*>(pack.GetObjectInternal("holder", nullptr));
                const auto* head = static_cast<const PackNode*>(pack.GetObjectInternal("head", nullptr));
                // The volatile result keeps the compiler from dropping the walk, whose reads are
                // the point of the check.
                const volatile std::uint64_t sum = TouchPackGraph(holder, head);
                (void)sum;
            } catch (const pk::Exception&) {
            } catch (const ZuFileException&) {}
            // Leaves without running destructors of the fixture or exit handlers, which belong to
            // the parent: the child must not remove the scratch folder or flush copied output
            // buffers.
            _exit(0);
        }
        int status = 0;
        // A failed fork gives -1 and counts as a failure, so a case that could not run is not
        // taken for a pass.
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    std::vector<std::string> failed;
    for (std::size_t at = 0; at < bytes_.size(); ++at) {
        for (const int change : {1, -1, 0xFF}) {
            std::string bytes = bytes_;
            // 0xFF marks a flip of all bits rather than an addition. A byte 0x05 is thus tried as
            // 0x06, 0x04 and 0xFA.
            bytes[at] = static_cast<char>(change == 0xFF ? ~bytes[at] : bytes[at] + change);
            if (!survives(bytes)) failed.push_back(com::fmt("byte %zu changed by %d", at, change).c_str());
        }
    }
    for (std::size_t length = 0; length < bytes_.size(); ++length) {
        if (!survives(bytes_.substr(0, length))) failed.push_back(com::fmt("cut to %zu bytes", length).c_str());
    }
    // Failures are gathered first and compared with an empty list here, so one run prints all the
    // positions that fail.
    EXPECT_EQ(failed, std::vector<std::string>{});
}

// Named objects that reach each other, in a cycle, load whatever the order of their naming, each with a reference
// word of its own.
TEST_F(PackLoadTest, NamedObjectsReachedFromObjectsPutBeforeThemLoad) {
    PackNode first{nullptr, 1, 0};
    PackNode second{&first, 2, 0};
    // Closes the cycle first, second, first. The root reaches second before either node has been
    // put by name, which is the order this test is about.
    first.next = &second;
    PackInner root{&second};
    {
        pk::DynamicPack pack(nullptr);
        pack.PutObject(&root, &g_packInnerTable, "root");
        pack.PutObject(&first, &g_packNodeTable, "first");
        pack.PutObject(&second, &g_packNodeTable, "second");
        pack.Finalize();
        pack.SaveTo("cycle.pak", "Cycle");
    }
    EXPECT_EQ(outputs_.TakeErrors(), "");
    const auto pack = Load("cycle.pak", "Cycle");
    const auto* loadedRoot = static_cast<const PackInner*>(pack->GetObjectInternal("root", &g_packInnerTable));
    auto* loadedFirst = static_cast<PackNode*>(pack->GetObjectInternal("first", &g_packNodeTable));
    auto* loadedSecond = static_cast<PackNode*>(pack->GetObjectInternal("second", &g_packNodeTable));
    ASSERT_TRUE(loadedRoot && loadedFirst && loadedSecond);
    EXPECT_EQ(loadedRoot->node, loadedSecond);
    EXPECT_EQ(loadedSecond->next, loadedFirst);
    EXPECT_EQ(loadedFirst->next, loadedSecond);
    // Checks both values at once: 1 + 10 * 2 = 21.
    EXPECT_EQ(loadedFirst->value + 10 * loadedSecond->value, 21u);

    // Counting one object's uses touches nothing else.
    for (PackNode* node : {loadedFirst, loadedSecond}) *(reinterpret_cast<std::uint32_t*>(node) - 1) += 1;
    // The root's count is still zero, so it is missing from the text. The addresses checked next
    // would have changed if a count shared its bytes with a link.
    EXPECT_EQ(std::string(pack->GetCapturedResourcesString()), "first refs: 1\n\rsecond refs: 1\n\r");
    EXPECT_EQ(loadedRoot->node, loadedSecond);
    EXPECT_EQ(loadedSecond->next, loadedFirst);
    pack->ReleaseResource(loadedFirst);
    pack->ReleaseResource(loadedSecond);
    EXPECT_FALSE(pack->HaveCapturedResources());
}

TEST_F(PackLoadTest, LoadsBlocksListedInAnyOrder) {
    // With a single block the exchange below would change nothing and the test would prove
    // nothing.
    ASSERT_GE(parts_.blocks, 2u);
    Damage([this](std::string& bytes) {
        // Exchanges the first and last 12-byte block records. The first must be saved before it is
        // overwritten; the file keeps its length and the image is untouched.
        const std::string first = bytes.substr(parts_.blocksAt, 12);
        bytes.replace(parts_.blocksAt, 12, bytes.substr(parts_.blocksAt + 12 * (parts_.blocks - 1), 12));
        bytes.replace(parts_.blocksAt + 12 * (parts_.blocks - 1), 12, first);
    });
    const auto pack = Load("damaged.pak");
    const auto* holder = static_cast<PackHolder*>(pack->GetObjectInternal("holder", nullptr));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->first->next->next, holder->inner.node);
    EXPECT_EQ(holder->list[1].weight, 5.0f);
}

// A pack of one long list, whose nodes lie one after the other in one block.
class LongListTest : public PackLoadTest {
protected:
    static constexpr std::uint32_t kLinks = 100'000;

    LongListTest() {
        // The vector gets its full size at once, so the addresses stored as links stay valid. Just
        // the first node is put by name; the others enter the pack by way of the links.
        std::vector<PackNode> nodes(kLinks);
        for (std::uint32_t i = 0; i < kLinks; ++i) nodes[i] = {i + 1 < kLinks ? &nodes[i + 1] : nullptr, i, 0};
        pk::DynamicPack pack(nullptr);
        pack.PutObject(&nodes[0], &g_packNodeTable, "list");
        pack.Finalize();
        pack.SaveTo("list.pak", "");
        list_ = FileBytes("list.pak");
        listParts_ = ParsePackFile(list_);
    }
    // Gives a node's offset in the image, assuming the nodes lie next to each other.
    // NodeAt(kLinks) is valid arithmetic for the first offset after the list.
    [[nodiscard]] std::uint32_t NodeAt(std::uint32_t node) const {
        return listParts_.namedList.at(0).offset + node * std::uint32_t{sizeof(PackNode)};
    }
    // The pack with the link of one node set to `value`.
    void SetLink(std::uint32_t node, std::uint64_t value) {
        // Starts from the undamaged bytes, so one link differs at a time. The link is the node's
        // first member and thus lies at the node's own offset.
        std::string bytes = list_;
        for (int i = 0; i < 8; ++i)
            bytes.at(listParts_.imageAt + NodeAt(node) + i) = static_cast<char>(value >> (8 * i));
        WriteWholeFile(folder_.path() / "damaged.pak", bytes);
    }

    std::string list_;
    PackFileParts listParts_;
};

TEST_F(LongListTest, LoadsWithoutDeepCalls) {
    // One block starting at node 0 is what makes NodeAt correct for the other tests of this
    // fixture.
    ASSERT_EQ(listParts_.blockList.size(), 1u);
    ASSERT_EQ(listParts_.blockList[0].offset, NodeAt(0));
    // Leaves room for one load and one release entry per node, so that the log need not grow while
    // the hooks run.
    NodeHookCalls().reserve(2 * kLinks);
    const auto pack = Load("list.pak", "");
    std::uint32_t walked = 0;
    for (auto* node = static_cast<const PackNode*>(pack->GetObjectInternal("list", nullptr)); node; node = node->next) {
        ASSERT_EQ(node->value, walked);
        ASSERT_EQ(node->restored, walked + 1000);
        ++walked;
    }
    EXPECT_EQ(walked, kLinks);
}

// The links are checked one by one wherever they lie, the first ones, those read long after and the last, and one
// that leads elsewhere than to the next node takes nothing from those after it.
TEST_F(LongListTest, LinksLeadOnlyToWhereNodesBegin) {
    for (const std::uint32_t node : {0u, kLinks / 2, kLinks - 1}) {
        SCOPED_TRACE(node);
        // Zero is treated as an offset here, not as a null link, and must be refused. The value
        // 2^32 has 32 zero low bits, so it would pass for offset 0 if it were narrowed before the
        // check.
        const struct {
            const char* what;
            std::uint64_t value;
        } misses[] = {
            {"into the next node", NodeAt(node + 1) + 8},
            {"onto the reference word", 0},
            {"just past the last node", NodeAt(kLinks)},
            {"past the image", std::uint64_t{1} << 32},
        };
        for (const auto& miss : misses) {
            SCOPED_TRACE(miss.what);
            SetLink(node, miss.value);
            EXPECT_THROW(Load("damaged.pak", ""), io::RawArchive::ArchiveFormatError);
        }
    }

    const std::uint32_t node = kLinks / 2;
    // Node 3 is a valid target, although it lies earlier and makes the list circular. The loaded
    // nodes are therefore checked by index; following the links would not end.
    SetLink(node, NodeAt(3));
    const auto pack = Load("damaged.pak", "");
    const auto* first = static_cast<const PackNode*>(pack->GetObjectInternal("list", nullptr));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[node].next, &first[3]);
    EXPECT_EQ(first[node + 1].next, &first[node + 2]);
    EXPECT_EQ(first[kLinks - 1].next, nullptr);
}

// A damaged link is reported once its whole block has been read, so the error is the same wherever in the block the
// link lies, early in the file or in its last piece.
TEST_F(LongListTest, ADamagedLinkGivesOneErrorWhereverInItsBlock) {
    const auto errorFor = [this](std::uint32_t node) {
        // Aims the link at the middle of its own node, which is inside the image but not where a
        // node begins.
        SetLink(node, NodeAt(node) + 8);
        try {
            Load("damaged.pak", "");
        } catch (const io::RawArchive::ArchiveFormatError& error) { return std::string(error.what()); }
        return std::string("loaded");
    };
    const std::string last = errorFor(kLinks - 1);
    EXPECT_NE(last.find("leads to no object of its class"), std::string::npos) << last;
    // The whole texts are compared, so the message must not depend on which node was damaged.
    for (const std::uint32_t node : {0u, kLinks / 2}) EXPECT_EQ(errorFor(node), last) << node;
}

} // namespace
} // namespace zurtl_test
