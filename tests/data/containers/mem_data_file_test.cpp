/*
 * Checks the data file that is kept as a tree in memory: building it, saving it to a buffer or a
 * file, and loading it back. `Image` and `Load` wrap the two buffer calls, so most tests compare
 * whole images with bytes spelt out by hand or send one tree through another. `CapturedWarnings`
 * collects what a save reports meanwhile. Loading either replaces the whole tree or fails and
 * leaves the old one in place, and a tree that the loader would refuse is not saved either.
 */
#include <zurtl/core/memory/mem_stream.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output_sinks.h>
#include <zurtl/data/containers/mem_data_file.h>
#include <zurtl/files/file_exceptions.h>

#include <tests/data/containers/data_image_bytes.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zurtl_test::DataMagic;
using zurtl_test::Floats;
using zurtl_test::ItemHeader;
using zurtl_test::NodeHeader;
using zurtl_test::Text;
using zurtl_test::U32;
using Node = rtl::ZuDataFileAbstract::ZuDataNode;
using Item = rtl::ZuDataFileAbstract::ZuDataItem;

// The returned array belongs to the caller, so the smart pointer frees it once the string has its
// copy. The check is an EXPECT because an ASSERT returns without a value and cannot stand in a
// function that returns one.
std::string Image(rtl::ZuMemDataFile& file) {
    void* data = nullptr;
    int size = 0;
    EXPECT_TRUE(file.GetBuffer(&data, &size));
    std::unique_ptr<char[]> owned(static_cast<char*>(data));
    return std::string(owned.get(), static_cast<std::size_t>(size));
}

// Hands the length over separately, so zero bytes inside the image do not cut it short.
bool Load(rtl::ZuMemDataFile& file, const std::string& image) {
    return file.SetBuffer(image.data(), static_cast<int>(image.size()));
}

// Captures the warning output while it lives.
class CapturedWarnings {
public:
    // The sink is registered by address. The destructor's body runs before `output_` is destroyed,
    // so the global output does not point at a dead object.
    CapturedWarnings() { rtl::SetWrnOutput(&output_); }
    ~CapturedWarnings() { rtl::SetWrnOutput(nullptr); }
    // The registered address is that of one object, and the end of a copy would switch off the
    // capture of the original.
    CapturedWarnings(const CapturedWarnings&) = delete;
    CapturedWarnings& operator=(const CapturedWarnings&) = delete;
    [[nodiscard]] std::string Text() const { return output_.GetString().c_str(); }

private:
    ZuStringOutput output_;
};

} // namespace

TEST(MemDataFile, WritesTheImageByteForByte) {
    rtl::ZuMemDataFile file;
    // A new file already has a root named Root, with tag 13, flags 0 and no contents, which makes
    // 11 + 25 = 36 bytes.
    EXPECT_EQ(Image(file), DataMagic() + NodeHeader("Root", 0, 0));

    const float v[] = {1, 2, 3};
    file.GetRoot()->Add("v", v, 3);
    // `Add` with a name alone makes a node and returns it, while `Add` with elements makes an
    // item. The child keeps flags 0, as just the tag is set.
    file.GetRoot()->Add("child")->SetTag(7);
    const std::string expected = DataMagic() + NodeHeader("Root", 1, 1) + ItemHeader("v", 5, 3) + Floats({1, 2, 3}) +
                                 NodeHeader("child", 0, 0, 7);
    EXPECT_EQ(Image(file), expected);
}

TEST(MemDataFile, EveryElementTypeSurvivesSaveAndLoad) {
    rtl::ZuMemDataFile file;
    Node* node = file.GetRoot()->Add("all");
    node->SetTag(42);
    // The highest and the lowest bit are set, so a loss at either end of the 32 bits would show.
    node->SetFlags(0x80000001u);
    const unsigned char bytes[] = {0, 255};
    const bool bools[] = {true, false, true};
    const unsigned longs[] = {0xDEADBEEFu};
    // 1e300 is far beyond the range of a float, so a detour through one would not go unnoticed.
    const double doubles[] = {1e300, -0.5};
    const mt::Vector2 v2[] = {{1, 2}};
    const mt::Vector3 v3[] = {{1, 2, 3}, {4, 5, 6}};
    const mt::Vector4 v4[] = {{1, 2, 3, 4}};
    const mt::Color4 colors[] = {{0.25f, 0.5f, 0.75f, 1}};
    const com::zustring long_text(std::string(1000, 'x').c_str());
    node->Add("bytes", bytes, 2);
    node->Add("bools", bools, 3);
    node->Add("longs", longs, 1);
    node->Add("doubles", doubles, 2);
    node->Add("v2", v2, 1);
    node->Add("v3", v3, 2);
    node->Add("v4", v4, 1);
    node->Add("colors", colors, 1);
    // The count of 4 goes with a single text of 1000 letters. It is stored as given and comes back
    // as 4, whatever the length of the text.
    node->Add("text", &long_text, 4);
    // An item that gets no elements has no type yet, and it must survive the round trip in that
    // state.
    node->AddItem("unset");
    node->Add("empty");

    rtl::ZuMemDataFile copy;
    ASSERT_TRUE(Load(copy, Image(file)));
    const Node* loaded = copy.GetRoot()->FindNode("all");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetTag(), 42u);
    EXPECT_EQ(loaded->GetFlags(), 0x80000001u);
    EXPECT_EQ(loaded->GetParent(), copy.GetRoot());
    // Loaded nodes belong to the file that loaded them, not to the one that wrote the image.
    EXPECT_EQ(loaded->GetOwner(), &copy);
    int count = 0;
    EXPECT_EQ(std::memcmp(loaded->FindItem("bytes")->GetByte(&count), bytes, 2), 0);
    EXPECT_EQ(count, 2);
    // Comparing raw bytes is stricter than comparing truth values: true has to come back with the
    // very same byte.
    EXPECT_EQ(std::memcmp(loaded->FindItem("bools")->GetBool(&count), bools, 3), 0);
    EXPECT_EQ(loaded->FindItem("longs")->GetLong(&count)[0], 0xDEADBEEFu);
    EXPECT_EQ(loaded->FindItem("doubles")->GetDouble(&count)[0], 1e300);
    EXPECT_EQ(loaded->FindItem("v2")->GetVector2(&count)[0].y, 2);
    EXPECT_EQ(loaded->FindItem("v3")->GetVector3(&count)[1].z, 6);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(loaded->FindItem("v4")->GetVector4(&count)[0].w, 4);
    EXPECT_EQ(loaded->FindItem("colors")->GetColor(&count)[0].b, 0.75f);
    EXPECT_EQ(loaded->FindItem("text")->GetString(&count), long_text);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(loaded->FindItem("unset")->GetType(), rtl::ZuDataFileAbstract::kNone);
    EXPECT_NE(loaded->FindNode("empty"), nullptr);
    // Saving the copy must give the same bytes again, which also covers the order and the fields
    // not checked one by one above.
    EXPECT_EQ(Image(copy), Image(file));
}

TEST(MemDataFile, AddAppendsToItemsOfTheSameType) {
    rtl::ZuMemDataFile file;
    Node* root = file.GetRoot();
    const bool two[] = {true, false};
    Item* item = root->Add("a", two, 2);
    // A second `Add` under the same name returns the same item, which now holds both pairs: true,
    // false, true, false.
    EXPECT_EQ(root->Add("a", two, 2), item);
    const float one[] = {1};
    root->Add("a", one, 1); // another type: unchanged
    int count = 0;
    const bool* got = item->GetBool(&count);
    ASSERT_EQ(count, 4);
    EXPECT_TRUE(got[0] && !got[1] && got[2] && !got[3]);
    // Asking for another type than the item has gives null, not a conversion. The list size shows
    // that the refused float did not start a second item named a.
    EXPECT_EQ(item->GetFloat(&count), nullptr);
    EXPECT_EQ(root->GetListItem().size(), 1u);

    // Appending far beyond the first allocation keeps every element.
    std::vector<unsigned> many(100000);
    for (unsigned i = 0; i < many.size(); ++i) many[i] = i;
    Item* longs = root->AddItem("longs");
    // A hundred calls of 1000 elements each. The elements are fetched after the last one, so no
    // pointer from before an append is used.
    for (unsigned i = 0; i < many.size(); i += 1000) longs->Append(many.data() + i, 1000);
    const unsigned* all = longs->GetLong(&count);
    ASSERT_EQ(count, 100000);
    EXPECT_EQ(std::memcmp(all, many.data(), many.size() * sizeof(unsigned)), 0);
}

TEST(MemDataFile, AppendToALoadedItemAppends) {
    // Elements that came from an image must grow like those added by hand: two loaded floats and
    // one new one give three, in that order.
    rtl::ZuMemDataFile file;
    const float first[] = {1, 2};
    file.GetRoot()->Add("f", first, 2);
    rtl::ZuMemDataFile loaded;
    ASSERT_TRUE(Load(loaded, Image(file)));
    const float more[] = {3};
    loaded.GetRoot()->Add("f", more, 1);
    int count = 0;
    const float* got = loaded.GetRoot()->FindItem("f")->GetFloat(&count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[2], 3);
}

// A word item is saved as its header alone, so the five values are lost and only the number 5
// remains. The save still succeeds, and the warning that names the item is the one sign of the
// loss.
TEST(MemDataFile, WordItemsStoreTheirCountOnlyAndWarn) {
    rtl::ZuMemDataFile file;
    const unsigned short words[] = {1, 2, 3, 4, 5};
    file.GetRoot()->Add("w", words, 5);
    std::string image;
    {
        const CapturedWarnings warnings;
        image = Image(file);
        EXPECT_NE(warnings.Text().find("\"w\""), std::string::npos) << warnings.Text();
    }
    EXPECT_EQ(image, DataMagic() + NodeHeader("Root", 1, 0) + ItemHeader("w", 3, 5));

    rtl::ZuMemDataFile loaded;
    ASSERT_TRUE(Load(loaded, image));
    Item* item = loaded.GetRoot()->FindItem("w");
    int count = 0;
    EXPECT_EQ(item->GetWord(&count), nullptr);
    EXPECT_EQ(count, 5);
    // The loaded item claims 5 elements but has none, so the append must not count on from there:
    // the result is 2 elements, not 7.
    item->Append(words, 2); // no elements to append to: starts afresh
    EXPECT_EQ(item->GetWord(&count)[1], 2);
    EXPECT_EQ(count, 2);
}

TEST(MemDataFile, LoadsWhatTheFileHoldsAsItStands) {
    // A root of marker 0 (no tag or flags), two children of one name, a bool byte that is neither 0 nor 1, an item
    // type the format does not know, and bytes after the root.
    const std::string image = DataMagic() + U32(0) + Text("R") + U32(2) + U32(2) + ItemHeader("b", 2, 1) +
                              std::string(1, '\x07') + ItemHeader("odd", 99, 3) + NodeHeader("x", 0, 0, 1) +
                              NodeHeader("x", 0, 0, 2) + "trailing";
    rtl::ZuMemDataFile file;
    ASSERT_TRUE(Load(file, image));
    const Node* root = file.GetRoot();
    EXPECT_EQ(root->GetName(), "R");
    EXPECT_EQ(root->GetTag(), 13u);
    EXPECT_EQ(root->GetFlags(), 0u);
    int count = 0;
    EXPECT_TRUE(root->FindItem("b")->GetBool(&count)[0]);
    EXPECT_EQ(root->FindItem("odd")->GetType(), 99);
    ASSERT_EQ(root->GetListNode().size(), 2u);
    // Children of one name are neither merged nor reordered: the last one has tag 2, as in the
    // image.
    EXPECT_EQ(root->GetListNode().back()->GetTag(), 2u);
}

TEST(MemDataFile, NamesMatchExactly) {
    rtl::ZuMemDataFile file;
    file.GetRoot()->Add("Mesh")->AddItem("Points");
    EXPECT_EQ(file.GetRoot()->FindNode("mesh"), nullptr);
    EXPECT_EQ(file.GetRoot()->FindNode("Mesh")->FindItem("points"), nullptr);
    EXPECT_NE(file.GetRoot()->FindNode("Mesh")->FindItem("Points"), nullptr);
    // The root has no parent to hold a brother, so the result is null. A brother of Mesh goes
    // under the root, next to Mesh.
    EXPECT_EQ(file.GetRoot()->AddBrother("x"), nullptr);
    EXPECT_EQ(file.GetRoot()->Add("Mesh")->AddBrother("Other")->GetParent(), file.GetRoot());
}

TEST(MemDataFile, RefusesDamagedImagesAndKeepsItsTree) {
    rtl::ZuMemDataFile source;
    const float v[] = {1, 2, 3};
    const com::zustring text = "abc";
    source.GetRoot()->Add("n")->Add("v", v, 3);
    source.GetRoot()->Add("t", &text, 1);
    const std::string good = Image(source);

    // A chain of nodes one level deeper than readers take.
    const int depth = rtl::ZuDataFileAbstract::kMaxDepth + 1;
    // The first node counts as a level too, so `depth` nodes make one level more than `kMaxDepth`.
    // The last one declares no child, so nothing else is wrong with the chain.
    std::string deep = DataMagic();
    for (int i = 1; i <= depth; ++i) deep += NodeHeader("d", 0, i < depth ? 1 : 0);
    // `good.substr(6)` goes on right behind the changed letters, and `good.substr(15)` behind the
    // 11 bytes of magic and Root's 4-byte marker. The huge counts have no data behind them and
    // must be refused. The word count is a different matter: words take no bytes, so it fails for
    // not fitting an int.
    const struct {
        const char* what;
        std::string image;
    } cases[] = {
        {"wrong magic", "zudatb" + good.substr(6)},
        {"magic alone", DataMagic()},
        {"unknown node marker", DataMagic() + U32(2) + good.substr(15)},
        {"element count beyond the end", DataMagic() + NodeHeader("R", 1, 0) + ItemHeader("f", 5, 0x10000000)},
        {"item count beyond the end", DataMagic() + NodeHeader("R", 0xFFFFFFFF, 0)},
        {"child count beyond the end", DataMagic() + NodeHeader("R", 0, 0xFFFFFFFF)},
        {"count above the signed range", DataMagic() + NodeHeader("R", 1, 0) + ItemHeader("w", 3, 0x80000000u)},
        {"text without its zero", DataMagic() + NodeHeader("R", 1, 0) + ItemHeader("t", 11, 1) + "abc"},
        {"nesting too deep", deep},
    };
    rtl::ZuMemDataFile file;
    // Marks the old tree. Finding this node after a refused load shows that the tree was not
    // touched.
    file.GetRoot()->Add("kept");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Load(file, c.image));
        EXPECT_NE(file.GetRoot()->FindNode("kept"), nullptr);
    }
    // Each shorter beginning of the good image is refused, from the empty one up to the one that
    // lacks a single byte.
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(Load(file, good.substr(0, length)));
    }
    EXPECT_FALSE(file.SetBuffer(nullptr, 10));
    EXPECT_NE(file.GetRoot()->FindNode("kept"), nullptr);

    std::string deepest = DataMagic();
    // Runs to `depth - 1`, which gives exactly `kMaxDepth` levels, the deepest chain still taken.
    for (int i = 1; i < depth; ++i) deepest += NodeHeader("d", 0, i < depth - 1 ? 1 : 0);
    EXPECT_TRUE(Load(file, deepest));
    EXPECT_TRUE(Load(file, good));
    // A load that succeeds replaces the tree instead of adding to it.
    EXPECT_EQ(file.GetRoot()->FindNode("kept"), nullptr);
}

TEST(MemDataFile, RefusesToSaveWhatCouldNotLoadAgain) {
    rtl::ZuMemDataFile file;
    Node* node = file.GetRoot();
    // The root is the first level, so `kMaxDepth` nodes below it make one too many, the same limit
    // that loading has.
    for (int i = 0; i < rtl::ZuDataFileAbstract::kMaxDepth; ++i) node = node->Add("d");
    void* data = nullptr;
    EXPECT_FALSE(file.GetBuffer(&data, nullptr));
    file.Clear();
    // `Clear` takes the root away as well, unlike the state of a new file, and without a root
    // there is nothing to save. Neither refusal has set `data`.
    EXPECT_EQ(file.GetRoot(), nullptr);
    EXPECT_FALSE(file.GetBuffer(&data, nullptr));
    EXPECT_EQ(data, nullptr);
}

// Both text calls answer false, and saving leaves the stream empty instead of half written.
TEST(MemDataFile, HasNoTextForm) {
    rtl::ZuMemDataFile file;
    ZuMemStream stream(0, nullptr, 0, false, 0);
    EXPECT_FALSE(file.SaveToText(&stream));
    EXPECT_FALSE(file.LoadFromText(&stream));
    EXPECT_EQ(stream.FileSize(), 0u);
}

class MemDataFileOnDisk : public zurtl_test::ScratchDiskTest {};

TEST_F(MemDataFileOnDisk, SavesAndLoadsThroughFiles) {
    rtl::ZuMemDataFile file;
    const double d[] = {2.5};
    file.GetRoot()->Add("a")->Add("d", d, 1);
    ZuFile* out = disk_.FileOpen("data.zud", ZuFileManager::kWrite, nullptr);
    EXPECT_TRUE(file.SaveToBinary(out));
    // Saving leaves the file with its caller, so it is released by hand, and before its contents
    // are read back. The same goes for `in` after loading.
    ZuReferenced::Release(out);
    EXPECT_EQ(zurtl_test::ReadWholeFile(folder_.path() / "data.zud"), Image(file));

    ZuFile* in = disk_.FileOpen("data.zud", ZuFileManager::kRead, nullptr);
    rtl::ZuMemDataFile loaded;
    EXPECT_TRUE(loaded.LoadFromBinary(in));
    ZuReferenced::Release(in);
    int count = 0;
    EXPECT_EQ(loaded.GetRoot()->FindNode("a")->FindItem("d")->GetDouble(&count)[0], 2.5);
}

TEST_F(MemDataFileOnDisk, ReportsAFullDiskAtEveryByte) {
    rtl::ZuMemDataFile file;
    const float v[] = {1, 2, 3};
    file.GetRoot()->Add("a")->Add("v", v, 3);
    const std::string image = Image(file);
    // Short of the whole image the disk's error reaches the caller; once it fits the image is saved whole.
    for (unsigned budget = 0; budget <= image.size(); ++budget) {
        SCOPED_TRACE(budget);
        disk_.FailWritesAfter(budget);
        ZuFile* out = disk_.FileOpen("data.zud", ZuFileManager::kWrite, nullptr);
        if (budget < image.size()) {
            EXPECT_THROW(file.SaveToBinary(out), diskFull);
        } else {
            EXPECT_TRUE(file.SaveToBinary(out));
        }
        // Runs after a failed save as well, since EXPECT_THROW catches the exception. That is what
        // brings the count of open files back to 0.
        ZuReferenced::Release(out);
    }
    // Reads what the last round left, which shows that the unfinished files of earlier rounds
    // under the same name leave no trace.
    EXPECT_EQ(zurtl_test::ReadWholeFile(folder_.path() / "data.zud"), image);
    EXPECT_EQ(disk_.OpenFiles(), 0);
}
